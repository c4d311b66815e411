// Feeds arbitrary bytes to the archive reader: listing the entries and unpacking them into a
// scratch folder must never crash, hang or write outside that folder.
#include "foundation/archives/zip_utility.h"
#include "foundation/files/safe_file_writer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& Scratch()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = "/dev/shm/fuzz-zip-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::create_directory(std::filesystem::path(pattern) / "out");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_FilePath archive(Scratch() / "in.zip");
    if (!CZM_SafeFileWriter::WriteWholeFile(archive, std::span<const std::uint8_t>(data, size))) {
        std::abort();
    }
    ZipUtility zip;
    ZipNameList names;
    (void)zip.ListZipEntries(archive, names);
    CZM_String root;
    zip.GetZipCommonRootFolder(names, &root);

    CZM_FilePath out(Scratch() / "out");
    (void)zip.UnzipToFolder(archive, out, true);
    for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
        const std::string name = entry.path().filename();
        if (name != "in.zip" && name != "out") {
            std::abort();  // something was written beside the target folder
        }
    }
    if (!out.DeleteFolderTree(true)) {
        std::abort();
    }
    return 0;
}
