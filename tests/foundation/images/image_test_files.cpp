/*
 * Builds the image files the tests decode, each from a fixture that describes its contents. PNG,
 * GIF, JPEG and TIFF go through their usual libraries, while BMP files, EXIF blocks and ICC chunks
 * are put together byte by byte. PNG and GIF output reaches a vector through write callbacks, JPEG
 * output through a buffer libjpeg allocates, and TIFF is written to a path. IccChunk and
 * ExifOrientationBlock return marker payloads of the kind MakeJpeg embeds.
 */
#include "foundation/images/image_test_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <png.h>
#include <stdexcept>
#include <tiffio.h>

#include <jpeglib.h>

namespace marlo::test {

namespace {

// The pointer handed to png_set_write_fn comes back through png_get_io_ptr, so that vector has to
// live until png_write_end has returned.
void AppendPng(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// Passing null instead would make libpng use its default flush, which takes the io pointer for a
// FILE*.
void NoFlush(png_structp)
{ }

// Counts samples per pixel as stored: a palette picture has one, its index, whatever the palette
// holds. The default is RGB with alpha.
int PngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

}  // namespace

std::vector<std::uint8_t> MakePng(const PngFixture& f)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value, so it must be
    // set before the write calls. The structures are released here and the error goes on as an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(png, &out, AppendPng, NoFlush);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& entry : f.palette)
        palette.push_back(png_color {entry[0], entry[1], entry[2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!f.transparency.empty())
        png_set_tRNS(png, info, f.transparency.data(), static_cast<int>(f.transparency.size()), nullptr);
    if (f.background) {
        // The colour is given in each form, as channels, grey level and palette index; libpng
        // writes the one that suits the colour type.
        png_color_16 colour {};
        colour.red = (*f.background)[0];
        colour.green = (*f.background)[1];
        colour.blue = (*f.background)[2];
        colour.gray = (*f.background)[0];
        colour.index = static_cast<png_byte>((*f.background)[0]);
        png_set_bKGD(png, info, &colour);
    }
    if (f.physical)
        png_set_pHYs(png, info, (*f.physical)[0], (*f.physical)[1], static_cast<int>((*f.physical)[2]));
    // The chunks set above are written here, before the image data, so palette, transparency,
    // background and resolution must be in place by now.
    png_write_info(png, info);
    const std::size_t rowBytes
        = static_cast<std::size_t>(f.width) * PngChannels(f.colorType) * f.bitDepth / 8;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> samples = f.samples;
    // A fixture with too few samples is filled up with zeros. The row pointers are taken after
    // this, as resizing can move the block.
    samples.resize(rowBytes * f.height);
    for (int row = 0; row < f.height; ++row)
        rows.push_back(samples.data() + row * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// The count returned tells giflib how many bytes were taken; a smaller number would count as a
// write error.
int AppendGif(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// GIF tables hold a power of two of colours, at least 2, and GifMakeMapObject refuses other sizes.
// Five colours therefore become eight, the last three black. An empty table gives null, which
// stands for no table at all. The caller frees the result.
ColorMapObject* MakeTable(const std::vector<std::array<std::uint8_t, 3>>& table)
{
    if (table.empty())
        return nullptr;
    int size = 2;
    while (size < static_cast<int>(table.size()))
        size *= 2;
    std::vector<GifColorType> colours(size);
    for (std::size_t i = 0; i < table.size(); ++i)
        colours[i] = GifColorType {table[i][0], table[i][1], table[i][2]};
    return GifMakeMapObject(size, colours.data());
}

}  // namespace

std::vector<std::uint8_t> MakeGif(int screenWidth, int screenHeight, int background,
                                  const std::vector<std::array<std::uint8_t, 3>>& globalTable,
                                  const std::vector<GifFrame>& frames)
{
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    // This selects 89a, the version that knows extension blocks. It must come before the screen
    // descriptor, because the header is written along with it.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeTable(globalTable);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, background, global);
    // giflib keeps its own copy of the table, so this one can go at once; freeing null does
    // nothing.
    GifFreeMapObject(global);
    for (const GifFrame& frame : frames) {
        if (frame.transparentIndex) {
            // The block is the flag that a transparent colour is set, two bytes of delay and the
            // index. It applies to the image that follows, so it is written before the image
            // descriptor.
            const GifByteType control[4] = {0x01, 0, 0, static_cast<GifByteType>(*frame.transparentIndex)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        ColorMapObject* local = MakeTable(frame.localTable);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
        GifFreeMapObject(local);
        std::vector<int> order;
        if (frame.interlaced) {
            // giflib stores lines in the order they are given, so the four interlace passes are
            // laid out here. Eight rows go out as 0, 4, 2, 6, 1, 3, 5, 7.
            for (int pass = 0; pass < 4; ++pass) {
                static constexpr int kStart[] = {0, 4, 2, 1};
                static constexpr int kStep[] = {8, 8, 4, 2};
                for (int row = kStart[pass]; row < frame.height; row += kStep[pass])
                    order.push_back(row);
            }
        } else {
            for (int row = 0; row < frame.height; ++row)
                order.push_back(row);
        }
        for (int row : order) {
            // The indices are top to bottom even for an interlaced frame, and there must be width
            // x height of them. The row is copied because EGifPutLine takes a pointer to writable
            // pixels.
            std::vector<GifPixelType> line(frame.indices.begin() + row * frame.width,
                                           frame.indices.begin() + (row + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    // Closing writes the trailer byte and frees the structure, so the file is complete only after
    // this.
    EGifCloseFile(gif, &error);
    return out;
}

std::vector<std::uint8_t> MakeJpeg(const JpegFixture& f)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory with malloc and enlarges it as
    // needed. It belongs to this function, which frees it at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = f.width;
    info.image_height = f.height;
    info.input_components = f.components;
    info.in_color_space = f.components == 1 ? JCS_GRAYSCALE : f.components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults are chosen from in_color_space, so that is set first. This call also resets the
    // quality, density and header settings, so the fixture's own values have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, f.quality, TRUE);
    if (f.components == 4 && f.adobeMarker && f.ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    // Choosing a four-component colour space switches this marker on, so the fixture's wish is
    // applied after it.
    if (f.components == 4)
        info.write_Adobe_marker = f.adobeMarker ? TRUE : FALSE;
    if (f.density) {
        info.density_unit = static_cast<UINT8>((*f.density)[0]);
        info.X_density = static_cast<UINT16>((*f.density)[1]);
        info.Y_density = static_cast<UINT16>((*f.density)[2]);
    }
    info.write_JFIF_header = f.jfif ? TRUE : FALSE;
    // The scan script depends on the components and the colour space, so it is made once those are
    // settled.
    if (f.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Markers may be written only between jpeg_start_compress and the first scanline.
    if (!f.exif.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, f.exif.data(), static_cast<unsigned>(f.exif.size()));
    for (const auto& marker : f.app2Markers)
        jpeg_write_marker(&info, JPEG_APP0 + 2, marker.data(), static_cast<unsigned>(marker.size()));
    const std::size_t rowBytes = static_cast<std::size_t>(f.width) * f.components;
    std::vector<std::uint8_t> row(rowBytes);
    while (info.next_scanline < info.image_height) {
        std::memcpy(row.data(), f.samples.data() + info.next_scanline * rowBytes, rowBytes);
        // Files with this marker conventionally store CMYK inverted, so the fixture's samples are
        // turned round: 255 is written as 0. Without the marker they go in as they are.
        if (f.components == 4 && f.adobeMarker) {
            for (auto& sample : row)
                sample = static_cast<std::uint8_t>(255 - sample);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The pointer and the size are final only once jpeg_finish_compress has run, since the buffer
    // may be replaced while it grows.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The payload starts with the 12-byte signature, its closing zero included, then the chunk's
// number and the total. A profile is split this way because one JPEG marker holds less than 64 KB.
std::vector<std::uint8_t> IccChunk(int sequence, int count, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> chunk = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    chunk.push_back(static_cast<std::uint8_t>(sequence));
    chunk.push_back(static_cast<std::uint8_t>(count));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

bool WriteTiff(const std::string& path, const TiffFixture& f)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, f.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture forms a single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, f.height);
    // Samples beyond those the photometric needs are extra: RGB with 4 samples has one, grey with
    // 2 likewise. The field describes a single extra sample, as associated or unassociated alpha.
    const int colours = f.photometric == PHOTOMETRIC_SEPARATED ? 4 : f.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (f.samplesPerPixel > colours) {
        const std::uint16_t extra = f.associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // 1 is the default, so in that case the tag is left out.
    if (f.orientation != 1)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, f.orientation);
    if (f.resolution) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, (*f.resolution)[0]);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, (*f.resolution)[1]);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, f.resolutionUnit);
    }
    const std::size_t rowBytes
        = static_cast<std::size_t>(f.width) * f.samplesPerPixel * (f.bitsPerSample / 8);
    std::vector<std::uint8_t> samples = f.samples;
    samples.resize(rowBytes * f.height);
    bool written = true;
    // After a row that fails the others are skipped, but the file is still closed.
    for (int row = 0; row < f.height; ++row)
        written = written && TIFFWriteScanline(tiff, samples.data() + row * rowBytes, row, 0) == 1;
    TIFFClose(tiff);
    return written;
}

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Little-endian in both steps: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeBmp(const BmpFixture& f)
{
    std::vector<std::uint8_t> out = {'B', 'M'};
    // The pixels start after the 14-byte file header, the info header, the palette and the gap. A
    // 40-byte header with 8 palette bytes and no gap gives 62.
    const std::uint32_t offset
        = 14 + f.headerSize + static_cast<std::uint32_t>(f.palette.size()) + f.gapBeforePixels;
    Put32(out, offset + static_cast<std::uint32_t>(f.rows.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, f.headerSize);
    if (f.headerSize == 12) {
        // The core header: 16-bit sides, planes and depth only.
        Put16(out, static_cast<std::uint32_t>(f.width));
        Put16(out, static_cast<std::uint32_t>(f.height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(f.bitsPerPixel));
    } else {
        Put32(out, static_cast<std::uint32_t>(f.width));
        // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE,
        // which BMP reads as rows from the top down.
        Put32(out, static_cast<std::uint32_t>(f.height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(f.bitsPerPixel));
        Put32(out, f.compression);
        Put32(out, static_cast<std::uint32_t>(f.rows.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, f.coloursUsed);
        Put32(out, 0);
        for (const std::uint32_t mask : f.headerMasks)
            Put32(out, mask);
    }
    // Brings the header to its stated size, so that the offset computed above holds: a longer one
    // is filled with zeros, and masks that reach past the end are cut. Three masks end at 54 + 12
    // = 66, just filling a 52-byte header.
    out.resize(14 + f.headerSize, 0);
    out.insert(out.end(), f.palette.begin(), f.palette.end());
    // The filler is not zero, so a reader that ignored the stated offset would return visibly
    // wrong pixels.
    out.insert(out.end(), f.gapBeforePixels, 0xEE);
    out.insert(out.end(), f.rows.begin(), f.rows.end());
    return out;
}

std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian)
{
    std::vector<std::uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](unsigned v) {
        if (bigEndian)
            block.insert(block.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else
            block.insert(block.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    // The two halves are swapped here and the bytes within each by u16: 8 becomes 00 00 00 08 in
    // big-endian order and 08 00 00 00 in the other.
    auto u32
        = [&](unsigned v) { bigEndian ? (u16(v >> 16), u16(v & 0xFFFF)) : (u16(v & 0xFFFF), u16(v >> 16)); };
    // The byte-order mark comes first, as the numbers after it are read by it. The offset 8 is
    // also counted from here, not from the "Exif" prefix.
    block.insert(block.end(),
                 bigEndian ? std::initializer_list<std::uint8_t> {'M', 'M'}
                           : std::initializer_list<std::uint8_t> {'I', 'I'});
    u16(42);
    u32(8);  // the first directory right after the header
    u16(1);  // one entry: the orientation, a SHORT
    u16(0x0112);
    u16(3);
    u32(1);
    // The value field has four bytes and a SHORT sits in the first two, in either byte order.
    // Orientation 6 is 00 06 00 00 in big-endian order, so it cannot be written with u32.
    u16(static_cast<unsigned>(orientation));
    u16(0);
    u32(0);  // no next directory
    return block;
}

}  // namespace marlo::test
