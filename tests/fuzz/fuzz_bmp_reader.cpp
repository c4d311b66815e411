// Feeds arbitrary bytes to the BMP reader. Its diagnostics go to standard output: run with
// -close_fd_mask=1 to keep them out of the fuzzer's log.
#include "foundation/images/bmp_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_ImageBmp image;
    (void)image.DecodeMemory({data, size});
    return 0;
}
