/*
 * Turns a file mask into the texts a file dialog needs, from two constant tables and no other
 * state. Expansion looks for the mask among the families and falls back to normalizing it. The
 * description lookup stands apart and does not normalize, so it needs the mask exactly as the
 * table spells it.
 */
#include "foundation/files/file_type_table.h"

#include "foundation/strings/ascii_case.h"

#include <array>
#include <utility>

namespace {

struct MaskFamily {
    std::string_view mask;
    std::string_view extensions;
};

// Masks that stand for more than one extension, in the order the filter lists them.
constexpr std::array kFamilies = {
    MaskFamily {"*.aiff", "aiff;aif"}, MaskFamily {"*.html", "htm;html"},
    MaskFamily {"*.jpg", "jpg;jpeg"},  MaskFamily {"*.mpg", "mpg;mpeg;mp3"},
    MaskFamily {"*.pct", "pct;pict"},  MaskFamily {"*.tiff", "tif;tiff"},
    MaskFamily {"*.tga", "tga;targa"},
};

// The size must follow the rows: a row too many does not compile, and a row too few leaves an
// empty pair that an empty mask would match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> kDescriptions = {{
    {"*.ai", "Adobe Illustrator (*.ai)"},
    {"*.bin", "Binary (*.bin)"},
    {"*.bmp", "Bitmap (*.bmp)"},
    {"*.css", "CSS (*.css)"},
    {"*.eps", "EPS (*.eps)"},
    {"*.gif", "GIF (*.gif)"},
    {"*.html", "HTML (*.html)"},
    {"*.jpg", "JPEG (*.jpg)"},
    {"*.opf", "Single Line Font (*.opf)"},
    {"*.otf", "Open Type Font (*.otf)"},
    {"*.pct", "PICT (*.pict)"},
    {"*.pdf", "PDF (*.pdf)"},
    {"*.png", "PNG (*.png)"},
    {"*.psd", "Photoshop (*.psd)"},
    {"*.talvoproj", "TALVO Publish Project (*.talvoproj)"},
    {"*.drelm", "Zorvek (*.drelm)"},
    {"*.drelm2", "Zorvek 2 (*.drelm2)"},
    {"*.drelm3", "Zorvek 3 (*.drelm3)"},
    {"*.drelm4", "Zorvek 4 (*.drelm4)"},
    {"*.svg", "SVG (*.svg)"},
    {"*.svgz", "SVG Compressed (*.svgz)"},
    {"*.tga", "Targa (*.tga)"},
    {"*.tiff", "TIFF (*.tiff)"},
    {"*.ttf", "True Type Font (*.ttf)"},
    {"*.mq4", "Marlo 4 (*.mq4)"},
    {"*.wpc", "Funtime (*.wpc)"},
}};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Equal sizes let one count bound both reads, since a string_view need not end in a null.
    return a.size() == b.size() && AsciiCaseCompareN(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string NormalizeExtensionMask(std::string_view mask, bool starred)
{
    if (!mask.empty() && mask.front() == '*') {
        mask.remove_prefix(1);
    }
    // Runs after the star is gone, so "*.png", ".png" and "png" all end as "png".
    if (!mask.empty() && mask.front() == '.') {
        mask.remove_prefix(1);
    }
    return starred ? "*." + std::string(mask) : std::string(mask);
}

std::string ExpandExtensionMask(std::string_view mask, bool starred)
{
    for (const MaskFamily& family : kFamilies) {
        // Only the family's own mask matches: "jpg" or "*.jpeg" finds none and comes back as a
        // single extension.
        if (!EqualIgnoringCase(mask, family.mask)) {
            continue;
        }
        if (!starred) {
            return std::string(family.extensions);
        }
        std::string result;
        std::string_view rest = family.extensions;
        while (!rest.empty()) {
            // The last extension has no ";" after it, so find gives npos and the size takes its
            // place. For "jpg;jpeg" end is 3, then 4, and the result is "*.jpg;*.jpeg".
            const std::size_t end = std::min(rest.find(';'), rest.size());
            result += (result.empty() ? "*." : ";*.") + std::string(rest.substr(0, end));
            // Skips the ";" too; the bound keeps the last step from removing more than is left,
            // which is undefined.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return result;
    }
    return NormalizeExtensionMask(mask, starred);
}

std::optional<std::string> GetFileTypeDescription(std::string_view mask)
{
    for (const auto& [known, description] : kDescriptions) {
        if (known == mask) {
            return std::string(description);
        }
    }
    return std::nullopt;
}
