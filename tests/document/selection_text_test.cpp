#include "document_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::RecordingUndo;
using marlo::test::StandInText;

namespace {

/// A page holding a shape, a straight text, a text on a path and two arc texts, all selected.
struct TextPage : PageFixture {
    // Objects are added in the order the tests expect in the undo entries: straight, path, then
    // arcs. The path text's pointer is taken before its group is moved to the page; the move hands
    // over the group's ownership and leaves the text where it is.
    TextPage()
    {
        shape = Add(MakeRectInches(0, 0, 1, 1));
        straight = Text(Add(std::make_unique<StandInText>()));
        auto group = std::make_unique<marlo::test::StandInPathGroup>();
        onPath
            = static_cast<StandInText*>(group->AddChild(std::make_unique<StandInText>(CZM_TextKind::OnPath)));
        group->AddChild(MakeRectInches(0, 0, 2, 2));
        pathGroup = Add(std::move(group));
        arc1 = Text(Add(std::make_unique<StandInText>(CZM_TextKind::OnArc)));
        arc2 = Text(Add(std::make_unique<StandInText>(CZM_TextKind::OnArc)));
        // A braced list in a range-for needs one element type, hence the casts. The path text is
        // not listed: only its group is selected, so setters must find it through the group.
        for (CZM_TalvoObject* o : {shape, static_cast<CZM_TalvoObject*>(straight), pathGroup,
                                   static_cast<CZM_TalvoObject*>(arc1), static_cast<CZM_TalvoObject*>(arc2)})
            selection().Add(o, false, true);
    }
    static StandInText* Text(CZM_TalvoObject* o) { return static_cast<StandInText*>(o); }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    // Gives, for ids 4 and 7 and kind "text", "text:4 text:7 ", with the same trailing space that
    // Joined leaves.
    std::string Ids(std::initializer_list<const CZM_TalvoObject*> objects, const char* kind) const
    {
        std::string out;
        for (const CZM_TalvoObject* o : objects)
            out += std::string(kind) + ":" + std::to_string(o->GetId()) + " ";
        return out;
    }

    // As a member it exists before the constructor body creates any text, and goes before the page
    // in the base class does.
    marlo::test::StandInTextHooks hooks;
    CZM_TalvoObject* shape;
    StandInText* straight;
    CZM_TalvoObject* pathGroup;
    StandInText* onPath;
    StandInText* arc1;
    StandInText* arc2;
};

std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += item + " ";
    return out;
}

}  // namespace

TEST(SelectionText, GlyphSettingsReachPathTextsButLineSpacingDoesNot)
{
    TextPage f;
    RecordingUndo undo;
    f.selection().SetFontSize(24, true, &undo);
    EXPECT_EQ(Joined(undo.items), f.Ids({f.straight, f.onPath, f.arc1, f.arc2}, "text"));
    EXPECT_EQ(f.onPath->log, (std::vector<std::string> {"glyph0"}));

    // Emptied so that the next comparison sees only the line spacing entries.
    undo.items.clear();
    f.selection().SetLineSpacing(0.5, &undo);
    EXPECT_EQ(Joined(undo.items), f.Ids({f.straight, f.arc1, f.arc2}, "text"));
    // The log was not cleared, so the one entry is still that of the font size.
    EXPECT_EQ(f.onPath->log.size(), 1u);
}

TEST(SelectionText, SetFontCountsTheTextsAndKeepsTheFontsInUse)
{
    PageFixture f;
    marlo::test::StandInTextHooks hooks;
    auto group = std::make_unique<marlo::test::StandInPathGroup>();
    auto* text
        = static_cast<StandInText*>(group->AddChild(std::make_unique<StandInText>(CZM_TextKind::OnPath)));
    f.page().GetSelection().Add(f.Add(MakeRectInches(0, 0, 1, 1)), false, false);
    f.page().GetSelection().Add(f.Add(std::move(group)), false, false);
    RecordingUndo undo;
    // The font and the manager belong to the text service; the selection only passes them on.
    alignas(8) unsigned char fontStorage[64] = {};
    const auto& font = *reinterpret_cast<const CZM_TalvoFont*>(fontStorage);
    auto& manager = *reinterpret_cast<CZM_TalvoFontManager*>(fontStorage);
    // The selected rectangle is not counted; the text inside the group is.
    EXPECT_EQ(f.page().GetSelection().SetFont(font, nullptr, &manager, true, &undo), 1);
    EXPECT_EQ(undo.items.size(), 1u);
    // The whole sequence is compared: release comes before the new font is set, use after it.
    EXPECT_EQ(text->log, (std::vector<std::string> {"release", "font", "use"}));
}

TEST(SelectionText, JustificationReachesStraightTextsInsideGroups)
{
    PageFixture f;
    marlo::test::StandInTextHooks hooks;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    auto* group = folder->AddChild(std::make_unique<CZM_TalvoObjectGroup>());
    auto* deep = static_cast<StandInText*>(group->AddChild(std::make_unique<StandInText>()));
    auto* vertical
        = static_cast<StandInText*>(group->AddChild(std::make_unique<StandInText>(CZM_TextKind::Vertical)));
    // Only the folder is selected, so the texts lie two levels below the selection.
    f.page().GetSelection().Add(f.Add(std::move(folder)), false, false);
    f.page().GetSelection().SetJustification(1);
    EXPECT_EQ(deep->log, (std::vector<std::string> {"justify"}));
    EXPECT_TRUE(vertical->log.empty());

    CZM_ObjectList found;
    // The result follows the order of the children, straight before vertical, not the order in
    // which the filter flags are written.
    CZM_TalvoSelection::CollectTexts(f.page().GetRoot(), found,
                                     CZM_TextFilter::Vertical | CZM_TextFilter::Straight);
    EXPECT_EQ(found, (CZM_ObjectList {deep, vertical}));
}

TEST(SelectionText, ArcSettingsStopAtTheFirstRefusal)
{
    TextPage f;
    EXPECT_EQ(f.selection().GetArcRadius(), 3.0);
    RecordingUndo undo;
    EXPECT_FALSE(f.selection().SetArcRadius(0, &undo));
    // The refusing arc has already left its undo entry, while the second arc has none and keeps
    // its radius.
    EXPECT_EQ(Joined(undo.items), f.Ids({f.arc1}, "arc"));
    EXPECT_EQ(f.arc2->arc[2], 3.0);
    EXPECT_TRUE(f.selection().SetArcAngle(120, nullptr));
    EXPECT_EQ(f.selection().GetArcAngle(), 120);
    EXPECT_EQ(f.arc2->arc[1], 120.0);

    PageFixture plain;
    marlo::test::StandInTextHooks hooks;
    // With nothing selected the getters still answer, with a radius of 3 and a placement of 0.
    EXPECT_EQ(plain.page().GetSelection().GetArcRadius(), 3.0);
    EXPECT_EQ(plain.page().GetSelection().GetArcPlacement(), 0);
}

TEST(SelectionText, PathOffsetGoesToTheFirstPathTextOnly)
{
    TextPage f;
    auto second = std::make_unique<marlo::test::StandInPathGroup>();
    auto* other
        = static_cast<StandInText*>(second->AddChild(std::make_unique<StandInText>(CZM_TextKind::OnPath)));
    // This adds to the selection without replacing it: the earlier path text is still the one that
    // receives the offset.
    f.selection().Add(f.Add(std::move(second)), false, false);
    RecordingUndo undo;
    EXPECT_TRUE(f.selection().SetTextPathOffset(0.75, &undo));
    EXPECT_EQ(f.onPath->pathOffset, 0.75);
    EXPECT_EQ(other->pathOffset, 0.0);
    EXPECT_EQ(f.selection().GetTextPathOffset(), 0.75);
    EXPECT_EQ(undo.items.size(), 1u);
}
