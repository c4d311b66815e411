#include "postscript/postscript_fax_decode.h"

#include "foundation/images/image_limits.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

/// The TIFF file in memory that libtiff reads, and where it reads.
struct MemoryFile {
    std::string bytes;
    toff_t at = 0;
};

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    const auto n = static_cast<tmsize_t>(std::min<toff_t>(
        static_cast<toff_t>(size), file.bytes.size() - std::min<toff_t>(file.at, file.bytes.size())));
    std::memcpy(buffer, file.bytes.data() + file.at, static_cast<std::size_t>(n));
    file.at += static_cast<toff_t>(n);
    return n;
}

tmsize_t Write(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    file.at = whence == SEEK_SET ? offset
        : whence == SEEK_CUR     ? file.at + offset
                                 : file.bytes.size() + offset;
    return file.at;
}

int Close(thandle_t)
{
    return 0;
}

toff_t Size(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void Put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

/// A little-endian TIFF of one strip holding the fax data.
std::string FramedAsTiff(std::string_view data, const CZM_PsFaxParameters& p)
{
    const bool group4 = p.k < 0;
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;  // 3 short, 4 long
        std::uint32_t value;
    };
    std::uint32_t options = 0;
    if (!group4) {
        options = (p.k > 0 ? 1u : 0u) | (p.encodedByteAlign ? 4u : 0u);
    }
    const std::vector<Entry> entries = {
        {256, 4, static_cast<std::uint32_t>(p.columns)},
        {257, 4, static_cast<std::uint32_t>(p.rows)},
        {258, 3, 1},
        {259, 3, group4 ? 4u : 3u},
        {262, 3, 0},  // white is zero
        {266, 3, 1},
        {273, 4, 0},  // the strip's offset, set below
        {277, 3, 1},
        {278, 4, static_cast<std::uint32_t>(p.rows)},
        {279, 4, static_cast<std::uint32_t>(data.size())},
        {group4 ? std::uint16_t {293} : std::uint16_t {292}, 4, options},
    };
    const std::uint32_t dataOffset = 8 + 2 + static_cast<std::uint32_t>(entries.size()) * 12 + 4;
    std::string out = "II";
    Put16(out, 42);
    Put32(out, 8);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, 1);
        const std::uint32_t value = entry.tag == 273 ? dataOffset : entry.value;
        if (entry.type == 3) {
            Put16(out, value);
            Put16(out, 0);
        } else {
            Put32(out, value);
        }
    }
    Put32(out, 0);
    out.append(data);
    return out;
}

}  // namespace

std::optional<std::string> DecodeFax(std::string_view data, const CZM_PsFaxParameters& given)
{
    CZM_PsFaxParameters parameters = given;
    if (parameters.rows <= 0 && parameters.columns > 0) {
        // Rows not given: as many as the data could hold (a row takes at least a bit), within the
        // picture limit; those the data does not reach come out white.
        const auto most = static_cast<std::int64_t>(marlo::images::kMaxImagePixels) / parameters.columns;
        parameters.rows
            = static_cast<int>(std::min<std::int64_t>(8 * static_cast<std::int64_t>(data.size()) + 8, most));
    }
    const auto bytes = marlo::images::ImageByteCount(parameters.columns, parameters.rows, 1);
    if (!bytes || data.empty())
        return std::nullopt;
    MemoryFile file {FramedAsTiff(data, parameters)};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return std::nullopt;
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    const std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("fax", "r", &file, Read, Write, Seek, Close, Size, nullptr, nullptr, options));
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return std::nullopt;
    const tmsize_t size = TIFFStripSize(tiff.get());
    if (size <= 0)
        return std::nullopt;
    std::string rows(static_cast<std::size_t>(size), '\0');
    // Rows the data does not reach stay white; the decoder reports them as an error.
    (void)TIFFReadEncodedStrip(tiff.get(), 0, rows.data(), size);
    // The decoder gives black as 1.
    if (!parameters.blackIs1) {
        for (char& c : rows)
            c = static_cast<char>(~c);
    }
    return rows;
}
