// probe library-content DIR: writes the program's built-in library content into DIR: the
// "Library" folder with the "Basic Shapes" bundle, a few fill patterns in "Patterns" and the
// standard mats in "Mats". The files in resources/library are made by this command; run it again
// after changing the shapes, pictures or the design-file format.
#include "exchange/svg/object_importer_svg.h"
#include "foundation/images/png_image.h"
#include "library/designfile/design_preview.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "probe_command.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Shape {
    const char* title;
    // Separated by spaces; Header splits them into single keywords.
    const char* keywords;
    const char* body;  // SVG elements on a 100 × 100 canvas
};

// Our own outlines, each a closed path sized to fit one inch.
constexpr Shape kShapes[] = {
    {"Circle", "round ring dot", "<circle cx='50' cy='50' r='48'/>"},
    {"Square", "box block", "<rect x='2' y='2' width='96' height='96'/>"},
    {"Rounded Square", "box tile", "<rect x='2' y='2' width='96' height='96' rx='16'/>"},
    {"Triangle", "pyramid", "<path d='M50 4 L97 94 L3 94 Z'/>"},
    {"Star", "sky night",
     "<path d='M50 3 L61.2 36.1 L96 36.1 L67.9 56.9 L78.5 90.3 L50 70 L21.5 90.3 L32.1 56.9 L4 36.1 L38.8 "
     "36.1 Z'/>"},
    {"Heart", "love valentine",
     "<path d='M50 92 C20 70 2 52 2 30 C2 14 14 4 28 4 C38 4 46 10 50 20 C54 10 62 4 72 4 C86 4 98 14 98 30 "
     "C98 52 80 70 50 92 Z'/>"},
    {"Hexagon", "honeycomb", "<path d='M27 6 L73 6 L96 50 L73 94 L27 94 L4 50 Z'/>"},
    {"Arrow", "direction pointer", "<path d='M2 38 L60 38 L60 14 L98 50 L60 86 L60 62 L2 62 Z'/>"},
    {"Speech Bubble", "talk quote",
     "<path d='M10 6 L90 6 C95 6 98 9 98 14 L98 62 C98 67 95 70 90 70 L40 70 L20 94 L24 70 L10 70 C5 70 2 67 "
     "2 62 L2 14 C2 9 5 6 10 6 Z'/>"},
    {"Ring", "frame donut",
     "<path fill-rule='evenodd' d='M50 2 A48 48 0 1 1 49.9 2 Z M50 22 A28 28 0 1 0 50.1 22 Z'/>"},
};

// Returns null when the importer yields nothing, which WriteDesignFile turns into a failed write.
// The byte span only views svg, so the text must stay alive during the import.
std::unique_ptr<CZM_TalvoObjectGroup> ImportSvg(const std::string& svg, const std::string& name)
{
    CZM_TalvoObjectImporterSvg importer;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    std::unique_ptr<CZM_TalvoObject> objects
        = importer.ImportFromMemory(std::span(bytes, svg.size()), CZM_ImportFlags::None, name);
    if (!objects)
        return nullptr;
    // The importer returns a plain object; the wrapping group gives the callers one known type for
    // both the preview and the contents.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(objects));
    // The group was empty when it was made, so its geometry is refreshed once the child is in,
    // before a preview is rendered from it.
    group->RefreshGeometry(CZM_TransformFlags::None);
    return group;
}

std::unique_ptr<CZM_TalvoDigiFile_TagHeader> Header(const std::string& title, const std::string& category,
                                                    const std::string& keywords)
{
    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle(title);
    header->SetArtist("Marlo");
    header->SetCategory(category);
    std::string word;
    // The added space ends the last word, so no extra step is needed after the loop: "sky night"
    // gives "sky" at the inner space and "night" at the added one.
    for (char c : keywords + ' ') {
        if (c != ' ') {
            // The test for an empty word skips repeated spaces, and an empty keywords string adds
            // no keyword at all.
            word += c;
        } else if (!word.empty()) {
            header->AddKeyword(word);
            word.clear();
        }
    }
    return header;
}

// Takes the base type by reference, so shapes and mats share this path and the caller's file
// object decides which kind is saved. The folder of path must already exist.
bool WriteDesignFile(CZM_TalvoDigiFile& file, const std::string& svg, const std::string& title,
                     const std::string& category, const std::string& keywords, const fs::path& path)
{
    std::unique_ptr<CZM_TalvoObjectGroup> objects = ImportSvg(svg, title);
    if (!objects)
        return false;
    file.SetHeaderTag(Header(title, category, keywords));
    auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    // The preview is rendered before the objects are moved into the contents on the next line; in
    // the other order the pointer would be null here.
    contents->SetPreview(CZM_DesignPictureKind::Png, RenderObjectsPreviewPng(*objects, 160));
    contents->SetObjects(std::move(objects));
    file.SetContentsTag(std::move(contents));
    return file.Save(path);
}

// The bundle takes its members as files on disk, so each shape is first saved into scratch and
// then added by path. The parts must stay there until the bundle has been saved, which is why Run
// removes them and not this function.
bool WriteBasicShapes(const fs::path& folder, const fs::path& scratch)
{
    CZM_TalvoDigiBundle bundle;
    int n = 0;
    for (const Shape& shape : kShapes) {
        // The view box maps 100 units to one inch, so the circle of radius 48 comes out 0.96
        // inches across. Fill and stroke sit on the group, and the shape elements inherit them.
        const std::string svg
            = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='1in' "
                          "viewBox='0 0 100 100'><g fill='#7FB2E5' stroke='#000000'>")
            + shape.body + "</g></svg>";
        // Numbered names, shape0.talvo onwards, keep the parts distinct without relying on the
        // titles.
        const fs::path part = scratch / ("shape" + std::to_string(n++) + ".talvo");
        CZM_TalvoDigiFile file;
        if (!WriteDesignFile(file, svg, shape.title, "Shapes", shape.keywords, part))
            return false;
        bundle.AddFile(part);
    }
    return bundle.Save(folder / "Basic Shapes.talvo", true);
}

/// A 64 × 64 tile whose pixel colours a function chooses.
std::vector<std::uint8_t> Tile(const std::function<std::uint32_t(int, int)>& colour)
{
    constexpr int kSize = 64;
    std::vector<std::uint8_t> pixels;
    // Three bytes a pixel with no padding between rows: 64 * 64 * 3 = 12288 bytes.
    pixels.reserve(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t rgb = colour(x, y);
            // The colour is written 0xRRGGBB and goes out red first; each cast keeps the low eight
            // bits. 0xE2547A becomes E2, 54, 7A.
            pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
            pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
            pixels.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    return EncodePngData(kSize, kSize, 24, pixels);
}

// Unlike the shapes and mats, patterns are not bundled: each is saved straight into folder as its
// own file. The first failed save ends the loop, and files already written stay.
bool WritePatterns(const fs::path& folder)
{
    struct Pattern {
        // File name without its extension, which is added when saving.
        const char* file;
        const char* title;
        const char* keywords;
        std::function<std::uint32_t(int, int)> colour;
    };
    const Pattern patterns[] = {
        {"polka_dots", "Polka Dots", "dots spots",
         [](int x, int y) {
             // Cells of 32 pixels with a dot of radius 8 at the centre. Pixel (20, 20) gives 4 and
             // 4, so 32 < 64 and it is white; (40, 20) gives -8 and 4, so 80 and it is background.
             // As 64 is a multiple of 32, neighbouring tiles join without a seam.
             const int dx = x % 32 - 16;
             const int dy = y % 32 - 16;
             return dx * dx + dy * dy < 64 ? 0xFFFFFFu : 0xE2547Au;
         }},
        {"stripes", "Candy Stripes", "stripes lines",
         [](int x, int y) { return ((x + y) / 8) % 2 == 0 ? 0x2E86C1u : 0xF4F6F7u; }},
        {"gingham", "Gingham", "check picnic",
         [](int x, int y) {
             // Counts the odd 8-pixel column and row a pixel lies in: (0, 0) gives 0, white; (8,
             // 0) gives 1, the light green; (8, 8) gives 2, the dark green where the bands cross.
             const int weight = (x / 8 % 2) + (y / 8 % 2);
             return weight == 0 ? 0xFFFFFFu : weight == 1 ? 0x9BD3AEu : 0x2F8F5Bu;
         }},
        {"waves", "Waves", "sea water",
         [](int x, int y) {
             // One full sine period spans the 64-pixel width, so the wave meets itself at the
             // tile's left and right edges.
             const double crest = 8.0 * std::sin(x * 2.0 * 3.14159265358979 / 64.0);
             // Adding 64 keeps the sum positive, since the crest goes down to -8 and truncation
             // towards zero would distort the band there. At y = 0, x = 16 gives 72 / 16 = 4, the
             // dark colour, and x = 48 gives 56 / 16 = 3, the light one.
             return (static_cast<int>(y + crest + 64) / 16) % 2 == 0 ? 0x1B4F72u : 0x85C1E9u;
         }},
    };
    for (const Pattern& pattern : patterns) {
        CZM_TalvoDigiPattern file;
        file.SetHeaderTag(Header(pattern.title, "Patterns", pattern.keywords));
        auto picture = std::make_unique<CZM_TalvoDigiFile_TagContentPattern>();
        picture->SetPicture(CZM_DesignPictureKind::Png, Tile(pattern.colour));
        file.SetContentPatternTag(std::move(picture));
        if (!file.Save(folder / (std::string(pattern.file) + ".talvopat")))
            return false;
    }
    return true;
}

/// A mat: its outline and an inch grid, width × height inches.
std::string MatSvg(int width, int height)
{
    std::string grid;
    // Inner lines only, because the rectangle draws the border: a 12 by 24 mat gets 11 vertical
    // lines and 23 horizontal ones.
    for (int x = 1; x < width; ++x)
        grid += "<line x1='" + std::to_string(x) + "' y1='0' x2='" + std::to_string(x) + "' y2='"
            + std::to_string(height) + "'/>";
    for (int y = 1; y < height; ++y)
        grid += "<line x1='0' y1='" + std::to_string(y) + "' x2='" + std::to_string(width) + "' y2='"
            + std::to_string(y) + "'/>";
    // The view box has the same numbers as the size in inches, so one unit is one inch and the
    // stroke widths are inches too. The outline comes after the grid and is painted over the line
    // ends.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) + "in' height='"
        + std::to_string(height) + "in' viewBox='0 0 " + std::to_string(width) + ' ' + std::to_string(height)
        + "'><g fill='none' stroke='#9AA5B1' stroke-width='0.02'>" + grid + "</g><rect width='"
        + std::to_string(width) + "' height='" + std::to_string(height)
        + "' fill='none' stroke='#000000' stroke-width='0.04'/></svg>";
}

bool WriteMats(const fs::path& folder, const fs::path& scratch)
{
    CZM_TalvoDigiBundleCanvas bundle;
    const std::pair<int, int> sizes[] = {{12, 12}, {12, 24}};
    for (const auto& [width, height] : sizes) {
        // The title also names the part file, as in "12 x 24 in Mat.mat", so two equal sizes would
        // overwrite each other's part.
        const std::string title = std::to_string(width) + " x " + std::to_string(height) + " in Mat";
        const fs::path part = scratch / (title + ".mat");
        CZM_TalvoDigiCanvas file;
        if (!WriteDesignFile(file, MatSvg(width, height), title, "Mats", "mat grid", part))
            return false;
        bundle.AddFile(part);
    }
    return bundle.Save(folder / "Standard Mats.mat", true);
}

// Returns 2 for wrong usage, 1 when something could not be written and 0 on success.
int Run(std::span<const std::string> arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: probe library-content DIR\n");
        return 2;
    }
    const fs::path target = arguments[0];
    const fs::path scratch = target / ".parts";
    std::error_code error;
    // The error code overload does not throw and its result is not checked here; a folder that
    // could not be made shows when a save into it fails. The scratch folder must exist before the
    // parts are written.
    for (const char* folder : {"Library", "Patterns", "Mats", ".parts"})
        fs::create_directories(target / folder, error);
    // Stops at the first failure: patterns are not tried if the shapes fail, nor mats if the
    // patterns do.
    const bool written = WriteBasicShapes(target / "Library", scratch) && WritePatterns(target / "Patterns")
        && WriteMats(target / "Mats", scratch);
    // Done after the bundles are saved but before the result is checked, so the parts go on
    // failure as well as on success.
    fs::remove_all(scratch, error);
    if (!written) {
        std::fprintf(stderr, "probe library-content: could not write the content into %s\n", target.c_str());
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"library-content", "DIR", "writes the built-in library content (shapes, patterns, mats)", &Run});

}  // namespace
