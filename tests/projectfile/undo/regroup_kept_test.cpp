// A group or ungroup undone, redone and undone again gives the pages its step's file gives, saved
// to the same bytes. The undo after the step puts back the copies its recording took of small
// plain objects, each apply after it what the apply before took out while no object changed
// since: those read no file. A picture, a unit too large to copy, or an object changed between
// two applies sends the apply to the file; a plain group too large to copy, unmoved, takes back
// the members its ungroup left as it held them.
#include "document/operations/object_operation_hooks.h"
#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using marlo::test::ChildIds;
using marlo::test::MakeRectInches;
using marlo::test::SavedDocument;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

/// The page's group and ungroup operations, for as long as a test runs.
class RegroupKept : public ::testing::Test {
protected:
    RegroupKept() { (void)CZM_TalvoObjectOperations::Install(); }
    ~RegroupKept() override { CZM_TalvoPage::SetOperationHooks(nullptr); }
};

/// What the group between two squares holds beside a square of its own. A moved group inside it,
/// with a picture for the second, is what the ungroup takes apart. The group of 70 unmoved, too
/// large to copy, stands where it was made; the last of them holds a moved group, a picture or a
/// clipped pair beside its 70 squares, or is half opaque, which its members take when it goes.
enum class Inside {
    ASquare,
    AGroup,
    AMovedGroup,
    AMovedPictureGroup,
    APicture,
    SeventySquares,
    SeventyUnmoved,
    SeventyAndAMovedGroup,
    SeventyAndAPicture,
    SeventyAndAClip,
    SeventyTranslucent,
};

/// A square, a moved group, and a square on top; the group selected, or for `both` the first
/// square with it, or the moved group inside it where there is one.
void GroupBetweenSquares(UndoFixture& f, Inside inside, bool both)
{
    CZM_TalvoObject* first = f.Add(MakeRectInches(0.1, 0.1, 0.4, 0.4));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.5, 0.1, 0.8, 0.3));
    const auto picture = [] {
        CZM_Image pixels;
        EXPECT_TRUE(pixels.Create(6, 4, 32));
        auto made = std::make_unique<CZM_TalvoObjectImage>();
        EXPECT_TRUE(made->SetImage(pixels, CZM_SetImageFlags::Store));
        return made;
    };
    const bool movedInside = inside == Inside::AMovedGroup || inside == Inside::AMovedPictureGroup;
    if (inside == Inside::AGroup || movedInside) {
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        inner->AddChild(MakeRectInches(0.5, 0.5, 0.7, 0.9));
        inner->AddChild(MakeRectInches(0.6, 0.6, 0.9, 0.7));
        if (inside == Inside::AMovedPictureGroup)
            inner->AddChild(picture());
        if (movedInside)
            inner->Translate(0.125, 0.25, CZM_TransformFlags::Store);
        group->AddChild(std::move(inner));
    } else if (inside == Inside::APicture) {
        group->AddChild(picture());
    } else {
        const int count = inside >= Inside::SeventySquares ? 70 : 1;
        for (int i = 0; i < count; ++i) {
            group->AddChild(MakeRectInches(0.5 + 0.005 * i, 0.4, 0.504 + 0.005 * i, 0.9));
            // Each its own colour: a group's element answers for its members' styles alike.
            if (inside >= Inside::SeventyUnmoved)
                group->GetChild(group->GetChildCount() - 1)->SetFillColor(0xFF000000 + 0x030201 * i);
        }
    }
    if (inside == Inside::SeventyAndAMovedGroup) {
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        inner->AddChild(MakeRectInches(0.5, 0.5, 0.7, 0.9));
        inner->Translate(0.125, 0.25, CZM_TransformFlags::Store);
        group->AddChild(std::move(inner));
    } else if (inside == Inside::SeventyAndAPicture) {
        group->AddChild(picture());
    } else if (inside == Inside::SeventyAndAClip) {
        group->AddChild(MakeRectInches(1.5, 0.1, 1.9, 0.9));
        group->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(1.4, 0.2, 2.0, 0.5));
    }
    if (inside == Inside::SeventyTranslucent)
        (void)group->SetOpacity(0.5);
    if (inside < Inside::SeventyUnmoved)
        group->Translate(0.25, 0.125, CZM_TransformFlags::Store);
    CZM_TalvoObject* placed = f.Add(std::move(group));
    (void)f.Add(MakeRectInches(1.0, 1.0, 1.5, 1.5));
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    if (both)
        f.page().GetSelection().Add(first, false, true);
    f.page().GetSelection().Add(movedInside ? placed->GetChild(1) : placed, false, true);
}

TEST_F(RegroupKept, UndoRedoAndUndoGiveWhatTheStepsFileGives)
{
    // Where the group's first member is changed outside any step, on the page or in the group
    // the last apply put back: the next apply takes it out either way.
    using marlo::test::ChangeBefore;
    struct Case {
        const char* name;
        bool ungroup;  // else a group of the first square and the group
        Inside inside;
        ChangeBefore change;
        std::array<bool, 3> readsFile;  // the undo, the redo, the second undo
        CZM_GroupsInEdit groups = CZM_GroupsInEdit::MayBeTakenApart;
    };
    const Case cases[] = {
        {"ungroup", true, Inside::ASquare, ChangeBefore::Nothing, {false, false, false}},
        {"ungroup of a group holding a group",
         true,
         Inside::AGroup,
         ChangeBefore::Nothing,
         {false, false, false}},
        // Its members leave a moved group for the moved group holding it: neither matrix may
        // be shown through them twice, by the step or by any apply.
        {"ungroup inside a moved group",
         true,
         Inside::AMovedGroup,
         ChangeBefore::Nothing,
         {false, false, false}},
        {"ungroup inside, by file",
         true,
         Inside::AMovedPictureGroup,
         ChangeBefore::Nothing,
         {true, true, true}},
        {"group", false, Inside::ASquare, ChangeBefore::Nothing, {false, false, false}},
        // The picture is read back from the file each way, the group of 70, too large to copy,
        // by the undo. An apply refused for want of its file (how the test tells) forgets that
        // nothing changed since the apply before it: the applies after it read the file too.
        {"ungroup of a group holding a picture",
         true,
         Inside::APicture,
         ChangeBefore::Nothing,
         {true, true, true}},
        {"ungroup of 70 squares", true, Inside::SeventySquares, ChangeBefore::Nothing, {true, true, true}},
        // A group too large to copy that stood unmoved on the page takes back the members the
        // ungroup left there while nothing changed since, and hands them out again: a moved group
        // among them too. A picture or a clip among them sends each apply to the file, and so do
        // members the ungroup changed.
        {"ungroup of 70 unmoved", true, Inside::SeventyUnmoved, ChangeBefore::Nothing, {false, false, false}},
        {"70 and a moved group",
         true,
         Inside::SeventyAndAMovedGroup,
         ChangeBefore::Nothing,
         {false, false, false}},
        {"70 and a picture", true, Inside::SeventyAndAPicture, ChangeBefore::Nothing, {true, true, true}},
        {"70 and a clip", true, Inside::SeventyAndAClip, ChangeBefore::Nothing, {true, true, true}},
        {"70 translucent", true, Inside::SeventyTranslucent, ChangeBefore::Nothing, {true, true, true}},
        {"70 changed then", true, Inside::SeventyUnmoved, ChangeBefore::TheUndo, {true, true, true}},
        {"70 undone", true, Inside::SeventyUnmoved, ChangeBefore::TheRedo, {false, true, true}},
        {"70 redone", true, Inside::SeventyUnmoved, ChangeBefore::TheSecondUndo, {false, false, true}},
        // Recorded as an edit that keeps its groups whole, the group lists no members before
        // it: its undo reads the file, and still gives the page back.
        {"70 recorded kept whole",
         true,
         Inside::SeventyUnmoved,
         ChangeBefore::Nothing,
         {true, true, true},
         CZM_GroupsInEdit::StayWhole},
    };
    // The copies the recording takes keep their objects' ids and take none from the counter:
    // what the step makes is numbered as without them, as many ids taken where it copies as
    // where it copies nothing.
    std::set<int> idsTakenBeforeTheEdit;
    for (const Case& c : cases) {
        UndoFixture f;
        GroupBetweenSquares(f, c.inside, !c.ungroup);
        const int member = f.page().GetRoot().GetChild(1)->GetChild(0)->GetId();
        int idBefore = 0;
        int idAfter = 0;
        marlo::test::StepEnds ends;
        ASSERT_TRUE(marlo::test::RunStep(
            f,
            [&](CZM_UndoAction_Talvo& a) {
                idBefore = CZM_TalvoObjectGroup().GetId();
                const bool begun
                    = a.BeginObjectEdit(f.page(), f.page().GetSelection().Objects(), {}, c.groups);
                idAfter = CZM_TalvoObjectGroup().GetId();
                return begun && (c.ungroup ? f.page().UngroupSelection() : f.page().GroupSelection())
                    && a.EndObjectEdit();
            },
            ends))
            << c.name;
        idsTakenBeforeTheEdit.insert(idAfter - idBefore);

        const std::string file = marlo::test::TakeFile(ends.itemFile);
        marlo::test::UndoRedoAndUndoAgain(f, ends, file, c.name, c.readsFile, c.change, [&] {
            CZM_TalvoObject* changed = nullptr;
            for (const auto& top : f.page().GetRoot().Children())
                for (CZM_TalvoObject* each :
                     {top.get(), top->GetChildCount() > 0 ? top->GetChild(0) : nullptr})
                    if (each != nullptr && each->GetId() == member)
                        changed = each;
            ASSERT_NE(changed, nullptr) << c.name;
            changed->SetFillColor(0xFF00FF00);
        });
    }
    EXPECT_EQ(idsTakenBeforeTheEdit.size(), 1U);
}

/// The pixels of the object's thumbnail as the layers list takes it.
std::vector<std::uint8_t> ThumbnailPixels(CZM_TalvoObject& object)
{
    CZM_DrawContext* picture = object.GetThumbnail(0, 0);
    if (picture == nullptr)
        return {};
    const std::span<std::uint8_t> pixels = picture->GetPixels();
    return {pixels.begin(), pixels.end()};
}

// The group an ungroup's undo puts back from its copy shows the thumbnails the group and its
// members showed while they were up to date, without drawing them, and draws those that were
// not: each is what drawing it afresh gives.
TEST_F(RegroupKept, TheGroupPutBackShowsTheThumbnailsItWouldDrawAfresh)
{
    enum class Before { Drawn, DrawnThenRecoloured, NeverDrawn };
    for (const Before before : {Before::Drawn, Before::DrawnThenRecoloured, Before::NeverDrawn}) {
        UndoFixture f;
        GroupBetweenSquares(f, Inside::AGroup, false);
        CZM_TalvoObject* group = f.page().GetRoot().GetChild(1);
        if (before != Before::NeverDrawn) {
            (void)ThumbnailPixels(*group);
            (void)ThumbnailPixels(*group->GetChild(0));
        }
        if (before == Before::DrawnThenRecoloured)
            group->GetChild(0)->SetFillColor(0xFF00A0FF);
        marlo::test::StepEnds ends;
        ASSERT_TRUE(marlo::test::RunStep(
            f,
            [&](CZM_UndoAction_Talvo& a) {
                return a.BeginObjectEdit(f.page(), f.page().GetSelection().Objects())
                    && f.page().UngroupSelection() && a.EndObjectEdit();
            },
            ends));
        ASSERT_TRUE(f.manager.Undo());
        CZM_TalvoObject& back = *f.page().GetRoot().GetChild(1);
        const int name = static_cast<int>(before);
        EXPECT_EQ(back.IsModified(), before != Before::Drawn) << name;
        for (CZM_TalvoObject* object : {&back, back.GetChild(0), back.GetChild(1)}) {
            const std::vector<std::uint8_t> shown = ThumbnailPixels(*object);
            object->ReleaseThumbnail();
            EXPECT_FALSE(shown.empty()) << name;
            EXPECT_TRUE(shown == ThumbnailPixels(*object)) << name << ", object #" << object->GetId();
        }
    }
}

// A selection spread through the page, or through groups, leaves its places in one pass: the
// group holds the members in the reverse of the selection's order, what stays keeps its order,
// the ungroup gives the members back to the page in the group's order, and undo, redo and undo
// again give the pages each end saved to the same bytes.
TEST_F(RegroupKept, AGroupOfASpreadSelectionKeepsEveryOrder)
{
    struct Case {
        const char* name;
        bool inGroups;  // else every third of twelve squares on the page
    };
    for (const Case c : {Case {"every third square", false}, Case {"spread over groups", true}}) {
        UndoFixture f;
        CZM_ObjectList chosen;
        const auto square
            = [](int i) { return MakeRectInches(0.1 + 0.12 * i, 0.1, 0.2 + 0.12 * i, 0.2 + 0.01 * i); };
        if (c.inGroups) {
            // Two groups of four between loose squares; the second and fourth of the first
            // group, the first and third of the second and the loose square between them.
            (void)f.Add(square(0));
            for (int g = 0; g < 2; ++g) {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                for (int i = 0; i < 4; ++i)
                    (void)group->AddChild(square(1 + 5 * g + i));
                CZM_TalvoObject* placed = f.Add(std::move(group));
                chosen.push_back(placed->GetChild(g == 0 ? 1 : 0));
                chosen.push_back(placed->GetChild(g == 0 ? 3 : 2));
                if (g == 0)
                    chosen.push_back(f.Add(square(5)));
            }
            (void)f.Add(square(10));
        } else {
            for (int i = 0; i < 12; ++i) {
                CZM_TalvoObject* added = f.Add(square(i));
                if (i % 3 == 0)
                    chosen.push_back(added);
            }
        }
        f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        // Chosen out of stacking order, as clicks may choose them.
        std::swap(chosen.front(), chosen[2]);
        for (CZM_TalvoObject* object : chosen)
            f.page().GetSelection().Add(object, false, true);
        std::vector<int> listed;
        for (const CZM_TalvoObject* object : f.page().GetSelection().Objects())
            listed.push_back(object->GetId());
        // What stays, top level and in each group, as it stood.
        std::vector<std::vector<int>> staying;
        const auto stayingNow = [&f, &listed] {
            std::vector<std::vector<int>> stays;
            const auto without = [&listed](std::vector<int> ids) {
                std::erase_if(ids,
                              [&listed](int id) { return std::count(listed.begin(), listed.end(), id) > 0; });
                return ids;
            };
            stays.push_back(without(ChildIds(f.page().GetRoot())));
            for (const auto& top : f.page().GetRoot().Children())
                if (top->IsGroup() && top.get() != f.page().GetRoot().Children().back().get())
                    stays.push_back(without(ChildIds(*top)));
            return stays;
        };
        staying = stayingNow();

        const auto step = [&f](bool ungroup, marlo::test::StepEnds& ends) {
            return marlo::test::RunStep(
                f,
                [&](CZM_UndoAction_Talvo& a) {
                    return a.BeginObjectEdit(f.page(), f.page().GetSelection().Objects())
                        && (ungroup ? f.page().UngroupSelection() : f.page().GroupSelection())
                        && a.EndObjectEdit();
                },
                ends);
        };
        // Undo, redo and undo again give the step's ends as shown and as saved; a last redo leaves
        // the step done.
        const auto applied = [&f](const marlo::test::StepEnds& ends, const std::string& name) {
            for (const auto& [apply, shown, saved] :
                 {std::tuple {"undo", &ends.before, &ends.savedBefore},
                  std::tuple {"redo", &ends.after, &ends.savedAfter},
                  std::tuple {"second undo", &ends.before, &ends.savedBefore}}) {
                const std::string where = name + ", " + apply;
                EXPECT_TRUE(std::string_view(apply) == "redo" ? f.manager.Redo() : f.manager.Undo()) << where;
                const Snapshot now = Snapshot::Of(f.document);
                EXPECT_EQ(now.tree, shown->tree) << where;
                EXPECT_TRUE(now.pixels == shown->pixels) << where << ": pixels";
                EXPECT_TRUE(SavedDocument(f) == *saved) << where << ": saved";
            }
            EXPECT_TRUE(f.manager.Redo()) << name;
        };

        marlo::test::StepEnds grouped;
        ASSERT_TRUE(step(false, grouped)) << c.name;
        const CZM_TalvoObject& group = *f.page().GetRoot().Children().back();
        EXPECT_EQ(ChildIds(group), std::vector<int>(listed.rbegin(), listed.rend())) << c.name;
        std::vector<std::vector<int>> stayed = stayingNow();
        stayed.front().pop_back();  // the new group, on top
        EXPECT_EQ(stayed, staying) << c.name;
        applied(grouped, std::string(c.name) + ", group");

        // Taken apart: the members go on top in the group's order.
        f.page().GetSelection().Clear();
        f.page().GetSelection().Add(f.page().GetRoot().Children().back().get(), false, true);
        marlo::test::StepEnds ungrouped;
        ASSERT_TRUE(step(true, ungrouped)) << c.name;
        const std::vector<int> tops = ChildIds(f.page().GetRoot());
        ASSERT_GE(tops.size(), listed.size()) << c.name;
        EXPECT_EQ(std::vector<int>(tops.end() - std::ssize(listed), tops.end()),
                  std::vector<int>(listed.rbegin(), listed.rend()))
            << c.name;
        applied(ungrouped, std::string(c.name) + ", ungroup");
    }
}

}  // namespace
