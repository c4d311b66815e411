// Reading a large project-like XML file through the DOM classes, against xmllint parsing the same
// file into its own tree.
#include "foundation/files/safe_file_writer.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer_memory.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A lower bound, not an exact size: it is tested between pages, so the file ends with the first
// page that reaches it.
constexpr std::size_t kFileSize = 50u * 1000u * 1000u;

/// A file of about 50 MB shaped like a project: pages of objects with typed attributes, nested
/// path nodes and now and then an embedded image.
const std::filesystem::path& LargeFile()
{
    // Static, so the directory outlives the call and both benchmarks read the same file. It is
    // declared before the path because the path's initializer uses it.
    static marlo::test::TempDir dir;
    static const std::filesystem::path path = [] {
        const auto file = dir / "large.xml";
        CZM_XmlWriterMemory writer;
        writer.Open({});
        const std::string image(3000, 'Q');
        for (int page = 0; writer.GetSize() < kFileSize; ++page) {
            writer.WriteText("<page name=\"")
                .WriteEscaped("Page " + std::to_string(page), true)
                .WriteText("\">\n");
            for (int object = 0; object < 200; ++object) {
                writer.WriteText("<object kind=\"2\" x=\"").WriteDouble(object * 0.125).WriteText("\" y=\"");
                // Dividing by 7 gives most objects a long fraction (object 3 on page 0 has y =
                // 0.428571...), so number parsing gets more than short values. The name is written
                // already escaped, which leaves the reader an entity to decode.
                writer.WriteDouble(page + object / 7.0)
                    .WriteText("\" name=\"Shape &amp; text\" visible=\"true\">\n");
                for (int node = 0; node < 6; ++node) {
                    writer.WriteText("<node t=\"0\" x=\"").WriteDouble(node * 1.5).WriteText("\" y=\"");
                    writer.WriteDouble(node * 2.25 + object).WriteText("\"/>\n");
                }
                // Objects 0, 50, 100 and 150 carry an image, so each page holds four attributes of
                // 3000 characters among many short ones.
                if (object % 50 == 0) {
                    writer.WriteText("<image data=\"").WriteText(image).WriteText("\"/>\n");
                }
                writer.WriteText("</object>\n");
            }
            writer.WriteText("</page>\n");
        }
        // The writer is closed before its block is taken, so the bytes saved are those of the
        // finished document.
        writer.Close();
        (void)CZM_SafeFileWriter::WriteWholeFile(
            file, std::span<const std::uint8_t>(writer.GetBlock(), writer.GetSize()));
        return file;
    }();
    return path;
}

/// Visits every element the way readers do: names, attributes by name, typed values.
double Walk(const CZM_XmlNode& element)
{
    // The sum gives every value read a use, so the work cannot be optimized away. Object 0 of page
    // 0 adds kind 2, x 0 and y 0, and its six nodes add 22.5 for x and 33.75 for y: 58.25 in all.
    double sum = 0;
    CZM_String name;
    element.GetName(name);
    CZM_XmlAttributes attributes;
    element.GetAttributes(attributes);
    // All three names are tried on every element, so failed lookups are measured too: a page has
    // none of them and a node has no kind.
    for (const char* attribute : {"x", "y", "kind"}) {
        CZM_XmlNode value;
        if (attributes.Get(attribute, value)) {
            sum += value.GetDouble(0);
        }
    }
    CZM_XmlNodeList children;
    // The recursion goes as deep as the elements nest, which in the generated file is only a few
    // levels.
    element.GetChildren(children);
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        if (children.GetItem(i, child)) {
            sum += Walk(child);
        }
    }
    return sum;
}

void BM_XmlDomRead50MB(benchmark::State& state)
{
    const auto& path = LargeFile();
    for (auto _ : state) {
        // A new reader per iteration makes each one pay for loading, building the tree, walking it
        // and freeing it.
        CZM_XmlReader reader;
        if (!reader.LoadFile(path)) {
            state.SkipWithError("the file did not load");
            return;
        }
        CZM_XmlNode root;
        reader.GetRoot(root);
        benchmark::DoNotOptimize(Walk(root));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
// Wall-clock time is used for both benchmarks because xmllint works in a child process, whose CPU
// time the benchmark's own CPU clock would miss.
BENCHMARK(BM_XmlDomRead50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_XmllintHugeNoout50MB(benchmark::State& state)
{
    const auto& path = LargeFile();
    if (!marlo::test::HasProgram("xmllint")) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    for (auto _ : state) {
        // --huge lifts the parser's built-in size limits and --noout suppresses printing the tree,
        // which leaves parsing and process start-up. Unlike the DOM benchmark, no values are
        // looked up or converted here.
        if (marlo::test::RunProgram({"xmllint", "--huge", "--noout", path.string()}) != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_XmllintHugeNoout50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
