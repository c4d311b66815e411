// Opens arbitrary bytes as a whole project, then saves what was read, as a damaged or hostile
// file would reach the program through File > Open.
// links: marlo_projectfile marlo_document marlo_objects
#include "document/document.h"
#include "projectfile/drelm_v4.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-project-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()) != nullptr ? pattern : ".");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path in = ScratchFolder() / "in.drelm4";
    {
        std::ofstream out(in, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CZM_TalvoDocument document;
    if (CZM_TalvoDrelmV4().Load(in, document, 0))
        (void)CZM_TalvoDrelmV4().Save(ScratchFolder() / "out.drelm4", document, 4);
    return 0;
}
