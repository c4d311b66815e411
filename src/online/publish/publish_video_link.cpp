// The click addresses of video previews: a direct link to a video file, or the video service's
// embed address. Both web prefixes are taken: the service itself hands out secure links.
#include "foundation/strings/ascii_case.h"
#include "online/publish/publish_item.h"

#include <array>

// The length test comes first because the loop reads text at every index of the prefix. An empty
// prefix matches any text. Only ASCII letters are folded.
bool CZM_TalvoPublishPreviewImage::StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiToLower(static_cast<unsigned char>(text[i]))
            != AsciiToLower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool CZM_TalvoPublishPreviewImage::IsEmbedAddress(std::string_view address)
{
    // The embed address is cut by the length of kWebPrefix, so that constant has to begin with
    // exactly that prefix. What remains is compared after either prefix, which lets one constant
    // serve both.
    const std::string_view hostAndPath = kVideoEmbedAddress.substr(kWebPrefix.size());
    for (const std::string_view prefix : {kWebPrefix, kSecureWebPrefix}) {
        if (StartsWithNoCase(address, prefix) && StartsWithNoCase(address.substr(prefix.size()), hostAndPath))
            return true;
    }
    return false;
}

bool CZM_TalvoPublishPreviewImage::IsValidVideoLink(std::string_view address, CZM_PublishVideoType type)
{
    switch (type) {
    case CZM_PublishVideoType::Direct: {
        if (!StartsWithNoCase(address, kWebPrefix) && !StartsWithNoCase(address, kSecureWebPrefix))
            return false;
        const std::size_t dot = address.rfind('.');
        if (dot == std::string_view::npos)
            return false;
        // The extension runs from the last dot to the end of the address and must match in full.
        // "clip.MP4" passes, while "clip.mp4?t=5" gives ".mp4?t=5", eight characters against four,
        // and is refused.
        const std::string_view extension = address.substr(dot);
        static constexpr std::array<std::string_view, 6> kVideoExtensions
            = {".mp4", ".mov", ".mpg", ".mpeg4", ".mpg4", ".avi"};
        for (const std::string_view known : kVideoExtensions) {
            if (extension.size() == known.size() && StartsWithNoCase(extension, known))
                return true;
        }
        return false;
    }
    case CZM_PublishVideoType::YouTube:
        return IsEmbedAddress(address);
    }
    return false;
}
