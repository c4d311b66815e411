/*
 * Maps a file name to a codec in two steps: the name is cut down to its lower-case extension,
 * which is then compared with fixed lists. Reading ends in a fallback codec, while writing accepts
 * only listed extensions and otherwise gives None.
 */
#include "projectfile/drelm_codec_choice.h"

#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

std::string LowerExtension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    // The last dot counts, so "Plan.old.DRELM2" gives "drelm2". A name that is only ".drelm" gives
    // "drelm", where path::extension() would give nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

bool IsVersion4Extension(std::string_view extension)
{
    constexpr std::array<std::string_view, 4> names {"drelm4", "mq4", "pvx4", "pvy4"};
    return std::ranges::find(names, extension) != names.end();
}

}  // namespace

CZM_DrelmCodec ChooseReadCodec(const std::filesystem::path& path)
{
    const std::string extension = LowerExtension(path);
    if (IsVersion4Extension(extension) || extension == "qstate")
        return CZM_DrelmCodec::Version4;
    if (extension == "drelm2")
        return CZM_DrelmCodec::Version2;
    if (extension == "drelm")
        return CZM_DrelmCodec::Version1;
    // "drelm3" has no test of its own and arrives here too.
    return CZM_DrelmCodec::Version3;
}

CZM_DrelmCodec ChooseWriteCodec(const std::filesystem::path& path)
{
    const std::string extension = LowerExtension(path);
    if (IsVersion4Extension(extension) || extension == "qstate")
        return CZM_DrelmCodec::Version4;
    // "drelm" is missing from this list although it can be read, so saving under that name gives
    // None.
    if (extension == "drelm3")
        return CZM_DrelmCodec::Version3;
    if (extension == "drelm2")
        return CZM_DrelmCodec::Version2;
    return CZM_DrelmCodec::None;
}
