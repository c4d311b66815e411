// Feeds arbitrary bytes to the GIF decoder at both depths.
#include "foundation/images/gif_decoder.h"
#include "foundation/images/image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_GifDecoder decoder;
    CZM_Image image;
    (void)decoder.DecodeMemory({data, size}, image, 24);
    (void)decoder.DecodeMemory({data, size}, image, 32);
    return 0;
}
