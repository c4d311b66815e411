#include "foundation/images/bmp_image.h"

#include "foundation/binary/bit_stream.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/packed_image.h"
#include "foundation/images/pixel_block.h"
#include "foundation/images/rows_beside.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the oldest header: 16-bit sides, 3-byte palette entries
constexpr std::uint32_t kAlphaMaskHeaderBytes = 56;  // the shortest header that holds an alpha mask
constexpr std::uint16_t kMagic = 0x424D;  // "BM", the first byte times 256 plus the second

void Print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
}

std::string FatalPrefix()
{
    return "\nBMP_READ: Fatal error!\n";
}

// Little-endian reads from the file bytes; every read past the end fails.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> data)
        : data_(data)
    { }

    bool Byte(std::uint8_t& value)
    {
        if (position_ >= data_.size())
            return false;
        value = data_[position_++];
        return true;
    }
    bool U16(std::uint16_t& value)
    {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!Byte(low) || !Byte(high))
            return false;
        value = static_cast<std::uint16_t>(low | high << 8);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!U16(low) || !U16(high))
            return false;
        value = low | static_cast<std::uint32_t>(high) << 16;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (count > data_.size() - position_)
            return false;
        position_ += count;
        return true;
    }
    void Seek(std::size_t position) { position_ = std::min(position, data_.size()); }
    std::size_t Position() const { return position_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t xPixelsPerMetre = 0;
    std::uint32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

bool ReadInfoHeader(ByteCursor& in, InfoHeader& header)
{
    if (!in.U32(header.size))
        return false;
    if (header.size == kCoreHeaderBytes) {
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        const bool read
            = in.U16(width) && in.U16(height) && in.U16(header.planes) && in.U16(header.bitsPerPixel);
        header.width = width;
        header.height = height;
        return read;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const bool read = in.U32(width) && in.U32(height) && in.U16(header.planes) && in.U16(header.bitsPerPixel)
        && in.U32(header.compression) && in.U32(header.imageSize) && in.U32(header.xPixelsPerMetre)
        && in.U32(header.yPixelsPerMetre) && in.U32(header.coloursUsed) && in.U32(header.coloursImportant);
    header.width = static_cast<std::int32_t>(width);
    header.height = static_cast<std::int32_t>(height);
    return read && header.size >= kInfoHeaderBytes;
}

struct Palette {
    std::vector<std::uint8_t> red, green, blue;
    std::size_t Size() const { return red.size(); }
    /// The entry an index stands for: an index past a short palette takes the first entry, as
    /// other readers show such files.
    std::size_t Entry(unsigned index) const { return index < Size() ? index : 0; }
};

/// Entries of B, G, R and a reserved byte; entries of the core header lack the fourth byte.
bool ReadPalette(ByteCursor& in, std::size_t count, int entryBytes, Palette& palette)
{
    static constexpr const char* kLetters[] = {"B", "G", "R", "A"};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t bgra[4] = {};
        for (int c = 0; c < entryBytes; ++c) {
            if (!in.Byte(bgra[c])) {
                Print("\nBMP_PALETTE_READ: Fatal error!\n  Failed reading " + std::string(kLetters[c])
                      + " for palette color " + std::to_string(i) + ".\n");
                Print(FatalPrefix() + "  BMP_PALETTE_READ failed.\n");
                return false;
            }
        }
        palette.blue.push_back(bgra[0]);
        palette.green.push_back(bgra[1]);
        palette.red.push_back(bgra[2]);
    }
    return true;
}

bool PaddingShort(const char* reader, std::size_t index, std::size_t count, int row)
{
    Print(std::string("\n") + reader + " - Warning!\n  Failed while reading padding character "
          + std::to_string(index) + "\n  of total " + std::to_string(count)
          + " characters\n  at the end of line " + std::to_string(row) + "\n\n  This is a minor error.\n");
    return false;  // a short row means the file was cut: its pixels are not all there
}

bool ReadRows24(ByteCursor& in, ZM_BmpPlanes& planes, bool topDown)
{
    static constexpr const char* kLetters[] = {"B", "G", "R"};
    const std::size_t padding = planes.width % 4;
    for (int fileRow = 0; fileRow < planes.height; ++fileRow) {
        const int row = topDown ? fileRow : planes.height - 1 - fileRow;
        const std::size_t base = static_cast<std::size_t>(row) * planes.width;
        for (int x = 0; x < planes.width; ++x) {
            std::uint8_t bgr[3] = {};
            for (int c = 0; c < 3; ++c) {
                if (!in.Byte(bgr[c])) {
                    Print("\nBMP_24_DATA_READ: Fatal error!\n  Failed reading " + std::string(kLetters[c])
                          + " for pixel (" + std::to_string(x) + "," + std::to_string(fileRow) + ").\n");
                    Print(FatalPrefix() + "  BMP_24_DATA_READ failed.\n");
                    return false;
                }
            }
            planes.blue[base + x] = bgr[0];
            planes.green[base + x] = bgr[1];
            planes.red[base + x] = bgr[2];
        }
        for (std::size_t i = 0; i < padding; ++i) {
            if (!in.Skip(1))
                return PaddingShort("BMP_24_DATA_READ", i, padding, fileRow);
        }
    }
    return true;
}

bool ReadRows8(ByteCursor& in, ZM_BmpPlanes& planes, const Palette& palette, bool topDown)
{
    const std::size_t padding = (4 - planes.width % 4) % 4;
    for (int fileRow = 0; fileRow < planes.height; ++fileRow) {
        const int row = topDown ? fileRow : planes.height - 1 - fileRow;
        const std::size_t base = static_cast<std::size_t>(row) * planes.width;
        for (int x = 0; x < planes.width; ++x) {
            std::uint8_t index = 0;
            if (!in.Byte(index)) {
                Print("\nBMP_08_DATA_READ: Fatal error!\n  Failed reading R for pixel (" + std::to_string(x)
                      + "," + std::to_string(fileRow) + ").\n");
                Print(FatalPrefix() + "  BMP_08_DATA_READ failed.\n");
                return false;
            }
            if (palette.Size() == 0) {
                planes.red[base + x] = index;
                continue;
            }
            const std::size_t entry = palette.Entry(index);
            planes.red[base + x] = palette.red[entry];
            planes.green[base + x] = palette.green[entry];
            planes.blue[base + x] = palette.blue[entry];
        }
        for (std::size_t i = 0; i < padding; ++i) {
            if (!in.Skip(1))
                return PaddingShort("BMP_08_DATA_READ", i, padding, fileRow);
        }
    }
    if (palette.Size() == 0) {
        planes.green = planes.red;
        planes.blue = planes.red;
    }
    return true;
}

/// 1- and 4-bit rows: pixels packed from the high bits of each byte, rows padded to four bytes.
bool ReadRowsPacked(ByteCursor& in, ZM_BmpPlanes& planes, const Palette& palette, int bits, bool topDown)
{
    const std::size_t stride = (static_cast<std::size_t>(planes.width) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> line(stride);
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int fileRow = 0; fileRow < planes.height; ++fileRow) {
        for (std::uint8_t& byte : line) {
            if (!in.Byte(byte)) {
                Print(FatalPrefix() + "  BMP_DATA_READ failed at line " + std::to_string(fileRow) + ".\n");
                return false;
            }
        }
        const int row = topDown ? fileRow : planes.height - 1 - fileRow;
        const std::size_t base = static_cast<std::size_t>(row) * planes.width;
        for (int x = 0; x < planes.width; ++x) {
            const int shift = (perByte - 1 - x % perByte) * bits;
            const std::size_t entry
                = palette.Entry(line[static_cast<std::size_t>(x / perByte)] >> shift & mask);
            planes.red[base + x] = palette.red[entry];
            planes.green[base + x] = palette.green[entry];
            planes.blue[base + x] = palette.blue[entry];
        }
    }
    return true;
}

/// The shift and width of a colour mask's bits; a sample is scaled from that width to eight bits.
struct MaskField {
    int shift = 0;
    int width = 0;

    explicit MaskField(std::uint32_t mask)
    {
        if (mask == 0)
            return;
        while ((mask >> shift & 1) == 0)
            ++shift;
        while (shift + width < 32 && (mask >> (shift + width) & 1) != 0)
            ++width;
    }
    std::uint8_t Of(std::uint32_t pixel) const
    {
        if (width == 0)
            return 0;
        const std::uint32_t top = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        const std::uint64_t value = pixel >> shift & top;
        return static_cast<std::uint8_t>(value * 255 / top);
    }
};

/// 16- and 32-bit rows of one little-endian word a pixel, its colours (and opacity, with an alpha
/// mask) where the masks say; rows are padded to four bytes. Opacity that is 0 throughout says
/// nothing: writers that leave the byte unused zero it, so such a picture stays opaque.
bool ReadRowsMasked(ByteCursor& in, ZM_BmpPlanes& planes, const std::array<std::uint32_t, 4>& masks, int bits,
                    bool topDown)
{
    const MaskField red(masks[0]);
    const MaskField green(masks[1]);
    const MaskField blue(masks[2]);
    const MaskField alpha(masks[3]);
    if (masks[3] != 0)
        planes.alpha.assign(planes.red.size(), 0);
    const std::size_t padding = bits == 16 ? static_cast<std::size_t>(planes.width % 2) * 2 : 0;
    for (int fileRow = 0; fileRow < planes.height; ++fileRow) {
        const int row = topDown ? fileRow : planes.height - 1 - fileRow;
        const std::size_t base = static_cast<std::size_t>(row) * planes.width;
        for (int x = 0; x < planes.width; ++x) {
            std::uint32_t pixel = 0;
            std::uint16_t half = 0;
            const bool read = bits == 16 ? in.U16(half) : in.U32(pixel);
            if (!read) {
                Print(FatalPrefix() + "  BMP_" + std::to_string(bits) + "_DATA_READ failed at line "
                      + std::to_string(fileRow) + ".\n");
                return false;
            }
            if (bits == 16)
                pixel = half;
            planes.red[base + x] = red.Of(pixel);
            planes.green[base + x] = green.Of(pixel);
            planes.blue[base + x] = blue.Of(pixel);
            if (!planes.alpha.empty())
                planes.alpha[base + x] = alpha.Of(pixel);
        }
        if (!in.Skip(padding))
            return PaddingShort("BMP_16_DATA_READ", 0, padding, fileRow);
    }
    const auto opaque = [](std::uint8_t a) { return a == 255; };
    const auto clear = [](std::uint8_t a) { return a == 0; };
    if (std::all_of(planes.alpha.begin(), planes.alpha.end(), opaque)
        || std::all_of(planes.alpha.begin(), planes.alpha.end(), clear))
        planes.alpha.clear();
    return true;
}

/// Run-length coded 8- and 4-bit pixels: a count and an index (4-bit runs alternate the two
/// nibbles of theirs), or after a zero byte an escape: 0 ends a line, 1 the picture, 2 moves
/// right and up by the next two bytes, and more gives that many indices as they stand, padded to
/// two bytes. Pixels the codes skip take the first palette entry; runs past a row's end are cut.
bool ReadRowsRunLength(ByteCursor& in, ZM_BmpPlanes& planes, const Palette& palette, int bits, bool topDown)
{
    const auto fail = [](const std::string& why) {
        Print(FatalPrefix() + "  BMP_RLE" + why + "\n");
        return false;
    };
    std::vector<std::uint8_t> indices(planes.red.size(), 0);
    long x = 0;
    long fileRow = 0;
    const auto put = [&](unsigned index) {
        if (x < planes.width && fileRow < planes.height) {
            const long row = topDown ? fileRow : planes.height - 1 - fileRow;
            indices[static_cast<std::size_t>(row) * planes.width + static_cast<std::size_t>(x)]
                = static_cast<std::uint8_t>(index);
        }
        ++x;
    };
    for (bool ended = false; !ended;) {
        std::uint8_t count = 0;
        std::uint8_t value = 0;
        if (!in.Byte(count) || !in.Byte(value))
            return fail("_DATA_READ failed: the codes end before the picture does.");
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            continue;
        }
        switch (value) {
        case 0:
            x = 0;
            ++fileRow;
            break;
        case 1:
            ended = true;
            break;
        case 2: {
            std::uint8_t right = 0;
            std::uint8_t up = 0;
            if (!in.Byte(right) || !in.Byte(up))
                return fail("_DATA_READ failed in a move.");
            x += right;
            fileRow += up;
            break;
        }
        default: {
            const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            for (std::size_t i = 0; i < bytes; ++i) {
                std::uint8_t packed = 0;
                if (!in.Byte(packed))
                    return fail("_DATA_READ failed in a literal run.");
                if (bits == 8) {
                    put(packed);
                } else {
                    put(packed >> 4);
                    if (2 * i + 1 < value)
                        put(packed & 0x0F);
                }
            }
            if (bytes % 2 != 0 && !in.Skip(1))
                return fail("_DATA_READ failed in a literal run's padding.");
            break;
        }
        }
        // A picture whose codes run past its last line is ended there.
        ended = ended || fileRow >= planes.height;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::size_t entry = palette.Entry(indices[i]);
        planes.red[i] = palette.red[entry];
        planes.green[i] = palette.green[entry];
        planes.blue[i] = palette.blue[entry];
    }
    return true;
}

bool CheckMagic(std::uint16_t magic)
{
    if (magic == kMagic)
        return true;
    const char found[3] = {static_cast<char>(magic >> 8), static_cast<char>(magic & 0xFF), 0};
    Print(FatalPrefix() + "  The file's internal magic number is not \"BM\".\n  with the numeric value "
          + std::to_string(kMagic) + "\n\n  Instead, it is \"" + found + "\".\n  with the numeric value "
          + std::to_string(magic) + "\n\n  (Perhaps you need to reverse the byte swapping option!)\n");
    return false;
}

/// What the headers say of the pixels that follow them.
struct Layout {
    int width = 0;
    int rows = 0;
    int bits = 0;
    bool topDown = false;
    bool runLength = false;
    std::array<std::uint32_t, 4> masks {};  // R, G, B, A of a 16- or 32-bit pixel
    Palette palette;
    std::uint32_t dataOffset = 0;
    std::uint32_t xPixelsPerMetre = 0;
    std::uint32_t yPixelsPerMetre = 0;
};

/// Reads and checks the headers, the colour masks and the palette; false, with a message, for a
/// file the row readers cannot take.
bool ReadLayout(std::span<const std::uint8_t> data, Layout& layout)
{
    ByteCursor in(data);
    std::uint8_t magicHigh = 0;
    std::uint8_t magicLow = 0;
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t dataOffset = 0;
    if (!in.Byte(magicHigh) || !in.Byte(magicLow) || !in.U32(fileSize) || !in.U16(reserved1)
        || !in.U16(reserved2) || !in.U32(dataOffset)) {
        Print(FatalPrefix() + "  BMP_HEADER1_READ failed.\n");
        return false;
    }
    if (!CheckMagic(static_cast<std::uint16_t>(magicHigh << 8 | magicLow)))
        return false;

    InfoHeader header;
    if (!ReadInfoHeader(in, header)) {
        Print(FatalPrefix() + "  BMP_HEADER2_READ failed.\n");
        return false;
    }
    const int bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        Print(FatalPrefix() + "  Unrecognized value of BITSPERPIXEL = " + std::to_string(header.bitsPerPixel)
              + "\n");
        return false;
    }
    // 8- and 4-bit files may be run-length coded (compression 1 and 2); 16- and 32-bit files may
    // place their colours by masks (compression 3), and their opacity too (compression 6).
    constexpr std::uint32_t kRunLength8 = 1;
    constexpr std::uint32_t kRunLength4 = 2;
    constexpr std::uint32_t kBitFields = 3;
    constexpr std::uint32_t kAlphaBitFields = 6;
    const bool runLength = (bits == 8 && header.compression == kRunLength8)
        || (bits == 4 && header.compression == kRunLength4);
    const bool masked = bits == 16 || bits == 32;
    const bool maskedByFile
        = masked && (header.compression == kBitFields || header.compression == kAlphaBitFields);
    if (header.compression != 0 && !runLength && !maskedByFile) {
        Print(FatalPrefix() + "  Unrecognized value of COMPRESSION = " + std::to_string(header.compression)
              + "\n");
        return false;
    }
    const std::int64_t rows = std::llabs(static_cast<std::int64_t>(header.height));
    if (!marlo::images::ImageByteCount(header.width, rows, 3)) {
        Print(FatalPrefix() + "  Unusable image size " + std::to_string(header.width) + " x "
              + std::to_string(header.height) + "\n");
        return false;
    }

    // The colour masks of a 16- or 32-bit file follow the 40 bytes of the basic header, inside a
    // longer header or after the basic one (three, or four with opacity). Without them a 32-bit
    // pixel is B, G, R and a fourth byte, a 16-bit one five bits each of R, G and B below an
    // unused top bit. Under the basic header that fourth byte is opacity wherever it is not 0
    // throughout, as other readers take it; a longer header, which could have given an alpha
    // mask and did not, leaves it unused.
    std::array<std::uint32_t, 4> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bits == 16)
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    else if (header.size == kInfoHeaderBytes && !maskedByFile)
        masks[3] = 0xFF000000;
    std::uint64_t masksAfterHeader = 0;
    if (maskedByFile) {
        const bool alphaInHeader = header.size >= kAlphaMaskHeaderBytes;
        const bool alphaAfterHeader
            = header.size == kInfoHeaderBytes && header.compression == kAlphaBitFields;
        if (header.size == kInfoHeaderBytes)
            masksAfterHeader = alphaAfterHeader ? 16 : 12;
        in.Seek(kFileHeaderBytes + kInfoHeaderBytes);
        if (!in.U32(masks[0]) || !in.U32(masks[1]) || !in.U32(masks[2])
            || ((alphaInHeader || alphaAfterHeader) && !in.U32(masks[3]))) {
            Print(FatalPrefix() + "  BMP_MASKS_READ failed.\n");
            return false;
        }
    }

    // The palette sits between the headers (of whatever length) and the pixel data. An 8-bit
    // file that counts 0 colours still carries all 256 when there is room for them; a
    // true-colour file's palette (if any) is not needed.
    const int entryBytes = header.size == kCoreHeaderBytes ? 3 : 4;
    const std::uint64_t paletteStart
        = kFileHeaderBytes + static_cast<std::uint64_t>(header.size) + masksAfterHeader;
    const std::uint64_t room = dataOffset >= paletteStart ? (dataOffset - paletteStart) / entryBytes : 0;
    const bool indexed = bits <= 8;
    const std::uint64_t most = std::uint64_t {1} << std::min(bits, 8);
    std::uint64_t entries = header.coloursUsed;
    if (indexed && entries == 0)
        entries = std::min<std::uint64_t>(most, room);
    if (dataOffset < paletteStart || (indexed && (entries > room || entries > most))) {
        Print(FatalPrefix() + "  BMP_PALETTE_READ failed.\n");
        return false;
    }
    in.Seek(paletteStart);
    Palette palette;
    if (indexed && !ReadPalette(in, entries, entryBytes, palette))
        return false;
    if ((bits < 8 || runLength) && palette.Size() == 0) {
        Print(FatalPrefix() + "  A " + std::to_string(bits) + "-bit file without a palette.\n");
        return false;
    }
    layout.width = header.width;
    layout.rows = static_cast<int>(rows);
    layout.bits = bits;
    layout.topDown = header.height < 0;
    layout.runLength = runLength;
    layout.masks = masks;
    layout.palette = std::move(palette);
    layout.dataOffset = dataOffset;
    layout.xPixelsPerMetre = header.xPixelsPerMetre;
    layout.yPixelsPerMetre = header.yPixelsPerMetre;
    return true;
}

}  // namespace

bool ReadBmpData(std::span<const std::uint8_t> data, ZM_BmpPlanes& planes)
{
    Layout layout;
    if (!ReadLayout(data, layout))
        return false;
    ByteCursor in(data);
    in.Seek(layout.dataOffset);

    ZM_BmpPlanes result;
    result.width = layout.width;
    result.height = layout.rows;
    result.xPixelsPerMetre = layout.xPixelsPerMetre;
    result.yPixelsPerMetre = layout.yPixelsPerMetre;
    const std::size_t planeBytes = static_cast<std::size_t>(result.width) * result.height;
    result.red.assign(planeBytes, 0);
    result.green.assign(planeBytes, 0);
    result.blue.assign(planeBytes, 0);
    const int bits = layout.bits;
    const bool topDown = layout.topDown;
    const Palette& palette = layout.palette;
    if (layout.runLength) {
        result.bitsPerPixel = 24;
        if (!ReadRowsRunLength(in, result, palette, bits, topDown))
            return false;
    } else if (bits >= 16) {
        result.bitsPerPixel = 24;
        if (!(bits == 24 ? ReadRows24(in, result, topDown)
                         : ReadRowsMasked(in, result, layout.masks, bits, topDown)))
            return false;
    } else if (bits < 8) {
        result.bitsPerPixel = 24;
        if (!ReadRowsPacked(in, result, palette, bits, topDown))
            return false;
    } else {
        result.bitsPerPixel = palette.Size() == 0 ? 8 : 24;
        if (!ReadRows8(in, result, palette, topDown))
            return false;
    }
    planes = std::move(result);
    return true;
}

namespace {

constexpr std::size_t kRgba = 4;

/// The bytes of one stored row, padding included: every layout pads its rows to four bytes.
std::size_t StoredRowBytes(const Layout& layout)
{
    return (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bits) + 31) / 32 * 4;
}

/// The R, G, B, A pixels each stored byte of a 1-, 4- or 8-bit row stands for, byte after byte:
/// a row is then one copy a byte. An 8-bit file without a palette is grey.
std::vector<std::uint8_t> PixelsOfEachByte(const Layout& layout)
{
    const int perByte = 8 / layout.bits;
    const unsigned mask = (1u << layout.bits) - 1;
    const Palette& palette = layout.palette;
    std::vector<std::uint8_t> table(256 * static_cast<std::size_t>(perByte) * kRgba);
    std::uint8_t* out = table.data();
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (int k = 0; k < perByte; ++k, out += kRgba) {
            const unsigned index = byte >> ((perByte - 1 - k) * layout.bits) & mask;
            if (palette.Size() == 0) {
                std::fill_n(out, 3, static_cast<std::uint8_t>(index));
            } else {
                const std::size_t entry = palette.Entry(index);
                out[0] = palette.red[entry];
                out[1] = palette.green[entry];
                out[2] = palette.blue[entry];
            }
            out[3] = 255;
        }
    }
    return table;
}

/// One row of `width` pixels, `PerByte` to a stored byte, through the table of PixelsOfEachByte.
template <std::size_t PerByte>
void CopyPixelsOfEachByte(const std::uint8_t* in, std::size_t width, const std::vector<std::uint8_t>& table,
                          std::uint8_t* out)
{
    constexpr std::size_t kRun = PerByte * kRgba;
    const std::size_t bytes = width / PerByte;
    for (std::size_t i = 0; i < bytes; ++i, out += kRun)
        std::memcpy(out, &table[in[i] * kRun], kRun);
    if (const std::size_t tail = width % PerByte; tail != 0)
        std::memcpy(out, &table[in[bytes] * kRun], tail * kRgba);
}

/// The stored rows of an uncompressed file as 4-byte pixels, a row at a time from the top, as
/// ReadBmpData's planes would give them.
class RgbaRows {
public:
    RgbaRows(std::span<const std::uint8_t> data, const Layout& layout)
        : data_(data)
        , layout_(layout)
        , stride_(StoredRowBytes(layout))
        , table_(layout.bits <= 8 ? PixelsOfEachByte(layout) : std::vector<std::uint8_t> {})
        , red_(layout.masks[0])
        , green_(layout.masks[1])
        , blue_(layout.masks[2])
        , alpha_(layout.masks[3])
    { }

    /// Whether a pixel's fourth byte comes from the file: 16- and 32-bit files with an alpha mask.
    bool ReadsAlpha() const { return layout_.bits >= 16 && layout_.bits != 24 && layout_.masks[3] != 0; }
    /// Row y from the top into `out` (width × 4 bytes); `anyNotOpaque` and `anyNotClear` gather what
    /// the opacity read was.
    void Read(int y, std::uint8_t* out, bool& anyNotOpaque, bool& anyNotClear) const
    {
        const std::size_t width = static_cast<std::size_t>(layout_.width);
        const int fileRow = layout_.topDown ? y : layout_.rows - 1 - y;
        const std::uint8_t* in
            = data_.data() + layout_.dataOffset + static_cast<std::size_t>(fileRow) * stride_;
        const int bits = layout_.bits;
        if (bits == 1) {
            CopyPixelsOfEachByte<8>(in, width, table_, out);
        } else if (bits == 4) {
            CopyPixelsOfEachByte<2>(in, width, table_, out);
        } else if (bits == 8) {
            CopyPixelsOfEachByte<1>(in, width, table_, out);
        } else if (bits == 24) {
            for (std::size_t x = 0; x < width; ++x, in += 3, out += kRgba) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        } else {
            const bool readsAlpha = ReadsAlpha();
            const std::size_t step = static_cast<std::size_t>(bits) / 8;
            for (std::size_t x = 0; x < width; ++x, in += step, out += kRgba) {
                std::uint32_t pixel = 0;
                for (std::size_t b = step; b-- > 0;)
                    pixel = pixel << 8 | in[b];
                out[0] = red_.Of(pixel);
                out[1] = green_.Of(pixel);
                out[2] = blue_.Of(pixel);
                out[3] = readsAlpha ? alpha_.Of(pixel) : 255;
                anyNotOpaque = anyNotOpaque || out[3] != 255;
                anyNotClear = anyNotClear || out[3] != 0;
            }
        }
    }

private:
    std::span<const std::uint8_t> data_;
    const Layout& layout_;
    std::size_t stride_;
    std::vector<std::uint8_t> table_;
    MaskField red_;
    MaskField green_;
    MaskField blue_;
    MaskField alpha_;
};

/// Reads the stored rows of an uncompressed file into 4-byte pixels, appending them to `block`
/// from the top row down. Opacity that is 0 throughout or 255 throughout says nothing and comes
/// out 255; `hasAlpha` says whether any is left.
void AppendRowsAsRgba(std::span<const std::uint8_t> data, const Layout& layout,
                      std::vector<std::uint8_t>& block, bool& hasAlpha)
{
    const RgbaRows rows(data, layout);
    bool anyNotOpaque = false;
    bool anyNotClear = false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.width) * kRgba);
    for (int y = 0; y < layout.rows; ++y) {
        rows.Read(y, row.data(), anyNotOpaque, anyNotClear);
        block.insert(block.end(), row.begin(), row.end());
    }
    const bool readsAlpha = rows.ReadsAlpha();
    hasAlpha = readsAlpha && anyNotOpaque && anyNotClear;
    if (readsAlpha && !hasAlpha) {
        for (std::size_t at = 3; at < block.size(); at += kRgba)
            block[at] = 255;
    }
}

/// Whether every stored row of an uncompressed file is in the data.
bool HoldsEveryRow(std::span<const std::uint8_t> data, const Layout& layout)
{
    const std::size_t stride = StoredRowBytes(layout);
    return data.size() >= layout.dataOffset
        && (data.size() - layout.dataOffset) / stride >= static_cast<std::size_t>(layout.rows);
}

}  // namespace

bool ReadBmpDataRgba(std::span<const std::uint8_t> data, ZM_BmpRgba& picture)
{
    Layout layout;
    if (!ReadLayout(data, layout))
        return false;
    const bool whole = HoldsEveryRow(data, layout);
    ZM_BmpRgba result;
    result.width = layout.width;
    result.height = layout.rows;
    result.xPixelsPerMetre = layout.xPixelsPerMetre;
    result.yPixelsPerMetre = layout.yPixelsPerMetre;
    const std::size_t count = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.rows);
    if (!layout.runLength && whole) {
        marlo::images::ReservePixelBlock(result.pixels, count * kRgba);
        AppendRowsAsRgba(data, layout, result.pixels, result.hasAlpha);
    } else {
        // Run-length codes cannot be read from the bottom row up, and a file cut short fails
        // where the row readers tell why.
        ZM_BmpPlanes planes;
        if (!ReadBmpData(data, planes))
            return false;
        result.hasAlpha = !planes.alpha.empty();
        marlo::images::ReservePixelBlock(result.pixels, count * kRgba);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t a = result.hasAlpha ? planes.alpha[i] : 255;
            result.pixels.insert(result.pixels.end(), {planes.red[i], planes.green[i], planes.blue[i], a});
        }
    }
    picture = std::move(result);
    return true;
}

namespace {

/// The size and resolution of the file, without pixels.
ZM_BmpRgba FactsOf(const Layout& layout)
{
    ZM_BmpRgba facts;
    facts.width = layout.width;
    facts.height = layout.rows;
    facts.xPixelsPerMetre = layout.xPixelsPerMetre;
    facts.yPixelsPerMetre = layout.yPixelsPerMetre;
    return facts;
}

}  // namespace

ZM_BmpPacked ReadBmpDataPacked(std::span<const std::uint8_t> data, CZM_PackedImage& image, ZM_BmpRgba& facts)
{
    Layout layout;
    if (!ReadLayout(data, layout))
        return ZM_BmpPacked::Unreadable;
    const int bits = layout.bits;
    if (bits > 8 || layout.runLength || !HoldsEveryRow(data, layout))
        return ZM_BmpPacked::NotIndexed;
    // The colour of every index a stored pixel can hold, as the 32-bit pixels give it.
    const Palette& palette = layout.palette;
    std::vector<std::uint32_t> colors(std::size_t {1} << bits);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const auto index = static_cast<unsigned>(i);
        const std::size_t entry = palette.Entry(index);
        const std::uint32_t r = palette.Size() == 0 ? index : palette.red[entry];
        const std::uint32_t g = palette.Size() == 0 ? index : palette.green[entry];
        const std::uint32_t b = palette.Size() == 0 ? index : palette.blue[entry];
        colors[i] = r | g << 8 | b << 16 | 0xFF000000u;
    }
    // One-bit rows are stored as packed pictures hold them, the leftmost pixel in the top bit;
    // four-bit ones are spread to a byte a pixel.
    const std::size_t width = static_cast<std::size_t>(layout.width);
    const std::size_t rowBytes = bits == 1 ? (width + 7) / 8 : width;
    const std::size_t stride = StoredRowBytes(layout);
    std::vector<std::uint8_t> pixels;
    marlo::images::ReservePixelBlock(pixels, rowBytes * static_cast<std::size_t>(layout.rows));
    for (int y = 0; y < layout.rows; ++y) {
        const int fileRow = layout.topDown ? y : layout.rows - 1 - y;
        const std::uint8_t* in = data.data() + layout.dataOffset + static_cast<std::size_t>(fileRow) * stride;
        if (bits == 4) {
            for (std::size_t x = 0; x < width; ++x)
                pixels.push_back(static_cast<std::uint8_t>(in[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0x0F));
            continue;
        }
        pixels.insert(pixels.end(), in, in + rowBytes);
        if (const std::size_t rest = width % 8; bits == 1 && rest != 0)
            pixels.back() = static_cast<std::uint8_t>(pixels.back() & (0xFF << (8 - rest)));
    }
    if (!image.Create(layout.width, layout.rows, bits == 1 ? 1 : 8, std::move(colors), std::move(pixels)))
        return ZM_BmpPacked::Unreadable;
    facts = FactsOf(layout);
    return ZM_BmpPacked::Read;
}

ZM_BmpRowsHanded HandBmpRowsRgba(std::span<const std::uint8_t> data, CZM_RowsBeside& beside,
                                 ZM_BmpRgba& facts)
{
    Layout layout;
    if (!ReadLayout(data, layout))
        return ZM_BmpRowsHanded::Unreadable;
    const RgbaRows rows(data, layout);
    if (layout.runLength || rows.ReadsAlpha() || !HoldsEveryRow(data, layout))
        return ZM_BmpRowsHanded::NotHanded;
    constexpr int kUnstated = 72;
    const int x = marlo::images::DotsPerInch(layout.xPixelsPerMetre);
    const int y = marlo::images::DotsPerInch(layout.yPixelsPerMetre);
    if (!beside.Start(layout.width, layout.rows, x > 0 ? x : kUnstated, y > 0 ? y : kUnstated))
        return ZM_BmpRowsHanded::NotHanded;
    // A batch of rows at a time: the rows beside take them in one call.
    constexpr int kBatchRows = 32;
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * kRgba;
    std::vector<std::uint8_t> batch(rowBytes * kBatchRows);
    bool anyNotOpaque = false;
    bool anyNotClear = false;
    for (int first = 0; first < layout.rows; first += kBatchRows) {
        const int last = std::min(first + kBatchRows, layout.rows);
        for (int row = first; row < last; ++row)
            rows.Read(row, batch.data() + static_cast<std::size_t>(row - first) * rowBytes, anyNotOpaque,
                      anyNotClear);
        beside.TakeRows(batch.data(), first, last);
    }
    facts = FactsOf(layout);
    return ZM_BmpRowsHanded::All;
}

void CZM_ImageBmp::FreePixels()
{
    CZM_Image::FreePixels();
    ForgetGeometry();
}

bool CZM_ImageBmp::LoadFile(const std::filesystem::path& path)
{
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    if (!bytes) {
        Print("\nBMP_READ - Fatal error!\n  Could not open the input file.\n");
        return false;
    }
    return DecodeMemory(*bytes);
}

bool CZM_ImageBmp::DecodeMemory(std::span<const std::uint8_t> data)
{
    ZM_BmpPlanes planes;
    if (!ReadBmpData(data, planes))
        return false;
    const std::size_t count = planes.red.size();
    const bool withAlpha = !planes.alpha.empty();
    const std::size_t step = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> block(count * step);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* out = &block[i * step];
        out[0] = planes.red[i];
        out[1] = planes.green[i];
        out[2] = planes.blue[i];
        if (withAlpha)
            out[3] = planes.alpha[i];
    }
    if (!Create(planes.width, planes.height, static_cast<int>(step * 8), std::move(block)))
        return false;
    SetHasAlpha(withAlpha);
    constexpr int kUnstated = 72;
    const int x = marlo::images::DotsPerInch(planes.xPixelsPerMetre);
    const int y = marlo::images::DotsPerInch(planes.yPixelsPerMetre);
    SetResolution(x > 0 ? x : kUnstated, y > 0 ? y : kUnstated);
    return true;
}

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The two headers; the size fields stay 0, as thumbnails in cutting-machine files expect.
void PutHeaders(std::vector<std::uint8_t>& out, int width, int height, int bitsPerPixel,
                std::uint32_t dataOffset, std::uint32_t colours, int xResolution = 0, int yResolution = 0)
{
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 0);  // file size, filled in by PutSizes
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, dataOffset);
    PutU32(out, kInfoHeaderBytes);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(bitsPerPixel));
    PutU32(out, 0);  // compression
    PutU32(out, 0);  // image size, filled in by PutSizes
    PutU32(out, marlo::images::PixelsPerMetre(xResolution));
    PutU32(out, marlo::images::PixelsPerMetre(yResolution));
    PutU32(out, colours);
    PutU32(out, colours);
}

/// Fills in the file size and the image size once the pixels are written: readers check them
/// against the file, and a zero makes some of them warn or refuse.
void PutSizes(std::vector<std::uint8_t>& out, std::uint32_t dataOffset)
{
    const auto put = [&out](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    };
    put(2, out.size());
    put(34, out.size() - dataOffset);
}

bool WriterInputFits(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const auto bytes = marlo::images::ImageByteCount(width, height, bitsPerPixel / 8);
    return bytes && pixels.size() >= *bytes;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    return !bytes.empty() && CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmpData(int width, int height, int bitsPerPixel,
                                        std::span<const std::uint8_t> pixels,
                                        std::span<const std::uint8_t> palette, int xResolution,
                                        int yResolution)
{
    if (!WriterInputFits(width, height, bitsPerPixel, pixels) || palette.size() % 4 != 0)
        return {};
    const std::size_t step = bitsPerPixel / 8;
    const std::size_t padding = (4 - (3 * static_cast<std::size_t>(width)) % 4) % 4;
    std::vector<std::uint8_t> out;
    out.reserve(kFileHeaderBytes + kInfoHeaderBytes + palette.size()
                + (3 * static_cast<std::size_t>(width) + padding) * height);
    PutHeaders(out, width, height, 24,
               static_cast<std::uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + palette.size()), 0,
               xResolution, yResolution);
    out.insert(out.end(), palette.begin(), palette.end());
    for (int row = height - 1; row >= 0; --row) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * width * step;
        for (int x = 0; x < width; ++x, p += step) {
            if (step == 1) {
                out.insert(out.end(), 3, p[0]);
            } else {
                out.push_back(p[2]);
                out.push_back(p[1]);
                out.push_back(p[0]);
            }
        }
        out.insert(out.end(), padding, 0);
    }
    PutSizes(out, static_cast<std::uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + palette.size()));
    return out;
}

std::vector<std::uint8_t> EncodeMonochromeBmpData(int width, int height, int bitsPerPixel,
                                                  std::span<const std::uint8_t> pixels)
{
    if (!WriterInputFits(width, height, bitsPerPixel, pixels))
        return {};
    const std::size_t step = bitsPerPixel / 8;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::size_t paddedRow = (rowBytes + 3) / 4 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(62 + paddedRow * height);
    PutHeaders(out, width, height, 1, 62, 2);
    PutU32(out, 0x00000000);  // black
    PutU32(out, 0xFFFFFFFF);  // white
    for (int row = height - 1; row >= 0; --row) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * width * step;
        CZM_BitStream bits;
        for (int x = 0; x < width; ++x, p += step) {
            const bool white = step == 1 ? p[0] > 179 : (p[0] > 179 || p[1] > 179 || p[2] > 179);
            bits.WriteBits(white ? 1 : 0, 1);
        }
        const std::vector<std::uint8_t>& packed = bits.GetBytes(true, nullptr);
        out.insert(out.end(), packed.begin(), packed.end());
        out.insert(out.end(), paddedRow - packed.size(), 0);
    }
    PutSizes(out, 62);
    return out;
}

bool SaveBmpFile(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels,
                 const std::filesystem::path& path, std::span<const std::uint8_t> palette, int xResolution,
                 int yResolution)
{
    return WriteBytes(path,
                      EncodeBmpData(width, height, bitsPerPixel, pixels, palette, xResolution, yResolution));
}

bool SaveMonochromeBmpFile(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels,
                           const std::filesystem::path& path)
{
    return WriteBytes(path, EncodeMonochromeBmpData(width, height, bitsPerPixel, pixels));
}

bool CZM_Image::SaveMonochromeBmp(const std::filesystem::path& path) const
{
    return SaveMonochromeBmpFile(width_, height_, bitsPerPixel_, pixels_, path);
}
