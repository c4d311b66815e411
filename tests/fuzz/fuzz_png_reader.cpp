// Feeds arbitrary bytes to the PNG decoder at both requested depths.
#include "foundation/images/png_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_ImagePng image;
    if (image.DecodeMemory({data, size}, 0))
        (void)image.GetAlphaAt(0, 0);
    (void)image.DecodeMemory({data, size}, 32);
    return 0;
}
