/*
 * Decodes the first image of a GIF with giflib, which reads from a span of bytes through a
 * callback. LoadFile reads the whole file and hands it to DecodeMemory, while Probe opens just the
 * head of a file to learn the screen size. DecodeMemory walks the records in file order, carries
 * the transparent index from an extension to the image after it, and paints on a white canvas that
 * has a coverage flag per pixel. The caller's image is touched last, when the canvas is complete,
 * and each failure goes through Fail, which keeps the code for GetLastError.
 */
#include "foundation/images/gif_decoder.h"

#include "foundation/images/image.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace {

// The read cursor giflib holds as its user data. position stays at or below data.size(), so the
// subtraction in ReadFromMemory cannot wrap.
struct MemorySource {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

// Near the end of the data it returns fewer bytes than asked for, which giflib treats as a read
// error: with 3 bytes left and 10 wanted, 3 are copied and 3 returned.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const std::size_t available = source->data.size() - source->position;
    // A negative count is taken as 0, because converted to size_t it would be a huge number.
    const std::size_t taken = std::min<std::size_t>(available, count > 0 ? count : 0);
    std::memcpy(out, source->data.data() + source->position, taken);
    source->position += taken;
    return static_cast<int>(taken);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        // The result of closing is dropped: by then the pixels have been copied out or the decode
        // has already failed.
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

CZM_GifDecoder::Error ErrorFromLibrary(int code)
{
    // A structure giflib does not recognise becomes NotGif; codes not listed, such as a short read
    // or damaged pixel data, become ReadFailed.
    switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
    case D_GIF_ERR_NO_SCRN_DSCR:
    case D_GIF_ERR_WRONG_RECORD:
    case D_GIF_ERR_NO_COLOR_MAP:
        return CZM_GifDecoder::Error::NotGif;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return CZM_GifDecoder::Error::OutOfMemory;
    default:
        return CZM_GifDecoder::Error::ReadFailed;
    }
}

// The rows of one image in the order its data store them: top to bottom, or the four interlace
// passes starting at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(height);
    if (!interlaced) {
        for (int row = 0; row < height; ++row)
            order.push_back(row);
        return order;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    // Ten interlaced rows come as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass that starts
    // below the last row adds nothing, and each row appears once.
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStart[pass]; row < height; row += kStep[pass])
            order.push_back(row);
    }
    return order;
}

// Skips the data sub-blocks of an image that has no pixels.
bool SkipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    // The data must be read even though nothing is drawn, because the next record starts right
    // after them. block turns null at the empty sub-block that ends them.
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

/// Reads past an extension; a graphic control extension gives the next image's transparent colour
/// (-1 for none).
bool ReadExtension(GifFileType* gif, int& transparent)
{
    // Other kinds of extension leave transparent as it is, so a comment between the graphic
    // control extension and its image does no harm.
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &label, &block) == GIF_ERROR)
        return false;
    // The block's first byte is its length: four for a graphic control extension.
    if (label == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparent = (block[1] & 1) != 0 ? block[4] : -1;
    // The first sub-block is already fetched; reading on to the null leaves the stream at the next
    // record.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

}  // namespace

bool CZM_GifDecoder::Probe(const std::filesystem::path& path)
{
    error_ = Error::None;
    // The signature, the screen descriptor and the largest global table fit in 6 + 7 + 768 bytes.
    const auto head = marlo::images::ReadImageFileHead(path, 6 + 7 + 768);
    if (!head)
        return Fail(Error::NoSource);
    MemorySource source {*head};
    int code = 0;
    GifHandle gif(DGifOpen(&source, ReadFromMemory, &code));
    if (!gif)
        return Fail(ErrorFromLibrary(code));
    // Opening has already parsed the screen descriptor, so no record needs to be read.
    screenWidth_ = gif->SWidth;
    screenHeight_ = gif->SHeight;
    return true;
}

bool CZM_GifDecoder::LoadFile(const std::filesystem::path& path, CZM_Image& image, int depth)
{
    // error_ needs no reset here, since both ways out set it.
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    if (!bytes)
        return Fail(Error::NoSource);
    return DecodeMemory(*bytes, image, depth);
}

bool CZM_GifDecoder::DecodeMemory(std::span<const std::uint8_t> data, CZM_Image& image, int depth)
{
    error_ = Error::None;
    if (data.empty())
        return Fail(Error::NoSource);
    // Declared before the handle so that it is destroyed after it: giflib keeps this pointer until
    // the file is closed.
    MemorySource source {data};
    int code = 0;
    GifHandle gif(DGifOpen(&source, ReadFromMemory, &code));
    if (!gif)
        return Fail(ErrorFromLibrary(code));
    screenWidth_ = gif->SWidth;
    screenHeight_ = gif->SHeight;
    // Counted at four bytes a pixel whatever the depth, so a canvas refused at 32 bits is refused
    // at 24 too. With both sides positive a refusal is a matter of size; a side of 0 means there
    // is no usable screen.
    const auto canvasBytes = marlo::images::ImageByteCount(screenWidth_, screenHeight_, 4);
    if (!canvasBytes)
        return Fail(screenWidth_ > 0 && screenHeight_ > 0 ? Error::OutOfMemory : Error::NotGif);

    // The first image on the logical screen; what it leaves uncovered, and its transparent
    // colour, are clear.
    const int step = depth == 32 ? 4 : 3;
    const std::size_t pixels = static_cast<std::size_t>(screenWidth_) * screenHeight_;
    std::vector<std::uint8_t> block(pixels * step, 255);
    std::vector<bool> covered(pixels, false);
    int transparent = -1;  // of the graphic control extension before the image; -1 for none
    // Ends at the first image that has an area, at the terminator or on a failure. A file that
    // reaches its terminator without an image gives a wholly clear canvas and counts as read.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return Fail(ErrorFromLibrary(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif.get(), transparent))
                return Fail(ErrorFromLibrary(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return Fail(Error::NotGif);
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return Fail(ErrorFromLibrary(gif->Error));

        // The frame must lie wholly on the screen, because the pixel loop does no bounds check of
        // its own: on a screen 100 wide, Left 60 with Width 50 reaches 110 and is refused.
        const GifImageDesc& frame = gif->Image;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0
            || frame.Left + frame.Width > screenWidth_ || frame.Top + frame.Height > screenHeight_)
            return Fail(Error::ReadFailed);
        // The transparent index belonged to this empty image alone, so it is forgotten before the
        // search goes on.
        if (frame.Width == 0 || frame.Height == 0) {
            if (!SkipImageData(gif.get()))
                return Fail(ErrorFromLibrary(gif->Error));
            transparent = -1;
            continue;
        }
        // A local table replaces the global one entirely; without either, the indices have no
        // colours.
        const ColorMapObject* table = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!table || !table->Colors)
            return Fail(Error::NotGif);
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // giflib delivers lines in stored order, so row says where the line just read belongs; in
        // an interlaced image the second line may be row 8.
        for (int row : RowOrder(frame.Height, frame.Interlace)) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                return Fail(ErrorFromLibrary(gif->Error));
            // The canvas index of the row's first pixel: on a screen 100 wide, Top 5, Left 10 and
            // row 2 give 710.
            const std::size_t first = static_cast<std::size_t>(frame.Top + row) * screenWidth_ + frame.Left;
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[static_cast<std::size_t>(x)];
                // Tested before the range check, so a transparent index beyond the end of the
                // table is no error.
                if (index == transparent)
                    continue;
                if (index >= table->ColorCount)
                    return Fail(Error::ReadFailed);  // a pixel without a colour: the file is damaged
                const GifColorType& colour = table->Colors[index];
                std::uint8_t* out = &block[(first + x) * step];
                out[0] = colour.Red;
                out[1] = colour.Green;
                out[2] = colour.Blue;
                covered[first + x] = true;
            }
        }
        break;  // later images are the frames of an animation
    }
    // Clear pixels: white, and at 32 bits with an alpha of 0.
    hasTransparency_ = false;
    // Runs at both depths, since at 24 bits hasTransparency_ is the one trace that clear pixels
    // leave.
    for (std::size_t i = 0; i < pixels; ++i) {
        if (step == 4)
            block[i * 4 + 3] = covered[i] ? 255 : 0;
        hasTransparency_ = hasTransparency_ || !covered[i];
    }
    // The canvas is moved, not copied, and Create leaves the image unchanged when it refuses.
    if (!image.Create(screenWidth_, screenHeight_, step * 8, std::move(block)))
        return Fail(Error::OutOfMemory);
    return true;
}
