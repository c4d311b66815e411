// Runs arbitrary bytes as a PostScript, EPS or Illustrator file: first through the interpreter
// with the PostScript header put in front (so the fuzzer reaches the run loop at once; an odd
// first byte marks the file as an Illustrator document, whose procedure set is then defined),
// then through the importer as a damaged or hostile file would reach it.
// links: marlo_postscript
#include "postscript/object_importer_ps.h"
#include "postscript/postscript_vm.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string file
        = size > 0 && (data[0] & 1) != 0 ? "%!PS-Adobe-3.0\n%AI5_FileFormat 3.0\n" : "%!PS-Adobe-3.0\n";
    file.append(reinterpret_cast<const char*>(data), size);
    {
        CZM_PostscriptVM vm;
        (void)vm.RunStream(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    }
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(std::span(data, size), CZM_ImportFlags::None, "fuzz.eps");
    if (root) {
        (void)root->GetPathCount(true);
    }
    return 0;
}
