// Reads arbitrary bytes as a DXF drawing, through the file that the DXF library insists on, as a
// damaged or hostile file would reach the importer. An odd first byte puts the binary sentinel in
// its place, so that the binary reader sees as many inputs as the text one.
// links: marlo_exchange
#include "exchange/cad/dxf_binary_reader.h"
#include "exchange/cad/object_importer_dxf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// A private folder of this run, made once.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-dxf-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = Folder() / "input.dxf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (size > 0 && (data[0] & 1) != 0) {
            const std::string_view sentinel = CZM_DxfBinaryReader::kSentinel;
            out.write(sentinel.data(), static_cast<std::streamsize>(sentinel.size()));
            ++data;
            --size;
        }
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CZM_TalvoObjectImporterDxf importer;
    if (auto object = importer.Import(path, CZM_ImportFlags::None))
        (void)object->GetPathCount(true);
    return 0;
}
