/*
 * Lets the user choose a bridge line mode and width over a box built around the selection, without
 * recording anything on the page. OnInitDialog builds the box, attaches the controls and only then
 * gives the preview its content. After that, commands and focus changes update mode_, bridgeWidth_
 * or the box's lines, and width changes and line removal redraw the preview.
 */
#include "properties/dialogs/stencil_bridge_dialog.h"

#include "ui/controls/hint_page.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <utility>

namespace {
constexpr int kWidthDecimals = 2;
}  // namespace

CZM_TalvoStencilBridgeDialog::CZM_TalvoStencilBridgeDialog(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_ObjectList selection)
    : CZM_EffectDialog(workspace)
    , selection_(std::move(selection))
    , preview_(*this)
{ }

CZM_TalvoStencilBridgeDialog::~CZM_TalvoStencilBridgeDialog() = default;

std::int32_t CZM_TalvoStencilBridgeDialog::Run()
{
    // The window records nothing: OK and Cancel alike leave page and history as they were.
    OpenWithoutUndoStep();
    return RunWindow(kWindowName, kDialogNumber);
}

void CZM_TalvoStencilBridgeDialog::ClearPreview()
{
    // Takes back the bare pointers to selection_ and box_ that OnInitDialog handed over.
    preview_.SetContent(nullptr, nullptr);
}

bool CZM_TalvoStencilBridgeDialog::IsHorizontalMode() const
{
    return mode_ == HorizontalNormal || mode_ == HorizontalInvert || mode_ == HorizontalShort;
}

// Together with IsHorizontalMode this splits a mode into direction and kind: VerticalShort is not
// horizontal and gives Short. A mode outside these six has no line kind.
std::optional<CZM_StencilLineKind> CZM_TalvoStencilBridgeDialog::GetLineKind() const
{
    switch (mode_) {
    case HorizontalNormal:
    case VerticalNormal:
        return CZM_StencilLineKind::Normal;
    case HorizontalInvert:
    case VerticalInvert:
        return CZM_StencilLineKind::Invert;
    case HorizontalShort:
    case VerticalShort:
        return CZM_StencilLineKind::Short;
    default:
        return std::nullopt;
    }
}

bool CZM_TalvoStencilBridgeDialog::OnInitDialog()
{
    box_ = std::make_unique<CZM_TalvoObjectStencilBox>();
    box_->SetName(kBoxName);
    // An empty selection leaves the box at zero: no line fits in it.
    (void)box_->Build(selection_, margin_, margin_);

    // As each AttachControl call stands left of &&, one failure does not stop the later controls
    // from being attached.
    bool all = AttachControl(kWidth, widthField_);
    (void)widthField_.SetInputType(EditInputType::UnsignedDecimal);
    widthField_.SetTabNotify(*this, 0xFFFFFFFF);
    (void)widthField_.AttachSpinArrows(0.0, 100.0, 0.2);
    widthField_.SetPrecision(kWidthDecimals);
    widthField_.StepEvent().Subscribe([this](CZM_ControlEditBox*) { ReadWidth(); });
    (void)widthField_.SetDouble(bridgeWidth_, 0, kWidthDecimals, true);

    all = AttachControl(kAngle, angleBox_) && all;
    all = AttachControl(kAlign, alignBox_) && all;
    alignBox_.SetValue(alignValue_, true);
    all = AttachControl(kHelp, help_) && all;
    all = AttachControl(kPlacement, preview_) && all;
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        all = AttachControl(kModeButtons[i].signature, modeButtons_[i]) && all;
    }
    all = AttachControl(kRemoveAll, removeAll_) && all;
    all = AttachControl(kPreview, previewButton_) && all;
    all = AttachControl(CommonCommand::Ok, ok_) && all;
    all = AttachControl(CommonCommand::Cancel, cancel_) && all;

    // Needs the mode buttons attached above, since it sets their state.
    SetMode(HorizontalInvert);
    preview_.SetContent(&selection_, box_.get());
    (void)ShowHintPage(help_, "weeding", "Weeding");
    return all;
}

void CZM_TalvoStencilBridgeDialog::SetMode(int mode)
{
    mode_ = mode;
    // Setting every button from the one mode switches the previous one off. A mode missing from
    // the table leaves them all off.
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        modeButtons_[i].SetValue(kModeButtons[i].mode == mode ? 1 : 0);
    }
}

void CZM_TalvoStencilBridgeDialog::ReadWidth()
{
    double value = 0.0;
    // The finite test is needed beside the sign test, because NaN is not less than zero and would
    // pass. Zero is accepted as a width.
    if (widthField_.GetTextLength() == 0 || !widthField_.GetDoubleChecked(value) || !std::isfinite(value)
        || value < 0.0) {
        return;  // what does not read as a width leaves the last one
    }
    bridgeWidth_ = value;
    preview_.Redraw();
}

void CZM_TalvoStencilBridgeDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Typing takes effect when the field is left; the arrows call ReadWidth through their own
    // event.
    if (previousControl == kWidth) {
        ReadWidth();
    }
}

bool CZM_TalvoStencilBridgeDialog::OnOwnCommand(std::uint32_t command)
{
    // The table that attached the buttons also maps their commands to modes, so both follow the
    // same order and signatures.
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        if (command == kModeButtons[i].signature) {
            SetMode(kModeButtons[i].mode);
            return true;
        }
    }
    switch (command) {
    case kWidth:
        ReadWidth();
        return true;
    case kRemoveAll:
        // The box exists only once OnInitDialog has run.
        if (box_ != nullptr) {
            box_->ClearLines();
        }
        preview_.Redraw();
        return true;
    case kPreview:
    case kAngle:
    case kAlign:
        return true;
    default:
        return false;
    }
}
