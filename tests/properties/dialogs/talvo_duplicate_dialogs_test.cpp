// The grid and rotated duplicate dialogs over a real document: copies land where they should, OK
// replaces the selection as one undo step and leaves the page's boxes those of the copies, Cancel
// leaves page and history as they were.
#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_fixtures.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_duplicate_dialog.h"
#include "properties/dialogs/talvo_rotated_duplicate_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");

/// A named box: corner and size in inches.
std::unique_ptr<CZM_TalvoObject> Box(double x, double y, double w, double h)
{
    auto shape = marlo::test::MakeRectInches(x, y, x + w, y + h);
    shape->SetName("Box");
    return shape;
}

class CountingOverlay final : public CZM_CanvasOverlay {
public:
    void Add(std::unique_ptr<CZM_TalvoObject> /*object*/, List list) override { lists.push_back(list); }
    void Clear() override { lists.clear(); }
    std::vector<List> lists;
};

class DuplicateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.PlaceObject(Box(1, 1, 1, 0.5), CZM_PlaceFlags::None, 0, 0));
        placed = workspace.undoStepsAdded;
    }
    CZM_TalvoObject& Root() { return workspace.GetCurrentPage()->GetRoot(); }
    template <typename Dialog>
    std::int32_t Run(Dialog& dialog, const std::function<void(CZM_DialogDriver&)>& script)
    {
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }
    /// The page's boxes are its objects' united, as uniting them again gives, though the source
    /// that held every side of them left.
    void ExpectPageBoxesUnited()
    {
        CZM_TalvoObject& root = Root();
        const CZM_Bounds hull = root.GetHullBox();
        const CZM_Bounds tight = root.GetTightBox();
        root.UnionChildBounds(false);
        EXPECT_EQ(hull, root.GetHullBox());
        EXPECT_EQ(tight, root.GetTightBox());
    }

    CZM_FakeWorkspace workspace;
    CountingOverlay overlay;
    int placed = 0;
};

TEST_F(DuplicateDialogTest, GridCopiesReplaceTheSelectionSpacedByTheirGaps)
{
    CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [this](CZM_DialogDriver& d) {
        EXPECT_TRUE(overlay.lists.empty());  // nothing before the first edit
        d.Type(FourCharCode("eCol"), "3");
        d.Type(FourCharCode("eRow"), "2");
        d.Type(FourCharCode("eHsp"), "0.2");  // leaving the rows previews three by two
        EXPECT_EQ(overlay.lists, std::vector<CZM_CanvasOverlay::List>(6, CZM_CanvasOverlay::List::Front));
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 6);
    std::set<std::pair<long, long>> corners;
    for (int i = 0; i < 6; ++i) {
        const CZM_TalvoObject& copy = *Root().GetChild(i);
        EXPECT_EQ(std::string_view(copy.GetName()), "Box <dup>");
        corners.insert({std::lround((copy.GetLeft() - 1) * 10), std::lround((copy.GetTop() - 1) * 10)});
    }
    EXPECT_EQ(corners,
              (std::set<std::pair<long, long>> {{0, 0}, {12, 0}, {24, 0}, {0, 7}, {12, 7}, {24, 7}}));
    ExpectPageBoxesUnited();
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    ASSERT_EQ(Root().GetChildCount(), 1);
    EXPECT_EQ(std::string_view(Root().GetChild(0)->GetName()), "Box");
}

TEST_F(DuplicateDialogTest, GroupedCopiesBecomeOneDuplicateGroup)
{
    CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eCol"), "2");
        d.Click(FourCharCode("cGrp"));
        d.Click(kOk);
    });
    ASSERT_EQ(Root().GetChildCount(), 1);
    const CZM_TalvoObject& group = *Root().GetChild(0);
    EXPECT_EQ(std::string_view(group.GetName()), "<duplicate>");
    EXPECT_EQ(group.GetChildCount(), 2);
}

TEST_F(DuplicateDialogTest, RotatedCopiesTurnAboutOneCentre)
{
    CZM_TalvoRotatedDuplicateDialog dialog(workspace, &overlay);
    Run(dialog, [this](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eDup"), "6");
        d.Type(FourCharCode("eVsp"), "1");
        EXPECT_EQ(d.Text(FourCharCode("eDeg")), "60.00");
        EXPECT_FALSE(d.IsEnabled(FourCharCode("eDeg")));
        d.Choose(FourCharCode("mRot"), 1);
        EXPECT_TRUE(d.IsEnabled(FourCharCode("eDeg")));
        d.Type(FourCharCode("eDeg"), "810");  // two and a quarter turns
        d.Type(FourCharCode("eDup"), "4");  // the preview still shows the six copies
        EXPECT_EQ(overlay.lists, std::vector<CZM_CanvasOverlay::List>(6, CZM_CanvasOverlay::List::Copies));
        d.Click(kOk);
    });
    EXPECT_DOUBLE_EQ(dialog.GetSettings().stepAngle, 90.0);
    ASSERT_EQ(Root().GetChildCount(), 4);
    // The centre lies one inch below the box's centre (1.5, 1.25); every copy keeps its distance.
    std::set<std::pair<long, long>> centres;
    for (int i = 0; i < 4; ++i) {
        const CZM_PointD centre = Root().GetChild(i)->GetCenter();
        EXPECT_NEAR(std::hypot(centre.x - 1.5, centre.y - 2.25), 1.0, 1e-6);
        centres.insert({std::lround(centre.x * 100), std::lround(centre.y * 100)});
    }
    EXPECT_EQ(centres.size(), 4U);
    ExpectPageBoxesUnited();
    EXPECT_EQ(StepsAdded(), 1);
}

TEST_F(DuplicateDialogTest, CancelAndTheCloseBoxLeavePageAndHistoryUntouched)
{
    CZM_TalvoObject* box = Root().GetChild(0);
    for (const bool closeBox : {false, true}) {
        CZM_TalvoDuplicateDialog grid(workspace, &overlay);
        CZM_TalvoRotatedDuplicateDialog rotated(workspace, &overlay);
        const auto script = [closeBox](std::uint32_t countField) {
            return [closeBox, countField](CZM_DialogDriver& d) {
                d.Type(countField, "5");
                d.Type(FourCharCode("eHsp"), "0.5");
                closeBox ? d.CloseBox() : d.Click(kCancel);
            };
        };
        Run(grid, script(FourCharCode("eCol")));
        Run(rotated, script(FourCharCode("eDup")));
        EXPECT_TRUE(overlay.lists.empty());
        ASSERT_EQ(Root().GetChildCount(), 1);
        EXPECT_EQ(Root().GetChild(0), box);
        EXPECT_EQ(StepsAdded(), 0);
    }
}

}  // namespace

namespace {

// The direction list: four copies a quarter turn apart about the point an inch below the box's
// centre (1.5, 1.25); the second copy turns clockwise on the page (to the right of the centre) for
// the first item and the other way for the second.
TEST_F(DuplicateDialogTest, TheDirectionListTurnsTheCopiesEitherWay)
{
    struct Case {
        int direction;
        double secondCopyX;  // inches: the second copy's centre
    };
    for (const Case& c : {Case {0, 2.5}, Case {1, 0.5}}) {
        SCOPED_TRACE(c.direction);
        CZM_TalvoRotatedDuplicateDialog dialog(workspace, &overlay);
        Run(dialog, [&c](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Type(FourCharCode("eDup"), "4"));
            EXPECT_TRUE(d.Type(FourCharCode("eVsp"), "1"));
            EXPECT_TRUE(d.Choose(FourCharCode("mDir"), c.direction));
            EXPECT_TRUE(d.Click(kOk));
        });
        ASSERT_EQ(Root().GetChildCount(), 4);
        EXPECT_NEAR(Root().GetChild(0)->GetCenter().x, 1.5, 1e-6);
        EXPECT_NEAR(Root().GetChild(1)->GetCenter().x, c.secondCopyX, 1e-6);
        EXPECT_NEAR(Root().GetChild(1)->GetCenter().y, 2.25, 1e-6);
        EXPECT_EQ(StepsAdded(), 1);
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        placed = workspace.undoStepsAdded;
    }
}

}  // namespace

namespace {

using marlo::test::Snapshot;

/// A group of `count` boxes in a row, each `width` by `height` inches and `step` apart, the first
/// at (0, `top`).
std::unique_ptr<CZM_TalvoObject> RowOfBoxes(int count, double top, double step, double width, double height)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < count; ++i)
        group->AddChild(Box(step * i, top, width, height));
    return group;
}

/// A square on its own; a moved group of six squares; a turned group of three squares holding a
/// moved group of two. Added outside any step.
void SquaresInGroups(CZM_TalvoPage& page)
{
    constexpr auto kMove = CZM_TransformFlags::Store;
    std::unique_ptr<CZM_TalvoObject> square = Box(2.0, 0.1, 0.4, 0.4);
    std::unique_ptr<CZM_TalvoObject> moved = RowOfBoxes(6, 0.0, 0.1, 0.08, 0.3);
    moved->Translate(0.5, 0.25, kMove);
    std::unique_ptr<CZM_TalvoObject> inner = RowOfBoxes(2, 0.1, 0.3, 0.2, 0.4);
    inner->Translate(0.4, 0.2, kMove);
    std::unique_ptr<CZM_TalvoObject> turned = RowOfBoxes(3, 1.0, 0.2, 0.15, 0.2);
    turned->AddChild(std::move(inner));
    turned->RotateAboutCenter(30.0, 30.0, kMove);
    for (auto* object : {&square, &moved, &turned})
        ASSERT_TRUE(page.AddLayer(std::move(*object), CZM_LayerFlags::None, nullptr));
    page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
}

/// Each top-level object of the page by its id: its description and where it reaches.
using Tops = std::map<int, std::pair<std::string, std::optional<CZM_Bounds>>>;
Tops TopsOf(const CZM_TalvoPage& page)
{
    Tops tops;
    for (const auto& top : page.GetRoot().Children()) {
        std::string text;
        marlo::test::DescribeObject(*top, 0, text, page);
        tops.emplace(top->GetId(), std::pair {text, PaintReach(*top)});
    }
    return tops;
}

/// Whether the area holds where each top-level object that one side has and the other has not, or
/// has otherwise, reaches on that side.
bool HoldsWhatChanged(const CZM_Bounds& area, const Tops& before, const Tops& after)
{
    const auto holds = [&area](const std::optional<CZM_Bounds>& reach) {
        constexpr double kSlack = 1e-6;
        return reach && reach->left >= area.left - kSlack && reach->top >= area.top - kSlack
            && reach->right <= area.right + kSlack && reach->bottom <= area.bottom + kSlack;
    };
    const auto sideHolds = [&holds](const Tops& side, const Tops& other) {
        return std::all_of(side.begin(), side.end(), [&](const auto& top) {
            const auto there = other.find(top.first);
            return (there != other.end() && there->second.first == top.second.first)
                || holds(top.second.second);
        });
    };
    return sideHolds(before, after) && sideHolds(after, before);
}

CZM_TalvoObject* At(CZM_TalvoPage& page, const std::vector<int>& path)
{
    CZM_TalvoObject* object = &page.GetRoot();
    for (const int index : path)
        object = object != nullptr ? object->GetChild(index) : nullptr;
    return object;
}

// A duplicate of members chosen inside groups records the copies it puts on the page and the
// members it takes out of their groups, not the groups whole. Its undo, redo and second undo each
// give the tree, the pixels and the saved bytes of their end: each right after the one before
// without the step's file, from the file where the step let go of what it kept, and from the file
// where an object changed since the apply before (a copy the undo takes out, or a member the redo
// takes out, recoloured outside any step).
TEST(DuplicateOfGroupMembers, UndoRedoAndUndoGiveBothEndsKeptAndFromTheFile)
{
    const struct {
        const char* name;
        std::vector<std::vector<int>> chosen;
        const char* columns;
    } cases[] = {
        {"every member of one group", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, "1"},
        {"some members of the moved group, twice", {{1, 4}, {1, 1}, {1, 3}}, "2"},
        {"members of two groups and of the inner one", {{2, 1}, {1, 0}, {2, 3, 1}, {1, 5}, {2, 3, 0}}, "1"},
        {"the page's square and a member", {{0}, {2, 2}}, "1"},
    };
    enum class Apply { Undo, Redo, SecondUndo, None };
    const struct {
        const char* name;
        bool forget;  // the step lets go of what it kept before each apply
        Apply changedBefore;
        std::array<bool, 3> readsFile;
    } ways[] = {
        {"kept", false, Apply::None, {false, false, false}},
        {"from the file", true, Apply::None, {true, true, true}},
        // What an apply from the file after a change took out is not vouched for as the file
        // holds it: the apply after it reads the file too.
        {"a copy changed before the undo", false, Apply::Undo, {true, true, true}},
        {"a member changed before the redo", false, Apply::Redo, {false, true, true}},
        {"a copy changed before the second undo", false, Apply::SecondUndo, {false, false, true}},
    };
    for (const auto& c : cases) {
        for (const auto& way : ways) {
            const std::string name = std::string(c.name) + ", " + way.name;
            CZM_FakeWorkspace workspace;
            CZM_TalvoPage& page = *workspace.GetCurrentPage();
            SquaresInGroups(page);
            for (const std::vector<int>& path : c.chosen)
                page.GetSelection().Add(At(page, path), false, true);
            const int member = At(page, c.chosen.front())->GetId();
            const Snapshot before = Snapshot::Of(*workspace.GetDocument());
            const std::string savedBefore = marlo::test::SavedDocument(*workspace.GetDocument());
            CountingOverlay overlay;
            {
                CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
                CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
                    d.Type(FourCharCode("eCol"), c.columns);
                    d.Type(FourCharCode("eRow"), "1");
                    d.Click(kOk);
                });
                (void)dialog.Run();
            }
            ASSERT_EQ(workspace.undoStepsAdded, 1) << name;
            const Snapshot after = Snapshot::Of(*workspace.GetDocument());
            const std::string savedAfter = marlo::test::SavedDocument(*workspace.GetDocument());
            ASSERT_NE(after.tree, before.tree) << name;
            CZM_UndoManager_Talvo& manager = *workspace.GetUndoManager();
            auto& step = dynamic_cast<CZM_UndoAction_Talvo&>(*manager.GetUndoAction());
            const CZM_FilePath itemFile = step.GetItemFilePath();
            const std::string file = marlo::test::TakeFile(itemFile);

            const struct {
                const char* name;
                Apply apply;
                const Snapshot& shown;
                const std::string& saved;
            } applies[] = {
                {"undo", Apply::Undo, before, savedBefore},
                {"redo", Apply::Redo, after, savedAfter},
                {"second undo", Apply::SecondUndo, before, savedBefore},
            };
            for (std::size_t i = 0; i < std::size(applies); ++i) {
                const std::string where = name + ", " + applies[i].name;
                const bool undo = applies[i].apply != Apply::Redo;
                if (way.forget)
                    step.ForgetKept();
                if (way.changedBefore == applies[i].apply) {
                    // The page's newest copy before an undo; before the redo, the first member
                    // chosen, back in its place.
                    CZM_TalvoObject* changed
                        = undo ? page.GetRoot().Children().back().get() : At(page, c.chosen.front());
                    ASSERT_TRUE(changed != nullptr && (undo || changed->GetId() == member)) << where;
                    changed->SetFillColor(0xFF00FF00);
                }
                const Tops topsBefore = TopsOf(page);
                const auto run = [&] { return undo ? manager.Undo() : manager.Redo(); };
                EXPECT_EQ(run(), !way.readsFile[i]) << where;
                if (way.readsFile[i]) {
                    ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), file)) << where;
                    ASSERT_TRUE(run()) << where;
                    std::filesystem::remove(itemFile.GetFsPath());
                }
                // The canvas draws again only where the apply says drawing changed.
                const std::optional<std::pair<int, CZM_Bounds>>& area = step.GetChangedArea();
                ASSERT_TRUE(area.has_value()) << where;
                EXPECT_TRUE(HoldsWhatChanged(area->second, topsBefore, TopsOf(page))) << where << ": area";
                const Snapshot now = Snapshot::Of(*workspace.GetDocument());
                EXPECT_EQ(now.tree, applies[i].shown.tree) << where;
                EXPECT_TRUE(now.pixels == applies[i].shown.pixels) << where << ": pixels";
                EXPECT_TRUE(marlo::test::SavedDocument(*workspace.GetDocument()) == applies[i].saved)
                    << where << ": saved";
            }
        }
    }
}

}  // namespace

namespace {

/// Every point of the object's outline as the page shows it, internal units.
std::vector<CZM_PointD> ShownPoints(const CZM_TalvoObject& object)
{
    std::vector<CZM_PointD> points;
    for (const CZM_TalvoPath* path : object.GetShapeOutline().Paths())
        for (const auto& node : path->Nodes())
            points.push_back(node->Point());
    return points;
}

void ExpectPointsNear(const std::vector<CZM_PointD>& actual, const std::vector<CZM_PointD>& expected,
                      CZM_PointD shift, const std::string& where)
{
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const bool near = std::fabs(actual[i].x - expected[i].x - shift.x) < 1e-6
            && std::fabs(actual[i].y - expected[i].y - shift.y) < 1e-6;
        if (!near) {
            ADD_FAILURE() << where << ": point " << i << " at " << actual[i].x << ", " << actual[i].y
                          << ", not " << expected[i].x + shift.x << ", " << expected[i].y + shift.y;
            return;
        }
    }
}

// Members chosen inside a group that its own matrix places (moved, turned, scaled, or inside
// another placed group) are copied onto the page's top level where the page showed them: the first
// copies stand on their sources and draw the page as it was, a grid's next column one box and gap to the
// right, a turned copy at angle zero on its source. Undo and redo give back the tree and the saved bytes of
// either end.
TEST(DuplicateOfPlacedGroupMembers, CopiesStandWhereTheMembersWereShown)
{
    constexpr auto kStore = CZM_TransformFlags::Store;
    const struct {
        const char* name;
        std::function<void(CZM_TalvoObject&)> place;  // the group holding the members
        bool nested;  // the group sits in a second group, which is moved and turned
    } placements[] = {
        {"moved", [](CZM_TalvoObject& g) { g.Translate(1.5, 0.75, kStore); }, false},
        {"turned", [](CZM_TalvoObject& g) { g.RotateAboutCenter(30.0, 30.0, kStore); }, false},
        {"scaled", [](CZM_TalvoObject& g) { g.Scale(1.5, 0.5, kStore); }, false},
        {"turned in a moved and turned group",
         [](CZM_TalvoObject& g) { g.RotateAboutCenter(-20.0, -20.0, kStore); }, true},
    };
    enum class Kind { Grid, TwoColumns, Rotated };
    const std::pair<Kind, const char*> kinds[]
        = {{Kind::Grid, "one copy"}, {Kind::TwoColumns, "two columns"}, {Kind::Rotated, "four turned"}};
    for (const auto& placement : placements) {
        for (const auto& [kind, kindName] : kinds) {
            const std::string name = std::string(placement.name) + ", " + kindName;
            CZM_FakeWorkspace workspace;
            CZM_TalvoPage& page = *workspace.GetCurrentPage();
            // Three members are copied; the fourth keeps the group on the page.
            std::unique_ptr<CZM_TalvoObject> group = RowOfBoxes(4, 0.5, 0.6, 0.4, 0.3);
            group->GetChild(1)->RotateAboutCenter(15.0, 15.0, kStore);
            placement.place(*group);
            if (placement.nested) {
                auto outer = std::make_unique<CZM_TalvoObjectGroup>();
                outer->AddChild(Box(3.0, 3.0, 0.5, 0.5));
                outer->AddChild(std::move(group));
                outer->Translate(0.8, 1.2, kStore);
                outer->RotateAboutCenter(10.0, 10.0, kStore);
                group = std::move(outer);
            }
            ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
            page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
            CZM_TalvoObject* holder
                = At(page, placement.nested ? std::vector<int> {0, 1} : std::vector<int> {0});
            ASSERT_NE(holder, nullptr);
            std::vector<std::vector<CZM_PointD>> shown;
            CZM_EdgeRect bounds;
            for (int i = 0; i < 3; ++i) {
                CZM_TalvoObject* member = holder->GetChild(i);
                member->SetName(std::string(1, char('A' + i)));
                page.GetSelection().Add(member, false, true);
                shown.push_back(ShownPoints(*member));
            }
            ASSERT_TRUE(GetObjectListBounds(page.GetSelection().Objects(), bounds));
            const Snapshot before = Snapshot::Of(*workspace.GetDocument());
            const std::string savedBefore = marlo::test::SavedDocument(*workspace.GetDocument());
            CountingOverlay overlay;
            if (kind == Kind::Rotated) {
                CZM_TalvoRotatedDuplicateDialog dialog(workspace, &overlay);
                CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
                    d.Type(FourCharCode("eDup"), "4");
                    d.Click(kOk);
                });
                (void)dialog.Run();
            } else {
                CZM_TalvoDuplicateDialog dialog(workspace, &overlay);
                CZM_DialogDriver::WhenModalOpens([kind](CZM_DialogDriver& d) {
                    d.Type(FourCharCode("eCol"), kind == Kind::TwoColumns ? "2" : "1");
                    d.Type(FourCharCode("eRow"), "1");
                    d.Type(FourCharCode("eHsp"), "0.25");
                    d.Click(kOk);
                });
                (void)dialog.Run();
            }
            ASSERT_EQ(workspace.undoStepsAdded, 1) << name;
            const CZM_TalvoObject& root = page.GetRoot();
            const int copies = kind == Kind::Grid ? 3 : kind == Kind::TwoColumns ? 6 : 12;
            ASSERT_EQ(root.GetChildCount(), 1 + copies) << name;
            const double step = (bounds.right - bounds.left + 0.25) * CZM_TalvoObject::kUnitsPerInch;
            for (int i = 0; i < 3; ++i) {
                const CZM_TalvoObject& first = *root.GetChild(1 + i);
                ASSERT_EQ(std::string_view(first.GetName()), std::string(1, char('A' + i)) + " <dup>")
                    << name;
                ExpectPointsNear(ShownPoints(first), shown[i], {0, 0},
                                 name + ", first copy " + std::to_string(i));
                if (kind == Kind::TwoColumns)
                    ExpectPointsNear(ShownPoints(*root.GetChild(4 + i)), shown[i], {step, 0},
                                     name + ", second column");
            }
            const Snapshot after = Snapshot::Of(*workspace.GetDocument());
            // Nothing overlaps the copies: one copy of each draws the page as it was drawn.
            if (kind == Kind::Grid) {
                EXPECT_TRUE(after.pixels == before.pixels) << name << ": pixels";
            }
            const std::string savedAfter = marlo::test::SavedDocument(*workspace.GetDocument());
            CZM_UndoManager_Talvo& manager = *workspace.GetUndoManager();
            ASSERT_TRUE(manager.Undo()) << name;
            EXPECT_EQ(Snapshot::Of(*workspace.GetDocument()).tree, before.tree) << name << ", undo";
            EXPECT_TRUE(marlo::test::SavedDocument(*workspace.GetDocument()) == savedBefore)
                << name << ", undo";
            ASSERT_TRUE(manager.Redo()) << name;
            EXPECT_EQ(Snapshot::Of(*workspace.GetDocument()).tree, after.tree) << name << ", redo";
            EXPECT_TRUE(marlo::test::SavedDocument(*workspace.GetDocument()) == savedAfter)
                << name << ", redo";
        }
    }
}

}  // namespace
