// A step kept as the objects its edit touches gives back the page exactly, inside a layer folder
// that is itself moved too, and is refused when the edit moved or replaced an object it was not
// given. Where the folders lie is kept from one step to the next: steps that add, empty and take
// away folders, each undone and redone, leave the next step finding its objects where they now are.
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/system/in_parts.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_item.h"
#include "projectfile/undo/undo_items_move.h"
#include "support/file_size_limit.h"
#include "support/memory_use.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using marlo::test::MakeCurveInches;
using marlo::test::MakeRectInches;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

/// Squares A and B, then a folder moved an inch to the right holding C, D and E.
struct FolderPage : UndoFixture {
    FolderPage()
    {
        a = Add(MakeRectInches(1, 1, 2, 2));
        b = Add(MakeRectInches(3, 1, 4, 2));
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        c = folder->AddChild(MakeRectInches(1, 3, 2, 4));
        d = folder->AddChild(MakeRectInches(3, 3, 4, 4));
        e = folder->AddChild(MakeRectInches(5, 3, 6, 4));
        folder->StoreMatrix(CZM_Matrix::Translation(CZM_TalvoObject::kUnitsPerInch, 0));
        this->folder = Add(std::move(folder));
        page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    }
    CZM_TalvoObject* a = nullptr;
    CZM_TalvoObject* b = nullptr;
    CZM_TalvoObject* c = nullptr;
    CZM_TalvoObject* d = nullptr;
    CZM_TalvoObject* e = nullptr;
    CZM_TalvoObject* folder = nullptr;
};

TEST(ObjectEdit, AStepOfTheObjectsInAMovedFolderGivesThePageBackBothWays)
{
    FolderPage f;
    const Snapshot before = Snapshot::Of(f.document);
    // C and E go into a group where E stood, and A goes to the front: two parents change.
    ASSERT_TRUE(f.Command([&f](CZM_UndoAction_Talvo& action) {
        ASSERT_TRUE(action.BeginObjectEdit(f.page(), {f.c, f.e, f.a}));
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(f.c->RemoveFromParent());
        group->AddChild(f.e->RemoveFromParent());
        f.folder->InsertChild(std::move(group), 1);
        f.a->BringToFront();
        f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_TRUE(action.EndObjectEdit());
    }));
    const Snapshot after = Snapshot::Of(f.document);
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        f.manager.Undo();
        EXPECT_EQ(Snapshot::Of(f.document), before) << "round " << round;
        f.manager.Redo();
        EXPECT_EQ(Snapshot::Of(f.document), after) << "round " << round;
    }
}

TEST(ObjectEdit, StepsThatChangeTheFoldersLeaveTheNextStepsObjectsFound)
{
    FolderPage f;
    // Undo and redo make the objects again from their forms, with their ids.
    const int a = f.a->GetId();
    const int b = f.b->GetId();
    const int d = f.d->GetId();
    int added = -1;
    const auto at = [&f](int id) { return f.page().FindObjectById(id); };
    const std::vector<std::pair<std::string, std::function<void(CZM_UndoAction_Talvo&)>>> steps {
        {"a new folder at the back takes A",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(a)}));
             auto holder = std::make_unique<CZM_TalvoObjectGroupFolder>();
             holder->AddChild(at(a)->RemoveFromParent());
             added = f.page().GetRoot().InsertChild(std::move(holder), 0)->GetId();
             ASSERT_TRUE(action.EndObjectEdit());
         }},
        {"A moves inside the new folder",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(a)}));
             at(a)->Translate(0.5, 0.5, CZM_TransformFlags::Store);
             ASSERT_TRUE(action.EndObjectEdit());
         }},
        {"D goes to the new folder from the first",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(d), at(added)}));
             at(added)->AddChild(at(d)->RemoveFromParent());
             ASSERT_TRUE(action.EndObjectEdit());
         }},
        {"D goes to the front of the page from the new folder",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(d)}));
             f.page().GetRoot().AddChild(at(d)->RemoveFromParent());
             ASSERT_TRUE(action.EndObjectEdit());
         }},
        {"the new folder is taken away",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(added)}));
             (void)f.page().GetRoot().DeleteChild(at(added));
             ASSERT_TRUE(action.EndObjectEdit());
         }},
        {"B goes to the front, past the first folder",
         [&](CZM_UndoAction_Talvo& action) {
             ASSERT_TRUE(action.BeginObjectEdit(f.page(), {at(b)}));
             at(b)->BringToFront();
             ASSERT_TRUE(action.EndObjectEdit());
         }},
    };
    for (const auto& [name, edit] : steps) {
        const Snapshot before = Snapshot::Of(f.document);
        ASSERT_TRUE(f.Command(edit)) << name;
        const Snapshot after = Snapshot::Of(f.document);
        ASSERT_NE(after, before) << name;
        f.manager.Undo();
        EXPECT_EQ(Snapshot::Of(f.document), before) << name;
        f.manager.Redo();
        EXPECT_EQ(Snapshot::Of(f.document), after) << name;
    }
}

TEST(ObjectEdit, AnEditThatMovesAnObjectItWasNotGivenIsRefused)
{
    const struct {
        const char* name;
        std::function<void(FolderPage&)> edit;
    } cases[] = {
        // D was not given: the step could not bring it back.
        {"D taken out", [](FolderPage& f) { (void)f.d->RemoveFromParent(); }},
        // The new square most often takes D's address: it must not pass for D.
        {"D replaced by a new square where it stood",
         [](FolderPage& f) {
             (void)f.folder->DeleteChild(f.d);
             f.folder->InsertChild(MakeRectInches(3, 3, 4, 4), 1);
         }},
    };
    for (const auto& each : cases) {
        FolderPage f;
        EXPECT_FALSE(f.Command([&f, &each](CZM_UndoAction_Talvo& action) {
            ASSERT_TRUE(action.BeginObjectEdit(f.page(), {f.a}));
            f.a->BringToFront();
            each.edit(f);
            EXPECT_FALSE(action.EndObjectEdit()) << each.name;
        })) << each.name;
        EXPECT_FALSE(f.manager.CanUndo()) << each.name;
    }
}

/// Ten squares at the top level with a folder of three among them, after the fifth.
struct RowPage : UndoFixture {
    RowPage()
    {
        for (int i = 0; i < 10; ++i) {
            if (i == 5) {
                auto made = std::make_unique<CZM_TalvoObjectGroupFolder>();
                for (int k = 0; k < 3; ++k)
                    inFolder.push_back(made->AddChild(MakeRectInches(k, 5, k + 0.5, 5.5)));
                folder = Add(std::move(made));
            }
            squares.push_back(Add(MakeRectInches(i, 1, i + 0.5, 1.5)));
        }
    }
    std::vector<CZM_TalvoObject*> squares;
    std::vector<CZM_TalvoObject*> inFolder;
    CZM_TalvoObject* folder = nullptr;
};

// The step finds what stands where its objects stood, at the head of the row, at its end, in
// its middle and in the folder, whether the row keeps its length, shrinks or grows; undo and
// redo give back each page.
TEST(ObjectEdit, StepsAtEitherEndAndInTheMiddleOfARowGiveThePagesBack)
{
    using Edit = std::function<void(RowPage&)>;
    const auto square = [](double x) { return MakeRectInches(x, 3, x + 0.5, 3.5); };
    const std::vector<std::tuple<std::string, std::function<CZM_ObjectList(RowPage&)>, Edit>> cases {
        {"the first square widened", [](RowPage& f) { return CZM_ObjectList {f.squares[0]}; },
         [](RowPage& f) { f.squares[0]->Scale(2.0, 1.0, CZM_TransformFlags::Store); }},
        {"the last square deleted", [](RowPage& f) { return CZM_ObjectList {f.squares[9]}; },
         [](RowPage& f) { (void)f.squares[9]->RemoveFromParent(); }},
        {"a middle square giving way to two", [](RowPage& f) { return CZM_ObjectList {f.squares[3]}; },
         [&square](RowPage& f) {
             CZM_TalvoObject& root = f.page().GetRoot();
             (void)f.squares[3]->RemoveFromParent();
             root.InsertChild(square(3), 3);
             root.InsertChild(square(3.6), 4);
         }},
        {"the first square grouped at the end with one in the folder",
         [](RowPage& f) {
             return CZM_ObjectList {f.squares[0], f.inFolder[1]};
         },
         [](RowPage& f) {
             auto group = std::make_unique<CZM_TalvoObjectGroup>();
             group->AddChild(f.squares[0]->RemoveFromParent());
             group->AddChild(f.inFolder[1]->RemoveFromParent());
             f.page().GetRoot().AddChild(std::move(group));
         }},
        {"a square after the folder brought to the front",
         [](RowPage& f) { return CZM_ObjectList {f.squares[6]}; },
         [](RowPage& f) { f.squares[6]->BringToFront(); }},
        {"the folder's last square deleted and the row's first grown",
         [](RowPage& f) {
             return CZM_ObjectList {f.inFolder[2], f.squares[0]};
         },
         [](RowPage& f) {
             (void)f.inFolder[2]->RemoveFromParent();
             f.squares[0]->Scale(1.0, 2.0, CZM_TransformFlags::Store);
         }},
    };
    for (const auto& [name, given, edit] : cases) {
        RowPage f;
        const Snapshot before = Snapshot::Of(f.document);
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& action) {
            ASSERT_TRUE(action.BeginObjectEdit(f.page(), given(f)));
            edit(f);
            f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
            ASSERT_TRUE(action.EndObjectEdit());
        })) << name;
        const Snapshot after = Snapshot::Of(f.document);
        ASSERT_NE(after, before) << name;
        for (int round = 0; round < 2; ++round) {
            f.manager.Undo();
            EXPECT_EQ(Snapshot::Of(f.document), before) << name << ", round " << round;
            f.manager.Redo();
            EXPECT_EQ(Snapshot::Of(f.document), after) << name << ", round " << round;
        }
    }
}

}  // namespace

namespace {

/// One step of `change` over every object of the page, each top-level one's matrix passed to
/// what it holds first, as the window's nudge does.
bool StepOfEverything(UndoFixture& f, const std::function<void()>& change)
{
    CZM_TalvoSelection& selection = f.page().GetSelection();
    return f.Command([&](CZM_UndoAction_Talvo& a) {
        selection.SelectAllChildren(f.page().GetRoot());
        selection.BeginTransform();
        selection.PushTopLevelTransforms();
        change();
        selection.EndTransform();
        selection.AddTransformUndoItems(a);
    });
}

/// Every matrix and box of the page, as bits, in the order of the tree.
/// A picture of 6 by 4 pixels, placed by a translation of its own.
std::unique_ptr<CZM_TalvoObjectImage> MakePicture()
{
    CZM_Image pixels;
    EXPECT_TRUE(pixels.Create(6, 4, 32));
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    EXPECT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::Store));
    picture->Translate(2.5, 0.25, CZM_TransformFlags::Store);
    return picture;
}

std::vector<std::uint64_t> TreeBits(const CZM_TalvoObject& object)
{
    std::vector<std::uint64_t> bits;
    const auto take = [&bits](double value) { bits.push_back(std::bit_cast<std::uint64_t>(value)); };
    for (const auto& row : object.GetMatrix().m)
        for (double cell : row)
            take(cell);
    for (const CZM_Bounds& box : {object.GetTightBox(), object.GetHullBox()})
        for (double side : {box.left, box.top, box.right, box.bottom})
            take(side);
    for (const auto& child : object.Children()) {
        const std::vector<std::uint64_t> inner = TreeBits(*child);
        bits.insert(bits.end(), inner.begin(), inner.end());
    }
    return bits;
}

}  // namespace

// A large group of groups nudged as the window nudges it (its matrix passed down to its members
// first, so the second nudge changes every member's), is given back to the bit by undo and redo:
// every matrix and box, and the page as a reading gives it. Turned first, its members take the
// turn with the first nudge and the step keeps each of their matrices.
TEST(ObjectEdit, ANudgedGroupOfGroupsComesBackToTheBitBothWays)
{
    for (const bool turned : {false, true}) {
        UndoFixture f;
        auto top = std::make_unique<CZM_TalvoObjectGroup>();
        for (int g = 0; g < 10; ++g) {
            auto inner = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < 30; ++i)
                inner->AddChild(MakeRectInches(0.1 * i, 0.3 * g, 0.1 * i + 0.05, 0.3 * g + 0.05));
            top->AddChild(std::move(inner));
        }
        f.Add(std::move(top));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto step = [&f](const std::function<void()>& change) { return StepOfEverything(f, change); };
        if (turned) {
            ASSERT_TRUE(step([&] { selection.Rotate(30.0); }));
        }
        std::vector<std::pair<std::vector<std::uint64_t>, std::string>> states;
        const auto state = [&] {
            return std::pair {TreeBits(f.page().GetRoot()), marlo::test::Describe(f.document)};
        };
        states.push_back(state());
        for (int nudge = 0; nudge < 2; ++nudge) {
            ASSERT_TRUE(step([&] { selection.MoveRight(1.0 / 3.0); }));
            states.push_back(state());
            ASSERT_NE(states.back(), states[states.size() - 2]);
        }
        for (int round = 0; round < 2; ++round) {
            for (std::size_t back = states.size() - 1; back > 0; --back) {
                ASSERT_TRUE(f.manager.Undo());
                EXPECT_TRUE(state() == states[back - 1]) << turned << ", undone to " << back - 1;
            }
            for (std::size_t on = 1; on < states.size(); ++on) {
                ASSERT_TRUE(f.manager.Redo());
                EXPECT_TRUE(state() == states[on]) << turned << ", redone to " << on;
            }
        }
    }
}

// A long group nudged beside two squares as the window nudges them (saved, the group's matrix
// passed down to its members before the move, refreshed as its members are mapped on threads) is
// given back to the bit by undo and redo, two nudges each way twice: every matrix and box, and the
// page as a reading gives it. Its members are plain shapes, or small groups lie among them (first,
// in the middle, last), whose own members the step shifts after the others, or a picture does,
// which the shift passes over; or the group is placed by a matrix of its own, as an import places
// it, which the nudge passes down to its members and the undo gives back to the group.
TEST(ObjectEdit, ALongGroupNudgedComesBackToTheBitBothWays)
{
    enum class Members { Plain, WithGroups, WithPicture, Placed };
    for (const Members members :
         {Members::Plain, Members::WithGroups, Members::WithPicture, Members::Placed}) {
        const bool withGroups = members == Members::WithGroups;
        UndoFixture f;
        auto top = std::make_unique<CZM_TalvoObjectGroup>();
        const int count = 2 * static_cast<int>(kObjectsPerMovingPart) + 300;
        for (int i = 0; i < count; ++i) {
            if (withGroups && (i == 0 || i == count / 2 || i == count - 1)) {
                auto inner = std::make_unique<CZM_TalvoObjectGroup>();
                for (int k = 0; k < 3; ++k)
                    inner->AddChild(MakeRectInches(0.1 * k, -0.5, 0.1 * k + 0.05, -0.45));
                top->AddChild(std::move(inner));
            }
            if (members == Members::WithPicture && i == count / 2)
                top->AddChild(MakePicture());
            const double x = 0.0137 * (i % 97);
            const double y = 0.0171 * (i / 97);
            top->AddChild(MakeRectInches(x, y, x + 0.009, y + 0.007));
        }
        if (members == Members::Placed)
            top->Translate(0.5 * CZM_TalvoObject::kUnitsPerInch, 2.0 * CZM_TalvoObject::kUnitsPerInch,
                           CZM_TransformFlags::Store);
        CZM_TalvoObject& group = *f.Add(std::move(top));
        f.Add(MakeRectInches(5.0, 5.0, 5.5, 5.5));
        f.Add(MakeRectInches(6.0, 5.0, 6.5, 5.5));
        // Selected first, as Select All is a command of its own.
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.SelectAllChildren(f.page().GetRoot());
        const auto nudge = [&] {
            return f.Command([&](CZM_UndoAction_Talvo& a) {
                const CZM_SavedTransformsReading read = selection.BeginNudge();
                (void)selection.PushTopLevelTransforms(&read, true);
                selection.NudgeBy(1.0 / 3.0, 0.0, read);
                selection.EndTransform();
                selection.AddTransformUndoItems(a);
            });
        };
        const auto state = [&] {
            return std::pair {TreeBits(f.page().GetRoot()), marlo::test::Describe(f.document)};
        };
        std::vector<std::pair<std::vector<std::uint64_t>, std::string>> states {state()};
        for (int step = 0; step < 2; ++step) {
            ASSERT_TRUE(nudge());
            states.push_back(state());
            ASSERT_NE(states.back(), states[states.size() - 2]);
        }
        // Of plain shapes, the group moved whole and the two squares moved by the same offset:
        // the step tells the view one move of all three, by the offset the group's box moved.
        const auto expectOneMove = [&](bool undo, double left) {
            if (withGroups || members == Members::WithPicture)
                return;
            const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(undo ? f.manager.GetRedoAction()
                                                                                 : f.manager.GetUndoAction());
            ASSERT_NE(applied, nullptr);
            const std::optional<CZM_UndoAppliedMove>& move = applied->GetAppliedMove();
            ASSERT_TRUE(move.has_value()) << undo;
            EXPECT_EQ(move->moved, 3u);
            EXPECT_NEAR(move->offset.x, group.GetTightBox().left - left, 1e-9) << undo;
            EXPECT_NE(move->offset.x, 0.0);
            EXPECT_EQ(move->offset.y, 0.0);
        };
        for (int round = 0; round < 2; ++round) {
            for (std::size_t back = states.size() - 1; back > 0; --back) {
                const double left = group.GetTightBox().left;
                ASSERT_TRUE(f.manager.Undo());
                EXPECT_TRUE(state() == states[back - 1]) << int(members) << ", undone to " << back - 1;
                expectOneMove(true, left);
            }
            for (std::size_t on = 1; on < states.size(); ++on) {
                const double left = group.GetTightBox().left;
                ASSERT_TRUE(f.manager.Redo());
                EXPECT_TRUE(state() == states[on]) << int(members) << ", redone to " << on;
                expectOneMove(false, left);
            }
        }
    }
}

// Pages of curved artwork side by side, nudged twice: groups of a few hundred curves (one
// holding a picture and a clipped group, one holding groups, one past the count a group maps on
// threads of its own), a small group and a shape, laid out together when a step gives them back,
// and pages enough beside that their members are shifted side by side on threads; two more pages
// placed by matrices of their own, as an import places them, which the nudge passes down to their
// members: one by a translation that shifts every member alike, one by a translation that rounds
// apart from member to member (each member placed by a translation of its own). Each is nudged as the window
// nudges it (its members saved as their page's matrix passes to them), the move taking what the pass
// found of each page's members, and as a move of the selection alone.
// Undo and redo give every matrix and box back to the bit, and the page as a reading gives it. The
// window's nudge leaves every matrix, box and modified flag, and the change count, as the same nudge
// whose move reads the members again leaves them.
TEST(ObjectEdit, NudgedGroupsOfCurvesComeBackToTheBitBothWays)
{
    enum class Nudge { AsTheWindow, ReadingTheMembersAgain, AsAMoveOfTheSelection };
    // After each nudge as the window nudges: every matrix and box, each object's modified flag,
    // and the change count.
    std::map<Nudge, std::vector<std::pair<std::vector<std::uint64_t>, std::vector<bool>>>> nudged;
    for (const Nudge how :
         {Nudge::AsTheWindow, Nudge::ReadingTheMembersAgain, Nudge::AsAMoveOfTheSelection}) {
        SCOPED_TRACE(how == Nudge::AsTheWindow                  ? "as the window nudges"
                         : how == Nudge::ReadingTheMembersAgain ? "reading the members again"
                                                                : "as a move of the selection");
        UndoFixture f;
        const auto group = [&f](int count, double y) {
            auto top = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < count; ++i)
                top->AddChild(MakeCurveInches(0.02 * (i % 100), y + 0.02 * (i / 100)));
            return top;
        };
        // A page placed by a matrix of its own, x and y inches; with `ownPlaces`, each curve of it
        // placed by a translation of its own too, which the page's adds to in a rounding of its own.
        const auto placed = [](double x, double y, bool ownPlaces) {
            auto top = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < 300; ++i) {
                const double left = 0.0137 * (i % 100);
                const double down = 0.0171 * (i / 100);
                auto curve = MakeCurveInches(ownPlaces ? 0.0 : left, ownPlaces ? 0.0 : down);
                if (ownPlaces)
                    curve->Translate(left, down, CZM_TransformFlags::Store);
                top->AddChild(std::move(curve));
            }
            top->Translate(x, y, CZM_TransformFlags::Store);
            return top;
        };
        auto pictured = group(300, 0.0);
        pictured->AddChild(MakePicture());
        auto clipped = group(5, 0.5);
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        CZM_TalvoPathList& outline = clip->GetPathList();
        outline.MoveTo(0, 0.5 * CZM_TalvoObject::kUnitsPerInch, CZM_PathEnd::AsIs);
        outline.LineTo(0.05 * CZM_TalvoObject::kUnitsPerInch, 0.5 * CZM_TalvoObject::kUnitsPerInch);
        outline.LineTo(0.05 * CZM_TalvoObject::kUnitsPerInch, 0.6 * CZM_TalvoObject::kUnitsPerInch);
        outline.EndPath(CZM_PathEnd::Close);
        clip->RefreshGeometry(CZM_TransformFlags::None);
        clipped->InsertChild(std::move(clip), 0);
        pictured->AddChild(std::move(clipped));
        f.Add(std::move(pictured));
        auto holding = group(200, 1.0);
        holding->AddChild(group(150, 1.5));
        f.Add(std::move(holding));
        f.Add(group(static_cast<int>(kObjectsPerMovingPart) + 50, 2.0));
        f.Add(group(280, 3.0));
        f.Add(group(20, 3.5));
        for (int page = 0; page < 4; ++page)
            f.Add(group(1100, 4.5 + 0.3 * page));
        f.Add(placed(0.5, 6.0, false));
        f.Add(placed(0.1, 6.7, true));
        f.Add(MakeCurveInches(4.0, 4.0));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto state = [&] {
            return std::pair {TreeBits(f.page().GetRoot()), marlo::test::Describe(f.document)};
        };
        const auto nudge = [&] {
            if (how == Nudge::AsAMoveOfTheSelection)
                return StepOfEverything(f, [&] { selection.MoveRight(0.1); });
            return f.Command([&](CZM_UndoAction_Talvo& a) {
                const CZM_SavedTransformsReading read = selection.BeginNudge();
                if (how == Nudge::AsTheWindow) {
                    CZM_PassUnseen unseen = CZM_PassUnseen::No;
                    std::vector<std::uint8_t> plainMembers;
                    (void)selection.PushTopLevelTransforms(&read, true, &unseen, &plainMembers);
                    selection.NudgeBy(0.1, 0.0, read, nullptr, unseen == CZM_PassUnseen::Yes, plainMembers);
                } else {
                    (void)selection.PushTopLevelTransforms(&read, true);
                    selection.NudgeBy(0.1, 0.0, read);
                }
                selection.EndTransform();
                std::vector<bool> modified;
                const auto note = [&modified](const auto& self, const CZM_TalvoObject& object) -> void {
                    modified.push_back(object.IsModified());
                    for (const auto& child : object.Children())
                        self(self, *child);
                };
                note(note, f.page().GetRoot());
                nudged[how].push_back({TreeBits(f.page().GetRoot()), std::move(modified)});
                nudged[how].back().first.push_back(
                    static_cast<std::uint64_t>(CZM_TalvoObject::GetChangeCount(false)));
                selection.AddTransformUndoItems(a);
            });
        };
        // Selected first, as Select All is a command of its own.
        selection.SelectAllChildren(f.page().GetRoot());
        std::vector<std::pair<std::vector<std::uint64_t>, std::string>> states {state()};
        for (int step = 0; step < 2; ++step) {
            ASSERT_TRUE(nudge());
            states.push_back(state());
            ASSERT_NE(states.back(), states[states.size() - 2]);
        }
        for (int round = 0; round < 2; ++round) {
            for (std::size_t back = states.size() - 1; back > 0; --back) {
                ASSERT_TRUE(f.manager.Undo());
                EXPECT_TRUE(state() == states[back - 1]) << "undone to " << back - 1;
            }
            for (std::size_t on = 1; on < states.size(); ++on) {
                ASSERT_TRUE(f.manager.Redo());
                EXPECT_TRUE(state() == states[on]) << "redone to " << on;
            }
        }
    }
    ASSERT_EQ(nudged[Nudge::AsTheWindow].size(), 2U);
    EXPECT_TRUE(nudged[Nudge::AsTheWindow] == nudged[Nudge::ReadingTheMembersAgain]);
}

// A group shifted back by a step, holding the path a text elsewhere on the page is laid on: the
// text follows its path on its own, so the page's root is united again from every object rather
// than grown by the group's new boxes. The path stands among the group's own members, inside a
// group of it, and in a group too large to be shifted beside others.
TEST(ObjectEdit, AShiftedGroupHoldingAPathOfATextElsewhereHasThePageUnitedAgain)
{
    struct Case {
        const char* name;
        int members;
        bool nested;
    };
    for (const Case& c : {Case {"among its members", 40, false}, Case {"in an inner group", 40, true},
                          Case {"of a large group", 5000, false}}) {
        UndoFixture f;
        // A tall square holds the page's left, top and bottom, and the text its right: the group
        // holds no side, so growing the page by the group alone would keep the text's old place.
        f.Add(MakeRectInches(0, 0, 0.1, 3));
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < c.members; ++i)
            group->AddChild(MakeRectInches(0.5 + 0.0001 * i, 1, 1 + 0.0001 * i, 1.5));
        auto path = MakeRectInches(1.5, 1, 2.5, 1.5);
        CZM_TalvoObject* laidOn = path.get();
        if (c.nested) {
            auto inner = std::make_unique<CZM_TalvoObjectGroup>();
            inner->AddChild(std::move(path));
            group->AddChild(std::move(inner));
        } else {
            group->AddChild(std::move(path));
        }
        group->RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject* shifted = f.Add(std::move(group));
        // The text laid on the path, standing for it at the page's right.
        CZM_TalvoObject* text = f.Add(MakeRectInches(5, 1, 6, 2));
        laidOn->SetPathLink(text);
        text->SetPathLink(laidOn);
        CZM_TalvoObject& root = f.page().GetRoot();
        root.RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_EQ(root.GetTightBox().right, text->GetTightBox().right) << c.name;

        {
            // The page's root is united as the apply ends.
            CZM_TalvoDrelmV4 codec;
            CZM_UndoApplyContext context(f.document, codec, CZM_UndoDirection::Undo);
            ASSERT_EQ(context.FindGroupToShift(f.page().GetId(), root.GetId(), 1, shifted->GetId()), shifted)
                << c.name;
            context.ShiftMembersAndRefreshTop(
                *shifted, CZM_Matrix::Translation(CZM_TalvoObject::kUnitsPerInch, 0), true);
            // The text follows its path leftwards, as laying it again would move it.
            text->Translate(-3, 0, CZM_TransformFlags::Store);
            context.FinishBounds();
        }
        CZM_Bounds united = shifted->GetTightBox();
        united.Unite(text->GetTightBox());
        EXPECT_EQ(root.GetTightBox().right, united.right) << c.name;
    }
}

// Pages nudged as the window nudges them, small ones taking a transform item each and a large one
// a shift, with a page holding a hatched shape among them: undo and redo keep the selection the
// step gives back (its listing is not made again), and make it again when another was chosen
// meanwhile. The hatching is laid again on its shape where the shape now lies, both ways.
TEST(ObjectEdit, NudgedPagesKeepTheSelectionTheStepGivesBackAndTheirHatchingFollows)
{
    UndoFixture f;
    const auto page = [&f](int count, double y) {
        auto top = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < count; ++i)
            top->AddChild(MakeCurveInches(0.02 * (i % 100), y + 0.02 * (i / 100)));
        return f.Add(std::move(top));
    };
    page(120, 0.0);
    CZM_TalvoObject* hatchedPage = page(40, 0.5);
    const CZM_TalvoLineFillSettings lines {30.0, 0.1, 1, false, true};
    CZM_TalvoObject* hatched = hatchedPage->AddChild(MakeRectInches(2.5, 0.5, 3.0, 0.9));
    ASSERT_TRUE(hatched->SetLineFill(&lines, true));
    hatchedPage->RefreshGeometry(CZM_TransformFlags::None);
    page(300, 1.0);
    page(90, 2.0);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    const auto hatching = [&] {
        const CZM_TalvoObject* fill = hatched->GetLineFillObject();
        EXPECT_NE(fill, nullptr);
        return fill != nullptr ? fill->GetTightBox().left - hatched->GetTightBox().left : 0.0;
    };
    const double hatchedAt = hatching();
    // Everything selected before the step, as Select All leaves it.
    selection.SelectAllChildren(f.page().GetRoot());
    ASSERT_TRUE(StepOfEverything(f, [&] { selection.MoveRight(0.1); }));
    const CZM_ObjectList listed = selection.Objects();
    ASSERT_EQ(listed.size(), 4u);
    for (int round = 0; round < 2; ++round) {
        for (const bool undo : {true, false}) {
            const std::uint64_t membership = selection.GetMembershipRevision();
            ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo());
            EXPECT_EQ(selection.GetMembershipRevision(), membership) << round << undo;
            EXPECT_TRUE(selection.Objects() == listed) << round << undo;
            EXPECT_NEAR(hatching(), hatchedAt, 1e-6) << round << undo;
        }
    }
    // Another object chosen before the undo: the step's own selection comes back.
    selection.Clear();
    selection.Add(listed[2], false, false);
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(selection.Objects() == listed);
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(),
                            [](const CZM_TalvoObject* top) { return top->IsSelected(); }));
}

// A step over pages placed by their own matrices (two large groups, each shifted whole, a small
// one taking its matrices back) and two shapes on the page tells the view, once undone or
// redone, one move of as many objects as the page holds when each item moved its objects by the
// same offset, and nothing when any did more, moved an object inside a group, or moved others
// by another offset.
TEST(ObjectEdit, AStepOverPagesInGroupsTellsOneMoveOnlyWhenEachMovedAlike)
{
    constexpr double kNudge = 0.1 * CZM_TalvoObject::kUnitsPerInch;
    using Edit = bool (*)(UndoFixture&);
    struct Case {
        const char* what;
        Edit edit;
        bool told;
    };
    const Case cases[] = {
        {"everything nudged",
         [](UndoFixture& f) { return StepOfEverything(f, [&f] { f.page().GetSelection().MoveRight(0.1); }); },
         true},
        {"everything turned",
         [](UndoFixture& f) { return StepOfEverything(f, [&f] { f.page().GetSelection().Rotate(30.0); }); },
         false},
        {"a member of the small page and a shape moved alike, each its own matrices",
         [](UndoFixture& f) {
             CZM_TalvoObject& root = f.page().GetRoot();
             CZM_TalvoObject* const moved[] = {root.GetChild(2)->GetChild(0), root.GetChild(3)};
             return f.Command([&](CZM_UndoAction_Talvo& a) {
                 for (CZM_TalvoObject* object : moved) {
                     object->SaveTransform();
                     object->Translate(0.1, 0, CZM_TransformFlags::Store);
                 }
                 a.RecordObjectTransforms(moved);
             });
         },
         false},
        {"the pages and the shapes nudged apart in one step",
         [](UndoFixture& f) {
             CZM_TalvoObject& root = f.page().GetRoot();
             return f.Command([&](CZM_UndoAction_Talvo& a) {
                 CZM_TalvoSelection& selection = f.page().GetSelection();
                 for (const auto& [first, end, inches] : {std::tuple {0, 3, 0.1}, std::tuple {3, 5, 0.2}}) {
                     selection.Clear();
                     for (int i = first; i < end; ++i)
                         selection.Add(root.GetChild(i), false, false);
                     selection.BeginTransform();
                     selection.PushTopLevelTransforms();
                     selection.MoveRight(inches);
                     selection.EndTransform();
                     selection.AddTransformUndoItems(a);
                 }
             });
         },
         false},
    };
    for (const Case& each : cases) {
        UndoFixture f;
        for (const auto& [count, top] : {std::pair {300, 0.0}, std::pair {300, 1.0}, std::pair {12, 2.0}}) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < count; ++i)
                group->AddChild(MakeRectInches(0.02 * (i % 50), 0.02 * (i / 50), 0.02 * (i % 50) + 0.01,
                                               0.02 * (i / 50) + 0.01));
            group->Translate(0.5, top, CZM_TransformFlags::Store);
            f.Add(std::move(group));
        }
        f.Add(MakeRectInches(3, 3, 4, 4));
        f.Add(MakeRectInches(5, 3, 6, 4));
        ASSERT_TRUE(each.edit(f)) << each.what;
        for (const bool undo : {true, false, true}) {
            ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo()) << each.what;
            const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(undo ? f.manager.GetRedoAction()
                                                                                 : f.manager.GetUndoAction());
            ASSERT_NE(applied, nullptr);
            const std::optional<CZM_UndoAppliedMove>& told = applied->GetAppliedMove();
            ASSERT_EQ(told.has_value(), each.told) << each.what << ", " << undo;
            if (!told)
                continue;
            EXPECT_EQ(told->pageId, f.page().GetId()) << each.what;
            EXPECT_EQ(told->moved, 5u) << each.what << ", " << undo;
            EXPECT_NEAR(told->offset.x, undo ? -kNudge : kNudge, 1e-9) << each.what << ", " << undo;
            EXPECT_NEAR(told->offset.y, 0.0, 1e-9) << each.what << ", " << undo;
        }
    }
}

namespace {

/// The object's thumbnail as it is kept, then as drawing it afresh gives it: the pixels of each.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> KeptAndFreshThumbnail(CZM_TalvoObject& object)
{
    const auto pixels = [&object] {
        CZM_DrawContext* picture = object.GetThumbnail(0, 0);
        picture->Flush();
        const std::span<std::uint8_t> bytes = picture->GetPixels();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    std::vector<std::uint8_t> kept = pixels();
    object.SetModified();
    return {std::move(kept), pixels()};
}

}  // namespace

// After an undo or redo, the canvas moves its picture of the whole page when the step tells as
// many moved objects as the page holds. A listing that held a layer beside one of its own members
// would move that member twice and tell it twice; the selection never lists both, whichever way
// the layers list and Select All list them, so each object moves once and is told once.
TEST(ObjectEdit, ALayerAndItsMemberListedEitherWayMoveAndTellEachObjectOnce)
{
    using List = void (*)(CZM_TalvoSelection&, CZM_TalvoObject & layer, CZM_TalvoObject & member,
                          const CZM_TalvoObject& root);
    struct Way {
        const char* what;
        List list;
        std::size_t moved;
    };
    const Way ways[] = {
        {"the layer, then its member",
         [](CZM_TalvoSelection& s, CZM_TalvoObject& layer, CZM_TalvoObject& member, const CZM_TalvoObject&) {
             s.Add(&layer, false, true);
             s.Add(&member, false, true);
         },
         2},
        {"the member, then its layer",
         [](CZM_TalvoSelection& s, CZM_TalvoObject& layer, CZM_TalvoObject& member, const CZM_TalvoObject&) {
             s.Add(&member, false, true);
             s.Add(&layer, false, true);
         },
         2},
        {"the member, then Select All",
         [](CZM_TalvoSelection& s, CZM_TalvoObject&, CZM_TalvoObject& member, const CZM_TalvoObject& root) {
             s.Add(&member, false, true);
             s.SelectAllChildren(root);
         },
         3},
        {"the layer and the shape outside, then the member",
         [](CZM_TalvoSelection& s, CZM_TalvoObject& layer, CZM_TalvoObject& member,
            const CZM_TalvoObject& root) {
             s.Add(&layer, false, true);
             s.Add(root.Children().back().get(), false, true);
             s.Add(&member, false, true);
         },
         3},
    };
    for (const Way& way : ways) {
        UndoFixture f;
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        CZM_TalvoObject* member = folder->AddChild(MakeRectInches(0, 0, 1, 1));
        (void)folder->AddChild(MakeRectInches(2, 0, 3, 1));
        CZM_TalvoObject& layer = *f.Add(std::move(folder));
        (void)f.Add(MakeRectInches(5, 0, 6, 1));
        const std::vector<CZM_TalvoObject*> leaves {member, layer.Children().back().get(),
                                                    f.page().GetRoot().Children().back().get()};
        const auto lefts = [&leaves] {
            std::vector<double> at;
            for (const CZM_TalvoObject* leaf : leaves)
                at.push_back(leaf->GetTightBox().left);
            return at;
        };
        const std::vector<double> before = lefts();
        CZM_TalvoSelection& selection = f.page().GetSelection();
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            way.list(selection, layer, *member, f.page().GetRoot());
            selection.BeginTransform();
            selection.PushTopLevelTransforms();
            selection.MoveRight(1.0 / 3.0);
            selection.EndTransform();
            selection.AddTransformUndoItems(a);
        })) << way.what;
        // Each object moved by the one offset or not at all.
        const std::vector<double> after = lefts();
        std::size_t moved = 0;
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const double by = after[i] - before[i];
            EXPECT_TRUE(by == 0.0 || std::abs(by - 32.0) < 1e-9)
                << way.what << ", object " << i << " by " << by;
            moved += by != 0.0 ? 1 : 0;
        }
        EXPECT_EQ(moved, way.moved) << way.what;
        for (const bool undo : {true, false}) {
            ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo()) << way.what;
            EXPECT_EQ(lefts(), undo ? before : after) << way.what << ", " << undo;
            const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(undo ? f.manager.GetRedoAction()
                                                                                 : f.manager.GetUndoAction());
            ASSERT_NE(applied, nullptr);
            const std::optional<CZM_UndoAppliedMove>& told = applied->GetAppliedMove();
            ASSERT_TRUE(told.has_value()) << way.what << ", " << undo;
            EXPECT_EQ(told->moved, way.moved) << way.what << ", " << undo;
        }
    }
}

// A group of plain shapes, or of groups of them, moved whole as the window nudges it keeps the
// thumbnail it had through the nudges, their undo and their redo, and that picture is the one a
// fresh drawing gives; a turn has it drawn again. Each undo and redo tells the view the move it
// applied: the group, one object, by the offset its box moved.
TEST(ObjectEdit, AGroupMovedWholeKeepsItsThumbnailAndTellsItsMove)
{
    for (const bool nested : {false, true}) {
        UndoFixture f;
        auto top = std::make_unique<CZM_TalvoObjectGroup>();
        // Past the count at which a group shows its matrix through its shapes on threads.
        const int count = static_cast<int>(kObjectsPerMovingPart) + 37;
        const auto square = [](int i) {
            const double x = 0.0137 * (i % 97) + 0.21;
            const double y = 0.0171 * (i / 97) + 0.33;
            return MakeRectInches(x, y, x + 0.009, y + 0.007);
        };
        for (int i = 0; i < count;) {
            if (!nested) {
                top->AddChild(square(i++));
                continue;
            }
            auto inner = std::make_unique<CZM_TalvoObjectGroup>();
            for (int end = i + 300; i < end && i < count;)
                inner->AddChild(square(i++));
            top->AddChild(std::move(inner));
        }
        CZM_TalvoObject& group = *f.Add(std::move(top));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto step = [&f](const std::function<void()>& change) { return StepOfEverything(f, change); };
        const auto expectKept = [&](const char* after) {
            EXPECT_FALSE(group.IsModified()) << nested << ", " << after;
            const auto [kept, fresh] = KeptAndFreshThumbnail(group);
            EXPECT_TRUE(kept == fresh) << nested << ", " << after;
        };
        (void)group.GetThumbnail(0, 0);
        for (int nudge = 0; nudge < 2; ++nudge) {
            ASSERT_TRUE(step([&] { selection.MoveRight(1.0 / 3.0); }));
            expectKept("a nudge");
        }
        const auto expectMove = [&](bool undo) {
            const CZM_Bounds before = group.GetTightBox();
            const std::optional<CZM_Bounds> reachedBefore = PaintReach(group);
            ASSERT_TRUE(reachedBefore.has_value());
            ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo());
            const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(undo ? f.manager.GetRedoAction()
                                                                                 : f.manager.GetUndoAction());
            ASSERT_NE(applied, nullptr);
            const std::optional<CZM_UndoAppliedMove>& move = applied->GetAppliedMove();
            ASSERT_TRUE(move.has_value()) << nested << ", " << undo;
            EXPECT_EQ(move->moved, 1u);
            EXPECT_EQ(move->pageId, f.page().GetId());
            EXPECT_NEAR(move->offset.x, group.GetTightBox().left - before.left, 1e-9)
                << nested << ", " << undo;
            EXPECT_NEAR(move->offset.y, group.GetTightBox().top - before.top, 1e-9) << nested << ", " << undo;
            EXPECT_NE(move->offset.x, 0.0);
            // The area drawn again is where the group painted before and where it paints now.
            CZM_Bounds reached = *reachedBefore;
            reached.Unite(*PaintReach(group));
            const std::optional<std::pair<int, CZM_Bounds>>& area = applied->GetChangedArea();
            ASSERT_TRUE(area.has_value()) << nested << ", " << undo;
            EXPECT_EQ(area->first, f.page().GetId());
            const CZM_Bounds& changed = area->second;
            for (const auto& [side, wanted] : {std::pair {changed.left, reached.left},
                                               {changed.top, reached.top},
                                               {changed.right, reached.right},
                                               {changed.bottom, reached.bottom}}) {
                EXPECT_NEAR(side, wanted, 2e-3) << nested << ", " << undo;
            }
            expectKept(undo ? "an undo" : "a redo");
        };
        for (int round = 0; round < 2; ++round) {
            for (int back = 0; back < 2; ++back)
                expectMove(true);
            for (int on = 0; on < 2; ++on)
                expectMove(false);
        }
        ASSERT_TRUE(step([&] { selection.Rotate(30.0); }));
        EXPECT_TRUE(group.IsModified()) << nested;
    }
}

namespace {

/// A row of new objects long enough that its record is written in many ranges: groups of
/// squares of unequal sizes, lone squares, a square with a pattern fill type, and one hatched
/// with lines, which is written in turn, between them.
std::vector<std::unique_ptr<CZM_TalvoObject>> LongRow()
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> row;
    for (int g = 0; g < 48; ++g) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 150 + 17 * g; ++i)
            group->AddChild(MakeRectInches(0.01 * i, 0.1 * g, 0.01 * i + 0.005, 0.1 * g + 0.05));
        row.push_back(std::move(group));
        if (g % 16 == 5) {
            row.push_back(MakeRectInches(6, 0.1 * g, 6.5, 0.1 * g + 0.05));
            row.back()->SetFillType(CZM_FillType::Pattern);
        }
        if (g % 16 == 11) {
            const CZM_TalvoLineFillSettings lines {30.0, 0.1, 1, false, true};
            row.push_back(MakeRectInches(6, 0.1 * g, 6.5, 0.1 * g + 0.05));
            EXPECT_TRUE(row.back()->SetLineFill(&lines, true));
        }
        for (int i = 0; i < 40; ++i)
            row.push_back(MakeRectInches(7 + 0.02 * i, 0.1 * g, 7.01 + 0.02 * i, 0.1 * g + 0.05));
    }
    return row;
}

/// Places the objects on the page as one step recorded as the objects arriving.
bool PlaceAll(UndoFixture& f, std::vector<std::unique_ptr<CZM_TalvoObject>> row)
{
    return f.Command([&](CZM_UndoAction_Talvo& action) {
        std::vector<CZM_TalvoObject*> arriving;
        for (const auto& object : row)
            arriving.push_back(object.get());
        ASSERT_TRUE(action.BeginObjectEdit(f.page(), {}, arriving));
        for (std::unique_ptr<CZM_TalvoObject>& object : row)
            (void)f.page().AddLayer(std::move(object), CZM_LayerFlags::None, nullptr);
        (void)action.EndObjectEdit();
    });
}

/// Places a square as a step of its own, for the step after it.
bool PlaceASquare(UndoFixture& f)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> square;
    square.push_back(MakeRectInches(1, 1, 2, 2));
    return PlaceAll(f, std::move(square));
}

/// Undoes the last step and redoes it twice over: the page is as it was before and after it.
/// Then once more with its objects read from its file, where the page after it is the one saved
/// too: the description gives of an outline its node count and boxes, the saved form every
/// node's point and kind and each path's closing.
void ExpectRoundsGiveThePagesBack(UndoFixture& f, const Snapshot& before)
{
    const Snapshot after = Snapshot::Of(f.document);
    const std::string savedAfter = SavedDocument(f);
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_EQ(Snapshot::Of(f.document), before) << "round " << round;
        ASSERT_TRUE(f.manager.Redo());
        EXPECT_EQ(Snapshot::Of(f.document), after) << "round " << round;
    }
    // The step before it, undone and redone between, makes it let go of the objects its undo
    // took out: its redo reads them from its file.
    ASSERT_TRUE(f.manager.Undo());
    ASSERT_TRUE(f.manager.Undo());
    ASSERT_TRUE(f.manager.Redo());
    ASSERT_TRUE(f.manager.Redo());
    EXPECT_EQ(Snapshot::Of(f.document), after) << "read from the file";
    EXPECT_TRUE(SavedDocument(f) == savedAfter) << "read from the file";
}

}  // namespace

TEST(ObjectEdit, ALongRowOfNewObjectsRecordedInRangesGivesThePageBackBothWays)
{
    UndoFixture f;
    ASSERT_TRUE(PlaceASquare(f));
    const Snapshot before = Snapshot::Of(f.document);
    ASSERT_TRUE(PlaceAll(f, LongRow()));
    ASSERT_EQ(f.manager.GetActionCount(), 2);
    ExpectRoundsGiveThePagesBack(f, before);
}

TEST(ObjectEdit, AnOutlineOfManyPathsInALongRowGivesThePageBackBothWays)
{
    // The outline's element, some ten megabytes long, goes to the step's file in turn between the
    // row's ranges, as the weld of many squares does among the squares it replaced. Its paths are
    // squares and curves by turns, each curve's control points beyond its ends on one side and
    // its end smooth.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    UndoFixture f;
    ASSERT_TRUE(PlaceASquare(f));
    const Snapshot before = Snapshot::Of(f.document);
    auto outline = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = outline->GetPathList();
    for (int i = 0; i < 60'000; ++i) {
        const double x = (i % 300) * 0.02 * k;
        const double y = (3 + (i / 300) * 0.02) * k;
        paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        if (i % 2 == 0) {
            paths.LineTo(x + 0.01 * k, y);
            paths.LineTo(x + 0.01 * k, y + 0.01 * k);
            paths.LineTo(x, y + 0.01 * k);
        } else {
            paths.CurveTo(x + 0.01 * k, y, x + 0.01 * k, y + 0.01 * k, x, y + 0.01 * k);
            paths.GetEditPath()->GetLastNode()->kind = CZM_NodeKind::Smooth;
        }
        paths.EndPath(CZM_PathEnd::Close);
    }
    // Laid out, as the program lays out a shape it makes: until then a path built by CurveTo
    // keeps its control points' box as its tight box, which the redo's layout of the outline put
    // back, a read of the step's file and an open each make the curves' own (the right column,
    // all curves, 0.0025 in narrower).
    outline->RefreshGeometry(CZM_TransformFlags::None);
    std::vector<std::unique_ptr<CZM_TalvoObject>> row = LongRow();
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(row.size() / 2), std::move(outline));
    ASSERT_TRUE(PlaceAll(f, std::move(row)));
    ExpectRoundsGiveThePagesBack(f, before);
}

namespace {

/// An imported drawing as it arrives, one group of many squares, between rows of lone squares:
/// the rows are written in ranges, the group between them in turn.
std::vector<std::unique_ptr<CZM_TalvoObject>> RowsAroundADrawing()
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> row;
    for (int i = 0; i < 3000; ++i)
        row.push_back(MakeRectInches(0.001 * i, 7, 0.001 * i + 0.0005, 7.5));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 60'000; ++i)
        group->AddChild(MakeRectInches(0.0001 * i, 1, 0.0001 * i + 0.00005, 1.5));
    row.push_back(std::move(group));
    for (int i = 0; i < 3000; ++i)
        row.push_back(MakeRectInches(0.001 * i, 8, 0.001 * i + 0.0005, 8.5));
    return row;
}

/// The step files in the undo folder, by size.
std::vector<std::uintmax_t> StepFileSizes(const UndoFixture& f)
{
    std::vector<std::uintmax_t> sizes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(f.root.path() / "ru"))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("cp_"))
            sizes.push_back(entry.file_size());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

/// Undoes the last step and redoes it: the page is as it was before and after the step.
void ExpectTheStepUndoneAndRedone(UndoFixture& f, const Snapshot& before)
{
    const Snapshot after = Snapshot::Of(f.document);
    ASSERT_NE(after, before);
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_EQ(Snapshot::Of(f.document), before);
    ASSERT_TRUE(f.manager.Redo());
    EXPECT_EQ(Snapshot::Of(f.document), after);
}

}  // namespace

TEST(ObjectEdit, AGroupOfManyObjectsGoesToItsRecordWithoutBeingHeldWhole)
{
    UndoFixture f;
    const Snapshot before = Snapshot::Of(f.document);
    std::vector<std::unique_ptr<CZM_TalvoObject>> row = RowsAroundADrawing();
    bool placed = false;
    [[maybe_unused]] const double peak
        = marlo::test::MemoryOf([&] { placed = PlaceAll(f, std::move(row)); }).second;
    ASSERT_TRUE(placed);
    const std::vector<std::uintmax_t> sizes = StepFileSizes(f);
    ASSERT_FALSE(sizes.empty());
    const std::uintmax_t recorded = sizes.back();
    ASSERT_GT(recorded, 40'000'000u);
    // The group's text alone, held as it grew, took more than its record. (The sanitizers keep
    // freed blocks aside for a while, so the peak they show is not the step's own.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(peak * 1024, static_cast<double>(recorded) / 2) << "bytes at the peak of the step";
#endif
    ExpectTheStepUndoneAndRedone(f, before);
}

TEST(ObjectEdit, AGroupOfManyObjectsOnAFullDiskRefusesItsStepAndKeepsThePage)
{
    UndoFixture f;
    bool placed = true;
    {
        // Full part-way through the group, after the row before it.
        marlo::test::ScopedFileSizeLimit limit(4'000'000);
        ASSERT_TRUE(limit.Holds());
        placed = PlaceAll(f, RowsAroundADrawing());
    }
    EXPECT_FALSE(placed);
    EXPECT_EQ(f.manager.GetActionCount(), 0);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 6001);
    EXPECT_TRUE(StepFileSizes(f).empty()) << "a part of the step's file was left";
}

TEST(ObjectEdit, AGroupOfManyObjectsTakenApartIsRecordedWithoutACopyOfItsForm)
{
    UndoFixture f;
    auto made = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 30'000; ++i)
        made->AddChild(MakeRectInches(0.0001 * i, 1, 0.0001 * i + 0.00005, 1.5));
    CZM_TalvoObject* group = f.Add(std::move(made));
    ASSERT_NE(group, nullptr);
    const Snapshot before = Snapshot::Of(f.document);
    // The group's members take its place, the page's only object, in order.
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Edit", CZM_UndoMode::Items);
    ASSERT_TRUE(action->BeginObjectEdit(f.page(), {group}));
    std::vector<std::unique_ptr<CZM_TalvoObject>> members;
    while (group->GetChildCount() > 0)
        members.push_back(group->GetChild(group->GetChildCount() - 1)->RemoveFromParent());
    const std::unique_ptr<CZM_TalvoObject> emptied = group->RemoveFromParent();
    CZM_TalvoObject& root = f.page().GetRoot();
    for (auto member = members.rbegin(); member != members.rend(); ++member)
        root.AddChild(std::move(*member));
    root.RefreshGeometry(CZM_TransformFlags::None);
    ASSERT_TRUE(action->EndObjectEdit());
    bool finished = false;
    [[maybe_unused]] const double peak
        = marlo::test::MemoryOf([&] { finished = f.manager.FinishAction(std::move(action)); }).second;
    ASSERT_TRUE(finished);
    (void)f.manager.GetAutosave().FinishWrite(true);
    const std::vector<std::uintmax_t> sizes = StepFileSizes(f);
    ASSERT_FALSE(sizes.empty());
    // Beside the form kept of the group and the members' forms kept for recovery, a copy of the
    // group's form grown in a range's text took more than the whole record.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // as above
    EXPECT_LT(peak * 1024, static_cast<double>(sizes.back())) << "bytes at the peak of the step";
#endif
    ExpectTheStepUndoneAndRedone(f, before);
}

TEST(ObjectEdit, TheUndoAndRedoOfAStepOverALargeGroupHoldNoTreeOfItsRecord)
{
    enum class Step { TakenApart, Deleted, DeletedWithThePageSaved };
    for (const Step step : {Step::TakenApart, Step::Deleted, Step::DeletedWithThePageSaved}) {
        SCOPED_TRACE(static_cast<int>(step));
        UndoFixture f;
        CZM_TalvoObject* group = nullptr;
        [[maybe_unused]] const double objects
            = marlo::test::MemoryOf([&] {
                  auto made = std::make_unique<CZM_TalvoObjectGroup>();
                  for (int i = 0; i < 30'000; ++i)
                      made->AddChild(MakeRectInches(0.0001 * i, 1, 0.0001 * i + 0.00005, 1.5));
                  group = f.Add(std::move(made));
              }).first;
        ASSERT_NE(group, nullptr);
        const Snapshot before = Snapshot::Of(f.document);
        const bool wholePage = step == Step::DeletedWithThePageSaved;
        std::unique_ptr<CZM_UndoAction_Talvo> action
            = f.manager.NewAction("Edit", wholePage ? CZM_UndoMode::WholePage : CZM_UndoMode::Items);
        if (step == Step::TakenApart) {
            // As Ungroup records it: the group as it stood, then its members in its place.
            ASSERT_TRUE(action->BeginObjectEdit(f.page(), {group}));
            std::vector<std::unique_ptr<CZM_TalvoObject>> members = group->RemoveAllChildren();
            (void)group->RemoveFromParent();
            for (std::unique_ptr<CZM_TalvoObject>& member : members)
                f.page().GetRoot().AddChild(std::move(member));
            f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
            ASSERT_TRUE(action->EndObjectEdit());
        } else {
            ASSERT_TRUE(f.page().DeleteLayer(group, wholePage ? nullptr : action.get()));
        }
        ASSERT_TRUE(f.manager.FinishAction(std::move(action)));
        (void)f.manager.GetAutosave().FinishWrite(true);
        const Snapshot after = Snapshot::Of(f.document);
        bool applied = false;
        [[maybe_unused]] const double undoPeak
            = marlo::test::MemoryOf([&] { applied = f.manager.Undo(); }).second;
        ASSERT_TRUE(applied);
        EXPECT_EQ(Snapshot::Of(f.document), before);
        [[maybe_unused]] const double redoPeak
            = marlo::test::MemoryOf([&] { applied = f.manager.Redo(); }).second;
        ASSERT_TRUE(applied);
        EXPECT_EQ(Snapshot::Of(f.document), after);
        // Each puts back as many objects as the page held, beside those it takes out; the group's
        // record read as one tree took ten times as much. (The sanitizers keep freed blocks aside.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_LT(undoPeak, 2 * objects) << "kilobytes at the peak of the undo";
        EXPECT_LT(redoPeak, 2 * objects) << "kilobytes at the peak of the redo";
#endif
    }
}

TEST(ObjectEdit, AnObjectARangeCannotWriteRefusesTheLongRowsStep)
{
    UndoFixture f;
    // Nested deeper than a file may hold, far into the row: a range on any thread meets it.
    std::vector<std::unique_ptr<CZM_TalvoObject>> row = LongRow();
    std::unique_ptr<CZM_TalvoObject> deep = MakeRectInches(1, 1, 2, 2);
    for (int level = 0; level <= kMaxObjectNesting; ++level) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(std::move(deep));
        deep = std::move(group);
    }
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(row.size() * 2 / 3), std::move(deep));
    EXPECT_FALSE(PlaceAll(f, std::move(row)));
    EXPECT_EQ(f.manager.GetActionCount(), 0);
}
