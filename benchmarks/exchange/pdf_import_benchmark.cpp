// Importing a PDF page of n filled and stroked paths, as a user's largest clip art is: it must grow
// linearly with n. Each path is a closed curve of some 25 segments, so 10,000 paths make a page
// stream of about 4 MB. And a page of n small pictures, as pages typeset in bitmap fonts draw each
// letter, each one stored as files of its own: that too must grow linearly with n. And a page
// painted by one free-form mesh of n triangles, as plotting programs write their smooth colour
// maps, which comes in as one picture of what the triangles paint. And a page of n small squares
// drawn inside one saved graphics state, as many writers wrap every page: the group it makes
// gives its objects up to the page as a whole. And the same paths as an EPS, for the memory their
// objects take whatever reads them, and deflated, as most writers store them.
#include "exchange/pdf/object_importer_pdf.h"
#include "postscript/object_importer_ps.h"
#include "support/deflated.h"
#include "support/import_each_iteration.h"
#include "support/outside_program.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

/// n small filled squares in rows, inside one saved graphics state that turns the page upside down.
std::string FramedSquaresContent(int squares)
{
    std::string content = "1 0 0 -1 0 720 cm q\n";
    for (int i = 0; i < squares; ++i) {
        content += std::to_string(i % 7 / 7.0).substr(0, 4) + " 0.3 0.6 rg " + std::to_string(i % 180 * 4)
            + " " + std::to_string(i / 180 % 180 * 4) + " 3 3 re f\n";
    }
    return content + "Q\n";
}

/// A free-form mesh (8-bit flags, 16-bit coordinates, 8-bit colours) of about n triangles,
/// two to a square of a grid over the page, each starting afresh.
std::string MeshStream(int triangles)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(triangles / 2.0)));
    std::string data;
    auto vertex = [&](int i, int j) {
        const int x = i * 65535 / side;
        const int y = j * 65535 / side;
        data += {'\0',
                 static_cast<char>(x >> 8),
                 static_cast<char>(x),
                 static_cast<char>(y >> 8),
                 static_cast<char>(y),
                 static_cast<char>(i * 255 / side),
                 static_cast<char>(j * 255 / side),
                 static_cast<char>((i + j) % 256)};
    };
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            for (const auto& [a, b] : {std::pair {i, j}, std::pair {i + 1, j}, std::pair {i, j + 1},
                                       std::pair {i + 1, j}, std::pair {i + 1, j + 1}, std::pair {i, j + 1}})
                vertex(a, b);
        }
    }
    return "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag "
           "8 "
           "/Decode [0 720 0 720 0 1 0 1 0 1] /Length "
        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

/// A page of the content, deflated when asked; with a mesh, the content's shading /M is that
/// stream.
std::string MakeFile(const std::string& content, const std::string& mesh = "", bool deflated = false)
{
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    auto add = [&](const std::string& body) {
        offsets.push_back(file.size());
        file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add(std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 720 720] /Contents 4 0 R")
        + (mesh.empty() ? "" : " /Resources << /Shading << /M 5 0 R >> >>") + " >>");
    const std::string stored = deflated ? marlo::test::Deflated(content) : content;
    add(std::string("<< ") + (deflated ? "/Filter /FlateDecode " : "") + "/Length "
        + std::to_string(stored.size()) + " >>\nstream\n" + stored + "\nendstream");
    if (!mesh.empty())
        add(mesh);
    const std::size_t xref = file.size();
    const std::string count = std::to_string(offsets.size() + 1);
    file += "xref\n0 " + count + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        file += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    return file + "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref)
        + "\n%%EOF\n";
}

void ImportPage(benchmark::State& state, const std::string& file, bool reportPeak = false)
{
    const ZM_ImportExpectation expect {.needRoot = true, .refusal = "the page was not read"};
    if (!ImportEachIteration<CZM_TalvoObjectImporterPdf>(state, file, CZM_ImportFlags::None, "bench.pdf",
                                                         expect, reportPeak)) {
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_PdfImport(benchmark::State& state)
{
    ImportPage(state, MakeFile(PathsContent(static_cast<int>(state.range(0)))), true);
}
BENCHMARK(BM_PdfImport)->Arg(1000)->Arg(10000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// The same page with its content deflated: it is inflated as it is read, never held whole.
void BM_PdfImportDeflated(benchmark::State& state)
{
    ImportPage(state, MakeFile(PathsContent(static_cast<int>(state.range(0))), "", true), true);
}
BENCHMARK(BM_PdfImportDeflated)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// The same page drawn by pdftoppm at its own resolution (150 dpi), the picture thrown away: the
/// import's anchor.
void BM_PdfPdftoppm(benchmark::State& state)
{
    const marlo::test::TempDir dir;
    const std::filesystem::path path = dir / "bench.pdf";
    if (!marlo::test::WriteFileBytes(path, MakeFile(PathsContent(static_cast<int>(state.range(0)))))) {
        state.SkipWithError("the file could not be written");
        return;
    }
    (void)marlo::bench::TimeOutsideProgram(state, {"pdftoppm", path.string()});
}
BENCHMARK(BM_PdfPdftoppm)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

/// The same shapes as an EPS, each operator of the page a procedure of the same name: what the
/// PostScript import holds for them is what the PDF import's objects alone would take. Only
/// 10,000: the PostScript import checks the fill rule of each of these curves at length, and a
/// page of 100,000 runs past its time allowance.
void BM_PdfShapesAsEps(benchmark::State& state)
{
    const std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 720 720\n"
                             "/rg { setrgbcolor } bind def /m { moveto } bind def /l { lineto } bind def\n"
                             "/c { curveto } bind def /v { currentpoint 6 2 roll curveto } bind def\n"
                             "/h { closepath } bind def /B { gsave fill grestore stroke } bind def\n"
        + PathsContent(static_cast<int>(state.range(0))) + "showpage\n";
    const ZM_ImportExpectation expect {.needRoot = true, .refusal = "the shapes did not import"};
    (void)ImportEachIteration<CZM_TalvoObjectImporterPs>(state, file, CZM_ImportFlags::None, "bench.eps",
                                                         expect, true);
}
BENCHMARK(BM_PdfShapesAsEps)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PdfImportInOneState(benchmark::State& state)
{
    ImportPage(state, MakeFile(FramedSquaresContent(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PdfImportInOneState)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_PdfImportPictures(benchmark::State& state)
{
    ImportPage(state, MakeFile(PicturesContent(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PdfImportPictures)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PdfImportMesh(benchmark::State& state)
{
    ImportPage(state, MakeFile("/M sh", MeshStream(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PdfImportMesh)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
