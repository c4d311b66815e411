/*
 * Runs a two-step wizard that straightens a picture of a mat and places it on the page with four
 * registration marks. In the first step the user chooses the picture, its four corners and the
 * mat's size; OnOk then has RectifyImage write a straightened file into a private work folder. The
 * optional second step shows that file for picking the marks, and Finish imports it and sets the
 * marks within one undo step. points_.step says which step is active, and the preview reads the
 * same points_. Sizes are held in inches and converted to the document's units only at the edit
 * fields.
 */
#include "imaging/dialogs/scan_cut_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "imaging/scancut/scan_cut_rectify.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "string_ids/cut_presets.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/scan_cut.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/readable_file.h"
#include "workspace/measure_units.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint32_t kLoad = FourCharCode("bLod");
constexpr std::uint32_t kFileName = FourCharCode("sNam");
constexpr std::uint32_t kFineHint = FourCharCode("sShf");
constexpr std::uint32_t kMatSize = FourCharCode("mSiz");
constexpr std::uint32_t kSizeGroup = FourCharCode("xSiz");
constexpr std::uint32_t kMatWidth = FourCharCode("eMtw");
constexpr std::uint32_t kMatHeight = FourCharCode("eMth");
constexpr std::uint32_t kPickMarks = FourCharCode("cMrk");
// The position in this array is also the index into keys_ and kScanCutPointColors, so the order
// here decides which colour each key shows.
constexpr std::array<std::uint32_t, 4> kKeys {FourCharCode("bMtl"), FourCharCode("bMtr"),
                                              FourCharCode("bMbl"), FourCharCode("bMbr")};
constexpr std::uint32_t kZoomIn = FourCharCode("bZmi");
constexpr std::uint32_t kZoomOut = FourCharCode("bZmo");
constexpr std::uint32_t kZoomFit = FourCharCode("bZmf");
constexpr std::uint32_t kScrollView = FourCharCode("uSts");
constexpr std::uint32_t kPreview = FourCharCode("uStv");
constexpr std::uint32_t kMagnifier = FourCharCode("uZom");
constexpr std::uint32_t kHelp = FourCharCode("uHlp");
constexpr std::uint32_t kBack = FourCharCode("bPrv");
// A scanner button some window files carry; there is no scanner here, so it does nothing.
constexpr std::uint32_t kScan = FourCharCode("bScn");

// InitValues adds these in order and ApplyMatSizePreset uses the list position as an index into
// kPresets, so both must be kept in the same order, with the custom entry last.
constexpr std::array<StringId, 6> kPresetNames {strings::ScanCutPreset85x11, strings::ScanCutPreset12x12,
                                                strings::ScanCutPreset12x24, strings::ScanCutPresetA3,
                                                strings::ScanCutPresetA4,    strings::ScanCutPresetCustom};

/// A fresh folder only this process can enter, below the running copy's own temporary folder.
std::filesystem::path MakeWorkFolder()
{
    std::error_code error;
    std::filesystem::path base(CZM_FilePath::GetTempSubfolder());
    if (base.empty())
        base = std::filesystem::temp_directory_path(error);
    std::string pattern = (base / "scancut-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so on success the pattern holds
    // the folder's real name. An empty path reports failure to the constructor.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

CZM_TalvoScanCutDialog::CZM_TalvoScanCutDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , workFolder_(MakeWorkFolder())
{
    // Without a work folder the path stays empty, and LoadImage turns an empty path down.
    if (!workFolder_.empty())
        straightPath_ = workFolder_ / "scancut.jpg";
    // The preview gets pointers to members of this dialog, so later changes to points_ reach it
    // without another call.
    preview_.SetPoints(&points_);
    preview_.SetMagnifier(&magnifier_);
}

CZM_TalvoScanCutDialog::~CZM_TalvoScanCutDialog()
{
    if (!workFolder_.empty()) {
        // The error code overload keeps a folder that cannot be removed from throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(workFolder_, error);
    }
}

std::int32_t CZM_TalvoScanCutDialog::Run()
{
    // Without a document and a page there is nothing to place on, and -1 tells this apart from the
    // Ok and Cancel answers.
    if (workspace_.GetDocument() == nullptr || workspace_.GetCurrentPage() == nullptr)
        return -1;
    const std::int32_t result
        = DoModal(kWindowName, workspace_.GetMainDialog().GetWindowRef(), kDialogNumber);
    // The close box ends the wizard without an answer: that is a Cancel.
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoScanCutDialog::InitControls()
{
    // Each later call stands to the left of the &&, so it still runs after an earlier control was
    // not found. The result is true only when all were attached.
    bool all = AttachControl(kLoad, load_);
    all = AttachControl(kFileName, fileName_) && all;
    all = AttachControl(kFineHint, fineHint_) && all;
    all = AttachControl(kMatSize, matSize_) && all;
    all = AttachControl(kSizeGroup, sizeGroup_) && all;
    all = AttachControl(kMatWidth, width_) && all;
    all = AttachControl(kMatHeight, height_) && all;
    all = AttachControl(kPickMarks, pickMarks_) && all;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        all = AttachControl(kKeys[i], keys_[i]) && all;
    all = AttachControl(kZoomIn, zoomIn_) && all;
    all = AttachControl(kZoomOut, zoomOut_) && all;
    all = AttachControl(kZoomFit, zoomFit_) && all;
    all = AttachControl(kScrollView, scrollView_) && all;
    all = AttachControl(kPreview, preview_) && all;
    all = AttachControl(kMagnifier, magnifier_) && all;
    all = AttachControl(kHelp, help_) && all;
    all = AttachControl(kBack, back_) && all;
    all = AttachControl(CommonCommand::Ok, ok_) && all;
    all = AttachControl(CommonCommand::Cancel, cancel_) && all;
    preview_.SetScrollView(&scrollView_);
    return all;
}

bool CZM_TalvoScanCutDialog::InitValues()
{
    CZM_FilePath resources;
    (void)resources.SetToResourcesFolder();
    helpFolder_ = resources.GetFsPath() / "Hints" / "hpgl" / "ScanCut";
    // Empty unless the caller gave a picture to start from.
    (void)fileName_.SetText(sourcePath_.filename().string(), true);
    (void)matSize_.RemoveAll();
    for (const StringId name : kPresetNames)
        (void)matSize_.AddItemById(name);
    for (CZM_ControlEditBoxMeasure* box : {&width_, &height_}) {
        (void)box->SetInputType(EditInputType::UnsignedDecimal);
        box->SetTabNotify(*this, 0xFFFFFFFF);
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].FillBackground(kScanCutPointColors[i]);
        (void)keys_[i].Invalidate();
    }
    return true;
}

bool CZM_TalvoScanCutDialog::OnInitDialog()
{
    // A missing control does not stop the set-up; it only makes the result false. InitValues comes
    // before InitSteps because the preset list must be filled before an entry is selected.
    const bool controls = InitControls();
    (void)InitValues();
    InitSteps();
    return controls;
}

void CZM_TalvoScanCutDialog::InitSteps()
{
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const CZM_DisplayUnits units = document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches;
    // The factor must be set before ShowSize multiplies by it: with 2.54 units per inch, a width
    // of 12 inches shows as 30.48.
    unitFactor_ = UnitsPerInch(units);
    const int unit = MeasureUnitOf(units);
    width_.SetUnit(unit, false);
    height_.SetUnit(unit, false);
    // The custom entry makes ApplyMatSizePreset leave the document's mat size, read just below, as
    // it is.
    matSize_.SetCurSel(kCustomPreset);
    pickMarks_.SetCheck(1, true);
    if (document != nullptr) {
        const CZM_SizePair<double> mat = document->GetMatSizeOriented();
        matWidth_ = mat.first;
        matHeight_ = mat.second;
    }
    ShowSize(matWidth_, matHeight_);
    // The step is not reset here: if points_ already stands at the marks, the dialog opens on the
    // second step.
    if (points_.step == CZM_TalvoScanCutPoints::Marks)
        ShowMarksStep();
    else
        ShowIntroStep();
}

void CZM_TalvoScanCutDialog::ShowSize(double width, double height)
{
    (void)width_.SetDouble(width * unitFactor_, 0, 3, true);
    (void)height_.SetDouble(height * unitFactor_, 0, 3, true);
}

void CZM_TalvoScanCutDialog::ShowHelp(std::string_view page)
{
    // Help is optional: with another kind of widget, no help folder or no page file, the view
    // keeps what it shows and the wizard goes on.
    auto* view = qobject_cast<QTextBrowser*>(help_.GetWidget());
    if (view == nullptr || helpFolder_.empty())
        return;
    CZM_FilePath file;
    GetLocalizedHelpPage(ThePreferences(), page, CZM_FilePath(helpFolder_), file);
    std::error_code error;
    if (std::filesystem::is_regular_file(file.GetFsPath(), error))
        view->setSource(QUrl::fromLocalFile(QString::fromStdString(file.GetFsPath().string())));
}

void CZM_TalvoScanCutDialog::UpdateOkTitle()
{
    // Only the first step with mark picking switched on leads to another step; in the other cases
    // the button finishes the wizard.
    const bool next = points_.step == CZM_TalvoScanCutPoints::Corners && pickMarks_.IsChecked();
    (void)ok_.SetTitleById(next ? strings::ReplaceToolNext : strings::AlertButtonOk, true);
}

void CZM_TalvoScanCutDialog::ShowIntroStep()
{
    // The step is set before LoadImage, which resets the current points and gives the first of
    // them to the magnifier.
    points_.step = CZM_TalvoScanCutPoints::Corners;
    ShowHelp("intro");
    (void)back_.Enable(false);
    pictureLoaded_ = LoadImage(sourcePath_);
    (void)ok_.Enable(pictureLoaded_);
    (void)width_.Enable(true);
    (void)height_.Enable(true);
    (void)matSize_.Enable(true);
    (void)pickMarks_.Enable(true);
    (void)load_.Enable(true);
    // This comes after the enabling above because it locks the width and height fields again when
    // a preset is selected.
    ApplyMatSizePreset();
    UpdateOkTitle();
}

void CZM_TalvoScanCutDialog::ShowMarksStep()
{
    points_.step = CZM_TalvoScanCutPoints::Marks;
    ShowHelp("marks");
    // Loads the straightened file that RectifyImage has just written, not the chosen picture. The
    // size fields are locked below because this file was made for that size and Finish reads the
    // size again.
    pictureLoaded_ = LoadImage(straightPath_);
    (void)ok_.Enable(pictureLoaded_);
    (void)width_.Enable(false);
    (void)height_.Enable(false);
    (void)matSize_.Enable(false);
    (void)pickMarks_.Enable(false);
    (void)load_.Enable(false);
    (void)back_.Enable(true);
    UpdateOkTitle();
}

bool CZM_TalvoScanCutDialog::LoadImage(const std::filesystem::path& path)
{
    std::error_code error;
    CZM_TalvoObjectImage reader;
    if (path.empty()) {
        picture_.FreePixels();
        preview_.ClearImage();
        return false;
    }
    // A file that is missing or cannot be read empties both the stored picture and the preview, so
    // the preview is not left pointing at freed pixels.
    if (!std::filesystem::is_regular_file(path, error)
        || !reader.LoadImageFile(CZM_FilePath(path), picture_, false)) {
        picture_.FreePixels();
        preview_.SetImage(nullptr);
        return false;
    }
    // The points are fitted to the new picture's size before the preview takes the picture, and
    // the magnifier comes last because it reads the preview's surface.
    points_.ResetCurrent(picture_.GetWidth(), picture_.GetHeight());
    preview_.SetImage(&picture_);
    // The magnifier starts on the first point.
    magnifier_.Update(&preview_.PictureSurface(), points_, points_.Current()[0]);
    return true;
}

void CZM_TalvoScanCutDialog::ChooseImage()
{
    // Only the formats a picture importer reads. "*.jpg" stands for ".jpeg" too and "*.tiff" for
    // ".tif", so a phone's and a scanner's files show.
    CZM_FileDialogOptions options;
    options.flags |= FileDialogFlag::Filters | FileDialogFlag::Title;
    const std::vector<std::string> patterns {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"};
    (void)options.filters.AddFilter(CZM_String(strings::ScanCutPictureFilter).str(), patterns);
    for (const std::string& pattern : patterns)
        (void)options.filters.AddFilterForType(pattern, false);
    (void)options.filters.AddAllFilesFilter();
    options.title = CZM_String(strings::ChooseImageTitle);
    CZM_FileDialog dialog;
    dialog.InitChooseFile();
    CZM_FileDialogReply reply;
    // Cancelling, an empty reply or a file that fails the check leaves the present picture and
    // points untouched. Past this point the old picture is replaced even if the new one does not
    // load.
    if (!dialog.Run(options, reply, GetWindowRef()) || !reply.hasResult
        || !CheckReadableFile(GetWindowRef(), reply.firstPath.GetFsPath()))
        return;
    if (!ChooseSourcePicture(reply.firstPath.GetFsPath()))
        Alert(strings::ScanCutPictureUnreadable, {reply.firstPath.GetFsPath().filename().string()});
}

bool CZM_TalvoScanCutDialog::ChooseSourcePicture(const std::filesystem::path& path)
{
    // The path and the name shown are kept even when the picture fails to load; pictureLoaded_
    // then keeps OK disabled and RectifyImage from running.
    sourcePath_ = path;
    (void)fileName_.SetText(path.filename().string(), true);
    points_.step = CZM_TalvoScanCutPoints::Corners;
    pictureLoaded_ = LoadImage(sourcePath_);
    (void)ok_.Enable(pictureLoaded_);
    return pictureLoaded_;
}

void CZM_TalvoScanCutDialog::ApplyMatSizePreset()
{
    const int index = matSize_.GetCurSel();
    // No selection gives a negative index, which counts as custom, as does an entry past the end
    // of kPresets. A custom size keeps the present values and opens the fields for typing.
    const bool custom = index < 0 || index >= static_cast<int>(kPresets.size());
    if (!custom) {
        matWidth_ = kPresets[static_cast<std::size_t>(index)].width;
        matHeight_ = kPresets[static_cast<std::size_t>(index)].height;
        ShowSize(matWidth_, matHeight_);
    }
    (void)width_.Enable(custom);
    (void)height_.Enable(custom);
}

std::optional<CZM_TalvoScanCutDialog::Preset> CZM_TalvoScanCutDialog::ReadMatSize()
{
    // The fields hold the document's units and the members hold inches: with a factor of 2.54, a
    // typed 30.48 is stored as 12.
    double value = 0.0;
    // A field that does not read keeps the size it showed.
    if (width_.GetDoubleChecked(value))
        matWidth_ = value / unitFactor_;
    if (height_.GetDoubleChecked(value))
        matHeight_ = value / unitFactor_;
    // The negated comparison turns down zero and negative sizes and also NaN, for which a plain
    // test for zero or less would be false.
    if (!(matWidth_ > 0.0) || !(matHeight_ > 0.0))
        return std::nullopt;
    return Preset {matWidth_, matHeight_};
}

bool CZM_TalvoScanCutDialog::RectifyImage()
{
    std::error_code error;
    // No message is shown here, since OK is already disabled while no picture is loaded.
    if (sourcePath_.empty() || !std::filesystem::is_regular_file(sourcePath_, error) || !pictureLoaded_)
        return false;
    const std::optional<Preset> size = ReadMatSize();
    if (!size) {
        Alert(strings::ScanCutSizeInvalid);
        return false;
    }
    CZM_TalvoScanCutRectifyParams params;
    // The corners were picked on the chosen picture, and picture_ still holds it here;
    // ShowMarksStep replaces it with the straightened one only after this method has succeeded.
    params.points = points_.points[CZM_TalvoScanCutPoints::Corners];
    params.width = size->width;
    params.height = size->height;
    params.resolution = kResolution;
    params.output = straightPath_;
    // An earlier straightened picture must never stand in for this one.
    std::filesystem::remove(straightPath_, error);
    if (!ScanCutRectifyImage(picture_, params)) {
        Alert(strings::ScanCutStraightenFailed);
        return false;
    }
    return true;
}

void CZM_TalvoScanCutDialog::OnOk()
{
    // Leaving the first step always straightens the picture anew, so changed corners or a changed
    // size take effect after going back. If that fails, the wizard stays where it is.
    if (points_.step == CZM_TalvoScanCutPoints::Corners) {
        if (!RectifyImage())
            return;
        if (pickMarks_.IsChecked()) {
            ShowMarksStep();
            return;
        }
    }
    // Finish reports most of its own failures; on any of them the dialog stays open for another
    // try.
    if (Finish())
        EndDialog(DialogResult::Ok);
}

bool CZM_TalvoScanCutDialog::Finish()
{
    const std::optional<Preset> size = ReadMatSize();
    if (!size) {
        Alert(strings::ScanCutSizeInvalid);
        return false;
    }
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr)
        return false;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->ImportFile(CZM_FilePath(straightPath_))) {
        Alert(strings::ScanCutPlaceFailed);
        return false;
    }
    // The layer is named for the photo the user chose, not for the working file.
    const std::string name = sourcePath_.filename().string();
    image->SetName(name);
    image->SetLibraryName(name);
    // The picture is 72 pixels per inch and its outline starts at the origin: it covers the mat.
    using Corner = CZM_TalvoScanCutRectifyParams::Corner;
    std::array<CZM_PointD, 4> marks {};
    // Picked marks are pixels of the straightened picture, so dividing by the resolution gives
    // inches: at 72 pixels per inch, a mark at 144, 72 lies at 2, 1. Without picking, the marks
    // are the mat's own corners.
    if (pickMarks_.IsChecked()) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i] = points_.points[CZM_TalvoScanCutPoints::Marks][i] * (1.0 / kResolution);
    } else {
        marks = {CZM_PointD {0.0, 0.0}, CZM_PointD {size->width, 0.0}, CZM_PointD {0.0, size->height},
                 CZM_PointD {size->width, size->height}};
    }
    const CZM_PointD& tl = marks[Corner::TopLeft];
    const CZM_PointD& tr = marks[Corner::TopRight];
    const CZM_PointD& bl = marks[Corner::BottomLeft];
    const CZM_PointD& br = marks[Corner::BottomRight];

    // The picture and the registration it brings are one step, which holds the picture and the
    // page's marks: undo takes both away.
    CZM_TalvoObject* const placed = image.get();
    // Read before anything is placed, so that placedRedraw_ gets the revision from before this
    // change.
    const std::uint64_t revisionBefore = page->GetRoot().GetTreeRevision();
    CZM_UndoBracket undo(workspace_, CZM_String(strings::ScanCutUndoPlace), CZM_UndoMode::Items);
    // The object is recorded while image still holds it; after the move this would pass null.
    undo.RecordObjects(*page, {}, {image.get()});
    if (CZM_UndoAction_Talvo* action = undo.Action())
        action->RecordPageMarks(*page);
    // Drawn once the marks are set too: the picture covers the mat, so the whole view.
    if (!workspace_.PlaceObject(std::move(image),
                                CZM_PlaceFlags::NoUndo | CZM_PlaceFlags::InStep | CZM_PlaceFlags::NoRedraw,
                                0.0, 0.0)) {
        // A failed placement ends here, before any mark is set, and the cancelled bracket leaves
        // no half-made step.
        undo.Cancel();
        return false;
    }
    page->SetRegMarkMode(CZM_RegMarkMode::Corners);
    // The page keeps its corners clockwise from the top left.
    page->SetRegMarkCorners({tl, tr, br, bl});
    // The rectangle takes the outermost of each pair of marks: with the left marks at 1.0 and 0.9
    // its left side is 0.9, so marks that are slightly askew still fall inside.
    page->SetRegMarkRect(std::min(tl.x, bl.x), std::min(tl.y, tr.y), std::max(tr.x, br.x),
                         std::max(bl.y, br.y));
    const bool recorded = undo.Commit();
    // The picture lies over everything: it may be drawn over the canvas's picture of the page.
    const CZM_UndoManager_Talvo* manager = workspace_.GetUndoManager();
    // The step is passed on only if the commit recorded one; otherwise the manager's latest action
    // would belong to an earlier change.
    const CZM_UndoAction* step = recorded && manager != nullptr ? manager->GetUndoAction() : nullptr;
    // The callback is optional and may decline by returning false; in both cases the canvas is
    // redrawn here, because the placement itself was told not to draw.
    if (!placedRedraw_ || !placedRedraw_(*placed, revisionBefore, step))
        workspace_.RedrawCanvas(false);
    (void)workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    return true;
}

bool CZM_TalvoScanCutDialog::OnCommand(std::uint32_t command)
{
    // The result says whether the command was one of the dialog's own. Commands that do nothing in
    // the present state, such as Back in the first step, still count as handled.
    switch (command) {
    case kLoad:
        ChooseImage();
        return true;
    case kBack:
        if (points_.step == CZM_TalvoScanCutPoints::Marks)
            ShowIntroStep();
        return true;
    case kScan:
        return true;
    case kZoomFit:
        preview_.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Fit, kZoomStep, true);
        return true;
    case kZoomIn:
        preview_.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::In, kZoomStep, true);
        return true;
    case kZoomOut:
        preview_.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Out, kZoomStep, true);
        return true;
    case kPickMarks:
        UpdateOkTitle();
        return true;
    case kMatSize:
        ApplyMatSizePreset();
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    case CommonCommand::Ok:
        OnOk();
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoScanCutDialog::OnSize(int, int)
{
    // The preview is told of the new size because its scroll range depends on how much of the
    // content the view can show.
    preview_.NotifyScrollInfoChanged();
    return true;
}

void CZM_TalvoScanCutDialog::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    CZM_ControlEditBoxMeasure* box = previousControl == kMatWidth ? &width_
        : previousControl == kMatHeight                           ? &height_
                                                                  : nullptr;
    double value = 0.0;
    // Leaving a size field writes its value back in the usual number format. Text that does not
    // read is left for the user to correct, and the stored size changes only when ReadMatSize
    // runs.
    if (box != nullptr && box->GetDoubleChecked(value))
        (void)box->SetDouble(value, 0, 3, true);
}

void CZM_TalvoScanCutDialog::Alert(StringId message, std::initializer_list<std::string_view> arguments)
{
    (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, message, arguments);
}
