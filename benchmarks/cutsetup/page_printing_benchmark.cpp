// Printing a full 12 x 12 inch mat of artwork to a PDF file at 1200 dpi on letter paper, and the
// memory it takes: "peak_MB" is the process's largest resident size after the print.
#include "cutsetup/printing/page_printing.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Creates the Qt application at most once per process: a second call, or one made after other code
// has built an application, finds the instance and does nothing.
void EnsureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        // The final 0 keeps a platform already set in the environment. This must come before the
        // constructor, which reads the variable.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they are static and outlive this
        // call.
        static int argc = 1;
        static char name[] = "benchmarks";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // lives as long as the process
    }
}

/// A 12 x 12 grid of one-inch squares in alternating colours over the whole mat.
void FillMat(CZM_TalvoPage& page)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = shape->GetPathList();
            const double x = column * k;
            const double y = row * k;
            // An inset of 4 units on every side leaves a gap of 8 between neighbours: column 0
            // ends at k - 4 and column 1 starts at k + 4.
            paths.MoveTo(x + 4, y + 4, CZM_PathEnd::AsIs);
            paths.LineTo(x + k - 4, y + 4);
            paths.LineTo(x + k - 4, y + k - 4);
            paths.LineTo(x + 4, y + k - 4);
            paths.EndPath(CZM_PathEnd::Close);
            shape->RestoreBoundsFromPaths();
            shape->SetFillType(CZM_FillType::Color);
            shape->SetFillColor((row + column) % 2 == 0 ? 0x2040E0 : 0xE08020);
            page.GetRoot().AddChild(std::move(shape));
        }
    }
}

void BM_PrintMatAt1200Dpi(benchmark::State& state)
{
    EnsureApplication();
    CZM_TalvoDocument document;
    (void)document.SetMatSizeInches(12.0, 12.0);
    CZM_TalvoPage page(document);
    FillMat(page);
    // The process id keeps benchmark processes running at the same time from writing to one file.
    const auto pdf
        = std::filesystem::temp_directory_path() / ("marlo-print-bench-" + std::to_string(getpid()) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setResolution(1200);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    for (auto _ : state) {
        if (PrintPages(printer, document, page, CZM_PrintFlags::PageImage, nullptr) != CZM_PrintError::None)
            state.SkipWithError("printing failed");
    }
    // The peak covers the whole process and never falls, so earlier benchmarks in the same run
    // count too.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes: 204800 becomes 200.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::error_code ignored;
    std::filesystem::remove(pdf, ignored);
}
// One fixed iteration, so the peak is read after a single print.
BENCHMARK(BM_PrintMatAt1200Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
