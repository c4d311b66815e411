#include "properties/dialogs/talvo_duplicate_dialog_base.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "objects/root_union_deferral.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/object_dialogs.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::uint32_t kHorizontalBox = FourCharCode("eHsp");
constexpr std::uint32_t kVerticalBox = FourCharCode("eVsp");
constexpr std::uint32_t kGroupBox = FourCharCode("cGrp");

}  // namespace

CZM_TalvoDuplicateDialogBase::CZM_TalvoDuplicateDialogBase(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_CanvasOverlay* overlay,
                                                           CZM_CanvasOverlay::List previewList)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
    , previewList_(previewList)
{
    // The copies are made and placed by the selection as it stands: nothing asks the page's order.
    (void)OpenUndoStep(CZM_String(strings::UndoDuplicateCopies));
}

std::int32_t CZM_TalvoDuplicateDialogBase::Run(std::string_view windowName, std::int32_t dialogNumber)
{
    return RunWindow(windowName, dialogNumber);
}

bool CZM_TalvoDuplicateDialogBase::InitControls()
{
    bool all = AttachControl(kHorizontalBox, horizontalBox_);
    all = AttachControl(kVerticalBox, verticalBox_) && all;
    return AttachControl(kGroupBox, groupBox_) && all;
}

bool CZM_TalvoDuplicateDialogBase::InitValues()
{
    for (CZM_ControlEditBoxMeasure* box : {&horizontalBox_, &verticalBox_}) {
        (void)box->SetInputType(EditInputType::SignedDecimal);
        box->SetTabNotify(*this, 0xFFFFFFFF);
        (void)box->AttachSpinArrows(-100.0, 100.0, 0.2);
        box->SetPrecision(3);
    }
    return true;
}

bool CZM_TalvoDuplicateDialogBase::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    FillValues();
    return true;
}

void CZM_TalvoDuplicateDialogBase::SetUnits(int units)
{
    const CZM_LengthUnit unit = LengthUnitFor(units);
    const double limit = PerUnit(units, 100.0, 400.0, 200.0);
    const double step = PerUnit(units, 0.2, 5.0, 1.0);
    unitFactor_ = unit.factor;
    for (CZM_ControlEditBoxMeasure* box : {&horizontalBox_, &verticalBox_}) {
        box->SetUnit(unit.measureUnit, true);
        box->SetSpinRange(-limit, limit, step);
    }
}

double CZM_TalvoDuplicateDialogBase::ReadOffset(const CZM_ControlEditBoxMeasure& box) const
{
    double value = 1.0;
    if (!box.GetDoubleChecked(value) || !std::isfinite(value)) {
        value = 1.0;
    }
    return value / unitFactor_;
}

bool CZM_TalvoDuplicateDialogBase::ReadCount(const CZM_ControlEditBox& box, StringId message, int& out)
{
    int value = 0;
    if (!box.GetIntChecked(value) || value < 1) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, message);
        return false;
    }
    // The field's own range: a million copies would only stall the window.
    out = std::min(value, kMaxCount);
    return true;
}

void CZM_TalvoDuplicateDialogBase::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (IsOpen()
        && (previousControl == kHorizontalBox || previousControl == kVerticalBox
            || IsNumericField(previousControl))) {
        UpdatePreview();
    }
}

void CZM_TalvoDuplicateDialogBase::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

void CZM_TalvoDuplicateDialogBase::UpdatePreview()
{
    CZM_TalvoPage* page = Page();
    if (!ReadValues(true) || page == nullptr) {
        return;
    }
    ClearPreview();
    CZM_ObjectOwners copies;
    if (BuildCopies(page->GetSelection().Objects(), copies) && overlay_ != nullptr) {
        for (auto& copy : copies) {
            overlay_->Add(std::move(copy), previewList_);
        }
    }
    Workspace().RedrawCanvas(false);
}

bool CZM_TalvoDuplicateDialogBase::CommitEdit()
{
    ClearPreview();
    if (!ReadValues(false)) {
        return false;
    }
    if (CZM_TalvoPage* page = Page()) {
        // The copies are made from the sources before any of them leaves the page.
        const CZM_ObjectList sources = page->GetSelection().Objects();
        const CZM_TalvoObject& root = page->GetRoot();
        if (std::all_of(sources.begin(), sources.end(),
                        [&root](const CZM_TalvoObject* source) { return source->GetParent() == &root; })) {
            ReplaceTopLevelSources(*page, sources);
        } else {
            ReplaceSourcesInGroups(*page, sources);
        }
    }
    return true;
}

void CZM_TalvoDuplicateDialogBase::ReplaceTopLevelSources(CZM_TalvoPage& page, const CZM_ObjectList& sources)
{
    // The step records the sources and the copies that take their place, not the page: it
    // begins before the copies are made, so that it knows them for new.
    if (UndoStep())
        UndoStep()->RecordObjects(page, sources);
    CZM_ObjectOwners copies;
    if (!BuildCopies(sources, copies)) {
        return;
    }
    page.GetSelection().Clear();
    // The first copies stand where their sources stood: the page's boxes need not be united
    // from every object again when a source that held a side of them leaves.
    CZM_TalvoObject& root = page.GetRoot();
    CZM_RootChildrenEdit rootEdit(root);
    for (auto& copy : copies) {
        const CZM_TalvoObject* added = copy.get();
        if (page.AddLayer(std::move(copy), CZM_LayerFlags::None, nullptr)) {
            rootEdit.PutIn(*added);
        }
    }
    for (const CZM_TalvoObject* source : sources) {
        rootEdit.TakingOut(*source);
    }
    // In one pass over the root's children: no search past the copies above each source, and
    // no shift of them as each leaves.
    (void)root.TakeChildren(sources);
}

void CZM_TalvoDuplicateDialogBase::ReplaceSourcesInGroups(CZM_TalvoPage& page, const CZM_ObjectList& sources)
{
    // The step records each copy put on the page and each source taken out of its group, not
    // the groups whole: its undo takes the copies out by their ids and puts the sources back,
    // the objects themselves while nothing changed since.
    CZM_TalvoUndoRecorder* recorder = UndoStep() ? UndoStep()->Recorder() : nullptr;
    // Drawing changes where the sources and the groups they lie in reached, and where the copies
    // reach.
    std::optional<CZM_Bounds> area = PaintReachOf(sources);
    CZM_ObjectOwners copies;
    if (!BuildCopies(sources, copies)) {
        return;
    }
    page.GetSelection().Clear();
    if (recorder) {
        recorder->ExpectAddedLayers(copies.size());
    }
    CZM_ObjectList added;
    added.reserve(copies.size());
    for (auto& copy : copies) {
        CZM_TalvoObject* made = copy.get();
        if (page.AddLayer(std::move(copy), CZM_LayerFlags::None, recorder)) {
            added.push_back(made);
        }
    }
    const std::optional<CZM_Bounds> reached = PaintReachOf(added);
    if (area && reached) {
        area->Unite(*reached);
    } else {
        area.reset();
    }
    // A parent at a time, each in one pass: a group's members go without a search and a shift
    // of the rest for each.
    (void)page.DeleteLayers(sources, recorder);
    if (UndoStep()) {
        UndoStep()->NoteChangedArea(area);
    }
}
