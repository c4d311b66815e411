// Shared pieces of the undo tests: a document with its undo manager in a private root, a text
// description of a whole document (tree, properties, matrices, selection) and its pixels.
#pragma once

#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "foundation/xml/xml_writer_string.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlo::test {

/// Nine significant digits: enough to tell apart anything undo could lose. Values within 1e-9
/// of zero (a trillionth of an inch, what laying text out again leaves) read as zero.
inline std::string Number(double value)
{
    if (value > -1e-9 && value < 1e-9)
        value = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

/// One line per object in pre-order with what undo must give back; an object that does not
/// report `page` as its own says so, as one put back or read again must.
inline void DescribeObject(const CZM_TalvoObject& object, int depth, std::string& out,
                           const CZM_TalvoPage& page)
{
    std::uint32_t fill = 0;
    std::uint32_t stroke = 0;
    double width = 0.0;
    (void)object.GetFillColor(fill);
    (void)object.GetStrokeColor(stroke);
    (void)object.GetStrokeWidth(width);
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ')
        + std::to_string(static_cast<int>(object.GetKind())) + " #" + std::to_string(object.GetId()) + " '"
        + std::string(std::string_view(object.GetName())) + "' '"
        + std::string(std::string_view(object.GetLibraryName())) + "' at " + Number(object.GetLeft()) + ","
        + Number(object.GetTop()) + " size " + Number(object.GetWidth()) + "x" + Number(object.GetHeight())
        + " fill " + std::to_string(fill) + " stroke " + std::to_string(stroke) + "/" + Number(width)
        + " layer " + std::to_string(object.GetLayerColor()) + " visible "
        + std::to_string(object.IsVisible()) + " locked " + std::to_string(object.IsLocked()) + " nodes "
        + std::to_string(object.GetPathList().GetNodeCount()) + " m";
    for (const auto& row : object.GetMatrix().m)
        for (double cell : row)
            out += " " + Number(cell);
    if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(&object);
        group && group->GetOpacity() < 1.0)
        out += " opacity " + Number(group->GetOpacity());
    if (const CZM_Matrix& frame = object.GetPaintedStrokeFrame(); !CZM_Matrix::IsIdentity(frame))
        out += " pen " + Number(frame.m[0][0]) + " " + Number(frame.m[0][1]) + " " + Number(frame.m[1][1]);
    if (object.GetPage() != &page)
        out += " off its page";
    out += "\n";
    for (const auto& child : object.Children())
        DescribeObject(*child, depth + 1, out, page);
}

/// The ids of a container's children, in stacking order.
inline std::vector<int> ChildIds(const CZM_TalvoObject& container)
{
    std::vector<int> ids;
    for (const auto& child : container.Children())
        ids.push_back(child->GetId());
    return ids;
}

/// The ids of the page's selected objects, in selection order.
inline std::string DescribeSelection(const CZM_TalvoPage& page)
{
    std::string out;
    for (int s = 0; s < page.GetSelection().GetCount(); ++s)
        out += " #" + std::to_string(page.GetSelection().GetAt(s)->GetId());
    return out;
}

inline std::string DescribePage(const CZM_TalvoPage& page, bool withSelection = true)
{
    // The root's boxes, which undo and redo bring up to date by the changed objects alone, must
    // be the union of its children's as a fresh reading of the page gives it.
    const CZM_Bounds& hull = page.GetRoot().GetHullBox();
    const CZM_Bounds& tight = page.GetRoot().GetTightBox();
    std::string out = "page #" + std::to_string(page.GetId()) + " '"
        + std::string(std::string_view(page.GetName())) + "' colour " + std::to_string(page.GetColor())
        + " boxes " + Number(hull.left) + "," + Number(hull.top) + "," + Number(hull.right) + ","
        + Number(hull.bottom) + " " + Number(tight.left) + "," + Number(tight.top) + "," + Number(tight.right)
        + "," + Number(tight.bottom);
    if (withSelection)
        out += " selected" + DescribeSelection(page);
    out += "\n";
    for (const auto& layer : page.GetRoot().Children())
        DescribeObject(*layer, 1, out, page);
    return out;
}

inline std::string Describe(const CZM_TalvoDocument& document)
{
    std::string out;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        const CZM_TalvoPage* page = document.GetPageAt(i);
        out += (page == document.GetCurrentPage() ? "* " : "  ") + DescribePage(*page);
    }
    return out;
}

/// The pixels of every page, painted as the canvas paints them, one after the other.
inline std::vector<std::uint8_t> Render(const CZM_TalvoDocument& document, int side = 200)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        CZM_DrawContext context;
        if (!context.Create(side, side, CZM_SurfaceKind::Argb32))
            return {};
        context.PaintColor(0xFFFFFFFF);
        document.GetPageAt(i)->GetRoot().Draw(
            context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        context.Flush();
        const std::span<std::uint8_t> bytes = context.GetPixels();
        pixels.insert(pixels.end(), bytes.begin(), bytes.end());
    }
    return pixels;
}

/// What a stage of an edit looks like: the description and the pixels.
struct Snapshot {
    std::string tree;
    std::vector<std::uint8_t> pixels;
    static Snapshot Of(const CZM_TalvoDocument& document) { return {Describe(document), Render(document)}; }
    bool operator==(const Snapshot&) const = default;
};

/// A document with one page and its undo manager writing below a private root.
struct UndoFixture {
    UndoFixture()
        : manager(document, 0, CZM_FilePath(root.path() / "ru"))
    {
        (void)document.AppendPage(document.CreatePage());
        manager.SetMaxDepth(CZM_UndoManager_Talvo::kWorkspaceDepth);
    }

    CZM_TalvoPage& page() { return *document.GetCurrentPage(); }
    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        CZM_TalvoObject* raw = object.get();
        return page().AddLayer(std::move(object), CZM_LayerFlags::None, nullptr) ? raw : nullptr;
    }
    /// Runs an edit as a command of the workspace would: one action, kept when it changed anything.
    bool Command(const std::function<void(CZM_UndoAction_Talvo&)>& edit,
                 CZM_UndoMode mode = CZM_UndoMode::Items)
    {
        std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Edit", mode);
        edit(*action);
        const bool finished = manager.FinishAction(std::move(action));
        (void)manager.GetAutosave().FinishWrite(
            true);  // a write the step's check started is on disk when the test looks
        return finished;
    }

    TempDir root;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager;
};

/// The document as its project file holds it, but for the scramble each save draws afresh: its
/// pages as the save writes them, numbers as the file has them, with every point as it is and
/// pictures whole; with `editingState`, the texts' carets too.
inline std::string SavedDocument(CZM_TalvoDocument& document, bool editingState = false)
{
    CZM_TalvoDrelmV4 codec;
    codec.State().document = &document;
    auto mode = static_cast<std::uint32_t>(CZM_DrelmSaveMode::ExactPoints);
    if (editingState)
        mode |= static_cast<std::uint32_t>(CZM_DrelmSaveMode::EditingState);
    codec.State().saveMode = mode;
    std::string text;
    CZM_XmlStringWriter writer(text, CZM_XmlWriterOptions());
    for (int i = 0; i < document.GetPageCount(); ++i)
        codec.WritePage(*document.GetPageAt(i), writer);
    return text;
}

inline std::string SavedDocument(UndoFixture& f, bool editingState = false)
{
    return SavedDocument(f.document, editingState);
}

/// A step's two ends, shown and saved, and the file it wrote.
struct StepEnds {
    Snapshot before;
    std::string savedBefore;
    Snapshot after;
    std::string savedAfter;
    CZM_FilePath itemFile;
};

/// The file's bytes, the file taken off the disk: what follows does without it.
inline std::string TakeFile(const CZM_FilePath& path)
{
    std::string bytes = ReadFileBytes(path.GetFsPath());
    std::filesystem::remove(path.GetFsPath());
    return bytes;
}

/// Runs `edit` as one step and takes both its ends; the step must change the page.
[[nodiscard]] inline bool RunStep(UndoFixture& f, const std::function<bool(CZM_UndoAction_Talvo&)>& edit,
                                  StepEnds& ends)
{
    ends.before = Snapshot::Of(f.document);
    ends.savedBefore = SavedDocument(f);
    bool edited = false;
    if (!f.Command([&](CZM_UndoAction_Talvo& a) {
            edited = edit(a);
            ends.itemFile = a.GetItemFilePath();
        }))
        return false;
    ends.after = Snapshot::Of(f.document);
    ends.savedAfter = SavedDocument(f);
    return edited && ends.after.tree != ends.before.tree;
}

/// Undo, redo and undo again of the step just done, each giving the tree, the pixels and the
/// saved bytes of its end; with `fromFile`, each reads the step's file, the step letting go of
/// what it kept from the apply before.
inline void UndoRedoAndUndoGiveTheEnds(UndoFixture& f, const StepEnds& ends, const std::string& name,
                                       bool fromFile)
{
    auto& step = dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction());
    const struct {
        const char* name;
        bool undo;
        const Snapshot& shown;
        const std::string& saved;
    } applies[] = {
        {"undo", true, ends.before, ends.savedBefore},
        {"redo", false, ends.after, ends.savedAfter},
        {"second undo", true, ends.before, ends.savedBefore},
    };
    for (const auto& apply : applies) {
        const std::string where = name + ", " + apply.name;
        if (fromFile)
            step.ForgetKept();
        ASSERT_TRUE(apply.undo ? f.manager.Undo() : f.manager.Redo()) << where;
        const auto now = Snapshot::Of(f.document);
        EXPECT_EQ(now.tree, apply.shown.tree) << where;
        EXPECT_TRUE(now.pixels == apply.shown.pixels) << where << ": pixels";
        EXPECT_TRUE(SavedDocument(f) == apply.saved) << where << ": saved";
    }
}

/// Which apply of UndoRedoAndUndoAgain an object is changed before, outside any step.
enum class ChangeBefore { Nothing, TheUndo, TheRedo, TheSecondUndo };

/// Undo, redo and undo again of the step RunStep just did, the bytes of its file taken off the
/// disk (TakeFile): `change` runs before the apply `changeBefore` names. Each apply that
/// `readsFile` names (the undo, the redo, the second undo) fails without the file, then applies
/// with it back; each gives the tree, the pixels and the saved bytes of its end.
inline void UndoRedoAndUndoAgain(UndoFixture& f, const StepEnds& ends, const std::string& file,
                                 const std::string& name, std::array<bool, 3> readsFile,
                                 ChangeBefore changeBefore, const std::function<void()>& change)
{
    const struct {
        const char* name;
        ChangeBefore changedBefore;
        bool undo;
        const Snapshot& shown;
        const std::string& saved;
    } applies[] = {
        {"undo", ChangeBefore::TheUndo, true, ends.before, ends.savedBefore},
        {"redo", ChangeBefore::TheRedo, false, ends.after, ends.savedAfter},
        {"second undo", ChangeBefore::TheSecondUndo, true, ends.before, ends.savedBefore},
    };
    for (std::size_t i = 0; i < std::size(applies); ++i) {
        const std::string where = name + ", " + applies[i].name;
        if (changeBefore == applies[i].changedBefore)
            change();
        const auto apply = [&] { return applies[i].undo ? f.manager.Undo() : f.manager.Redo(); };
        EXPECT_EQ(apply(), !readsFile[i]) << where;
        if (readsFile[i]) {
            ASSERT_TRUE(WriteFileBytes(ends.itemFile.GetFsPath(), file));
            ASSERT_TRUE(apply()) << where;
            std::filesystem::remove(ends.itemFile.GetFsPath());
        }
        const Snapshot now = Snapshot::Of(f.document);
        EXPECT_EQ(now.tree, applies[i].shown.tree) << where;
        EXPECT_TRUE(now.pixels == applies[i].shown.pixels) << where << ": pixels";
        EXPECT_TRUE(SavedDocument(f) == applies[i].saved) << where << ": saved";
    }
}

}  // namespace marlo::test
