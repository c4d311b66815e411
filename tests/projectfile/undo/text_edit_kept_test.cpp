// An edit of a text's settings, and a letter typed, keep what their undo and redo need in memory
// for the step's next apply: what that gives back is what reading the step's file gives back,
// field by field, in the saved project's bytes, in the tree and its pixels, and through the edits
// that follow.
#include "document/document_fixtures.h"
#include "document/text/text_object_hooks.h"
#include "foundation/xml/xml_writer_string.h"
#include "objects/groups/object_group.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "saved_form.h"
#include "text_undo_fixture.h"
#include "undo_fixtures.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using marlo::test::ApplyFourTimes;
using marlo::test::Renumbered;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

/// What of a text its file leaves out: its caret and editing state, its boxes, and each glyph's
/// metrics, line, matrices and boxes, to the bit.
std::string Fields(const CZM_TalvoObject& object)
{
    std::ostringstream out;
    out.precision(17);
    const auto box = [&out](const CZM_Bounds& b) {
        out << ' ' << b.left << ',' << b.top << ',' << b.right << ',' << b.bottom;
    };
    const auto matrix = [&out](const CZM_Matrix& m) {
        for (const auto& row : m.m)
            for (const double cell : row)
                out << ' ' << cell;
    };
    if (const CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(&object)) {
        out << "text " << text->IsSelected() << ' ' << text->GetCaretIndex() << ' ' << text->GetSelectionEnd()
            << ' ' << text->GetCaretFlag() << ' ' << text->GetLineSpacing() << ' '
            << static_cast<int>(text->GetJustification());
        box(text->GetHullBox());
        box(text->GetTightBox());
        matrix(text->GetMatrix());
        out << '\n';
        for (int i = 0; i < text->GetGlyphCount(); ++i) {
            const CZM_TalvoObjectGlyph& g = *text->GetGlyph(i);
            out << " glyph #" << g.GetId() << ' ' << g.GetCode() << ' ' << g.GetLine() << ' ' << g.GetSize()
                << ' ' << g.GetTracking() << ' ' << g.GetWidthScale() << ' ' << g.GetAdvanceWidth() << ' '
                << g.GetAscent() << ' ' << g.GetSizeMode() << ' ' << g.GetPathAngle() << ' '
                << g.GetJustifyOffset().x << ' ' << g.GetSpacingOffset().x << ' ' << g.IsInNoInstalledFont()
                << ' ' << g.GetFont().IsBold() << ' ' << g.IsSelected();
            box(g.GetHullBox());
            box(g.GetTightBox());
            box(g.GetEmBox());
            matrix(g.GetMatrix());
            matrix(g.GetInitialTransform());
            out << '\n';
        }
    }
    for (const auto& child : object.Children())
        if (child->GetKind() != CZM_ObjectKind::Glyph)
            out << Fields(*child);
    return out.str();
}

/// Everything the page shows and holds.
struct State {
    Snapshot shown;
    std::string saved;
    std::string fields;
    static State Of(UndoFixture& f)
    {
        std::string fields;
        for (const auto& child : f.page().GetRoot().Children())
            fields += Fields(*child);
        Snapshot shown = Snapshot::Of(f.document);
        shown.tree = Renumbered(shown.tree);
        return {std::move(shown), Renumbered(SavedDocument(f, true)), Renumbered(fields)};
    }
};

class TextEditKept : public marlo::test::TextUndoFixture {
protected:
    /// A straight text of the characters on the page, selected.
    CZM_TalvoObjectGroupText& AddText(UndoFixture& f, std::string_view characters, double x = 0.0)
    {
        auto text = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*text, characters, 0.5);
        text->UpdateNameFromContent();
        text->Translate(x, 0.0, CZM_TransformFlags::Store);
        auto* placed = static_cast<CZM_TalvoObjectGroupText*>(f.Add(std::move(text)));
        f.page().GetSelection().Add(placed, false, false);
        return *placed;
    }

    void SetBold(UndoFixture& f, CZM_UndoAction_Talvo& a)
    {
        CZM_TalvoFont bold;
        ASSERT_TRUE(bold.Assign(font_));
        bold.SetBold(true);
        EXPECT_GT(f.page().GetSelection().SetFont(bold, &GetFontFaceCache(), &fonts_, true, &a), 0);
    }
};

TEST_F(TextEditKept, AnUndoAndRedoFromTheKeptCopiesGiveWhatTheFileGives)
{
    // Whether each apply, undo, redo, undo, redo, takes what the step keeps in memory. An apply
    // refused for want of its file (how the test tells) forgets what the step kept, and that
    // nothing changed since it.
    using Kept = std::array<bool, 4>;
    constexpr Kept kAll {true, true, true, true};
    constexpr Kept kNone {false, false, false, false};
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        std::function<void(UndoFixture&, CZM_UndoAction_Talvo&)> edit;
        Kept kept;
        // Done between the step and its first undo (the caret moves uncounted).
        std::function<void(UndoFixture&)> between = {};
    };
    const auto size = [](double inches) {
        return [inches](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            f.page().GetSelection().SetFontSize(inches, true, &a);
        };
    };
    const auto text = [](UndoFixture& f, int index) {
        return CZM_TalvoObjectGroupText::FromObject(f.page().GetRoot().GetChild(index));
    };
    // Letters typed into the selected text at its caret, as the text tool types them.
    const auto type = [this](std::string_view letters, CZM_GlyphType kind = CZM_GlyphType::Horizontal) {
        return [this, letters, kind](UndoFixture& f, CZM_UndoAction_Talvo& a) {
            for (const char c : letters)
                ASSERT_TRUE(f.page().AddLayer(Glyph(static_cast<std::uint8_t>(c), 0.5, kind),
                                              CZM_LayerFlags::None, &a));
        };
    };
    const auto named = [this](const char* name) {
        return [this, name](UndoFixture& f) { AddText(f, "AB").SetName(name); };
    };
    const auto onAPath = [this](UndoFixture& f) {
        CZM_TalvoObjectGroupTextPath* words = nullptr;
        f.Add(TextOnACurve("AB", words));
        f.page().GetSelection().Add(words, false, false);
    };
    const auto inAGroup = [this](UndoFixture& f) {
        auto words = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*words, "AB", 0.5);
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(marlo::test::MakeRectInches(0.0, 1.0, 1.0, 1.5));
        CZM_TalvoObject* member = group->AddChild(std::move(words));
        (void)f.Add(std::move(group));
        f.page().GetSelection().Add(member, false, false);
    };
    const Case cases[] = {
        // Edits of a text's settings.
        {"a plain text made larger", [this](UndoFixture& f) { AddText(f, "AB"); }, size(1.25), kAll},
        {"a plain text made bold, its letters marked selected",
         [this](UndoFixture& f) { AddText(f, "AB").SetSelected(true, true); },
         [this](UndoFixture& f, CZM_UndoAction_Talvo& a) { SetBold(f, a); }, kAll},
        // Both edits' copies serve the undo; the redo's copy of the older edit was written from
        // the text as the newer one left it, which no apply sees.
        {"two lines, tracked and spaced",
         [this](UndoFixture& f) { AddText(f, "A\nBA"); },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             f.page().GetSelection().SetTracking(1.7, true, &a);
             f.page().GetSelection().SetLineSpacing(0.8, &a);
         },
         {true, false, false, false}},
        {"a selection and a caret moved after the step",
         [this](UndoFixture& f) { AddText(f, "ABBA").SetSelection(1, 3); }, size(0.75), kAll,
         [&text](UndoFixture& f) { text(f, 0)->SetSelection(3, 0); }},
        // A change between the step and its undo leaves the text other than the step left it: the
        // redo reads the file's copy.
        {"a colour given after the step",
         [this](UndoFixture& f) { AddText(f, "AB"); },
         size(1.25),
         {true, false, false, false},
         [&text](UndoFixture& f) { text(f, 0)->SetFillColor(0x00FF0000); }},
        // A step opened since that changed nothing reset the change count: changes that bring it
        // back to where it stood are changes all the same.
        {"a colour given after the count was reset",
         [this](UndoFixture& f) { AddText(f, "AB"); },
         size(1.25),
         {true, false, false, false},
         [&text](UndoFixture& f) {
             const int counted = CZM_TalvoObject::GetChangeCount(false);
             text(f, 0)->SetFillColor(0x00FF0000);
             CZM_TalvoObject::ResetChangeCount();
             for (std::uint32_t colour = 0x0000FF00; CZM_TalvoObject::GetChangeCount(false) < counted;
                  ++colour)
                 text(f, 0)->SetFillColor(colour);
         }},
        {"two texts in one step",
         [this](UndoFixture& f) {
             AddText(f, "AB");
             AddText(f, "BA", 2.0);
         },
         size(1.5), kAll},
        {"a text in a group", inAGroup, size(1.25), kAll},
        {"a text on a path", onAPath, size(1.25), kNone},
        {"an empty text",
         [](UndoFixture& f) {
             auto* placed = f.Add(std::make_unique<CZM_TalvoObjectGroupText>());
             f.page().GetSelection().Add(placed, false, false);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.page().GetSelection().SetLineSpacing(0.8, &a); },
         kNone},
        // A letter typed: the undo takes out the letter at its place, the redo puts back the one
        // the undo took out.
        {"a letter typed at the end", [this](UndoFixture& f) { AddText(f, "AB"); }, type("C"), kAll},
        {"a letter typed inside, the letters marked selected",
         [this](UndoFixture& f) {
             CZM_TalvoObjectGroupText& words = AddText(f, "AB\nA");
             words.SetSelected(true, true);
             words.SetCaret(1);
         },
         type("C"), kAll},
        {"a letter typed into a text in a group", inAGroup, type("C"), kAll},
        {"a letter typed into a text named with what a file escapes", named("\"Q\" & <a>\tb\nc \xC3\xA9"),
         type("C"), kAll},
        // The writer drops a control character from the name: the undo reads the file's name, and
        // the steps read from the file since keep that one.
        {"a letter typed into a text named with a control character",
         named("bell\x07"),
         type("C"),
         {false, false, true, true}},
        // The letters' step: only the newest letter's undo finds its text as the step left it.
        {"two letters typed in one step",
         [this](UndoFixture& f) { AddText(f, "AB"); },
         type("CA"),
         {true, false, true, false}},
        {"a letter typed on a path", onAPath, type("C", CZM_GlyphType::OnPath), {true, false, true, false}},
    };
    for (const Case& c : cases) {
        // One document takes what the step keeps where it serves, the other reads every apply
        // from the file. Each runs alone: whether nothing changed since a step is counted over
        // every document.
        const auto run = [&](bool fromFile) {
            std::vector<std::pair<std::string, State>> states;
            UndoFixture f;
            c.page(f);
            CZM_FilePath itemFile;
            EXPECT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                c.edit(f, a);
                itemFile = a.GetItemFilePath();
            })) << c.name;
            states.emplace_back("the step", State::Of(f));
            ApplyFourTimes(f, c.name, itemFile, fromFile, c.kept, c.between,
                           [&](const std::string& where) { states.emplace_back(where, State::Of(f)); });
            // What the texts went on to hold shows in the edits after: a size and a letter typed.
            EXPECT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                f.page().GetSelection().SetFontSize(0.6, true, &a);
            })) << c.name;
            if (CZM_TalvoObjectGroupText* words = text(f, 0); words != nullptr && words->HasChildren()) {
                EXPECT_TRUE(words->InsertGlyph(Glyph('B', 0.5), nullptr)) << c.name;
            }
            states.emplace_back(std::string(c.name) + ", the edits after", State::Of(f));
            return states;
        };
        const std::vector<std::pair<std::string, State>> fromMemory = run(false);
        const std::vector<std::pair<std::string, State>> fromFile = run(true);
        ASSERT_EQ(fromMemory.size(), fromFile.size()) << c.name;
        for (std::size_t i = 0; i < fromMemory.size(); ++i) {
            const std::string& where = fromMemory[i].first;
            const State& kept = fromMemory[i].second;
            const State& read = fromFile[i].second;
            EXPECT_EQ(kept.shown.tree, read.shown.tree) << where;
            EXPECT_TRUE(kept.shown.pixels == read.shown.pixels) << where << ": pixels";
            EXPECT_EQ(kept.saved, read.saved) << where << ": saved";
            EXPECT_EQ(kept.fields, read.fields) << where << ": fields";
        }
    }
}

}  // namespace
