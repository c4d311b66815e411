// Feeds arbitrary bytes to the JPEG decoder and the ICC profile reader.
#include "foundation/images/jpeg_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_ImageJpg image;
    (void)image.DecodeMemory({data, size});
    (void)ReadIccProfileFromJpeg({data, size});
    return 0;
}
