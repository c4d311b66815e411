/*
 * Leads the user through confirming the printed marks on the pad and turns their places into a
 * correction of the cut. OnPadConfirm passes each position to Remember, which puts it into the
 * record and notes in known_ that this corner is found; Target uses both to aim the head at the
 * next mark. After the last mark the four places are handed to the marks object, tested and
 * applied. step_ holds the state, and pages change through ShowStep, implemented here by
 * CZM_TalvoOstralPrint2CutDialog. StepBy connects the cutter on the way out of the introduction.
 */
#include "cutsetup/printcut/hpgl_print_cut_dialog.h"

#include "cutsetup/panes/material_controls_view.h"
#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "cutsetup/printcut/print_cut_job.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/reg_mark_alignment.h"
#include "document/document.h"
#include "document/page.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/message_box.h"

#include <QTimer>

#include <cmath>

#include "string_ids/cut_flow.h"
#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"
#include "string_ids/print_cut.h"

namespace {
constexpr std::uint32_t kNext = FourCharCode("bNxt");
constexpr std::uint32_t kPrevious = FourCharCode("bPrv");
constexpr std::uint32_t kPrint = FourCharCode("bPrn");
constexpr std::uint32_t kSoftwareSpeed = FourCharCode("cFSp");
// In order: the top left mark, the second mark of a three-mark run (top right or bottom left), and
// the bottom right mark.
constexpr std::array<std::uint32_t, 3> kReadouts {FourCharCode("sRg1"), FourCharCode("sRg2"),
                                                  FourCharCode("sRg3")};
/// The capability bit of cutters that want polling while connected.
constexpr std::uint32_t kPollsWhileConnected = 0x08000000;
constexpr double kDocumentUnitsPerInch = 96.0;
using Mode = CZM_TalvoControlBladeMoverHpgl::Mode;

CZM_PrintCutPoint At(const std::array<double, 8>& corners, int index)
{
    // Corners lie flat in the array, x before y: index 2 is read from places 4 and 5. The index
    // has to be 0 to 3, as nothing checks it.
    return {corners[static_cast<std::size_t>(2 * index)], corners[static_cast<std::size_t>(2 * index + 1)]};
}

void Store(std::array<double, 8>& corners, int index, CZM_PrintCutPoint point)
{
    corners[static_cast<std::size_t>(2 * index)] = point.x;
    corners[static_cast<std::size_t>(2 * index + 1)] = point.y;
}
}  // namespace

CZM_TalvoHpglPrint2CutDialog::CZM_TalvoHpglPrint2CutDialog(CZM_TalvoDeviceHpgl& device,
                                                           CZM_TalvoDocument& document, CZM_TalvoCutJob* job,
                                                           CZM_TalvoRegMarkAlignment& record)
    : CZM_TalvoHpglControllerDialogBase(device)
    , document_(document)
    , job_(job)
    , record_(record)
{
    // Both members stay null without a cutter, and marks_ also when the cutter's marks are of
    // another type; InitPage turns such a device away.
    if (CZM_TalvoCutter* cutter = device.GetCutter()) {
        material_ = std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(*this, &document, *cutter);
        marks_ = dynamic_cast<CZM_TalvoRegMarks*>(cutter->GetRegMarks());
    }
}

CZM_TalvoHpglPrint2CutDialog::~CZM_TalvoHpglPrint2CutDialog() = default;

std::int32_t CZM_TalvoHpglPrint2CutDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // Ok comes only from a run whose marks fitted and were applied. Whatever else DoModal gives,
    // apart from the calibration code, counts as Cancel.
    return result == DialogResult::Ok || result == static_cast<std::int32_t>(kCalibrate)
        ? result
        : DialogResult::Cancel;
}

bool CZM_TalvoHpglPrint2CutDialog::InitPage()
{
    CZM_TalvoCutter* cutter = Device().GetCutter();
    if (!material_ || marks_ == nullptr || cutter == nullptr || !material_->Bind()) {
        return false;  // no cutter with marks: nothing to locate
    }
    HideAbsentMaterialControls(GetWindowRef(), kDialogNumber, *material_);
    if (!AttachControl(kSoftwareSpeed, softwareSpeed_)) {
        return false;
    }
    // The box is bound for each cutter, but shown only where the cutter can use it.
    softwareSpeed_.Show((cutter->GetFeatureBits() & material_capability::kSoftwareSpeed) != 0);
    // OnCancel hides the marks again; an ending by Ok or Calibrate leaves them shown.
    marks_->SetShow(1);
    if (!AttachHelpView() || !AttachControl(kPrevious, previous_) || !AttachControl(kNext, next_)) {
        return false;
    }
    for (std::size_t i = 0; i < readouts_.size(); ++i) {
        if (!AttachControl(kReadouts[i], readouts_[i])) {
            return false;
        }
    }
    // Has to come before the steps below: a repeated pass goes straight to a mark page, and Target
    // reads these positions to aim the head.
    TakeExpectedMarks();
    LoadSettings();
    if (!record_.reuseMarks) {
        for (CZM_ControlStaticText& readout : readouts_) {
            readout.SetTextById(strings::CutterSettingsNone, true);
        }
        ShowStep(kIntro);
        return true;
    }
    // A later pass of the same cut: the marks were measured; only the last one is confirmed
    // again, from where it was found.
    const CZM_PrintCutFrame frame = Frame();
    // Counts all four as found, including the corner that a three-mark run worked out instead of
    // measuring.
    known_.fill(true);
    ShowReadout(0, At(record_.measured, frame.IndexOf(CZM_SeenCorner::TopLeft)));
    // The second line shows the mark the user really confirmed: bottom left in a three-mark run of
    // layout 2, otherwise top right.
    ShowReadout(1,
                At(record_.measured,
                   frame.IndexOf(Layout() == 2 && !IsFourCorners() ? CZM_SeenCorner::BottomLeft
                                                                   : CZM_SeenCorner::TopRight)));
    ShowReadout(2, At(record_.measured, frame.IndexOf(CZM_SeenCorner::BottomRight)));
    ShowStep(kBottomRight);
    return true;
}

void CZM_TalvoHpglPrint2CutDialog::TakeExpectedMarks()
{
    const auto& expected = marks_->GetExpectedPositions();
    // Exactly four positions are taken, so the marks have to supply at least that many.
    for (int i = 0; i < 4; ++i) {
        Store(record_.expected, i,
              {expected[static_cast<std::size_t>(i)].x, expected[static_cast<std::size_t>(i)].y});
    }
}

CZM_PrintCutFrame CZM_TalvoHpglPrint2CutDialog::Frame() const
{
    const CZM_TalvoCutter* cutter = Device().GetCutter();
    const auto mat = document_.GetMatSizeInches();  // width, height
    // A mat 12 inches wide gives 12 * 96 = 1152 document units, which the cutter then converts to
    // its own steps. The frame is built anew on each call, so it follows the document's present
    // mat size and orientation.
    const double w = mat.first * kDocumentUnitsPerInch;
    const double h = mat.second * kDocumentUnitsPerInch;
    const bool vertical = document_.GetMatOrientation() == CZM_MatOrientation::Vertical;
    return {vertical, cutter->DocumentToDeviceX(w), cutter->DocumentToDeviceY(w),
            cutter->DocumentToDeviceX(h), cutter->DocumentToDeviceY(h)};
}

bool CZM_TalvoHpglPrint2CutDialog::IsFourCorners() const
{
    const CZM_TalvoPage* page = document_.GetCurrentPage();
    // A document without a current page is treated as having three marks to confirm.
    return page != nullptr && page->GetRegMarkMode() == CZM_RegMarkMode::Corners;
}

int CZM_TalvoHpglPrint2CutDialog::Layout() const
{
    // Layout 1 goes from the top left to the top right mark, layout 2 to the bottom left one.
    // Zero, for no marks, is neither, so in a three-mark run a confirmation at the top left would
    // not move on.
    return marks_ != nullptr ? marks_->GetLayout() : 0;
}

void CZM_TalvoHpglPrint2CutDialog::LoadSettings()
{
    CZM_TalvoCutter* cutter = Device().GetCutter();
    const std::uint32_t bits = cutter->GetFeatureBits();
    // Without the material capability the software speed is left alone too, even if its own bit is
    // set.
    if ((bits & material_capability::kMaterial) == 0) {
        return;
    }
    material_->LoadFromSettings();
    if ((bits & material_capability::kSoftwareSpeed) != 0) {
        if (const CZM_TalvoCutterSettings* settings = cutter->GetSettings()) {
            softwareSpeed_.SetCheck(settings->softwareSpeedForce ? 1 : 0, true);
            material_->EnableSliders(settings->softwareSpeedForce);
        }
    }
}

bool CZM_TalvoHpglPrint2CutDialog::ApplySettings()
{
    if (!material_->SaveToSettings()) {
        return false;
    }
    CZM_TalvoCutter* cutter = Device().GetCutter();
    CZM_TalvoCutterSettings* settings = cutter->GetSettings();
    if (settings != nullptr && (cutter->GetFeatureBits() & material_capability::kSoftwareSpeed) != 0) {
        settings->softwareSpeedForce = softwareSpeed_.IsChecked();
    }
    // The job is prepared last, so when it refuses, the material values and the speed are already
    // stored. Without a job, storing them is enough.
    return job_ == nullptr || PreparePrintCutJob(*job_, GetWindowRef());
}

bool CZM_TalvoHpglPrint2CutDialog::ConnectCutter()
{
    if (!ApplySettings()) {
        return false;
    }
    // The settings are stored on each call, but the cutter is initialised only once per
    // connection, so returning to the introduction and going on again does not repeat it.
    if (!IsConnected()) {
        Device().InitializeCutter();
        SetConnected(true);
        // Only cutters with this bit get the timer whose ticks reach OnPollTimer.
        if ((Device().GetCutter()->GetFeatureBits() & kPollsWhileConnected) != 0) {
            (void)StartPollTimer();
        }
    }
    return true;
}

void CZM_TalvoHpglPrint2CutDialog::OnPollTimer()
{
    Device().Poll();
}

void CZM_TalvoHpglPrint2CutDialog::EndWizard(std::int32_t code)
{
    // Drops a pending arrival first, so that it cannot open a mark page while the wizard is
    // ending.
    travel_.reset();
    if (code == DialogResult::Ok) {
        // The cut follows on the same connection, with the placement just computed.
        StopPollTimer();
        EndDialog(code);
        return;
    }
    FinishAndEnd(code, 1);
}

void CZM_TalvoHpglPrint2CutDialog::OnCancel()
{
    if (marks_ != nullptr) {
        marks_->SetShow(0);
    }
    EndWizard(DialogResult::Cancel);
}

// A refusal by the settings does not hold the user back: the result is dropped and the wizard ends
// for calibration either way.
void CZM_TalvoHpglPrint2CutDialog::OnCalibrate()
{
    (void)ApplySettings();
    EndWizard(static_cast<std::int32_t>(kCalibrate));
}

void CZM_TalvoHpglPrint2CutDialog::OnPrint()
{
    PrintForPrintCut(job_, GetWindowRef(), print_);
}

bool CZM_TalvoHpglPrint2CutDialog::OnCommand(std::uint32_t command)
{
    const CZM_TalvoCutter* cutter = Device().GetCutter();
    // The material controls take commands only under the capability bit that also lets
    // LoadSettings fill them.
    if (material_ && cutter != nullptr && (cutter->GetFeatureBits() & material_capability::kMaterial) != 0
        && material_->OnCommand(command)) {
        return true;
    }
    switch (command) {
    case kCalibrate:
        OnCalibrate();
        return true;
    case kNext:
        OnNext();
        return true;
    case kPrint:
        OnPrint();
        return true;
    case kPrevious:
        OnPrevious();
        return true;
    case kSoftwareSpeed:
        material_->EnableSliders(softwareSpeed_.IsChecked());
        return true;
    default:
        return CZM_TalvoHpglControllerDialogBase::OnCommand(command);
    }
}

void CZM_TalvoHpglPrint2CutDialog::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (material_) {
        material_->OnFocusLeft(previousControl);
    }
}

void CZM_TalvoHpglPrint2CutDialog::OnNext()
{
    switch (step_) {
    case kIntro:
        StepBy(1);
        break;
    case kBottomRight:
        // Changes made while the marks were being located are stored before the confirmation, and
        // a refusal keeps the user on this page.
        if (!ApplySettings()) {
            return;
        }
        [[fallthrough]];
    default:
        // On a mark page Next does the same as the pad's own confirmation, so both ways continue
        // in OnPadConfirm.
        Pad().FireConfirm();
        break;
    }
}

void CZM_TalvoHpglPrint2CutDialog::OnPrevious()
{
    switch (step_) {
    case kTopRight:
    case kBottomLeft:
        ShowStep(kTopLeft);
        break;
    case kBottomRight:
        // The page before is the second mark: bottom left in a three-mark run of layout 2,
        // otherwise top right.
        ShowStep(!IsFourCorners() && Layout() == 2 ? kBottomLeft : kTopRight);
        break;
    default:
        StepBy(-1);
        break;
    }
}

void CZM_TalvoHpglPrint2CutDialog::StepBy(int delta)
{
    if (step_ == kIntro) {
        // The head is sent to the marks as they stand now, and a print made here may have moved
        // them.
        if (!PrintedSheetStillMatches(*marks_, document_, GetWindowRef())) {
            return;  // told; the wizard stays on the introduction
        }
        // Taken again after the sheet check because InitPage read them when the wizard opened.
        TakeExpectedMarks();
        if (!Connect()) {
            return;  // told; the wizard stays on the introduction
        }
        if (!ConnectCutter()) {
            return;  // told why the settings cannot be used
        }
    }
    // Serves only the way out of the introduction and the way back from the first mark. The other
    // pages name their neighbour themselves, as the order depends on the marks. The clamp keeps a
    // step back from the introduction on the introduction.
    ShowStep(std::clamp(step_ + delta, static_cast<int>(kIntro), static_cast<int>(kBottomRight)));
}

void CZM_TalvoHpglPrint2CutDialog::OnPadConfirm(int x, int y)
{
    const bool fourCorners = IsFourCorners();
    // Four corners run top left, top right, bottom right, bottom left. Layout 1 runs top left, top
    // right, bottom right; layout 2 runs top left, bottom left, bottom right. The last mark of a
    // run is taken only once ApplySettings agrees.
    switch (step_) {
    case kTopLeft:
        Remember(CZM_SeenCorner::TopLeft, x, y);
        if (fourCorners || Layout() == 1) {
            ShowStep(kTopRight);
        } else if (Layout() == 2) {
            ShowStep(kBottomLeft);
        }
        break;
    case kTopRight:
        Remember(CZM_SeenCorner::TopRight, x, y);
        ShowStep(kBottomRight);
        break;
    case kBottomLeft:
        if (!fourCorners) {
            Remember(CZM_SeenCorner::BottomLeft, x, y);
            ShowStep(kBottomRight);
        } else if (ApplySettings()) {
            // Here bottom left is the fourth and last mark, so the settings were stored first; had
            // they been refused, the page would stay and the mark could be confirmed again.
            Remember(CZM_SeenCorner::BottomLeft, x, y);
            if (FinishFourCorners()) {
                EndWizard(DialogResult::Ok);
            }
        }
        break;
    case kBottomRight:
        if (fourCorners) {
            Remember(CZM_SeenCorner::BottomRight, x, y);
            ShowStep(kBottomLeft);
        } else if (ApplySettings()) {
            Remember(CZM_SeenCorner::BottomRight, x, y);
            // On false the wizard has already gone back to the first mark, so nothing more is done
            // here.
            if (FinishRectangle()) {
                EndWizard(DialogResult::Ok);
            }
        }
        break;
    default:
        break;
    }
}

void CZM_TalvoHpglPrint2CutDialog::Remember(CZM_SeenCorner corner, int x, int y)
{
    // The head stands where the pointer shows the mark; the blade's point under it is the mark.
    const CZM_TalvoCutterSettings* settings = Device().GetCutter()->GetSettings();
    // A cutter without settings is taken to have no offset between pointer and blade.
    const double offsetX = settings != nullptr ? settings->laserOffsetX : 0;
    const double offsetY = settings != nullptr ? settings->laserOffsetY : 0;
    const CZM_PrintCutFrame frame = Frame();
    // With the head at (1000, 500) and an offset of (40, -10) the mark lies at (960, 510) for the
    // cutter; the frame then turns that into a document position.
    const CZM_PrintCutPoint point = frame.ToDocument({x - offsetX, y - offsetY});
    const int index = frame.IndexOf(corner);
    // Confirming a mark a second time replaces its earlier position.
    Store(record_.measured, index, point);
    known_[static_cast<std::size_t>(index)] = true;
    switch (corner) {
    case CZM_SeenCorner::TopLeft:
        ShowReadout(0, point);
        break;
    // A three-mark run confirms only one of these two, so they share the second line.
    case CZM_SeenCorner::TopRight:
    case CZM_SeenCorner::BottomLeft:
        ShowReadout(1, point);
        break;
    case CZM_SeenCorner::BottomRight:
        if (!IsFourCorners()) {
            ShowReadout(2, point);
        }
        break;
    }
}

bool CZM_TalvoHpglPrint2CutDialog::FinishRectangle()
{
    const CZM_PrintCutFrame frame = Frame();
    const auto seen = [&](CZM_SeenCorner corner) { return frame.IndexOf(corner); };
    const int tl = seen(CZM_SeenCorner::TopLeft);
    const int tr = seen(CZM_SeenCorner::TopRight);
    const int bl = seen(CZM_SeenCorner::BottomLeft);
    const int br = seen(CZM_SeenCorner::BottomRight);
    // Layout 2 confirmed the bottom left mark and lacks the top right one; otherwise it is the
    // other way round.
    const bool topRightMissing = Layout() == 2;
    const int missing = topRightMissing ? tr : bl;
    const int opposite = topRightMissing ? bl : tr;
    // The three confirmed marks fix the fourth, since the diagonals of a parallelogram halve each
    // other. With top left (0, 0), top right (800, 0) and bottom right (800, 600), bottom left is
    // (0 + 800 - 800, 0 + 600 - 0) = (0, 600). A sheet lying askew is covered as well.
    Store(record_.measured, missing,
          CZM_PrintCutFrame::CompleteParallelogram(At(record_.measured, opposite), At(record_.measured, tl),
                                                   At(record_.measured, br)));
    known_[static_cast<std::size_t>(missing)] = true;
    return FinishFourCorners();
}

bool CZM_TalvoHpglPrint2CutDialog::FinishFourCorners()
{
    const auto m = [&](int index) { return At(record_.measured, index); };
    marks_->SetMeasuredMark1(m(0).x, m(0).y);
    marks_->SetMeasuredMark2(m(1).x, m(1).y);
    // The marks object numbers its corners differently: places 2 and 3 of the record go to marks 4
    // and 3. Calls in plain counting order would exchange the two.
    marks_->SetMeasuredMark4(m(2).x, m(2).y);
    marks_->SetMeasuredMark3(m(3).x, m(3).y);
    // Tests the four marks just set, so it has to follow the setters and precede
    // ApplyMeasuredMarks.
    if (!marks_->MeasuredMarksFit(document_)) {
        // Nothing is cut: the marks are confirmed again from the first, the head going back to
        // where each was found.
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PrintCutMarksDoNotFit);
        ShowStep(kTopLeft);
        return false;
    }
    marks_->ApplyMeasuredMarks(document_);
    return true;
}

CZM_PrintCutPoint CZM_TalvoHpglPrint2CutDialog::Target(CZM_SeenCorner corner) const
{
    std::array<CZM_PrintCutPoint, 4> expected;
    std::array<CZM_PrintCutPoint, 4> measured;
    for (int i = 0; i < 4; ++i) {
        expected[static_cast<std::size_t>(i)] = At(record_.expected, i);
        measured[static_cast<std::size_t>(i)] = At(record_.measured, i);
    }
    // Places not yet confirmed may hold old numbers, so known_ goes along to tell which of the
    // measured ones count.
    return CZM_PrintCutFrame::Estimate(expected, measured, known_, Frame().IndexOf(corner));
}

void CZM_TalvoHpglPrint2CutDialog::MoveHeadTo(CZM_PrintCutPoint documentPoint, bool withPointerOffset)
{
    const CZM_PrintCutPoint head = Frame().ToCutter(documentPoint);
    // Cuts the fraction off towards zero: 1234.9 becomes 1234 and -3.7 becomes -3.
    const int x = static_cast<int>(std::trunc(head.x));
    const int y = static_cast<int>(std::trunc(head.y));
    if (withPointerOffset) {
        // Brings the pointer rather than the blade over the point; Remember takes the offset off
        // again when the mark is confirmed.
        Device().MoveToWithPointerOffset(x, y);
    } else {
        Device().MoveToPoint(x, y);
    }
}

void CZM_TalvoHpglPrint2CutDialog::ShowMarkPage(std::string_view hint, bool last)
{
    ShowHint(hint);
    // Opens the buttons and the pad again, which the introduction or the travel to the first mark
    // had shut.
    previous_.Enable(true);
    next_.Enable(true);
    // Confirming the last mark leads to the cut, so the button and the pad both change to say so.
    next_.SetTitleById(last ? strings::PresetTypeCut : strings::ReplaceToolNext, true);
    Pad().SetPadEnabled(true);
    Pad().SetMode(last ? Mode::Cut : Mode::Ok);
}

void CZM_TalvoHpglPrint2CutDialog::ShowReadout(int readout, CZM_PrintCutPoint point)
{
    // Single precision, as the cutter reports positions.
    const double perInch = Device().GetStepsPerInch();
    const auto inches
        = [&](double steps) { return static_cast<double>(static_cast<float>(steps)) / perInch; };
    // At 1000 steps per inch, the point (2540, 500) is shown as 2.54 and 0.50.
    readouts_[static_cast<std::size_t>(readout)].SetText(
        FormatFixedPair(inches(point.x), inches(point.y), 2, 2), true);
}

void CZM_TalvoOstralPrint2CutDialog::ShowStep(int step)
{
    // Set before the page is built, because OnNext, OnPrevious and OnPadConfirm choose what to do
    // by it.
    step_ = step;
    SetHintFolder(HintFolder("PrintCut"));
    switch (step) {
    case kIntro:
        ShowHint("intro");
        previous_.Enable(false);
        next_.Enable(true);
        next_.SetTitleById(strings::ReplaceToolNext, true);
        Pad().SetMode(Mode::Plain);
        // No mark can be confirmed here; the cutter is connected only on leaving this page.
        Pad().SetPadEnabled(false);
        break;
    case kTopLeft: {
        // The head travels across the mat to the first mark: the buttons wait for it, and the
        // window keeps painting meanwhile.
        previous_.Enable(false);
        next_.Enable(false);
        MoveHeadTo(Target(CZM_SeenCorner::TopLeft), true);
        const auto arrive = [this] {
            travel_.reset();
            ShowMarkPage("regmarkTL", false);
        };
        // A travel time of zero or less opens the mark page at once, without a timer.
        if (travelMs_ <= 0) {
            arrive();
            break;
        }
        // Replaces a timer still running from an earlier visit, so only one arrival is ever
        // pending. Since travel_ owns it, ending the wizard cancels it.
        travel_ = std::make_unique<QTimer>();
        travel_->setSingleShot(true);
        QObject::connect(travel_.get(), &QTimer::timeout, arrive);
        travel_->start(travelMs_);
        break;
    }
    case kTopRight:
        // Unlike at the first mark, the page opens at once and does not wait for the head.
        MoveHeadTo(Target(CZM_SeenCorner::TopRight), true);
        ShowMarkPage("regmarkTR", false);
        break;
    case kBottomLeft:
        MoveHeadTo(Target(CZM_SeenCorner::BottomLeft), true);
        ShowMarkPage("regmarkBL", false);
        break;
    case kBottomRight:
        MoveHeadTo(Target(CZM_SeenCorner::BottomRight), true);
        // In a three-mark run this is the last mark and the page offers the cut; with four corners
        // the bottom left one is still to come.
        ShowMarkPage("regmarkBR", !IsFourCorners());
        break;
    default:
        break;
    }
}
