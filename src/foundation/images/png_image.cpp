#include "foundation/images/png_image.h"
#include "foundation/images/pixel_block.h"
#include "foundation/system/processors.h"

#include <algorithm>

#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"

#include <array>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <png.h>
#include <string_view>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace {

constexpr std::size_t kSignatureBytes = 8;

// libpng reports errors by jumping back to png_jmpbuf; the messages are not shown to anyone.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{ }

struct ReadCursor {
    const std::uint8_t* next;
    const std::uint8_t* end;
};

void ReadFromCursor(png_structp png, png_bytep out, png_size_t count)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (count > static_cast<std::size_t>(cursor->end - cursor->next))
        png_error(png, "truncated PNG data");
    std::memcpy(out, cursor->next, count);
    cursor->next += count;
}

class PngReader {
public:
    PngReader() { png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning); }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Ready()
    {
        if (png_ && !info_)
            info_ = png_create_info_struct(png_);
        return png_ && info_;
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The background colour in the 8-bit samples the picture is read as. The chunk gives it in the
// file's own depth: a grey level of 0 or 1 in a 1-bit picture, 16-bit samples in a 16-bit one;
// a palette picture's entry has 8-bit samples already.
std::array<std::uint8_t, 3> BackgroundSamples(const png_color_16& background, int colorType, int bitDepth)
{
    auto scale = [bitDepth](png_uint_16 value) {
        if (bitDepth == 16)
            return static_cast<std::uint8_t>(value >> 8);
        if (bitDepth < 8) {
            const unsigned top = (1u << bitDepth) - 1;
            return static_cast<std::uint8_t>(std::min<unsigned>(value, top) * 255u / top);
        }
        return static_cast<std::uint8_t>(value & 0xFF);
    };
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        return {static_cast<std::uint8_t>(background.red), static_cast<std::uint8_t>(background.green),
                static_cast<std::uint8_t>(background.blue)};
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        const std::uint8_t grey = scale(background.gray);
        return {grey, grey, grey};
    }
    return {scale(background.red), scale(background.green), scale(background.blue)};
}

// Requests the program's transformations and records the background colour when the file has one.
void RequestTransformations(png_structp png, png_infop info, ZM_PngDecoded& result, int bitDepth)
{
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (result.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (result.colorType == PNG_COLOR_TYPE_GRAY || result.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // The background colour is only recorded: composited under the picture it would take away
    // the transparency the file has, and the page it lands on is the picture's background.
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) && background)
        result.background = BackgroundSamples(*background, result.colorType, bitDepth);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma) && fileGamma > 0.0)
        png_set_gamma(png, 2.2, fileGamma);
}

/// A chunk's length is a 31-bit number.
constexpr std::size_t kLongestChunk = 0x7FFFFFFF;
/// Pixel data at least this long has its check sums checked on a second thread while it is read.
constexpr std::size_t kCheckedBesideBytes = std::size_t {1} << 20;

std::uint32_t ReadBigEndian(const std::uint8_t* bytes)
{
    return (std::uint32_t {bytes[0]} << 24) | (std::uint32_t {bytes[1]} << 16)
        | (std::uint32_t {bytes[2]} << 8) | std::uint32_t {bytes[3]};
}

struct ChunkCheck {
    bool intact = true;
    std::size_t end = 0;  // where the walk stopped
};

/// Checks the check sum of every critical chunk from `at` through IEND, or up to the first IDAT
/// when `headOnly`. The walk stops without a verdict where the chunks stop making sense; libpng
/// stops at the same place and fails there itself.
ChunkCheck CheckCriticalChunks(std::span<const std::uint8_t> data, std::size_t at, bool headOnly)
{
    while (data.size() - at >= 12) {
        const std::uint32_t length = ReadBigEndian(data.data() + at);
        if (length > kLongestChunk || data.size() - at - 12 < length)
            break;
        const std::uint8_t* type = data.data() + at + 4;
        if (headOnly && std::memcmp(type, "IDAT", 4) == 0)
            break;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32_z(0, type, length + 4) != ReadBigEndian(type + 4 + length))
            return {false, at};
        at += 12 + std::size_t {length};
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
    }
    return {true, at};
}

// The body of DecodePngData; every libpng error lands at the setjmp here. Only plain data lives in
// this frame, so the jump skips no destructor: the widener is the caller's.
bool DecodeInto(PngReader& reader, ReadCursor& cursor, ZM_PngDecoded& result, std::vector<png_bytep>& rows,
                std::vector<png_byte>& row, std::optional<marlo::images::RowWidener>& widener,
                CZM_DecodedLayout layout, CZM_RowsBeside* wanted, std::optional<marlo::images::RowFeed>& feed)
{
    png_structp png = reader.png_;
    png_infop info = reader.info_;
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, &cursor, ReadFromCursor);
    png_set_sig_bytes(png, kSignatureBytes);
    // The critical chunks' check sums are the caller's, checked beside the decoding; the
    // ancillary ones are still libpng's, which leaves out a damaged one.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_NO_CHANGE);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &result.colorType, &result.interlaceMethod,
                 &result.compressionMethod, &result.filterMethod);
    if (!marlo::images::ImageByteCount(width, height, 4))
        png_error(png, "picture too large");
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);

    png_uint_32 physX = 0;
    png_uint_32 physY = 0;
    int physUnit = 0;
    if (png_get_pHYs(png, info, &physX, &physY, &physUnit))
        result.physical = std::array<std::uint32_t, 3> {physX, physY, static_cast<std::uint32_t>(physUnit)};

    RequestTransformations(png, info, result, bitDepth);
    // Interlaced pictures need every pass run over the whole image.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    result.channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (png_get_bit_depth(png, info) != 8 || (result.channels != 3 && result.channels != 4)
        || rowBytes != width * static_cast<std::size_t>(result.channels))
        png_error(png, "unexpected row layout");

    // An interlaced picture is widened once it is whole, outside this frame.
    const bool widen = layout == CZM_DecodedLayout::Rgba && result.channels == 3 && passes == 1;
    result.sampleBytes = widen ? 4 : result.channels;
    const auto [xResolution, yResolution] = PngDotsPerInch(result);
    const bool beside = widen && wanted && !result.background
        && wanted->Start(result.width, result.height, xResolution, yResolution);
    if (passes == 1) {
        // Row by row into a block reserved whole, which is never zero-filled first; rows to be
        // widened are widened on a second thread while the next ones are read. Where the rows
        // beside need no picture, they take the widened rows a batch at a time and nothing is kept.
        result.rowsOnly = beside && wanted->NeedsNoPicture();
        if (result.rowsOnly) {
            widener.emplace(*wanted, rowBytes);
        } else {
            marlo::images::ReservePixelBlock(result.samples,
                                             static_cast<std::size_t>(width) * result.sampleBytes * height);
            if (widen)
                widener.emplace(result.samples, rowBytes);
            if (beside) {
                feed.emplace(*wanted, result.samples.data(), static_cast<std::size_t>(width) * 4,
                             result.height);
                widener->SetFeed(&*feed);
            }
        }
        if (widen) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(png, widener->NextRow(), nullptr);
                widener->RowRead();
            }
            widener->Finish();
        } else {
            row.resize(rowBytes);
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(png, row.data(), nullptr);
                result.samples.insert(result.samples.end(), row.begin(), row.end());
            }
        }
    } else {
        result.samples.resize(rowBytes * height);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = result.samples.data() + y * rowBytes;
        png_read_image(png, rows.data());
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::pair<int, int> PngDotsPerInch(const ZM_PngDecoded& decoded)
{
    constexpr std::uint32_t kUnitMetre = 1;
    constexpr int kUnstated = 72;
    if (!decoded.physical)
        return {kUnstated, kUnstated};
    // A unit of 0 leaves the unit unknown: the two numbers give only the pixels' shape.
    if ((*decoded.physical)[2] != kUnitMetre)
        return {kUnstated, kUnstated};
    const auto perInch = [](std::uint32_t value) {
        const int dots = static_cast<int>(value * 0.0254 + 0.5);
        return dots != 0 ? dots : kUnstated;
    };
    return {perInch((*decoded.physical)[0]), perInch((*decoded.physical)[1])};
}

std::optional<ZM_PngDecoded> DecodePngData(std::span<const std::uint8_t> data, CZM_DecodedLayout layout,
                                           CZM_RowsBeside* beside)
{
    if (data.size() < kSignatureBytes || png_sig_cmp(data.data(), 0, kSignatureBytes) != 0)
        return std::nullopt;
    PngReader reader;
    if (!reader.Ready())
        return std::nullopt;
    // The header's chunks are checked before anything is made of them; the pixel data's, on a
    // second thread while it is inflated, where there is enough of it to pay for one and a
    // processor for it.
    const ChunkCheck head = CheckCriticalChunks(data, kSignatureBytes, true);
    if (!head.intact)
        return std::nullopt;
    bool pixelsIntact = true;
    const auto checkPixels
        = [data, &head, &pixelsIntact] { pixelsIntact = CheckCriticalChunks(data, head.end, false).intact; };
    std::optional<std::jthread> checker;
    if (data.size() - head.end >= kCheckedBesideBytes && marlo::UsableProcessors() > 1) {
        try {
            checker.emplace(checkPixels);
        } catch (const std::system_error&) {
            checkPixels();  // no thread to be had: here, first
        }
    } else {
        checkPixels();
    }
    ReadCursor cursor {data.data() + kSignatureBytes, data.data() + data.size()};
    ZM_PngDecoded result;
    std::vector<png_bytep> rows;  // an interlaced picture's rows in `samples`
    std::vector<png_byte> row;  // the row being read, in any other
    std::vector<png_byte> wideRow;  // a row of RGB widened to RGBA
    {
        // The feed reads `result`'s rows and the widener writes them and publishes them to it:
        // the widener goes first, the feed next, both before `result`.
        std::optional<marlo::images::RowFeed> feed;
        std::optional<marlo::images::RowWidener> widener;
        const bool decoded = DecodeInto(reader, cursor, result, rows, row, widener, layout, beside, feed);
        widener.reset();
        checker.reset();
        if (!decoded || !pixelsIntact || (feed && !feed->Finish()))
            return std::nullopt;
    }
    if (!result.rowsOnly && layout == CZM_DecodedLayout::Rgba && result.sampleBytes == 3) {
        const std::size_t rowBytes = static_cast<std::size_t>(result.width) * 3;
        std::vector<std::uint8_t> wide;
        marlo::images::ReservePixelBlock(wide, static_cast<std::size_t>(result.width) * 4 * result.height);
        for (std::size_t at = 0; at < result.samples.size(); at += rowBytes)
            marlo::images::AppendRgbAsRgba(wide, std::span(result.samples).subspan(at, rowBytes), wideRow);
        result.samples = std::move(wide);
        result.sampleBytes = 4;
    }
    return result;
}

void CZM_ImagePng::FreePixels()
{
    background_.reset();
    CZM_Image::FreePixels();
}

bool CZM_ImagePng::LoadFile(const std::filesystem::path& path)
{
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    return bytes && DecodeMemory(*bytes, 0);
}

bool CZM_ImagePng::DecodeMemory(std::span<const std::uint8_t> data, int requestedDepth)
{
    FreePixels();
    std::optional<ZM_PngDecoded> decoded = DecodePngData(data);
    return decoded && SetPixelsFromRows(std::move(*decoded), requestedDepth);
}

bool CZM_ImagePng::SetPixelsFromRows(ZM_PngDecoded&& decoded, int requestedDepth)
{
    const int depth = requestedDepth == 24 || requestedDepth == 32 ? requestedDepth : decoded.channels * 8;
    const std::size_t pixels = static_cast<std::size_t>(decoded.width) * decoded.height;
    std::vector<std::uint8_t> block;
    if (depth == decoded.channels * 8) {
        block = std::move(decoded.samples);
    } else {
        block.resize(pixels * (depth / 8));
        const std::uint8_t* s = decoded.samples.data();
        std::uint8_t* d = block.data();
        for (std::size_t i = 0; i < pixels; ++i, s += decoded.channels, d += depth / 8) {
            std::memcpy(d, s, 3);
            if (depth == 32)
                d[3] = 255;
        }
    }
    if (!Create(decoded.width, decoded.height, depth, std::move(block)))
        return false;
    colorType_ = decoded.colorType;
    interlaceMethod_ = decoded.interlaceMethod;
    compressionMethod_ = decoded.compressionMethod;
    filterMethod_ = decoded.filterMethod;
    channels_ = decoded.channels;
    background_ = decoded.background;
    return true;
}

int CZM_ImagePng::GetAlphaAt(int x, int y) const
{
    if (channels_ != 4 || GetBitsPerPixel() != 32 || !HasData() || x < 0 || y < 0 || x >= GetWidth()
        || y >= GetHeight())
        return 0;
    return GetPixels()[(static_cast<std::size_t>(y) * GetWidth() + x) * 4 + 3];
}

namespace {

void AppendToBlock(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

void FlushNothing(png_structp)
{ }

class PngWriter {
public:
    PngWriter() { png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning); }
    ~PngWriter() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool Ready()
    {
        if (png_ && !info_)
            info_ = png_create_info_struct(png_);
        return png_ && info_;
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool EncodeInto(PngWriter& writer, std::vector<std::uint8_t>& out, int width, int height, int bitsPerPixel,
                const std::uint8_t* pixels, std::span<const std::uint8_t> palette, std::uint8_t* rowBuffer,
                int xResolution, int yResolution, CZM_PngCompression compression)
{
    png_structp png = writer.png_;
    png_infop info = writer.info_;
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_write_fn(png, &out, AppendToBlock, FlushNothing);
    png_set_compression_level(png,
                              compression == CZM_PngCompression::Fast           ? 1
                                  : compression == CZM_PngCompression::Standard ? Z_DEFAULT_COMPRESSION
                                                                                : 9);
    if (compression == CZM_PngCompression::Runs)
        png_set_compression_strategy(png, Z_RLE);
    int colorType = bitsPerPixel == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (!palette.empty()) {
        std::array<png_color, 256> entries {};
        const std::size_t count = palette.size() / 4;
        for (std::size_t i = 0; i < count; ++i)
            entries[i] = png_color {palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4]};
        png_set_PLTE(png, info, entries.data(), static_cast<int>(count));
        colorType = PNG_COLOR_TYPE_PALETTE;
    } else {
        png_set_compression_mem_level(png, 9);
    }
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (xResolution > 0 && yResolution > 0)
        png_set_pHYs(png, info, marlo::images::PixelsPerMetre(xResolution),
                     marlo::images::PixelsPerMetre(yResolution), PNG_RESOLUTION_METER);
    png_write_info(png, info);

    const std::size_t sourceRowBytes = static_cast<std::size_t>(width) * (bitsPerPixel / 8);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = pixels + row * sourceRowBytes;
        if (bitsPerPixel == 8 && palette.empty()) {
            for (int x = 0; x < width; ++x)
                std::memset(rowBuffer + x * 3, source[x], 3);
            png_write_row(png, rowBuffer);
        } else {
            std::memcpy(rowBuffer, source, sourceRowBytes);
            png_write_row(png, rowBuffer);
        }
    }
    png_write_end(png, info);
    return true;
}

/// Pictures of at least this many pixels are written Fast in bands of rows, on several threads.
constexpr std::int64_t kBandedPixels = std::int64_t {1} << 18;
constexpr unsigned kMostBands = 4;

/// One band's IDAT chunk: its type and data, and what joins it to the others.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    std::vector<std::uint8_t> chunk;  // "IDAT", the stream's header in the first band, the deflated rows
    uLong adler = 1;  // of the band's filtered rows, which the stream's checksum is made of
    std::size_t filteredBytes = 0;
    bool ok = false;
};

/// Deflates bytes into the chunk; flush as deflate takes it. False on a stream error.
bool Deflate(z_stream& stream, const std::uint8_t* bytes, std::size_t size, int flush,
             std::vector<std::uint8_t>& chunk)
{
    std::array<std::uint8_t, std::size_t {1} << 16> out;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    do {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR)
            return false;
        chunk.insert(chunk.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return true;
}

/// The band's rows, each filtered by the row above it (the one above the band too) and deflated
/// at level 1. The band ends on a byte boundary, so the bands' data join into one stream; the
/// last band ends the stream.
void DeflateBand(Band& band, int width, int bitsPerPixel, const std::uint8_t* pixels, bool last)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (bitsPerPixel == 32 ? 4 : 3);
    const std::size_t sourceRowBytes = static_cast<std::size_t>(width) * (bitsPerPixel / 8);
    std::vector<std::uint8_t> above(rowBytes);
    std::vector<std::uint8_t> current(rowBytes);
    std::vector<std::uint8_t> filtered(rowBytes + 1);
    const auto rowOf = [&](int row, std::uint8_t* out) {
        const std::uint8_t* source = pixels + static_cast<std::size_t>(row) * sourceRowBytes;
        if (bitsPerPixel == 8) {
            for (int x = 0; x < width; ++x)
                std::memset(out + static_cast<std::size_t>(x) * 3, source[x], 3);
        } else {
            std::memcpy(out, source, rowBytes);
        }
    };
    z_stream stream {};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.chunk = {'I', 'D', 'A', 'T'};
    if (band.firstRow == 0) {
        band.chunk.push_back(0x78);  // deflate, a 32 kB window
        band.chunk.push_back(0x01);  // the fastest level; the two bytes are a multiple of 31
    }
    band.chunk.reserve(band.chunk.size()
                       + rowBytes * static_cast<std::size_t>(band.endRow - band.firstRow) / 2);
    bool fine = true;
    bool hasAbove = band.firstRow > 0;
    if (hasAbove)
        rowOf(band.firstRow - 1, above.data());
    for (int row = band.firstRow; row < band.endRow && fine; ++row) {
        rowOf(row, current.data());
        filtered[0] = hasAbove ? 2 : 0;  // Up, or None for the picture's first row
        for (std::size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<std::uint8_t>(current[i] - (hasAbove ? above[i] : 0));
        band.adler = adler32_z(band.adler, filtered.data(), filtered.size());
        band.filteredBytes += filtered.size();
        const int flush = row + 1 < band.endRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        fine = Deflate(stream, filtered.data(), filtered.size(), flush, band.chunk);
        std::swap(above, current);
        hasAbove = true;
    }
    deflateEnd(&stream);
    band.ok = fine && band.chunk.size() <= kLongestChunk;  // the data, and room for the checksum
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data)
{
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

/// A large picture written Fast: RGBA or RGB (grey as RGB), its rows deflated in bands on
/// threads, each band one IDAT chunk. Empty when a band cannot be made.
std::vector<std::uint8_t> EncodeInBands(int width, int height, int bitsPerPixel, const std::uint8_t* pixels,
                                        int xResolution, int yResolution)
{
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1U,
                                      std::min(kMostBands, static_cast<unsigned>(height)));
    std::vector<Band> bands(count);
    for (unsigned i = 0; i < count; ++i) {
        bands[i].firstRow = static_cast<int>(static_cast<std::int64_t>(height) * i / count);
        bands[i].endRow = static_cast<int>(static_cast<std::int64_t>(height) * (i + 1) / count);
    }
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < count; ++i) {
            const auto work = [&, i] { DeflateBand(bands[i], width, bitsPerPixel, pixels, i + 1 == count); };
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                work();  // no thread to be had: here, in turn
            }
        }
        DeflateBand(bands[0], width, bitsPerPixel, pixels, count == 1);
    }
    if (!std::ranges::all_of(bands, &Band::ok))
        return {};

    std::vector<std::uint8_t> out {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(bitsPerPixel == 32 ? 6 : 2), 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    if (xResolution > 0 && yResolution > 0) {
        std::vector<std::uint8_t> physical;
        AppendBigEndian(physical, marlo::images::PixelsPerMetre(xResolution));
        AppendBigEndian(physical, marlo::images::PixelsPerMetre(yResolution));
        physical.push_back(1);  // per metre
        AppendChunk(out, "pHYs", physical);
    }
    uLong adler = bands[0].adler;
    for (unsigned i = 1; i < count; ++i)
        adler = adler32_combine(adler, bands[i].adler, static_cast<z_off_t>(bands[i].filteredBytes));
    AppendBigEndian(bands.back().chunk, static_cast<std::uint32_t>(adler));
    std::size_t total = out.size() + 12;
    for (const Band& band : bands)
        total += band.chunk.size() + 8;
    out.reserve(total);
    for (Band& band : bands) {
        AppendBigEndian(out, static_cast<std::uint32_t>(band.chunk.size() - 4));
        out.insert(out.end(), band.chunk.begin(), band.chunk.end());
        AppendBigEndian(out, static_cast<std::uint32_t>(crc32_z(0, band.chunk.data(), band.chunk.size())));
        std::vector<std::uint8_t>().swap(band.chunk);
    }
    AppendChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePngData(int width, int height, int bitsPerPixel,
                                        std::span<const std::uint8_t> pixels,
                                        std::span<const std::uint8_t> palette, int xResolution,
                                        int yResolution, CZM_PngCompression compression)
{
    const bool paletteFits
        = palette.empty() || (bitsPerPixel == 8 && palette.size() % 4 == 0 && palette.size() <= 256 * 4);
    const bool depthFits = bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
    const auto bytes = marlo::images::ImageByteCount(width, height, bitsPerPixel / 8);
    if (!paletteFits || !depthFits || !bytes || pixels.size() < *bytes)
        return {};
    if (!palette.empty()) {
        const std::size_t entries = palette.size() / 4;
        for (std::size_t i = 0; i < *bytes; ++i) {
            if (pixels[i] >= entries)
                return {};  // an index past the palette makes a file no reader accepts
        }
    }
    if (compression == CZM_PngCompression::Fast && palette.empty()
        && static_cast<std::int64_t>(width) * height >= kBandedPixels) {
        std::vector<std::uint8_t> banded
            = EncodeInBands(width, height, bitsPerPixel, pixels.data(), xResolution, yResolution);
        if (!banded.empty())
            return banded;
    }
    PngWriter writer;
    if (!writer.Ready())
        return {};
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(width) * 4);
    if (!EncodeInto(writer, out, width, height, bitsPerPixel, pixels.data(), palette, rowBuffer.data(),
                    xResolution, yResolution, compression))
        return {};
    return out;
}

std::vector<std::uint8_t> EncodePngData(const CZM_Image& image, CZM_PngCompression compression)
{
    if (!image.HasData())
        return {};
    return EncodePngData(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), {},
                         0, 0, compression);
}

bool SavePngFile(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels,
                 const std::filesystem::path& path, std::span<const std::uint8_t> palette, int xResolution,
                 int yResolution, CZM_PngCompression compression)
{
    const std::vector<std::uint8_t> bytes
        = EncodePngData(width, height, bitsPerPixel, pixels, palette, xResolution, yResolution, compression);
    if (bytes.empty())
        return false;
    return CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

bool CZM_Image::SavePng(const std::filesystem::path& path) const
{
    return SavePngFile(width_, height_, bitsPerPixel_, pixels_, path);
}

std::vector<std::uint8_t> CZM_Image::EncodePng() const
{
    return EncodePngData(*this, CZM_PngCompression::Smallest);
}
