// The commands that regroup, restack, combine, copy, split, reshape or cut a few objects keep
// their undo step as those objects, not as the page: undo gives back the page's saved form exactly
// (ids, order in every parent, folders, groups), redo the form the command left, and the step
// names the objects it changed so that the recovery files write only those again. Hiding, showing, locking
// and unlocking keep theirs as the flags of the objects whose flag changed. The node tool's Delete,
// cropping the page and placing a scanned mat keep theirs as their objects too, the last with the
// page's registration marks, and give back the saved project to the bit.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/preferences/preferences.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "objects/editing/node_selection.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_files.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using marlo::test::EditingWindow;
using marlo::test::Named;
using marlo::test::RectInches;

/// A strip whose top edge wavers by a hair over forty nodes: simplifying it takes most of them.
std::unique_ptr<CZM_TalvoObject> ManyNodes()
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(1 * k, 5 * k, CZM_PathEnd::AsIs);
    for (int i = 1; i <= 40; ++i)
        paths.LineTo((1 + i * 0.125) * k, (5 + (i % 2) * 0.002) * k);
    paths.LineTo(6 * k, 5.5 * k);
    paths.LineTo(1 * k, 5.5 * k);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// Back to front: squares A and B that overlap, a group G of C and D, a folder L of E and F, a
/// shape H of two squares and a strip W of many nodes in front.
struct MixedPage : EditingWindow {
    MixedPage()
    {
        CZM_TalvoPage& page = Page();
        EXPECT_TRUE(page.AddLayer(Named(RectInches(1, 1, 2, 2), "A"), CZM_LayerFlags::None, nullptr));
        EXPECT_TRUE(page.AddLayer(Named(RectInches(1.5, 1.5, 2.5, 2.5), "B"), CZM_LayerFlags::None, nullptr));
        auto group = Named(std::make_unique<CZM_TalvoObjectGroup>(), "G");
        group->AddChild(Named(RectInches(3, 1, 4, 2), "C"));
        group->AddChild(Named(RectInches(3.5, 1.5, 4.5, 2.5), "D"));
        EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        auto folder = Named(std::make_unique<CZM_TalvoObjectGroupFolder>(), "L");
        folder->AddChild(Named(RectInches(1, 3, 2, 4), "E"));
        folder->AddChild(Named(RectInches(3, 3, 4, 4), "F"));
        EXPECT_TRUE(page.AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr));
        auto pair = Named(RectInches(5, 1, 6, 2), "H");
        auto second = RectInches(5, 3, 6, 4);
        (void)pair->GetPathList().AppendCopies(&second->GetPathList(), CZM_PathCopy::Plain);
        EXPECT_TRUE(page.AddLayer(std::move(pair), CZM_LayerFlags::None, nullptr));
        EXPECT_TRUE(page.AddLayer(Named(ManyNodes(), "W"), CZM_LayerFlags::None, nullptr));
        page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        window.SelectToolById(CZM_ToolKind::Arrow);
    }
    /// The page as the undo and recovery files hold it, with the point text's seeds fixed so
    /// that the same page always writes the same text.
    std::string PageForm()
    {
        CZM_TalvoDrelmV4 codec(-1);
        undo_files::PrepareCodec(codec, Document());
        codec.SeedDraws(1);
        return undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WritePage(Page(), writer); });
    }
    std::vector<int> SelectedIds()
    {
        std::vector<int> ids;
        for (const CZM_TalvoObject* object : Page().GetSelection().Objects())
            ids.push_back(object->GetId());
        return ids;
    }
    /// Selects the nodes at `indices` of the object's first path, with the object.
    void SelectNodes(const char* name, const std::vector<int>& indices)
    {
        CZM_TalvoObject& object = Find(name);
        Select({name});
        CZM_TalvoPath* path = object.GetPathList().GetPath(0);
        ASSERT_NE(path, nullptr) << name;
        for (int index : indices)
            Page().GetSelection().GetNodeSelection().ToggleNode(&object, path->GetNode(index), path,
                                                                CZM_NodeToggle::Add);
    }
    const CZM_UndoAction_Talvo* LastStep()
    {
        return dynamic_cast<const CZM_UndoAction_Talvo*>(window.GetUndoManager()->GetUndoAction());
    }
    /// A click on the object's row of the layers list, `x` pixels from the row's left edge: the
    /// eye is at 4 to 20, the lock at 21 to 36.
    void ClickRow(const char* name, int x)
    {
        CZM_TalvoControlLayers* list = window.GetLayersControl()->GetLayersList();
        ASSERT_NE(list, nullptr);
        list->Refresh(false);
        const CZM_TalvoObject* object = &Find(name);
        for (int row = 0; row < list->GetRowCount(); ++row) {
            if (list->GetRowAt(row) == object) {
                QTest::mouseClick(list->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(x, CZM_TalvoControlLayersUI::kRowHeight * row + 10));
                return;
            }
        }
        ADD_FAILURE() << "no row for " << name;
    }
};

TEST(ObjectStepsTest, UndoAndRedoGiveBackThePageExactlyAndNameOnlyTheObjectsChanged)
{
    // Before the command: what else the case needs than its selection.
    const auto none = [](MixedPage&) {};
    const auto copied = [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::Copy)); };
    const auto nodes = [](const char* name, std::vector<int> indices) {
        return [name, indices](MixedPage& w) { w.SelectNodes(name, indices); };
    };
    const struct Case {
        const char* name;
        std::uint32_t command;
        std::initializer_list<const char*> selected;
        std::function<void(MixedPage&)> prepare = {};
        std::function<void(MixedPage&)> act = {};  // instead of the command, when it is 0
    } cases[] = {
        {"group of a square and one in a folder", cmd::Group, {"A", "E"}},
        {"ungroup", cmd::Ungroup, {"G"}},
        {"send to back", cmd::SendToBack, {"B"}},
        {"bring to front out of a folder's order", cmd::BringToFront, {"E"}},
        {"bring forward", cmd::BringForward, {"A"}},
        {"send backward inside a group", cmd::SendBackward, {"D"}},
        {"weld", cmd::Union, {"A", "B"}},
        {"duplicate", cmd::Duplicate, {"B"}},
        {"break apart", cmd::BreakApart, {"H"}},
        {"reverse the path", cmd::ReversePath, {"H"}},
        {"convert to path", cmd::ConvertToPath, {"H", "G"}},
        {"split a path at two nodes", cmd::SplitPath, {"A"}, nodes("A", {0, 2})},
        {"split a path in a folder", cmd::SplitPath, {"E"}, nodes("E", {1, 3})},
        {"nodes to smooth", cmd::NodesToSmooth, {"H"}, nodes("H", {1})},
        {"nodes to symmetric inside a group", cmd::NodesToSymmetric, {"D"}, nodes("D", {0, 2})},
        {"fill the cutting area with copies", cmd::PasteFill, {"B"}, copied},
        {"simplify", cmd::Simplify, {"W"}},
        {"offset", cmd::Offset, {"A", "F"}},
        {"shadow layer behind a square in a folder", cmd::ShadowLayer, {"E"}},
        {"a wave over a square in a folder", cmd::Wave, {"E"}},
        {"a bulge of a group and a square", cmd::Bulge, {"G", "B"}},
        {"the knife across a square",
         0,
         {},
         none,
         [](MixedPage& w) {
             w.window.SelectToolById(CZM_ToolKind::Cut);
             w.Drag(0.5, 1.25, 2.2, 1.25);
         }},
        {"the eraser across two squares",
         0,
         {},
         none,
         [](MixedPage& w) {
             w.window.SelectToolById(CZM_ToolKind::Erase);
             w.Drag(0.5, 1.75, 2.75, 1.75);
         }},
        {"dragging a corner of a square in a group",
         0,
         {"D"},
         none,
         [](MixedPage& w) {
             w.window.SelectToolById(CZM_ToolKind::ArrowNode);
             w.Drag(4.5, 2.5, 4.75, 2.75);
         }},
        {"cropping the selection",
         0,
         {"B", "H"},
         none,
         [](MixedPage& w) {
             ThePreferences().cropSelection = true;
             w.window.SelectToolById(CZM_ToolKind::Crop);
             w.Drag(1.75, 1.75, 5.5, 3.5);
             w.Key(Qt::Key_Return);
             ThePreferences().cropSelection = false;
         }},
    };
    // These ask for their settings in a window first, whose OK takes what it shows.
    const std::set<std::uint32_t> asksFirst {cmd::Duplicate,   cmd::Simplify, cmd::Offset,
                                             cmd::ShadowLayer, cmd::Wave,     cmd::Bulge};
    for (const Case& c : cases) {
        MixedPage w;
        w.Select(c.selected);
        (c.prepare ? c.prepare : none)(w);
        const std::string before = w.PageForm();
        const std::vector<int> selectedBefore = w.SelectedIds();
        const int position = w.UndoPosition();
        if (asksFirst.contains(c.command)) {
            CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { (void)d.Click(FourCharCode("ok  ")); },
                                             2000);
        }
        if (c.command != 0) {
            ASSERT_TRUE(w.Choose(c.command)) << c.name;
        } else {
            c.act(w);
        }
        ASSERT_EQ(w.UndoPosition(), position + 1) << c.name;
        const std::string after = w.PageForm();
        const std::vector<int> selectedAfter = w.SelectedIds();
        EXPECT_NE(after, before) << c.name;
        const CZM_UndoAction_Talvo* step = w.LastStep();
        ASSERT_NE(step, nullptr) << c.name;
        EXPECT_EQ(step->GetMode(), CZM_UndoMode::Items) << c.name;
        EXPECT_FALSE(step->ChangesUnknownObjects()) << c.name;
        EXPECT_FALSE(step->GetChangedTopIds().empty()) << c.name;

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(w.Choose(cmd::Undo)) << c.name;
            EXPECT_EQ(w.PageForm(), before) << c.name << " undone, round " << round;
            EXPECT_EQ(w.SelectedIds(), selectedBefore) << c.name;
            ASSERT_TRUE(w.Choose(cmd::Redo)) << c.name;
            EXPECT_EQ(w.PageForm(), after) << c.name << " redone, round " << round;
            EXPECT_EQ(w.SelectedIds(), selectedAfter) << c.name;
        }
    }
}

TEST(ObjectStepsTest, AWeldAcrossAFolderTakesTheStyleOfTheSquareBehindWhateverOrderItWasLeftIn)
{
    // B stands behind the folder L that holds E; the order indices they were left with say the
    // opposite, and the weld must not trust them.
    for (const bool backFirst : {true, false}) {
        MixedPage w;
        constexpr std::uint32_t kBack = 0xff2040c0;
        w.Find("B").SetFillColor(kBack);
        w.Find("E").SetFillColor(0xff30a050);
        w.Find("B").SetOrderIndex(50);
        w.Find("E").SetOrderIndex(10);
        if (backFirst)
            w.Select({"B", "E"});
        else
            w.Select({"E", "B"});
        ASSERT_TRUE(w.Choose(cmd::Union));
        const CZM_ObjectList result = w.Page().GetSelection().Objects();
        ASSERT_EQ(result.size(), 1U);
        std::uint32_t fill = 0;
        ASSERT_EQ(result.front()->GetFillColor(fill), CZM_QueryAnswer::Same);
        EXPECT_EQ(fill, kBack) << "B selected first: " << backFirst;
    }
}

TEST(ObjectStepsTest, HideShowLockAndUnlockKeepOnlyTheFlagsThatChangedAndUndoExactly)
{
    // The objects set beforehand keep their own flag through a change of their folder, group or
    // page, and undo must not hand them the container's.
    const struct Case {
        const char* name;
        std::function<void(MixedPage&)> before;
        std::function<void(MixedPage&)> act;
        std::initializer_list<const char*> tops;  // the objects the step names; none: the page
    } cases[] = {
        {"hide a square by its key",
         [](MixedPage& w) { w.Select({"A"}); },
         [](MixedPage& w) { w.Keys(QKeySequence("Ctrl+3")); },
         {"A"}},
        {"lock a folder holding a locked square",
         [](MixedPage& w) {
             w.Find("F").SetLocked(true);
             w.Select({"L"});
         },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::LockSelected)); },
         {"L"}},
        {"hide a group with a hidden member",
         [](MixedPage& w) {
             w.Find("D").SetVisible(false);
             w.Select({"G", "B"});
         },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::HideSelected)); },
         {"G", "B"}},
        {"hide all with one hidden",
         [](MixedPage& w) { w.Find("B").SetVisible(false); },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::HideAll)); },
         {}},
        {"show all",
         [](MixedPage& w) {
             w.Find("B").SetVisible(false);
             w.Find("E").SetVisible(false);
         },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::ShowAll)); },
         {}},
        {"lock all",
         [](MixedPage& w) { w.Find("A").SetLocked(true); },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::LockAll)); },
         {}},
        {"unlock all",
         [](MixedPage& w) {
             w.Find("A").SetLocked(true);
             w.Find("F").SetLocked(true);
         },
         [](MixedPage& w) { ASSERT_TRUE(w.Choose(cmd::UnlockAll)); },
         {}},
        {"the eye of a folder's row",
         [](MixedPage& w) { w.Find("F").SetVisible(false); },
         [](MixedPage& w) { w.ClickRow("L", 12); },
         {"L"}},
        {"the lock of a square's row", [](MixedPage&) {}, [](MixedPage& w) { w.ClickRow("H", 28); }, {"H"}},
        {"toggling every lock in the layers panel",
         [](MixedPage& w) { w.Find("C").SetLocked(true); },
         [](MixedPage& w) { w.window.GetLayersControl()->ToggleAllLocked(); },
         {}},
    };
    for (const Case& c : cases) {
        MixedPage w;
        c.before(w);
        const std::string before = w.PageForm();
        const int position = w.UndoPosition();
        c.act(w);
        ASSERT_EQ(w.UndoPosition(), position + 1) << c.name;
        const std::string after = w.PageForm();
        EXPECT_NE(after, before) << c.name;
        const CZM_UndoAction_Talvo* step = w.LastStep();
        ASSERT_NE(step, nullptr) << c.name;
        EXPECT_EQ(step->GetMode(), CZM_UndoMode::Items) << c.name;
        if (c.tops.size() != 0) {
            std::vector<int> expected;
            for (const char* top : c.tops)
                expected.push_back(w.Find(top).GetId());
            std::vector<int> named = step->GetChangedTopIds();
            std::sort(expected.begin(), expected.end());
            std::sort(named.begin(), named.end());
            EXPECT_FALSE(step->ChangesUnknownObjects()) << c.name;
            EXPECT_EQ(named, expected) << c.name;
        }
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(w.Choose(cmd::Undo)) << c.name;
            EXPECT_EQ(w.PageForm(), before) << c.name << " undone, round " << round;
            ASSERT_TRUE(w.Choose(cmd::Redo)) << c.name;
            EXPECT_EQ(w.PageForm(), after) << c.name << " redone, round " << round;
        }
    }
}

TEST(ObjectStepsTest, NodeDeleteCropAndScanPlacementKeepTheirObjectsAndGiveBackTheSavedProject)
{
    // The node tool chosen over the nodes of the object at `indices`, and its Delete key.
    const auto nodes = [](const char* name, std::vector<int> indices) {
        return [name, indices](MixedPage& w) {
            w.window.SelectToolById(CZM_ToolKind::ArrowNode);
            w.SelectNodes(name, indices);
        };
    };
    const auto pressDelete = [](MixedPage& w) { w.Keys(QKeySequence(QKeySequence::Delete)); };
    const struct Case {
        const char* name;
        std::function<void(MixedPage&)> prepare;
        std::function<void(MixedPage&)> act;
        std::vector<const char*> tops;  // the objects the step names, as they were
        bool namesWhatItAdds = false;  // and the one object it puts on the page
    } cases[] = {
        {"the node tool's Delete of two corners", nodes("B", {0, 2}), pressDelete, {"B"}},
        {"the node tool's Delete emptying a square in a group", nodes("D", {0, 1, 2}), pressDelete, {"G"}},
        {"the node tool's Delete emptying a square in a folder", nodes("E", {1, 2, 3}), pressDelete, {"L"}},
        {"cropping the page",
         [](MixedPage& w) { w.window.SelectToolById(CZM_ToolKind::Crop); },
         [](MixedPage& w) {
             w.Drag(1.25, 1.25, 5.5, 3.5);
             w.Key(Qt::Key_Return);
         },
         {"A", "B", "G", "L", "H", "W"}},
        {"placing a scanned mat with its corners",
         [](MixedPage& w) { w.Select({"A"}); },
         [](MixedPage& w) {
             CZM_Image photo;
             ASSERT_TRUE(photo.Create(300, 300, 24));
             photo.Fill(0xFFC0D0E0);
             const std::filesystem::path path = w.temp / "mat.png";
             ASSERT_TRUE(photo.SavePng(path));
             CZM_DialogDriver::WhenModalOpens([path](CZM_DialogDriver& d) {
                 auto* wizard = dynamic_cast<CZM_TalvoScanCutDialog*>(CZM_Dialog::FromRootWidget(d.Window()));
                 ASSERT_NE(wizard, nullptr);
                 EXPECT_TRUE(wizard->ChooseSourcePicture(path));
                 (void)d.Click(FourCharCode("cMrk"));  // no marks to pick: the mat's corners
                 (void)d.Click(FourCharCode("ok  "));
             });
             ASSERT_TRUE(w.Choose(cmd::ScanToCut));
             EXPECT_EQ(w.Page().GetRegMarkMode(), CZM_RegMarkMode::Corners);
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        MixedPage w;
        // Marks of another kind than the scan sets: undo must give back their mode and place.
        w.Page().SetRegMarkMode(CZM_RegMarkMode::Margins);
        w.Page().SetRegMarkRect(0.5, 0.25, 0.75, 1.0);
        c.prepare(w);
        const std::string before = w.SavedForm();
        const std::vector<int> selectedBefore = w.SelectedIds();
        const int position = w.UndoPosition();
        // The step holds all it changes: undone, the page is as unchanged as before it.
        const bool unsavedBefore = w.window.Session().HasUnsavedChanges();
        std::vector<int> expected;
        for (const char* top : c.tops)
            expected.push_back(w.Find(top).GetId());
        c.act(w);
        ASSERT_EQ(w.UndoPosition(), position + 1) << c.name;
        const CZM_UndoAction_Talvo* step = w.LastStep();
        ASSERT_NE(step, nullptr) << c.name;
        EXPECT_EQ(step->GetMode(), CZM_UndoMode::Items) << c.name;
        EXPECT_FALSE(step->ChangesUnknownObjects()) << c.name;
        if (c.namesWhatItAdds) {
            // Above the page's objects, which stay.
            const CZM_TalvoObject& root = w.Page().GetRoot();
            expected.push_back(root.GetChild(root.GetChildCount() - 1)->GetId());
        }
        std::vector<int> named = step->GetChangedTopIds();
        std::sort(expected.begin(), expected.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named, expected) << c.name;
        const std::string after = w.SavedForm();
        const std::vector<int> selectedAfter = w.SelectedIds();
        EXPECT_NE(after, before) << c.name;
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(w.Choose(cmd::Undo)) << c.name;
            EXPECT_SAME_FORM(before, w.SavedForm(), std::string(c.name) + " undone");
            EXPECT_EQ(w.SelectedIds(), selectedBefore) << c.name;
            EXPECT_EQ(w.window.Session().HasUnsavedChanges(), unsavedBefore) << c.name;
            ASSERT_TRUE(w.Choose(cmd::Redo)) << c.name;
            EXPECT_SAME_FORM(after, w.SavedForm(), std::string(c.name) + " redone");
            EXPECT_EQ(w.SelectedIds(), selectedAfter) << c.name;
        }
    }
}

}  // namespace
