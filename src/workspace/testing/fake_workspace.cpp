/*
 * Stands in for the main window with a real document, page and undo stack, so that code under test
 * runs its true edits and only the window's part is counted or recorded. An edit asks for an undo
 * action, lets the page record into it and hands it to AddUndoAction, which keeps it only when an
 * object changed. Redraw and selection notices end in counters, and a selection notice also lets
 * the text settings follow the selection.
 */
#include "workspace/testing/fake_workspace.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <cstdlib>

namespace {

/// A fresh folder for the undo files of one fake: made new, never one that is already there
/// (the fake removes its folder with everything in it when it goes).
std::filesystem::path NewUndoRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "marlo-fake-workspace-XXXXXX").native();
    // mkdtemp writes the name it made into the pattern itself, so that string is the folder's path
    // afterwards. Without a folder of its own the fake must not run on, as its end removes the
    // whole folder.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

}  // namespace

CZM_FakeWorkspace::CZM_FakeWorkspace()
    : undoRoot_(NewUndoRoot())
    , document_(std::make_unique<CZM_TalvoDocument>())
{
    undo_ = std::make_unique<CZM_UndoManager_Talvo>(*document_, 0, CZM_FilePath(undoRoot_));
    undo_->SetMaxDepth(CZM_UndoManager_Talvo::kWorkspaceDepth);
    if (document_->AppendPage(document_->CreatePage())) {
        document_->SetCurrentPageIndex(0);
    }
}

CZM_FakeWorkspace::~CZM_FakeWorkspace()
{
    // The undo manager works on the document, so it goes first; the folder goes last, when neither
    // can use its files. The error code keeps a failed removal from throwing out of the
    // destructor.
    undo_.reset();
    document_.reset();
    std::error_code error;
    std::filesystem::remove_all(undoRoot_, error);
}

CZM_TalvoPage* CZM_FakeWorkspace::GetCurrentPage() const
{
    return document_->GetCurrentPage();
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_FakeWorkspace::NewUndoAction(const CZM_String& name, int flags)
{
    return undo_->NewAction(name, CZM_UndoMode::Items, flags);
}

void CZM_FakeWorkspace::AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    const int before = undo_->GetPosition();
    // PlaceObject passes null here for NoUndo. An action that saw no change is simply dropped.
    if (!action || CZM_TalvoObject::GetChangeCount(true) == 0) {
        return;
    }
    // Callers hand over finished steps; one that still holds its items is finished here. An item
    // file already written is kept: writing it again would store an empty step.
    if (action->GetItemCount() > 0 || (action->GetMode() == CZM_UndoMode::Items && !action->HasItemFile())) {
        (void)action->FinishItems();
    }
    (void)action->SaveRedoSnapshot(action->GetMode());
    // Counted only when the stack's position rose, from 3 to 4 for example.
    if (undo_->AddAction(std::move(action)) && undo_->GetPosition() > before) {
        ++undoStepsAdded;
    }
}

bool CZM_FakeWorkspace::PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                                    double y)
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!object || !page) {
        return false;
    }
    // The move comes before the undo action exists, so the step holds the object at its final
    // place and no move.
    if (Has(flags, CZM_PlaceFlags::AtPoint) && !object->SetPosition(x, y)) {
        return false;
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action;
    if (!Has(flags, CZM_PlaceFlags::NoUndo)) {
        action = NewUndoAction(CZM_String("Place"), 0);
    }
    // The page takes the object over in AddLayer; this pointer is what is left to select it by.
    CZM_TalvoObject* placed = object.get();
    if (!page->AddLayer(std::move(object), CZM_LayerFlags::NextColor, action.get())) {
        return false;
    }
    page->GetSelection().Clear();
    page->GetSelection().Add(placed, false, true);
    AddUndoAction(std::move(action));
    if (!Has(flags, CZM_PlaceFlags::NoRedraw)) {
        RedrawCanvas(false);
        OnSelectionChanged(&page->GetSelection(), 0);
    }
    return true;
}

int CZM_FakeWorkspace::PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags,
                                double gap)
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!page) {
        return 0;
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action = NewUndoAction(CZM_String("Place"), 0);
    CZM_TalvoObject* before = nullptr;
    int count = 0;
    for (std::unique_ptr<CZM_TalvoObject>& object : objects) {
        if (!object) {
            continue;
        }
        // An object 2 wide at 1 with a gap of 0.5 puts the next one at 1 + 2 + 0.5 = 3.5.
        if (before != nullptr) {
            (void)object->SetPosition(before->GetLeft() + before->GetWidth() + gap, before->GetTop());
        }
        CZM_TalvoObject* placed = object.get();
        if (!page->AddLayer(std::move(object), CZM_LayerFlags::NextColor, action.get())) {
            continue;
        }
        // Moves on only after the page took the object, so a null or refused one leaves no hole in
        // the row.
        before = placed;
        ++count;
    }
    AddUndoAction(std::move(action));
    if (count > 0) {
        page->GetSelection().Clear();
        page->GetSelection().Add(before, false, true);
        RedrawCanvas(false);
        OnSelectionChanged(&page->GetSelection(), 0);
    }
    return count;
}

bool CZM_FakeWorkspace::DeleteSelection()
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (!page) {
        return false;
    }
    auto action = NewUndoAction(CZM_String("Delete"), 0);
    const bool deleted = page->DeleteSelected(action.get());
    AddUndoAction(std::move(action));
    return deleted;
}

void CZM_FakeWorkspace::RedrawCanvas(bool relayout)
{
    ++redraws;
    relayouts += relayout ? 1 : 0;
}

bool CZM_FakeWorkspace::OnSelectionChanged(CZM_TalvoSelection*, int)
{
    ++selectionNotices;
    text_.AdoptSelectionFormat();
    return true;
}

bool CZM_FakeWorkspace::OnCommand(std::uint32_t command)
{
    commands.push_back(command);
    return true;
}
