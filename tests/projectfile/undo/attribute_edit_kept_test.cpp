// An edit of objects' common attributes (a weld, a cut type, a tool) keeps what its undo and redo
// need in memory for the step's next apply: what that gives back is what reading the step's file
// gives back, in the saved project's bytes and the page's tree, and either gives back the page as
// it stood at that end of the step.
#include "document/document_fixtures.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_state.h"
#include "saved_form.h"
#include "undo_fixtures.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using marlo::test::ApplyFourTimes;
using marlo::test::MakeRectInches;
using marlo::test::Renumbered;
using marlo::test::SavedDocument;
using marlo::test::UndoFixture;

namespace {

constexpr int kWeld = CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::kWeld;
constexpr int kCutType = 5;
constexpr int kTool = 6;
constexpr int kFill = 1;

/// Each object's clip type, which the saved form of a plain shape leaves out.
void AddClipTypes(const CZM_TalvoObject& object, std::string& out)
{
    CZM_ClipType type = CZM_ClipType::None;
    (void)object.GetClipType(type);
    out += ' ' + std::to_string(static_cast<int>(type));
    for (const auto& child : object.Children())
        AddClipTypes(*child, out);
}

std::string StateOf(UndoFixture& f)
{
    std::string clips = "clip types";
    AddClipTypes(f.page().GetRoot(), clips);
    return Renumbered(marlo::test::DescribePage(f.page()) + SavedDocument(f, true)) + clips;
}

CZM_TalvoObject& First(UndoFixture& f)
{
    return *f.page().GetRoot().GetChild(0);
}

/// A square on the page, given `shape` first, and selected.
std::function<void(UndoFixture&)> ASquare(std::function<void(CZM_TalvoObject&)> shape = {})
{
    return [shape](UndoFixture& f) {
        CZM_TalvoObject* square = f.Add(MakeRectInches(0.5, 0.5, 1.5, 1.5));
        ASSERT_NE(square, nullptr);
        if (shape)
            shape(*square);
        f.page().GetSelection().Add(square, false, false);
    };
}

void TwoSquaresInAGroup(UndoFixture& f)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.0, 0.0, 1.0, 1.0));
    auto other = MakeRectInches(1.5, 0.0, 2.5, 1.0);
    other->SetCutDrawType(CZM_CutDrawType::Draw);
    other->SetWeld(true);
    group->AddChild(std::move(other));
    CZM_TalvoObject* placed = f.Add(std::move(group));
    ASSERT_NE(placed, nullptr);
    f.page().GetSelection().Add(placed, false, false);
}

TEST(AttributeEditKept, AnUndoAndRedoFromTheKeptCopiesOrTheFileGiveThePageAsItStood)
{
    // Whether each apply, undo, redo, undo, redo, takes what the step keeps in memory. An apply
    // refused for want of its file (how the test tells) forgets what the step kept.
    using Kept = std::array<bool, 4>;
    constexpr Kept kAll {true, true, true, true};
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        int items;
        std::function<void(CZM_TalvoObject&)> edit;
        Kept kept;
        // Done between the step and its first undo: an object changed with no step of its own.
        std::function<void(UndoFixture&)> between = {};
    };
    const auto cutType = [](CZM_CutDrawType type) {
        return [type](CZM_TalvoObject& object) { object.SetCutDrawType(type); };
    };
    const auto weld = [](CZM_TalvoObject& object) { (void)object.SetWeld(true); };
    const std::vector<Case> cases {
        {"the cut type of a square", ASquare(), kCutType, cutType(CZM_CutDrawType::Draw), kAll},
        {"the weld of a square", ASquare(), kWeld, weld, kAll},
        {"the tool of a square", ASquare(), kTool, [](CZM_TalvoObject& object) { object.SetTool(3); }, kAll},
        {"the cut type of a group and its members", TwoSquaresInAGroup, kCutType,
         cutType(CZM_CutDrawType::PrintCutCut), kAll},
        // A project's element holds no clip type of a plain shape's own.
        {"the weld of a clip outline",
         ASquare([](CZM_TalvoObject& square) { square.SetClipType(CZM_ClipType::ClipPath); }), kWeld, weld,
         kAll},
        {"the weld of a score line", ASquare(cutType(CZM_CutDrawType::Score)), kWeld, weld, kAll},
        {"the tool of a clip outline scored", ASquare([](CZM_TalvoObject& square) {
             square.SetClipType(CZM_ClipType::ClipMask);
             square.SetCutDrawType(CZM_CutDrawType::Score);
         }),
         kTool, [](CZM_TalvoObject& object) { object.SetTool(3); }, kAll},
        {"a square's cut type made a score", ASquare(), kCutType, cutType(CZM_CutDrawType::Score), kAll},
        {"the cut type of a square with a tool", ASquare([](CZM_TalvoObject& square) { square.SetTool(2); }),
         kCutType, cutType(CZM_CutDrawType::Draw), kAll},
        // A fill's copies are the file's only once read from it: the undo refused without its
        // file leaves the redo after it to the file too.
        {"the fill of a square",
         ASquare(),
         kFill,
         [](CZM_TalvoObject& object) { object.SetFillColor(0xFF00A000); },
         {false, false, true, true}},
        // The undo after the change takes the copies the file gives; the redo after it, with an
        // object changed since the step, reads the file.
        {"the weld of a square changed before its undo",
         ASquare(),
         kWeld,
         weld,
         {true, false, true, true},
         [](UndoFixture& f) { First(f).SetCutDrawType(CZM_CutDrawType::Draw); }},
    };
    for (const Case& c : cases) {
        // One document takes what the step keeps where it serves, the other reads every apply
        // from the file. Each runs alone: whether nothing changed since a step is counted over
        // every document.
        const auto run = [&](bool fromFile) {
            std::vector<std::pair<std::string, std::string>> states;
            UndoFixture f;
            c.page(f);
            states.emplace_back("before the step", StateOf(f));
            CZM_FilePath itemFile;
            EXPECT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                f.page().GetSelection().AddAppearanceSimpleUndoItems(a, c.items);
                CZM_TalvoObject& top = First(f);
                c.edit(top);
                for (const auto& child : top.Children())
                    c.edit(*child);
                itemFile = a.GetItemFilePath();
            })) << c.name;
            states.emplace_back("the step", StateOf(f));
            ApplyFourTimes(f, c.name, itemFile, fromFile, c.kept, c.between,
                           [&](const std::string& where) { states.emplace_back(where, StateOf(f)); });
            return states;
        };
        const std::vector<std::pair<std::string, std::string>> fromMemory = run(false);
        const std::vector<std::pair<std::string, std::string>> fromFile = run(true);
        ASSERT_EQ(fromMemory.size(), fromFile.size()) << c.name;
        for (std::size_t i = 0; i < fromMemory.size(); ++i)
            EXPECT_EQ(fromMemory[i].second, fromFile[i].second) << fromMemory[i].first;
        // Before, the step, then undo, redo, undo, redo: each undo gives the page as it stood
        // before the step, each redo as the step left it.
        ASSERT_EQ(fromFile.size(), 6U) << c.name;
        for (std::size_t i = 2; i < fromFile.size(); ++i) {
            EXPECT_EQ(fromMemory[i].second, fromMemory[i % 2].second) << fromMemory[i].first;
            EXPECT_EQ(fromFile[i].second, fromFile[i % 2].second) << fromFile[i].first;
        }
    }
}

}  // namespace
