/*
 * Builds a weed box around a set of objects and lets the user set its margin and place lines in
 * it. OnInitDialog makes the box and gives it to the preview, which edits the lines in that same
 * box, using this dialog's mode for their direction and kind. The margin is kept in inches and
 * converted only for the field. After Run returns true, the caller fetches the box with
 * TakeWeedBox.
 */
#include "cutsetup/weeding/talvo_weed_dialog.h"

#include "ui/base/four_char_code.h"
#include "ui/controls/hint_page.h"

namespace {
constexpr std::uint32_t kMargin = FourCharCode("eOff");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kReset = FourCharCode("bRst");
constexpr std::uint32_t kHints = FourCharCode("uHlp");
// The mode buttons, in the order of the modes: horizontal normal, invert, detail, short, then
// the same vertically.
constexpr std::array<std::uint32_t, 8> kModeButtons
    = {FourCharCode("bWnh"), FourCharCode("bWih"), FourCharCode("bWdh"), FourCharCode("bWsh"),
       FourCharCode("bWnv"), FourCharCode("bWiv"), FourCharCode("bWdv"), FourCharCode("bWsv")};
constexpr std::array<CZM_WeedLineType, 4> kLineTypes
    = {CZM_WeedLineType::Normal, CZM_WeedLineType::Invert, CZM_WeedLineType::Detail, CZM_WeedLineType::Short};
constexpr int kPrecision = 3;

/// The margin of the last weeding dialog, for the whole run of the program; inches.
double& LastMargin()
{
    static double margin = 0.0;
    return margin;
}
}  // namespace

void CZM_TalvoWeedDialog::SetLastMargin(double inches)
{
    LastMargin() = inches;
}

CZM_TalvoWeedDialog::CZM_TalvoWeedDialog(CZM_ObjectList objects, int units)
    : objects_(std::move(objects))
    , units_(units)
    , margin_(LastMargin())
    , preview_(*this)
{ }

CZM_TalvoWeedDialog::~CZM_TalvoWeedDialog() = default;

bool CZM_TalvoWeedDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

// With release the caller becomes the owner and the dialog is left without a box; otherwise the
// pointer is only lent and ends with the dialog.
CZM_TalvoObjectWeedBox* CZM_TalvoWeedDialog::TakeWeedBox(bool release)
{
    return release ? box_.release() : box_.get();
}

CZM_WeedLineType CZM_TalvoWeedDialog::GetLineType() const
{
    // Both halves of the mode buttons share the four kinds, so the remainder picks the kind: mode
    // 6 gives 2, which is Detail, just as mode 2 does.
    return kLineTypes[static_cast<std::size_t>(mode_ % 4)];
}

bool CZM_TalvoWeedDialog::OnInitDialog()
{
    box_ = std::make_unique<CZM_TalvoObjectWeedBox>();
    box_->SetName(kBoxName);
    // Without objects the box stays unset: no line can be placed and OK places nothing.
    (void)box_->SetObjects(objects_, margin_, margin_);

    bool all = AttachControl(kHints, hints_);
    // A failed attach does not stop the setup here; it is carried in all and returned at the end.
    all = AttachControl(kMargin, marginField_) && all;
    (void)marginField_.SetInputType(EditInputType::UnsignedDecimal);
    marginField_.SetTabNotify(*this, 0xFFFFFFFF);
    (void)marginField_.AttachSpinArrows(0.0, 100.0, 0.2);
    marginField_.StepEvent().Subscribe([this](CZM_ControlEditBox*) { OnFocusChange(0, kMargin); });
    all = AttachControl(kPreview, preview_) && all;
    all = AttachControl(CommonCommand::Ok, ok_) && all;
    all = AttachControl(CommonCommand::Cancel, cancel_) && all;
    all = AttachControl(kReset, reset_) && all;
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        all = AttachControl(kModeButtons[i], modeButtons_[i]) && all;
    }
    SetMode(0);
    // Sets unitFactor_, which ShowMargin needs to convert the margin, so it has to run first.
    SetUnits(units_);
    ShowMargin();
    preview_.SetContent(&objects_, box_.get());

    (void)ShowHintPage(hints_, "weeding", "Weeding");
    return all;
}

void CZM_TalvoWeedDialog::SetUnits(int units)
{
    int unit = MeasureUnit::Inch;
    switch (units) {
    case 0:
        unitFactor_ = 1.0;
        marginField_.SetSpinRange(0.0, 100.0, 0.2);
        break;
    case 1:
        unitFactor_ = 25.4;
        unit = MeasureUnit::Millimetre;
        marginField_.SetSpinRange(0.0, 1000.0, 1.0);
        break;
    case 2:
        unitFactor_ = 2.54;
        unit = MeasureUnit::Centimetre;
        marginField_.SetSpinRange(0.0, 1000.0, 0.5);
        break;
    default:
        break;  // the factor and range stay; the field shows inches
    }
    marginField_.SetUnit(unit, true);
}

void CZM_TalvoWeedDialog::ShowMargin()
{
    (void)marginField_.SetDouble(margin_ * unitFactor_, 0, kPrecision, true);
}

void CZM_TalvoWeedDialog::SetMode(int mode)
{
    mode_ = mode;
    for (std::size_t i = 0; i < modeButtons_.size(); ++i) {
        modeButtons_[i].SetValue(static_cast<int>(i) == mode ? 1 : 0);
    }
}

// Leaving the margin field and stepping its arrows both end here; other controls are ignored.
void CZM_TalvoWeedDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl != kMargin) {
        return;
    }
    double value = 0.0;
    if (!marginField_.GetDoubleChecked(value) || value < 0.0) {
        ShowMargin();  // what does not read as a margin changes nothing
        return;
    }
    // The field holds the shown unit: 5.08 with millimetres gives a margin of 0.2 inch.
    margin_ = value / unitFactor_;
    // Remembered at once and not on OK, so the next dialog starts with this margin even if this
    // one is cancelled.
    LastMargin() = margin_;
    if (box_ != nullptr) {
        (void)box_->SetMargin(margin_, margin_);
    }
    ShowMargin();
    preview_.Refresh();
}

bool CZM_TalvoWeedDialog::OnCommand(std::uint32_t command)
{
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        if (command == kModeButtons[i]) {
            SetMode(static_cast<int>(i));
            return true;
        }
    }
    switch (command) {
    case kReset:
        preview_.ResetLines();
        return true;
    case CommonCommand::Ok:
    case CommonCommand::Cancel:
        // The preview lets go of the objects and the box before the dialog ends, since the caller
        // may take the box over afterwards. The box itself stays in box_.
        preview_.SetContent(nullptr, nullptr);
        (void)EndDialog(command == CommonCommand::Ok ? DialogResult::Ok : DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}
