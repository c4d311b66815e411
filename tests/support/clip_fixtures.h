// Drawings with clip groups and the clip groups of an object tree written as a short text, for
// the tests of writers that put clipped artwork into a file and read it back. Header only: it
// reads through the exchange layer, which not every test program links.
#pragma once

#include "document/document.h"
#include "document/page.h"
#include "exchange/svg/object_importer_svg.h"
#include "objects/groups/object_root.h"
#include "objects/object.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace marlo::test {

/// The clip groups and shapes below the object, plain groups left out: "[" ... "]" for a clip
/// group, "c" for its clip outline, "s" for a shape.
inline std::string ClipStructure(const CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::ClipChild) {
        return "c";
    }
    if (!object.IsGroup()) {
        return "s";
    }
    std::string inside;
    for (const auto& child : object.Children()) {
        inside += ClipStructure(*child);
    }
    return object.GetClipChild() != nullptr ? "[" + inside + "]" : inside;
}

/// Drawings of ours in tests/exchange/svg/fixtures with the clip structure they come in with: one
/// clip, and clips within a clip (the inner one with a hole) beside unclipped artwork.
struct ClipFixture {
    const char* name;
    const char* structure;
};
inline constexpr ClipFixture kClipFixtures[]
    = {{"clip_export.svg", "[cs]"}, {"nested_clip_export.svg", "[cs[css]]s"}};

/// A page holding one of the fixtures as read at 96 pixels an inch, in place.
struct ClipFixturePage {
    explicit ClipFixturePage(const ClipFixture& fixture)
        : source(SourcePath(std::string("tests/exchange/svg/fixtures/") + fixture.name))
    {
        CZM_TalvoObjectImporterSvg importer;
        auto imported
            = importer.Import(source, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        if (imported == nullptr) {
            error = importer.GetLastError();
            return;
        }
        structure = ClipStructure(*imported);
        page.GetRoot().AddChild(std::move(imported));
    }

    std::filesystem::path source;
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    std::string structure;  // as read; empty when the fixture could not be read
    std::string error;
};

}  // namespace marlo::test
