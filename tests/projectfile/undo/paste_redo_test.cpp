// A paste undone and redone gives the page the paste gave it, saved to the same bytes, and its
// undo after the redo the page from before the paste; neither reads the step's file where what
// the step kept in memory serves. A deletion alike the other way round: its undo gives back the
// page and the selection from before it, its redo the page it left; an edit of objects in place
// both ways round.
#include "document/object_clipboard.h"
#include "document/text/text_object_hooks.h"
#include "foundation/images/image.h"
#include "foundation/xml/xml_writer_string.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/text/font_manager.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "text_undo_fixture.h"
#include "undo_fixtures.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::ReadFileBytes;
using marlo::test::RunStep;
using marlo::test::SavedDocument;
using marlo::test::Snapshot;
using marlo::test::StepEnds;
using marlo::test::TakeFile;
using marlo::test::UndoFixture;

namespace {

class PasteRedo : public marlo::test::TextUndoFixture {
protected:
    /// A group of two squares and a group holding a group, beside a square.
    static void ShapesAndGroups(UndoFixture& f)
    {
        (void)f.Add(MakeRectInches(0.1, 0.1, 0.4, 0.4));
        auto pair = std::make_unique<CZM_TalvoObjectGroup>();
        pair->AddChild(MakeRectInches(0.5, 0.1, 0.8, 0.3));
        pair->AddChild(MakeRectInches(0.5, 0.4, 0.9, 0.9));
        (void)f.Add(std::move(pair));
        auto outer = std::make_unique<CZM_TalvoObjectGroup>();
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        inner->AddChild(MakeRectInches(1.0, 1.0, 1.3, 1.2));
        outer->AddChild(std::move(inner));
        outer->AddChild(MakeRectInches(1.4, 1.0, 1.6, 1.5));
        CZM_TalvoObject* placed = f.Add(std::move(outer));
        placed->Translate(0.2, 0.1, CZM_TransformFlags::Store);
    }

    /// ShapesAndGroups with a clipped group, a text and a picture on top.
    void EveryKind(UndoFixture& f)
    {
        ShapesAndGroups(f);
        auto clipped = std::make_unique<CZM_TalvoObjectGroup>();
        clipped->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(2.0, 0.0, 3.0, 1.0));
        clipped->AddChild(MakeRectInches(2.5, 0.5, 3.5, 1.5));
        (void)f.Add(std::move(clipped));
        auto text = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*text, "AB", 0.5);
        (void)f.Add(std::move(text));
        CZM_Image pixels;
        ASSERT_TRUE(pixels.Create(6, 4, 32));
        auto picture = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::Store));
        (void)f.Add(std::move(picture));
    }
};

/// Selects every top-level object of the page and copies them.
[[nodiscard]] bool CopyEverything(UndoFixture& f, CZM_TalvoObjectClipboard& clipboard)
{
    CZM_TalvoSelection& selection = f.page().GetSelection();
    for (const auto& child : f.page().GetRoot().Children())
        selection.Add(child.get(), false, true);
    return clipboard.Copy(&selection);
}

void ExpectShown(UndoFixture& f, const Snapshot& expected, const std::string& where)
{
    const Snapshot now = Snapshot::Of(f.document);
    EXPECT_EQ(now.tree, expected.tree) << where;
    EXPECT_TRUE(now.pixels == expected.pixels) << where << ": pixels";
}

TEST_F(PasteRedo, APasteUndoneAndRedoneIsThePasteAndItsUndoThePageBefore)
{
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        // Whether the redo puts back the objects its undo took out, reading no file: plain shapes
        // and groups of them; a text, a clip or a picture is read back from the step's file.
        bool keptForTheRedo;
    };
    const Case cases[] = {
        {"shapes and groups", ShapesAndGroups, true},
        {"every kind", [this](UndoFixture& f) { EveryKind(f); }, false},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        c.page(f);
        CZM_TalvoObjectClipboard clipboard;
        ASSERT_TRUE(CopyEverything(f, clipboard));
        StepEnds ends;
        ASSERT_TRUE(RunStep(
            f, [&](CZM_UndoAction_Talvo& a) { return clipboard.Paste(&f.page(), true, &a); }, ends))
            << c.name;
        const auto& [before, savedBefore, pasted, savedPasted, itemFile] = ends;

        // The undo takes out the objects the recording, or the redo before it, knew: it reads no
        // file. Without the file the redo goes through only on what the undo kept.
        const std::string file = TakeFile(itemFile);
        for (int round = 0; round < 2; ++round) {
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            ASSERT_TRUE(f.manager.Undo()) << where;
            ExpectShown(f, before, where + ": undo");
            EXPECT_EQ(f.manager.Redo(), c.keptForTheRedo) << where;
            if (!c.keptForTheRedo) {
                ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), file));
                ASSERT_TRUE(f.manager.Redo()) << where;
                std::filesystem::remove(itemFile.GetFsPath());
            }
            ExpectShown(f, pasted, where + ": redo");
            EXPECT_TRUE(SavedDocument(f) == savedPasted) << where << ": saved";
        }
        ASSERT_TRUE(f.manager.Undo()) << c.name;
        ExpectShown(f, before, std::string(c.name) + ": the last undo");
        EXPECT_TRUE(SavedDocument(f) == savedBefore) << c.name << ": the last undo, saved";
    }
}

/// The ids of the objects the page's selection lists, in its order.
std::vector<int> SelectedIds(UndoFixture& f)
{
    std::vector<int> ids;
    for (const CZM_TalvoObject* object : f.page().GetSelection().Objects())
        ids.push_back(object->GetId());
    return ids;
}

/// The object at `path` of the page: a top-level object's index, then its members' down.
CZM_TalvoObject* ObjectAt(UndoFixture& f, const std::vector<int>& path)
{
    CZM_TalvoObject* object = &f.page().GetRoot();
    for (int index : path)
        object = object->GetChild(index);
    return object;
}

TEST_F(PasteRedo, ADeletionUndoneAndRedoneGivesBackThePageAndItsSelection)
{
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        // The objects deleted, by their places: a top-level object, or a member of one.
        std::vector<std::vector<int>> deleted;
        // Whether the undo puts back the objects the deletion took out, reading no file: plain
        // shapes and groups of them; a text, a clip or a picture is read back from its file.
        bool keptForTheUndo;
    };
    const Case cases[] = {
        {"shapes and groups", ShapesAndGroups, {{0}, {1}, {2}}, true},
        {"a member of a moved group", ShapesAndGroups, {{2, 0}}, true},
        {"every kind", [this](UndoFixture& f) { EveryKind(f); }, {{0}, {3}, {4}, {5}}, false},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        c.page(f);
        for (const std::vector<int>& path : c.deleted)
            f.page().GetSelection().Add(ObjectAt(f, path), false, true);
        const std::vector<int> selectedBefore = SelectedIds(f);
        StepEnds ends;
        ASSERT_TRUE(RunStep(
            f, [&](CZM_UndoAction_Talvo& a) { return f.page().DeleteSelected(&a); }, ends))
            << c.name;
        const auto& [before, savedBefore, deleted, savedDeleted, itemFile] = ends;

        // Without the step's file the undo goes through only on what the deletion, or the redo
        // before it, kept; the redo after it takes out the objects it put back by their ids.
        const std::string file = TakeFile(itemFile);
        for (int round = 0; round < 2; ++round) {
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            EXPECT_EQ(f.manager.Undo(), c.keptForTheUndo) << where;
            if (!c.keptForTheUndo) {
                ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), file));
                ASSERT_TRUE(f.manager.Undo()) << where;
            }
            ExpectShown(f, before, where + ": undo");
            EXPECT_TRUE(SavedDocument(f) == savedBefore) << where << ": undo, saved";
            EXPECT_EQ(SelectedIds(f), selectedBefore) << where << ": undo, selected";
            ASSERT_TRUE(f.manager.Redo()) << where;
            std::filesystem::remove(itemFile.GetFsPath());
            ExpectShown(f, deleted, where + ": redo");
            EXPECT_TRUE(SavedDocument(f) == savedDeleted) << where << ": redo, saved";
            EXPECT_TRUE(f.page().GetSelection().IsEmpty()) << where << ": redo, selected";
        }
    }
}

// An edit of objects in place: its undo takes out the edited objects and puts back their forms
// from before, its redo the other way round. Each apply after the first undo, with nothing
// changed between, puts back what the one before took out, reading no file.
TEST_F(PasteRedo, AnEditUndoneAndRedoneGivesBackBothEndsFromWhatEachApplyTookOut)
{
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        // The objects edited, by their places: a top-level object, or a member of one.
        std::vector<std::vector<int>> edited;
        // Plain shapes and groups of them are kept; a text is read back from the step's file.
        bool kept;
    };
    const Case cases[] = {
        {"a square and a group", ShapesAndGroups, {{0}, {1}}, true},
        {"a member of a moved group", ShapesAndGroups, {{2, 0, 0}}, true},
        // Taken out of a folder that holds a move, a square comes out moved: it is read back.
        {"a member of a folder holding a move",
         [](UndoFixture& f) {
             auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
             folder->AddChild(MakeRectInches(0.1, 0.1, 0.4, 0.4));
             folder->StoreMatrix(CZM_Matrix::Translation(CZM_TalvoObject::kUnitsPerInch, 0));
             (void)f.Add(std::move(folder));
             f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
         },
         {{0, 0}},
         false},
        {"a text", [this](UndoFixture& f) { EveryKind(f); }, {{4}}, false},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        c.page(f);
        std::vector<CZM_TalvoObject*> objects;
        for (const std::vector<int>& path : c.edited)
            objects.push_back(ObjectAt(f, path));
        StepEnds ends;
        ASSERT_TRUE(RunStep(
            f,
            [&](CZM_UndoAction_Talvo& a) {
                if (!a.BeginObjectEdit(f.page(), objects))
                    return false;
                for (CZM_TalvoObject* object : objects)
                    object->Translate(0.25, 0.5, CZM_TransformFlags::Store);
                f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
                return a.EndObjectEdit();
            },
            ends))
            << c.name;
        const auto& [before, savedBefore, after, savedAfter, itemFile] = ends;
        ASSERT_TRUE(f.manager.Undo()) << c.name;
        ExpectShown(f, before, std::string(c.name) + ": the first undo");
        // Without the step's file the applies go through only on what the one before kept.
        const std::string file = TakeFile(itemFile);
        for (int round = 0; round < 2; ++round) {
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            for (const bool redo : {true, false}) {
                const auto apply = [&] { return redo ? f.manager.Redo() : f.manager.Undo(); };
                EXPECT_EQ(apply(), c.kept) << where << (redo ? ": redo" : ": undo");
                if (!c.kept) {
                    ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), file));
                    ASSERT_TRUE(apply()) << where;
                    std::filesystem::remove(itemFile.GetFsPath());
                }
                ExpectShown(f, redo ? after : before, where + (redo ? ": redo" : ": undo"));
                EXPECT_TRUE(SavedDocument(f) == (redo ? savedAfter : savedBefore)) << where << ": saved";
            }
        }
    }
}

/// The page file the autosave last wrote of the current page.
std::string CurrentPageFile(UndoFixture& f)
{
    return ReadFileBytes(f.manager.GetAutosave().PageFilePath(f.page().GetId()).GetFsPath());
}

/// The window's idle time until the autosave wants no more of it, and the write that comes due
/// after it on disk.
void RunIdleTime(UndoFixture& f)
{
    const auto slices = [&f] {
        while (f.manager.AutosaveSlice(std::chrono::steady_clock::now())) { }
        (void)f.manager.GetAutosave().FinishWrite(true);
    };
    slices();
    (void)f.manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
    slices();
}

// The elements a paste's file writes of the objects it adds are their recovery forms too: the
// recovery files after the paste, its undo and redo are what a write making every form afresh
// gives, and the slices make none of the forms handed over again (the page is short enough for a
// pass to look at every form before it asks the clock).
TEST_F(PasteRedo, ThePastesFileGivesTheRecoveryFormsAFreshWriteMakes)
{
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> page;
        bool shifted;  // a paste moved a step down and right, or one in place
        // The step also adds a square whose matrix holds a negative zero, as a file may give
        // it: the page's root gives it up to the undo without, so its element no longer holds.
        bool addsANegativeZero;
        // Whether every form the slices would make after the paste and after the redo is handed
        // over: a picture's element names the step's stored files, and a text's caret moves
        // uncounted.
        bool handedAfterThePaste;
        bool handedAfterTheRedo;
    };
    const auto squares = [](UndoFixture& f) {
        for (int i = 0; i < 150; ++i)
            (void)f.Add(MakeRectInches(0.02 * i, 2.0, 0.02 * i + 0.01, 2.01));
        ShapesAndGroups(f);
    };
    const Case cases[] = {
        {"squares and groups", squares, true, false, true, true},
        {"squares and groups in place", squares, false, false, true, true},
        {"squares and groups beside a negative zero", squares, true, true, true, false},
        {"every kind",
         [&](UndoFixture& f) {
             squares(f);
             EveryKind(f);
         },
         true, false, false, false},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        c.page(f);
        CZM_TalvoObjectClipboard clipboard;
        ASSERT_TRUE(CopyEverything(f, clipboard));
        f.page().GetSelection().Clear();
        f.manager.AutosaveAllPages();
        RunIdleTime(f);
        CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
        const auto paste = [&] {
            return f.Command([&](CZM_UndoAction_Talvo& a) {
                ASSERT_TRUE(clipboard.Paste(&f.page(), c.shifted, &a));
                if (!c.addsANegativeZero)
                    return;
                std::unique_ptr<CZM_TalvoObject> square = MakeRectInches(3.0, 3.0, 3.5, 3.2);
                CZM_Matrix m = square->GetMatrix();
                m.m[0][1] = -0.0;
                square->StoreMatrix(m);
                square->RefreshGeometry(CZM_TransformFlags::None);
                ASSERT_TRUE(f.page().AddLayer(std::move(square), CZM_LayerFlags::None, &a));
            });
        };
        const auto move = [&](int index) {
            return f.Command([&](CZM_UndoAction_Talvo& a) {
                CZM_TalvoObject& moved = *f.page().GetRoot().GetChild(index);
                a.RecordObjectTransform(moved);
                moved.Translate(0.5, 0.0, CZM_TransformFlags::Store);
            });
        };
        // The first change is written by the next check, making what forms it lacks itself.
        const std::vector<std::tuple<std::string, std::function<bool()>, bool>> steps {
            {"a first change", [&] { return move(0); }, false},
            {"the paste", paste, c.handedAfterThePaste},
            {"its undo", [&] { return f.manager.Undo(); }, false},
            {"its redo", [&] { return f.manager.Redo(); }, c.handedAfterTheRedo},
            {"its undo again", [&] { return f.manager.Undo(); }, false},
            {"its redo again", [&] { return f.manager.Redo(); }, c.handedAfterTheRedo},
            {"a pasted object moved", [&] { return move(f.page().GetRoot().GetChildCount() - 1); }, false},
        };
        for (const auto& [step, run, handsForms] : steps) {
            const std::string where = std::string(c.name) + ", " + step;
            ASSERT_TRUE(run()) << where;
            if (handsForms) {
                EXPECT_TRUE(autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage,
                                               std::chrono::steady_clock::now()))
                    << where << ": the slices made a form again";
            }
            RunIdleTime(f);
            ASSERT_FALSE(f.manager.IsAutosaveDue()) << where;
            const std::string written = CurrentPageFile(f);
            CZM_TalvoAutosave fresh;  // every form made again, beside the forms the manager keeps
            fresh.Init(f.manager);
            ASSERT_TRUE(fresh.Write(f.document, CZM_AutosaveFlags::AllPages)) << where;
            EXPECT_TRUE(written == CurrentPageFile(f)) << where;
        }
    }
}

// What a paste's undo kept serves only the redo that follows it with nothing changed between, and
// what a deletion kept only the undo that follows it.
TEST_F(PasteRedo, AnApplyAfterAChangeReadsTheStepsFile)
{
    for (const bool paste : {true, false}) {
        UndoFixture f;
        ShapesAndGroups(f);
        CZM_TalvoSelection& selection = f.page().GetSelection();
        selection.Add(f.page().GetRoot().GetChild(1), false, true);
        CZM_TalvoObjectClipboard clipboard;
        ASSERT_TRUE(clipboard.Copy(&selection));
        StepEnds ends;
        ASSERT_TRUE(RunStep(
            f,
            [&](CZM_UndoAction_Talvo& a) {
                return paste ? clipboard.Paste(&f.page(), true, &a) : f.page().DeleteSelected(&a);
            },
            ends));
        if (paste) {
            ASSERT_TRUE(f.manager.Undo());
        }
        f.page().GetRoot().GetChild(0)->SetLocked(true);
        const auto apply = [&] { return paste ? f.manager.Redo() : f.manager.Undo(); };
        const std::string file = TakeFile(ends.itemFile);
        EXPECT_FALSE(apply()) << paste;
        ASSERT_TRUE(marlo::test::WriteFileBytes(ends.itemFile.GetFsPath(), file));
        ASSERT_TRUE(apply()) << paste;
        EXPECT_EQ(f.page().GetRoot().GetChildCount(), paste ? 4 : 3);
        EXPECT_TRUE(f.page().GetRoot().GetChild(0)->IsLocked());
    }
}

}  // namespace
