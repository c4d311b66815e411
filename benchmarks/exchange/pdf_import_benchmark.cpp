// Importing a PDF page of n filled and stroked paths, as a user's largest clip art is: it must grow
// linearly with n. Each path is a closed curve of some 25 segments, so 10,000 paths make a page
// stream of about 4 MB. And a page of n small pictures, as pages typeset in bitmap fonts draw each
// letter, each one stored as files of its own: that too must grow linearly with n.
#include "exchange/pdf/object_importer_pdf.h"
#include "support/import_each_iteration.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// n closed curves of some 25 segments, each filled and stroked.
std::string PathsContent(int paths)
{
    std::string content;
    for (int i = 0; i < paths; ++i) {
        const int x = i % 100 * 7;
        const int y = i / 100 % 100 * 7;
        content += std::to_string(i % 7 / 7.0).substr(0, 4) + " 0.3 0.6 rg " + std::to_string(x) + " "
            + std::to_string(y) + " m";
        for (int k = 0; k < 12; ++k) {
            content += " 0.25 -1.5 1.75 -1.5 2.125 0.125 c 1.5 1.25 0.375 2.25 v";
        }
        content += " -1.5 0.5 l h B\n";
    }
    return content;
}

/// n letters of a bitmap font of 64 letters: 8 x 8 stencil masks with holes, 7 points high, in
/// rows.
std::string PicturesContent(int pictures)
{
    std::string content;
    for (int i = 0; i < pictures; ++i) {
        std::string letter("\x18\x24\x42\x7E\x42\x42\x42\x00", 8);
        letter[7] = static_cast<char>(i % 64 * 4 + 1);  // the last row tells the letters apart
        content += "q 7 0 0 7 " + std::to_string(i % 90 * 8) + " " + std::to_string(i / 90 % 90 * 8)
            + " cm BI /IM true /W 8 /H 8 /BPC 1 ID " + letter + " EI Q\n";
    }
    return content;
}

std::string MakeFile(const std::string& content)
{
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    auto add = [&](const std::string& body) {
        offsets.push_back(file.size());
        file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 720 720] /Contents 4 0 R >>");
    add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const std::size_t xref = file.size();
    file += "xref\n0 5\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        file += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    return file + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

void ImportPage(benchmark::State& state, const std::string& file)
{
    const ZM_ImportExpectation expect {.needRoot = true, .refusal = "the page was not read"};
    if (!ImportEachIteration<CZM_TalvoObjectImporterPdf>(state, file, CZM_ImportFlags::None, "bench.pdf",
                                                         expect)) {
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_PdfImport(benchmark::State& state)
{
    ImportPage(state, MakeFile(PathsContent(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PdfImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PdfImportPictures(benchmark::State& state)
{
    ImportPage(state, MakeFile(PicturesContent(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PdfImportPictures)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
