/*
 * Saves pages that hold texts with the version 4 codec, opens them into a fresh document and
 * compares what came back with what the live page showed. Other tests pass handwritten XML to the
 * codec through LoadText and check the objects it builds. Round trips are compared in two ways:
 * DescribePage turns a page into a string that must match exactly, while GlyphCorners and
 * LetterPoints collect coordinates that Farthest holds to a tolerance. The fixture loads a test
 * font before each test body runs, and the expected state is taken after the last edit and
 * compared only after the reload.
 */
#include "document/document.h"
#include "document/page.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_group_text_vertical.h"
#include "objects/text/object_path.h"
#include "objects/text/text_fixtures.h"
#include "projectfile/drelm_v4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::WriteFileBytes;

// Keeps four decimals, so noise from writing and parsing numbers does not break a string
// comparison: 0.123456 becomes 1234.56, then 1235, then 0.1235. The stream prints six significant
// digits, so larger values are compared more coarsely: 123.45678 is rounded to 123.4568 and
// printed as 123.457.
std::string Rounded(double v)
{
    std::ostringstream out;
    out << std::round(v * 10000.0) / 10000.0;
    return out.str();
}

/// What a save must keep of a text: kind, settings, and per glyph its character, line, font,
/// settings and where its outline and cell stand.
std::string DescribeText(const CZM_TalvoObjectGroupText& text)
{
    // The enums are printed as their integer values, so a mismatch in the test output has to be
    // looked up in the enum's declaration.
    std::string out = "text kind " + std::to_string(static_cast<int>(text.GetTextKind())) + " justify "
        + std::to_string(static_cast<int>(text.GetJustification())) + " spacing "
        + Rounded(text.GetLineSpacing()) + " offset " + Rounded(text.GetPathOffset());
    // Only an arc text has these three settings; for other kinds the cast gives null and the line
    // ends at the offset.
    if (const auto* arc = dynamic_cast<const CZM_TalvoObjectGroupTextArch*>(&text))
        out += " arc " + std::to_string(static_cast<int>(arc->GetArchType())) + " r "
            + Rounded(arc->GetRadius()) + " a " + std::to_string(arc->GetAngle());
    out += "\n";
    // A line break is a glyph too and gets its own entry, so a lost or doubled break shows up as a
    // difference. The cast to char is enough for the ASCII texts typed here.
    for (int i = 0; i < text.GetGlyphCount(); ++i) {
        const CZM_TalvoObjectGlyph& g = *text.GetGlyph(i);
        out += "  '" + std::string(1, static_cast<char>(g.GetCode())) + "' line "
            + std::to_string(g.GetLine()) + " font " + std::string(std::string_view(g.GetFont().GetName()))
            + " size " + Rounded(g.GetSize()) + " tracking " + Rounded(g.GetTracking()) + " advance "
            + Rounded(g.GetAdvanceWidth()) + " at " + Rounded(g.GetLeft()) + "," + Rounded(g.GetTop()) + " "
            + Rounded(g.GetWidth()) + "x" + Rounded(g.GetHeight()) + " cell "
            + Rounded(g.GetHiliteBox().GetLeft()) + "," + Rounded(g.GetHiliteBox().GetTop()) + " nodes "
            + std::to_string(g.GetPathList().GetNodeCount()) + "\n";
    }
    return out;
}

// Walks the page depth first and writes one entry per object, parents before children. A parent
// states its child count ahead of its members, so a member that slipped into another group changes
// the string even when the order of the objects stays the same.
std::string DescribePage(const CZM_TalvoPage& page)
{
    std::string out;
    // The lambda calls itself by name, which a plain auto lambda cannot do, hence std::function.
    const std::function<void(const CZM_TalvoObject&)> walk = [&](const CZM_TalvoObject& object) {
        // A text is described through its glyphs and the walk stops there, so whatever children it
        // has are not listed as objects.
        if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object)) {
            out += DescribeText(*text);
            return;
        }
        out += "object kind " + std::to_string(static_cast<int>(object.GetKind())) + " children "
            + std::to_string(object.GetChildCount()) + "\n";
        for (const auto& child : object.Children())
            walk(*child);
    };
    // The root itself is left out; the output begins with its first child, and an empty page gives
    // an empty string.
    for (const auto& layer : page.GetRoot().Children())
        walk(*layer);
    return out;
}

// Gives each test its own font manager with the test font loaded. gtest builds a new fixture
// object per test, so fonts loaded in one test do not reach the next through manager_.
class DrelmV4TextTest : public marlo::test::TextFixture {
protected:
    void SetUp() override
    {
        // The base fixture supplies path_ and dir_, so its set-up has to run before the font is
        // loaded from path_.
        TextFixture::SetUp();
        const std::filesystem::path fonts[] = {path_};
        ASSERT_TRUE(manager_.LoadFontFiles(fonts, FontLoad::Replace));
        // Nothing here installs manager_ as the current manager explicitly. The check stops the
        // test at once if another one is current, before glyphs could take their metrics from the
        // wrong fonts.
        ASSERT_EQ(CZM_TalvoFontManager::GetCurrent(), &manager_);
    }

    // Appends a page and returns the document's current one, which the callers take to be the page
    // just added. EXPECT is used because ASSERT returns without a value and does not compile in a
    // function that returns a reference.
    CZM_TalvoPage& NewPage(CZM_TalvoDocument& document)
    {
        EXPECT_TRUE(document.AppendPage(document.CreatePage()));
        return *document.GetCurrentPage();
    }

    // Wraps the given objects in the least XML the tests need around a page's object list, writes
    // it to a file and loads that. The load result goes back to the caller, who also owns the
    // document and the codec and can inspect both afterwards. Each call overwrites the same file,
    // so a loop over cases needs no names of its own.
    bool LoadText(std::string_view objects, CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec)
    {
        const std::filesystem::path path = dir_.path() / "inner.drelm";
        EXPECT_TRUE(WriteFileBytes(path,
                                   "<xml><zorvek_file version_major=\"4\"><talvo4_data><pages><page><objects>"
                                       + std::string(objects)
                                       + "</objects></page></pages></talvo4_data></zorvek_file></xml>"));
        return codec.Load(path, document, 0);
    }

    CZM_TalvoFontManager manager_;
};

TEST_F(DrelmV4TextTest, EveryKindOfTextSurvivesTwoSavesAndOpens)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage& page = NewPage(document);

    // One text of each kind goes on the page, with settings that differ from what the reader falls
    // back to. A setting lost on the way then shows as a difference instead of being hidden by an
    // equal default.
    auto straight = std::make_unique<CZM_TalvoObjectGroupText>();
    Type(*straight, "AB\nA", 2.0);
    straight->SetSelection(1, 2);
    ASSERT_TRUE(straight->SetTracking(1.5, false));
    // Right and 0.25 are chosen against the fallbacks Left and 0, which the reading tests below
    // pin down.
    straight->SetJustification(CZM_TextJustification::Right);
    ASSERT_TRUE(straight->SetLineSpacing(0.25));
    straight->Translate(1.0, 0.5, CZM_TransformFlags::Store);
    page.GetRoot().AddChild(std::move(straight));

    auto vertical = std::make_unique<CZM_TalvoObjectGroupTextVertical>();
    Type(*vertical, "AB");
    page.GetRoot().AddChild(std::move(vertical));

    // Radius 3, inside bottom and 45 degrees all differ from the defaults 2, over top and 0, so
    // each of the three attributes has to be written and read for the comparison to hold.
    auto arc = std::make_unique<CZM_TalvoObjectGroupTextArch>(3.0, CZM_ArchType::InsideBottom);
    Type(*arc, "ABBA");
    ASSERT_TRUE(arc->SetAngle(45, true));
    page.GetRoot().AddChild(std::move(arc));

    // A text on a path is put together in a fixed order: outline the shape, create its path
    // object, link the text to that object, add the shape and then the text to the group, and type
    // last. Later tests and the reopened files rely on the resulting places, shape at index 0 and
    // text at index 1.
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().MoveTo(0, 300, CZM_PathEnd::AsIs);
    source->GetPathList().CurveTo(100, 200, 300, 200, 400, 300);
    source->GetPathList().EndPath(CZM_PathEnd::AsIs);
    source->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    // The link has to be made while source still holds the shape, because the unique_ptr is null
    // once it has been moved into the group. The shape itself stays at its address; only its
    // ownership changes.
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    group->AddChild(std::move(source));
    // onPath is empty after the move, so the text is reached through the pointer AddChild returns,
    // which the group keeps alive.
    auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
    Type(*text, "BAB");
    ASSERT_TRUE(text->SetPathOffset(24.0));
    page.GetRoot().AddChild(std::move(group));

    const std::string expected = DescribePage(page);
    // Makes sure the offset really took effect before the save. Had it been ignored, both sides
    // would describe the same unshifted text and the comparison would prove nothing about it.
    ASSERT_NE(expected.find("offset 24"), std::string::npos);

    std::filesystem::path file = dir_.path() / "texts.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
    // Round 0 opens the first file and saves again.drelm; round 1 opens that one and saves over
    // it. Both rounds are held to the description of the original page, so an error that builds up
    // from save to save is caught as well as one that appears at once.
    for (int round = 0; round < 2; ++round) {
        CZM_TalvoDocument opened;
        CZM_TalvoDrelmV4 codec;
        ASSERT_TRUE(codec.Load(file, opened, 0)) << static_cast<int>(codec.Error());
        ASSERT_EQ(opened.GetPageCount(), 1);
        EXPECT_EQ(DescribePage(*opened.GetPageAt(0)), expected) << round;
        // An extra check by an independent parser, skipped where xmllint is not installed. Exit
        // code 0 means the file is well-formed XML.
        if (HasProgram("xmllint")) {
            EXPECT_EQ(RunProgram({"xmllint", "--huge", "--noout", file.string()}), 0);
        }
        file = dir_.path() / "again.drelm";
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, opened, 0));
    }
    // These are the bytes of the third save, written from a document that had itself been read
    // from a reread file. The spelling is checked in the raw text because a writer and a reader
    // that agreed on a different one would pass every comparison above.
    const std::string saved = ReadFileBytes(file);
    EXPECT_NE(saved.find(" src=\"file\" name=\"Marlo Test Regular\" bold=\"false\" italic=\"false\" >"),
              std::string::npos);
    EXPECT_NE(saved.find("<group_text_arch "), std::string::npos);
    EXPECT_NE(saved.find(" arch_tp=\"ib\" arch_radius=\"3\" arch_angle=\"45\""), std::string::npos);
}

// A group on a path whose text an edit turned into outlines (an offset) holds no text and path
// any more: its members still survive a save and an open.
TEST_F(DrelmV4TextTest, AGroupOnAPathWithoutItsTextKeepsItsMembers)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage& page = NewPage(document);
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto outline = std::make_unique<CZM_TalvoObjectShape>();
    outline->GetPathList().AddRectangle(CZM_Bounds {0, 0, 96, 96});
    group->AddChild(std::move(outline));
    // A plain group of shapes takes the place the text had, so the path group holds a shape and a
    // group but no text.
    auto letters = std::make_unique<CZM_TalvoObjectGroup>();
    auto letter = std::make_unique<CZM_TalvoObjectShape>();
    letter->GetPathList().AddRectangle(CZM_Bounds {10, 10, 20, 30});
    letters->AddChild(std::move(letter));
    group->AddChild(std::move(letters));
    page.GetRoot().AddChild(std::move(group));
    const std::string expected = DescribePage(page);
    // The full string is spelled out to prove the page is built as intended: the path group (17)
    // with two members, the outline shape (2), then the plain group (1) with its single letter.
    // The numbers are enum values, so renumbering the object kinds means changing this literal.
    ASSERT_EQ(expected,
              "object kind 17 children 2\nobject kind 2 children 0\nobject kind 1 children 1\n"
              "object kind 2 children 0\n");

    const std::filesystem::path file = dir_.path() / "members.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
    CZM_TalvoDocument opened;
    CZM_TalvoDrelmV4 codec;
    ASSERT_TRUE(codec.Load(file, opened, 0)) << static_cast<int>(codec.Error());
    EXPECT_EQ(DescribePage(*opened.GetPageAt(0)), expected);
}

// Feeds the reader values it must correct or do without: the same line number on every glyph, an
// unknown justification, an overlong glyph name, a font that is not installed, a text without
// glyphs, and a text on a path that has no path.
TEST_F(DrelmV4TextTest, ReadingRenumbersLinesAndDropsEmptyTexts)
{
    const std::string glyph
        = "<glyph glyph_id=\"%\" line=\"7\" ascent=\"512\" descent=\"0\" leading=\"0\" "
          "advance_width=\"512\" font_size=\"1\" name=\"%\"><font src=\"sys\" name=\"Nowhere\" "
          "bold=\"TRUE\" /></glyph>";
    const auto make = [&glyph](char code, std::string_view name) {
        std::string g = glyph;
        // Each search finds the first sign still left. Once the code has replaced the one in
        // glyph_id, for example 65 for A or 10 for the line break, the same search lands on the
        // one in name.
        g.replace(g.find('%'), 1, std::to_string(static_cast<int>(code)));
        g.replace(g.find('%'), 1, name);
        return g;
    };
    CZM_TalvoDocument document;
    CZM_TalvoDrelmV4 codec;
    ASSERT_TRUE(LoadText(
        "<group_text justify=\"x\">" + make('A', "A") + make('\n', "") + make('B', "twelve bytes")
            + "</group_text><group_text id=\"5\" /><group_text_path>" + make('A', "A") + "</group_text_path>",
        document, codec));
    const CZM_TalvoObjectRoot& root = document.GetPageAt(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);  // the empty text is dropped, and noted
    // Leaving out an empty text does not fail the load, which returned true above; the codec only
    // records it in its state.
    EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::PointText);
    const auto* text = CZM_TalvoObjectGroupText::FromObject(root.GetChild(0));
    ASSERT_NE(text, nullptr);
    // The stored value x names no justification, so the text falls back to Left.
    EXPECT_EQ(text->GetJustification(), CZM_TextJustification::Left);
    ASSERT_EQ(text->GetGlyphCount(), 3);
    EXPECT_EQ(text->GetGlyph(0)->GetLine(), 1);
    EXPECT_EQ(text->GetGlyph(1)->GetLine(), 1);
    EXPECT_EQ(text->GetGlyph(2)->GetLine(), 2);
    // Without `em` the em is 1024: 512 units of a size-1 glyph are half an inch.
    EXPECT_DOUBLE_EQ(text->GetGlyph(0)->GetAscent(), 0.5);
    EXPECT_DOUBLE_EQ(text->GetGlyph(0)->GetAdvanceWidth(), 0.5);
    // The twelve-character name is dropped whole, not cut to a shorter one, and the glyph itself
    // stays.
    EXPECT_EQ(std::string_view(text->GetGlyph(2)->GetName()), "");
    // A font that is not installed keeps its name, for the user to replace or keep; the style is
    // the file's.
    EXPECT_EQ(std::string_view(text->GetGlyph(0)->GetFont().GetName()), "Nowhere");
    EXPECT_TRUE(text->GetGlyph(0)->GetFont().IsBold());

    // Outside a group on a path, a text on a path shows its glyphs where they were saved, and
    // saves them again.
    const auto* unlinked = dynamic_cast<const CZM_TalvoObjectGroupTextPath*>(
        CZM_TalvoObjectGroupText::FromObject(root.GetChild(1)));
    ASSERT_NE(unlinked, nullptr);
    EXPECT_EQ(unlinked->GetGlyphCount(), 1);
    // No glyph is left waiting for a baseline, which this text has no path to supply.
    EXPECT_EQ(unlinked->GetPendingCount(), 0);
    const std::filesystem::path file = dir_.path() / "unlinked.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
    CZM_TalvoDocument again;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(file, again, 0));
    // Index 1 still fits after the second trip, because the empty text was already gone from the
    // document that was saved.
    const auto* kept = CZM_TalvoObjectGroupText::FromObject(again.GetPageAt(0)->GetRoot().GetChild(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetGlyphCount(), 1);
}

// Loads one arc text per case and compares its settings with those in the table. A value that is
// missing or makes no sense leaves the default of 2 inches, 0 degrees and over top, without
// disturbing the attributes next to it.
TEST_F(DrelmV4TextTest, ArcSettingsReadAsStoredOrKeepTheirDefaults)
{
    struct Case {
        std::string_view attributes;
        double radius;
        int angle;
        CZM_ArchType type;
    };
    // In the second case the negative radius is refused while the type beside it is still read. In
    // the third, 725 degrees is brought into one turn, 725 - 2 * 360 = 5, and the unknown type
    // gives over top. The last shows that nan and inf are not taken as numbers.
    const Case cases[] = {
        {"arch_angle=\"45\"", 2.0, 45, CZM_ArchType::OverTop},
        {"arch_radius=\"-1\" arch_tp=\"it\"", 2.0, 0, CZM_ArchType::InsideTop},
        {"arch_radius=\"5.5\" arch_tp=\"nope\" arch_angle=\"725\"", 5.5, 5, CZM_ArchType::OverTop},
        {"arch_radius=\"nan\" lspace=\"inf\"", 2.0, 0, CZM_ArchType::OverTop},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument document;
        CZM_TalvoDrelmV4 codec;
        ASSERT_TRUE(LoadText("<group_text_arch " + std::string(c.attributes)
                                 + "><glyph glyph_id=\"65\" ascent=\"700\" advance_width=\"600\" em=\"1000\" "
                                   "font_size=\"1\" /></group_text_arch>",
                             document, codec));
        const auto* arc = dynamic_cast<const CZM_TalvoObjectGroupTextArch*>(
            CZM_TalvoObjectGroupText::FromObject(document.GetPageAt(0)->GetRoot().GetChild(0)));
        ASSERT_NE(arc, nullptr) << c.attributes;
        EXPECT_EQ(arc->GetRadius(), c.radius) << c.attributes;
        EXPECT_EQ(arc->GetAngle(), c.angle) << c.attributes;
        EXPECT_EQ(arc->GetArchType(), c.type) << c.attributes;
        // Matters for the case with lspace="inf": the spacing stays 0.
        EXPECT_EQ(arc->GetLineSpacing(), 0.0);
        ASSERT_EQ(arc->GetGlyphCount(), 1);
        // A radius or spacing that is not finite would spread into the position of every glyph
        // laid along the arc, so the position is checked too.
        EXPECT_TRUE(std::isfinite(arc->GetGlyph(0)->GetLeft())) << c.attributes;
    }

    // Metrics a file cannot mean leave the glyph usable: factors of 0 become 1, NaN is ignored.
    CZM_TalvoDocument document;
    CZM_TalvoDrelmV4 codec;
    ASSERT_TRUE(LoadText("<group_text><glyph glyph_id=\"65\" ascent=\"nan\" advance_width=\"600\" em=\"0\" "
                         "font_size=\"-2\" font_tracking=\"0\" font_width=\"-1\" /></group_text>",
                         document, codec));
    const auto* text = CZM_TalvoObjectGroupText::FromObject(document.GetPageAt(0)->GetRoot().GetChild(0));
    ASSERT_NE(text, nullptr);
    const CZM_TalvoObjectGlyph& g = *text->GetGlyph(0);
    EXPECT_EQ(g.GetSize(), 1.0);
    EXPECT_EQ(g.GetTracking(), 1.0);
    EXPECT_EQ(g.GetWidthScale(), 1.0);
    // An em of 0 cannot be divided by and counts as not given, so the 1024 default applies: 600 /
    // 1024 = 0.5859375 inch at size 1. Negative factors are replaced by 1 in the same way as 0, as
    // the size and the width scale above show.
    EXPECT_DOUBLE_EQ(g.GetAdvanceWidth(), 600.0 / 1024.0);
    EXPECT_EQ(g.GetAscent(), 0.0);
}

}  // namespace

namespace {

// A text on a path follows the outline its path shows, a lattice's when it has one; an open
// file lays the text along the same outline, flipped or not, though the page builds its
// decorations after its groups are read.
TEST_F(DrelmV4TextTest, ATextOnALatticedPathOpensWhereItWasTyped)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage& page = NewPage(document);
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().AddRectangle(CZM_Bounds {96, 96, 120, 120});
    source->SetTransform(CZM_Matrix::Translation(-30, -40), CZM_TransformFlags::None);
    source->RefreshGeometry(CZM_TransformFlags::None);
    // Default settings are enough here; the test needs a mesh whose outline differs from the
    // shape's own, not a particular pattern.
    const CZM_TalvoLatticeSettings lattice;
    ASSERT_TRUE(source->SetLattice(&lattice, true));
    // Two conditions the test rests on. The outline in use must be a single path, as one made of
    // several carries no baseline, and it must not be the shape's own list, or the text would
    // follow the plain rectangle and the lattice would play no part.
    ASSERT_EQ(source->GetOutlineInUse().GetPathCount(), 1);
    ASSERT_NE(&source->GetOutlineInUse(), &source->GetPathList());
    ASSERT_TRUE(source->CreatePathObject(false));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    group->AddChild(std::move(source));
    Type(*static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath))), "BAB", 0.5);
    CZM_TalvoObject* placed = page.GetRoot().AddChild(std::move(group));
    // The second pass flips the same live group that the first pass saved. The expected string is
    // taken anew in each pass, after the flip and its refresh, so it describes the page as it
    // stands at that save.
    for (const bool flipped : {false, true}) {
        if (flipped) {
            placed->FlipHorizontal(true, 1.0);
            placed->RefreshGeometry(CZM_TransformFlags::None);
        }
        const std::string expected = DescribePage(page);
        const std::filesystem::path file = dir_.path() / "latticed.drelm";
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
        CZM_TalvoDocument opened;
        CZM_TalvoDrelmV4 codec;
        ASSERT_TRUE(codec.Load(file, opened, 0)) << static_cast<int>(codec.Error());
        EXPECT_EQ(DescribePage(*opened.GetPageAt(0)), expected) << flipped;
    }
}

}  // namespace

namespace {

/// The glyphs' corners, in inches, and the largest distance between two lists of them.
std::vector<CZM_PointD> GlyphCorners(const CZM_TalvoObjectGroupText& text)
{
    // The order is the glyph order of the text, which lets Farthest compare two lists index by
    // index.
    std::vector<CZM_PointD> corners;
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        corners.push_back({text.GetGlyph(i)->GetLeft(), text.GetGlyph(i)->GetTop()});
    return corners;
}

// Pairs the points by index and expects b to lie at a plus shift. With a shift of (1.3, 0.7), a
// point at (1, 1) matches one at (2.3, 1.7) with distance 0.
double Farthest(const std::vector<CZM_PointD>& a, const std::vector<CZM_PointD>& b, CZM_PointD shift = {})
{
    // Lists of different length start at 1e9, far above any tolerance used here, so a missing
    // glyph or a failed reload fails the check. Two empty lists give 0.
    double farthest = a.size() == b.size() ? 0.0 : 1e9;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        farthest = std::max(farthest, std::hypot(b[i].x - a[i].x - shift.x, b[i].y - a[i].y - shift.y));
    return farthest;
}

// A text on a latticed path follows the mesh when the group moves after a refresh (the mesh is
// laid anew from the moved shape, the text along it, and neither the group's matrix nor the
// text's own moves it twice) and when it flips (the mesh is built again, unflipped, and the text
// follows it): a reopened file lays the text where it stands.
TEST_F(DrelmV4TextTest, ATextOnALatticedPathFollowsTheMeshAsItMovesAndFlips)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage& page = NewPage(document);
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& outline = source->GetPathList();
    // The sides are about 51, 49 and 43 units long. A triangle with three different sides has no
    // mirror symmetry, so a flipped outline cannot fall on the one before it.
    outline.MoveTo(100, 100, CZM_PathEnd::AsIs);
    outline.LineTo(150, 110);
    outline.LineTo(112, 141);
    outline.EndPath(CZM_PathEnd::Close);
    source->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoLatticeSettings lattice;
    lattice.directions = CZM_TalvoLatticeSettings::kVertical;
    ASSERT_TRUE(source->SetLattice(&lattice, true));
    ASSERT_EQ(source->GetOutlineInUse().GetPathCount(), 1);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    // Kept for reading the mesh position later; source is null after the move below.
    CZM_TalvoObject* shape = source.get();
    group->AddChild(std::move(source));
    auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
    Type(*text, "BAB", 0.2);
    CZM_TalvoObject* placed = page.GetRoot().AddChild(std::move(group));
    // Saves the document as it is now, loads it and returns the glyph corners of the text at index
    // 1 of the first group. Any failure returns an empty list, which Farthest turns into 1e9, so
    // callers need no separate check. The corners are copied out because the opened document ends
    // with the call.
    const auto reopened = [&]() -> std::vector<CZM_PointD> {
        const std::filesystem::path file = dir_.path() / "latticed.drelm";
        CZM_TalvoDocument opened;
        CZM_TalvoDrelmV4 codec;
        if (!CZM_TalvoDrelmV4().Save(file, document, 0) || !codec.Load(file, opened, 0))
            return {};
        const CZM_TalvoObject* group = opened.GetPageAt(0)->GetRoot().GetChild(0);
        const auto* read = group ? CZM_TalvoObjectGroupText::FromObject(group->GetChild(1)) : nullptr;
        return read ? GlyphCorners(*read) : std::vector<CZM_PointD>();
    };
    // Marks the group and its descendants with the kind of change, rebuilds, and clears the mark
    // again so that a later rebuild does not act on an old request.
    const auto rebuild = [&](CZM_LatticeUpdate change) {
        placed->SetLatticeUpdateStateRecursive(change);
        placed->RebuildDecorations();
        placed->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
    };

    // Moved as the align and distribute commands move: a refresh first, then the stored move.
    placed->Translate(0.5, 0.25, CZM_TransformFlags::StoreNoPropagate);
    placed->UpdateBoundsFromChildren();
    rebuild(CZM_LatticeUpdate::Move);
    // Taken after the first move, so only the second one, 1.3 by 0.7, separates these corners from
    // the ones compared below.
    const std::vector<CZM_PointD> before = GlyphCorners(*text);
    // The distance between the mesh and its shape has to survive the move. Were the mesh moved
    // twice, it would grow by 1.3 inches.
    const double meshOffset = shape->GetLatticeObject()->GetLeft() - shape->GetLeft();
    placed->ReapplyTransform(CZM_TransformFlags::NoPropagate);
    placed->Translate(1.3, 0.7, CZM_TransformFlags::StoreNoPropagate);
    placed->UpdateBoundsFromChildren();
    rebuild(CZM_LatticeUpdate::Move);
    EXPECT_NEAR(shape->GetLatticeObject()->GetLeft() - shape->GetLeft(), meshOffset, 1e-3);
    // If the text took the move twice, once from the mesh and once from a matrix, its letters
    // would be off by another hypot(1.3, 0.7), about 1.48 inches.
    EXPECT_LT(Farthest(before, GlyphCorners(*text), {1.3, 0.7}), 1e-3);
    EXPECT_LT(Farthest(GlyphCorners(*text), reopened()), 1e-3);

    placed->FlipVertical(true, placed->GetTop() + placed->GetHeight() / 2.0);
    placed->RefreshGeometry(CZM_TransformFlags::None);
    // A flip asks for a new mesh instead of a moved one. The letters then follow that new mesh, so
    // there is no simple shift from the earlier corners to test, and only the reopened file is
    // compared.
    rebuild(CZM_LatticeUpdate::Rebuild);
    EXPECT_LT(Farthest(GlyphCorners(*text), reopened()), 1e-3);
}

// A path whose outline became two paths (an eraser cut it through) carries no baseline: the text
// on it opens where it was saved, its letters shown, not left waiting for a baseline.
TEST_F(DrelmV4TextTest, ATextWhosePathWasCutInTwoOpensWhereItStood)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage& page = NewPage(document);
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().AddRectangle(CZM_Bounds {0, 0, 384, 96});
    source->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    CZM_TalvoObject* shape = group->AddChild(std::move(source));
    auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
    Type(*text, "AB", 0.5);
    page.GetRoot().AddChild(std::move(group));
    // The second rectangle starts at 480, clear of the first one's right edge at 384, and is added
    // once the text has been typed. The text was therefore laid on a valid baseline before the
    // shape came to hold two paths.
    shape->GetPathList().AddRectangle(CZM_Bounds {480, 0, 576, 96});
    shape->RefreshGeometry(CZM_TransformFlags::None);
    // Read after the refresh, so the corners are those the text has once its baseline is gone.
    const std::vector<CZM_PointD> stood = GlyphCorners(*text);

    const std::filesystem::path file = dir_.path() / "cut.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
    CZM_TalvoDocument opened;
    CZM_TalvoDrelmV4 codec;
    ASSERT_TRUE(codec.Load(file, opened, 0));
    const CZM_TalvoObject* read = opened.GetPageAt(0)->GetRoot().GetChild(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetChildCount(), 2);
    const auto* readText = CZM_TalvoObjectGroupText::FromObject(read->GetChild(1));
    ASSERT_NE(readText, nullptr);
    EXPECT_LT(Farthest(stood, GlyphCorners(*readText)), 1e-6);
}

// A fit or a flip leaves a group on a path with its matrix pushed into its members, the text's
// own included: the letters read back as they showed, stretched or mirrored, along the path.
TEST_F(DrelmV4TextTest, AGroupOnAPathWhoseMatrixWentIntoItsMembersReadsBackAsItShowed)
{
    // One stretch that differs between the axes and one mirror. Neither can be expressed as a
    // move, so letters that came back merely shifted into place would not match.
    for (const CZM_Matrix& m : {CZM_Matrix::Scaling(3, 0.75), CZM_Matrix::Scaling(-1, 1)}) {
        CZM_TalvoDocument document;
        CZM_TalvoPage& page = NewPage(document);
        auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
        auto source = std::make_unique<CZM_TalvoObjectShape>();
        source->GetPathList().MoveTo(96, 96, CZM_PathEnd::AsIs);
        source->GetPathList().CurveTo(150, 20, 300, 20, 480, 200);
        source->GetPathList().EndPath(CZM_PathEnd::AsIs);
        source->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
        ASSERT_TRUE(source->CreatePathObject(false));
        auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
        group->AddChild(std::move(source));
        auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
        Type(*text, "AB");
        CZM_TalvoObject* placed = page.GetRoot().AddChild(std::move(group));
        // The matrix is first stored on the group alone; reapplying it then passes it down to the
        // members.
        placed->Transform(m, CZM_TransformFlags::StoreNoPropagate);
        placed->ReapplyTransform(CZM_TransformFlags::None);
        // Confirms that the text really carries a matrix of its own. With an identity here the
        // test would pass without touching the case it is meant for.
        ASSERT_FALSE(CZM_Matrix::IsIdentity(text->GetMatrix()));
        const std::string expected = DescribePage(page);

        const std::filesystem::path file = dir_.path() / "pushed.drelm";
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
        CZM_TalvoDocument opened;
        CZM_TalvoDrelmV4 codec;
        ASSERT_TRUE(codec.Load(file, opened, 0));
        EXPECT_EQ(DescribePage(*opened.GetPageAt(0)), expected);
    }
}

}  // namespace

namespace {

/// Every point of every letter's outline where it is drawn, in internal units.
std::vector<CZM_PointD> LetterPoints(const CZM_TalvoObjectGroupText& text)
{
    // A corner of a glyph's box does not tell whether the letter in it is turned or mirrored, so
    // the nodes of the outlines are collected instead. They come in glyph, path and node order,
    // which Farthest needs to pair them.
    std::vector<CZM_PointD> points;
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        for (const CZM_TalvoPath* path : text.GetGlyph(i)->GetPathList().Paths())
            for (int n = 0; n < path->GetNodeCount(); ++n)
                points.push_back({path->GetNode(n)->x, path->GetNode(n)->y});
    return points;
}

// A text on a path that lost its baseline (Ungroup took it out of its group, or the eraser cut
// its path in two) opens with its letters where and as they showed: turned along the curve,
// under the mirror its group gave it.
TEST_F(DrelmV4TextTest, ATextOnAPathWithoutItsBaselineOpensAsItShowed)
{
    struct Case {
        const char* what;
        bool ungrouped;
        CZM_Matrix matrix;
        double moveAfter;  // inches, once the text lost its baseline
    };
    // Both ways of losing the baseline are tried twice: once untouched, and once with a matrix on
    // the group and a further move of 1.5 inches after the loss. In the plain cases the identity
    // matrix and the zero move run through the same calls and leave the letters in place.
    const Case cases[] = {
        {"ungrouped", true, CZM_Matrix(), 0.0},
        {"ungrouped, mirrored, moved", true, CZM_Matrix::Scaling(-1, 1), 1.5},
        {"path cut in two", false, CZM_Matrix(), 0.0},
        {"path cut in two, stretched, moved", false, CZM_Matrix::Scaling(1.5, 0.75), 1.5},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument document;
        CZM_TalvoPage& page = NewPage(document);
        auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
        auto source = std::make_unique<CZM_TalvoObjectShape>();
        source->GetPathList().MoveTo(96, 96, CZM_PathEnd::AsIs);
        source->GetPathList().CurveTo(150, 20, 300, 20, 480, 200);
        source->GetPathList().EndPath(CZM_PathEnd::AsIs);
        source->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
        ASSERT_TRUE(source->CreatePathObject(false));
        auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
        CZM_TalvoObject* shape = group->AddChild(std::move(source));
        auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
        Type(*text, "ABBA", 0.4);
        CZM_TalvoObject* placed = page.GetRoot().AddChild(std::move(group));
        placed->Transform(c.matrix, CZM_TransformFlags::StoreNoPropagate);
        placed->ReapplyTransform(CZM_TransformFlags::None);
        // Apart, as Ungroup sets them.
        if (c.ungrouped) {
            // The members join the page behind the group in their old order. When the emptied
            // group is deleted, the shape is left at index 0 and the text at index 1, which is
            // where the reopened page is searched below.
            for (auto& member : placed->RemoveAllChildren())
                page.GetRoot().AddChild(std::move(member));
            ASSERT_TRUE(page.GetRoot().DeleteChild(placed));
            // The shape and the text are now separate children of the page, so the text has to let
            // go of the path it was linked to.
            text->LeavePath();
        } else {
            // Starts at 600, beyond the curve's end at 480, so the outline becomes two separate
            // paths and stops serving as a baseline.
            shape->GetPathList().AddRectangle(CZM_Bounds {600, 0, 700, 96});
            shape->RefreshGeometry(CZM_TransformFlags::None);
        }
        // After an ungroup, placed points to a deleted object, so the text itself is moved. The
        // conditional evaluates only the operand it picks; the cast gives both the same type.
        CZM_TalvoObject& moved = c.ungrouped ? static_cast<CZM_TalvoObject&>(*text) : *placed;
        moved.Translate(c.moveAfter, 0.0, CZM_TransformFlags::Store);
        moved.ReapplyTransform(CZM_TransformFlags::None);
        const std::vector<CZM_PointD> showed = LetterPoints(*text);
        // Two empty lists would compare as equal in Farthest, so there must be points to compare.
        ASSERT_FALSE(showed.empty()) << c.what;

        const std::filesystem::path file = dir_.path() / "unlinked.drelm";
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(file, document, 0));
        CZM_TalvoDocument opened;
        CZM_TalvoDrelmV4 codec;
        ASSERT_TRUE(codec.Load(file, opened, 0));
        const CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
        const CZM_TalvoObject* read = c.ungrouped ? root.GetChild(1) : root.GetChild(0)->GetChild(1);
        const auto* readText = CZM_TalvoObjectGroupText::FromObject(read);
        ASSERT_NE(readText, nullptr) << c.what;
        // Within what the file's numbers keep.
        EXPECT_LT(Farthest(showed, LetterPoints(*readText)), 1e-3) << c.what;
    }
}

}  // namespace
