// Feeds arbitrary bytes to the TIFF importer, which reads files: each input becomes an anonymous
// in-memory file reached through its /proc/self/fd path.
#include "foundation/images/media_importer_tiff.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("fuzz_tiff", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        CZM_MediaImporterTiff importer;
        if (importer.CanOpen(path) && importer.Open(path)) {
            CZM_Image image;
            (void)importer.MakeImage(image, nullptr, 24);
        }
    }
    close(fd);
    return 0;
}
