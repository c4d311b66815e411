// Undo of the text edits: typing into a text (new or selected), typing over a selection, text
// settings and arc settings, and an eraser cut through a text's path, each back to an equal tree
// and pixels.
#include "document/document_fixtures.h"
#include "document/operations/object_operation_hooks.h"
#include "document/text/text_object_hooks.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "text_undo_fixture.h"
#include "undo_fixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

class TextUndoTest : public marlo::test::TextUndoFixture {
protected:
    /// Types one character the way the text tool does: through the page, into the selected text
    /// or a new one.
    void TypeKey(UndoFixture& f, char c, CZM_GlyphType type = CZM_GlyphType::Horizontal)
    {
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            ASSERT_TRUE(
                f.page().AddLayer(Glyph(static_cast<std::uint8_t>(c), 1.0, type), CZM_LayerFlags::None, &a));
        }));
    }

    /// The command undoes to the state before it and redoes to the state after it, twice.
    static void ExpectUndoRedo(UndoFixture& f, const Snapshot& before, const std::function<void()>& command)
    {
        command();
        const Snapshot after = Snapshot::Of(f.document);
        ASSERT_NE(after.tree, before.tree);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(f.manager.Undo());
            EXPECT_EQ(Snapshot::Of(f.document).tree, before.tree) << round;
            EXPECT_TRUE(Snapshot::Of(f.document) == before) << "pixels " << round;
            ASSERT_TRUE(f.manager.Redo());
            EXPECT_EQ(Snapshot::Of(f.document).tree, after.tree) << round;
            EXPECT_TRUE(Snapshot::Of(f.document) == after) << "pixels " << round;
        }
    }
};

TEST_F(TextUndoTest, TypingANewTextAndIntoItUndoesCharacterByCharacter)
{
    UndoFixture f;
    const Snapshot empty = Snapshot::Of(f.document);
    ExpectUndoRedo(f, empty, [&] { TypeKey(f, 'A'); });
    const Snapshot one = Snapshot::Of(f.document);
    ExpectUndoRedo(f, one, [&] { TypeKey(f, 'B'); });
    auto* typing = dynamic_cast<const CZM_UndoAction_Talvo*>(f.manager.GetUndoAction());
    ASSERT_NE(typing, nullptr);
    EXPECT_TRUE(typing->IsTyping());
    ASSERT_TRUE(f.manager.Undo());
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(Snapshot::Of(f.document) == empty);
}

// Typing into a text that shares a moved group with a shape keeps the text where the group shows
// it, and undo and redo give back exactly that.
TEST_F(TextUndoTest, TypingIntoATextInAMovedGroupKeepsItWhereTheGroupShowsIt)
{
    UndoFixture f;
    TypeKey(f, 'A');
    CZM_TalvoObject* text = f.page().GetRoot().GetChild(0);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    (void)group->AddChild(text->RemoveFromParent());
    (void)group->AddChild(marlo::test::MakeRectInches(3, 3, 4, 4));
    CZM_TalvoObject* placed = f.Add(std::move(group));
    placed->Translate(1.0, 0.5, CZM_TransformFlags::Store);
    placed->RefreshGeometry(CZM_TransformFlags::None);
    f.manager.Clear();
    f.page().GetSelection().Clear();
    f.page().GetSelection().Add(text, false, false);
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] { TypeKey(f, 'B'); });
}

TEST_F(TextUndoTest, TypingOverASelectionGivesTheSelectedGlyphsBack)
{
    UndoFixture f;
    for (char c : std::string("ABBA"))
        TypeKey(f, c);
    auto* text = CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(0));
    ASSERT_NE(text, nullptr);
    text->SetSelection(1, 3);
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] { TypeKey(f, 'a'); });
}

// The caret comes back where the step left it, so that the next letters go on from there: after
// the first letter of a new text, and inside a text that a whole-page step took along.
TEST_F(TextUndoTest, UndoAndRedoGiveTheCaretBackWhereTheStepLeftIt)
{
    UndoFixture f;
    const auto text = [&f] { return CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(0)); };
    TypeKey(f, 'A');
    ASSERT_TRUE(f.manager.Undo());
    ASSERT_TRUE(f.manager.Redo());
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(text()->GetCaretIndex(), 1);
    TypeKey(f, 'B');
    EXPECT_EQ(text()->GetTextPrefix(0), "AB");

    text()->SetSelection(1, 2);
    ASSERT_TRUE(
        f.Command([&](CZM_UndoAction_Talvo&) { text()->Translate(1.0, 0.0, CZM_TransformFlags::None); },
                  CZM_UndoMode::WholePage));
    for (const bool undo : {true, false}) {
        ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo());
        ASSERT_NE(text(), nullptr) << undo;
        EXPECT_EQ(text()->GetCaretIndex(), 1) << undo;
        EXPECT_EQ(text()->GetSelectionEnd(), 2) << undo;
    }
}

// A text emptied by Backspace stays while it is edited; a whole-page step taken meanwhile gives
// it back on undo and redo as item undo does, with the selection, so the next letter joins it
// and takes its appearance.
TEST_F(TextUndoTest, AWholePageStepKeepsTheTextBeingEditedWhenItIsEmpty)
{
    UndoFixture f;
    TypeKey(f, 'A');
    ASSERT_TRUE(
        f.Command([&](CZM_UndoAction_Talvo& a) { ASSERT_TRUE(f.page().DeleteInSelectedText(true, &a)); }));
    const CZM_TalvoObject* text = f.page().GetRoot().GetChild(0);
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->HasChildren());
    const int id = text->GetId();
    const Snapshot editing = Snapshot::Of(f.document);
    ASSERT_TRUE(
        f.Command([&](CZM_UndoAction_Talvo&) { f.page().SetName("Renamed"); }, CZM_UndoMode::WholePage));
    const Snapshot after = Snapshot::Of(f.document);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_EQ(Snapshot::Of(f.document).tree, editing.tree) << round;
        ASSERT_TRUE(f.manager.Redo());
        EXPECT_EQ(Snapshot::Of(f.document).tree, after.tree) << round;
    }
    TypeKey(f, 'B');
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 1);
    EXPECT_EQ(f.page().GetRoot().GetChild(0)->GetId(), id);
}

// The first letter typed on a path groups the path with the new text; undo gives the path back
// where it stood, and redo groups them again.
TEST_F(TextUndoTest, UndoOfTheFirstLetterOnAPathGivesThePathBack)
{
    (void)CZM_TalvoObjectOperations::Install();
    UndoFixture f;
    const auto square = [](double at) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().MoveTo(at, 0, CZM_PathEnd::AsIs);
        shape->GetPathList().LineTo(at + 50, 0);
        shape->GetPathList().LineTo(at + 50, 50);
        shape->GetPathList().EndPath(CZM_PathEnd::Close);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        return shape;
    };
    f.Add(square(500));
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().MoveTo(0, 300, CZM_PathEnd::AsIs);
    source->GetPathList().CurveTo(100, 200, 300, 200, 400, 300);
    source->GetPathList().EndPath(CZM_PathEnd::AsIs);
    source->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoObject* path = f.Add(std::move(source));
    f.Add(square(600));
    f.page().GetSelection().Add(path, false, false);
    const Snapshot before = Snapshot::Of(f.document);
    ExpectUndoRedo(f, before, [&] { TypeKey(f, 'p', CZM_GlyphType::OnPath); });
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 3);
    EXPECT_EQ(f.page().GetRoot().GetChild(2)->GetKind(), CZM_ObjectKind::GroupPath);
}

// A pasted or renamed text has a name of its own; typing names it after its content, a deletion
// or a setting keeps its name, and undo and redo give back the name each edit left.
TEST_F(TextUndoTest, TextEditsGiveBackTheTextsOwnName)
{
    UndoFixture f;
    TypeKey(f, 'A');
    CZM_TalvoObject* text = f.page().GetRoot().GetChild(0);
    text->SetName("Label (2)");
    f.manager.Clear();
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] { TypeKey(f, 'B'); });
    EXPECT_EQ(std::string_view(text->GetName()), "AB");

    text->SetName("Label (2)");
    f.manager.Clear();
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(f.Command(
            [&](CZM_UndoAction_Talvo& a) { ASSERT_TRUE(f.page().DeleteInSelectedText(true, &a)); }));
    });
    EXPECT_EQ(std::string_view(text->GetName()), "Label (2)");

    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(
            f.Command([&](CZM_UndoAction_Talvo& a) { f.page().GetSelection().SetFontSize(2.5, true, &a); }));
    });
    EXPECT_EQ(std::string_view(text->GetName()), "Label (2)");
}

TEST_F(TextUndoTest, TextSettingsUndo)
{
    UndoFixture f;
    for (char c : std::string("AB"))
        TypeKey(f, c);
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(
            f.Command([&](CZM_UndoAction_Talvo& a) { f.page().GetSelection().SetFontSize(2.5, true, &a); }));
    });
    // Two edits of one text in one step redo to the newer one.
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            f.page().GetSelection().SetFontSize(1.5, true, &a);
            f.page().GetSelection().SetTracking(2.0, true, &a);
        }));
    });
}

// A text on a path is read alone when its edit is undone or redone: its glyphs come back though
// its path does not come with it.
TEST_F(TextUndoTest, TextSettingsOfATextOnAPathUndo)
{
    UndoFixture f;
    CZM_TalvoObjectGroupTextPath* text = nullptr;
    f.Add(TextOnACurve("AB", text));
    f.page().GetSelection().Add(text, false, false);
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(
            f.Command([&](CZM_UndoAction_Talvo& a) { f.page().GetSelection().SetFontSize(2.5, true, &a); }));
    });
    EXPECT_EQ(text->GetGlyphCount(), 2);
}

// An eraser stroke that cuts a text's path in two, away from its letters, leaves the text without
// a baseline and its letters standing turned along the slope they were laid on. The whole-page
// step gives them back so, not upright where a baseline would start.
TEST_F(TextUndoTest, ErasingATextsPathInTwoUndoesToTheLettersAsTheyStood)
{
    struct OperationsInstalled {
        OperationsInstalled() { (void)CZM_TalvoObjectOperations::Install(); }
        ~OperationsInstalled() { CZM_TalvoPage::SetOperationHooks(nullptr); }
    } installed;
    UndoFixture f;
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    source->GetPathList().LineTo(4 * k, 2 * k);
    source->GetPathList().LineTo(4 * k, 3 * k);
    source->GetPathList().LineTo(0, k);
    source->GetPathList().EndPath(CZM_PathEnd::Close);
    source->RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_TRUE(source->CreatePathObject(false));
    auto onPath = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(onPath->SetPathObject(static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject())));
    auto group = std::make_unique<CZM_TalvoObjectGroupPath>();
    group->AddChild(std::move(source));
    auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group->AddChild(std::move(onPath)));
    Type(*text, "ABBA", 0.5);
    f.Add(std::move(group));
    // A band across both long sides near the far end, clear of the letters.
    auto eraser = marlo::test::MakeRectInches(3.0, -1.0, 3.3, 5.0);
    eraser->RefreshGeometry(CZM_TransformFlags::None);

    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(f.Command(
            [&](CZM_UndoAction_Talvo& a) {
                (void)f.page().EraseWith(*eraser, f.page().LayersErasedBy(*eraser), true, &a);
            },
            CZM_UndoMode::WholePage));
        ASSERT_FALSE(text->HasBaseline());
        ASSERT_EQ(text->GetGlyphCount(), 4);
    });
}

TEST_F(TextUndoTest, ArcRadiusAndAngleUndo)
{
    UndoFixture f;
    for (char c : std::string("ABBA"))
        TypeKey(f, c, CZM_GlyphType::OnArc);
    auto* arc = dynamic_cast<CZM_TalvoObjectGroupTextArch*>(
        CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(0)));
    ASSERT_NE(arc, nullptr);
    ExpectUndoRedo(f, Snapshot::Of(f.document), [&] {
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            ASSERT_TRUE(f.page().GetSelection().SetArcRadius(4.5, &a));
            ASSERT_TRUE(f.page().GetSelection().SetArcAngle(60, &a));
        }));
    });
    EXPECT_EQ(arc->GetAngle(), 60);
}

}  // namespace
