/*
 * Asks what to do with one sub-job of a cut and returns the answer as a CZM_ColorJobResult.
 * OnInitDialog draws the swatch, writes the job's text and then sets up the preview, which needs a
 * flow with a document. The buttons, OK and Cancel store their answer in result_ before they end
 * the dialog. Run returns result_ and ignores the modal result, which is the same for Cut, Skip
 * and Stop.
 */
#include "cutsetup/flow_dialogs/cut_color_job_dialog.h"

#include "cutsetup/panes/control_cut_colors.h"
#include "cutsetup/preview/cut_preview_source.h"
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/layout/cut_by_color.h"
#include "cutting/layout/cut_preview_data.h"
#include "cutting/layout/cut_sub_job.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/controls/control.h"

#include <QLabel>
#include <QPixmap>

#include <span>
#include <string>

#include "string_ids/cut_dialog.h"

namespace {

constexpr std::uint32_t kSwatch = FourCharCode("uCol");
constexpr std::uint32_t kJobText = FourCharCode("sJob");
constexpr std::uint32_t kHint = FourCharCode("sHnt");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kZoomIn = FourCharCode("bZmi");
constexpr std::uint32_t kZoomOut = FourCharCode("bZmo");
constexpr std::uint32_t kZoomJob = FourCharCode("bZms");
constexpr std::uint32_t kZoomMat = FourCharCode("bZmf");
// Handed to both Zoom calls in this code, whatever the kind of zoom.
constexpr double kZoomStep = 0.1;

/// The colour group the sub-job's objects fall in, as the colour list shows it: the group of its
/// first object that is not shared by every colour, or, in a job of shared objects only, of the
/// first of them, as such objects alone are grouped.
void ShowSwatch(QLabel& label, const CZM_TalvoCutSubJob& subJob)
{
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS groups;
    // Stops at the first object that yields a group, since one group is enough for the swatch. If
    // a shared object is followed by a red one, the count is still 0 after the first and 1 after
    // the second, and the red group is drawn.
    for (CZM_TalvoObject* object : subJob.GetObjects()) {
        if (groups.AddObject(object) && groups.GetGroupCount() > 0) {
            break;
        }
    }
    if (groups.GetGroupCount() == 0 && !groups.GetSharedObjects().empty()) {
        // The pointer is copied out before Clear, because the list it comes from belongs to
        // groups. Build then gets a span of this one object.
        CZM_TalvoObject* const first = groups.GetSharedObjects().front();
        groups.Clear();
        groups.Build(std::span(&first, 1));
    }
    // Stands in when the sub-job gives no group at all, for example when it has no objects. It is
    // a named local because the reference below may bind to it and is used until the swatch is
    // drawn.
    const CZM_TalvoCutByColor::ColorGroup none;
    const CZM_TalvoCutByColor::ColorGroup& group = groups.GetGroupCount() > 0 ? *groups.GetGroup(0) : none;
    // The shorter side of the label's minimum size, but at least 16: a minimum of 40 by 24 gives
    // 24, and one of 0 by 0 gives 16.
    const int size = std::max(16, std::min(label.minimumWidth(), label.minimumHeight()));
    label.setPixmap(CutColorSwatch(group, size));
}

}  // namespace

CZM_TalvoCutColorJobDialog::CZM_TalvoCutColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position,
                                                       int count, CZM_TalvoCutUI* flow)
    : subJob_(subJob)
    , flow_(flow)
    , position_(position)
    , count_(count)
{ }

CZM_TalvoCutColorJobDialog::~CZM_TalvoCutColorJobDialog() = default;

bool CZM_TalvoCutColorJobDialog::AttachPreview()
{
    // A missing flow and a flow without a document both end up as null here and are treated alike.
    const CZM_TalvoDocument* document = flow_ != nullptr ? flow_->GetDocument() : nullptr;
    if (document == nullptr) {
        // Nothing to show it with: the preview and its zoom buttons go.
        for (const std::uint32_t id : {kPreview, kZoomIn, kZoomOut, kZoomJob, kZoomMat}) {
            // A control that the window doesn't have is passed over.
            if (QWidget* widget = FindControlWidget(GetWindowRef(), id, kDialogNumber)) {
                widget->hide();
            }
        }
        // Doing without a preview counts as success, so the dialog still opens. preview_ stays
        // null, and OnCommand tests for that before it zooms.
        return true;
    }
    // The preview gets a plain pointer to this data, so the data must live longer. It does because
    // previewData_ is declared before preview_ and is therefore destroyed after it; keep that
    // order in the class.
    previewData_ = std::make_unique<CZM_TalvoControlCutPreviewData>();
    FillCutPreviewData(*previewData_, flow_->GetCutJob(), subJob_, flow_->GetDevice());
    preview_ = std::make_unique<CZM_TalvoControlCutPreview>(*document, flow_->GetCutter());
    if (!AttachControl(kPreview, *preview_)) {
        return false;
    }
    preview_->SetPreviewData(previewData_.get(), false);
    // Laid out first and fitted second, so that the fit works on the layout of the new data.
    preview_->Update(CZM_TalvoControlCutPreview::kRelayout);
    preview_->Zoom(CZM_TalvoControlCutPreview::ZoomKind::FitMat, kZoomStep);
    return true;
}

CZM_ColorJobResult CZM_TalvoCutColorJobDialog::Run(QWidget* parent)
{
    // The close box sends no answer, so this value is what Run then returns. Setting it here and
    // not just in the class also keeps a second Run from returning the first one's answer.
    result_ = CZM_ColorJobResult::Stop;
    (void)DoModal(kWindowName, parent, kDialogNumber);
    return result_;
}

bool CZM_TalvoCutColorJobDialog::OnInitDialog()
{
    // qobject_cast gives null for a missing control or one that isn't a label, and the swatch is
    // then left out. The job text below is required: if it can't be bound, the method returns
    // false.
    if (auto* swatch = qobject_cast<QLabel*>(FindControlWidget(GetWindowRef(), kSwatch, kDialogNumber))) {
        ShowSwatch(*swatch, subJob_);
    }
    if (!AttachControl(kJobText, jobText_)) {
        return false;
    }
    // A tile is cut on material of its own: the window asks for that, not for a colour.
    const bool tile = subJob_.IsTile();
    if (tile) {
        SetTitleById(strings::TileJobTitle);
        if (auto* hint = qobject_cast<QLabel*>(FindControlWidget(GetWindowRef(), kHint, kDialogNumber))) {
            hint->setText(QString::fromStdString(UiText(strings::TileJobHint)));
        }
    }
    (void)jobText_.SetText(FillFormat(UiText(tile ? strings::TileJobCount : strings::ColorJobCount),
                                      {std::to_string(position_), std::to_string(count_)}),
                           false);
    SetFocusControl(kCut);
    return AttachPreview();
}

bool CZM_TalvoCutColorJobDialog::OnCommand(std::uint32_t command)
{
    // Zoom commands are handled before the switch because they must leave the dialog open. They
    // return true even when there is no preview to zoom.
    if (command == kZoomIn || command == kZoomOut || command == kZoomJob || command == kZoomMat) {
        if (preview_ && !preview_->IsUnbound()) {
            using Kind = CZM_TalvoControlCutPreview::ZoomKind;
            // The last branch needs no test of its own, since the outer condition lets in just
            // these four commands. A further zoom command would need a branch here as well, or it
            // would fit the mat.
            preview_->Zoom(command == kZoomIn        ? Kind::In
                               : command == kZoomOut ? Kind::Out
                               : command == kZoomJob ? Kind::FitJob
                                                     : Kind::FitMat,
                           kZoomStep);
        }
        return true;
    }
    // Ok and Cancel go to virtual methods that end the dialog themselves, so they return at once.
    // The three buttons break to the shared EndDialog below, so a case that breaks must set
    // result_ first.
    switch (command) {
    case CommonCommand::Ok:
        OnOK();
        return true;
    case CommonCommand::Cancel:
        OnCancel();
        return true;
    case kCut:
        result_ = CZM_ColorJobResult::Cut;
        break;
    case kSkip:
        result_ = CZM_ColorJobResult::Skip;
        break;
    case kStop:
        result_ = CZM_ColorJobResult::Stop;
        break;
    default:
        // Returns before the shared EndDialog, so a command that isn't known here doesn't close
        // the window.
        return false;
    }
    (void)EndDialog(DialogResult::Ok);
    return true;
}

void CZM_TalvoCutColorJobDialog::OnOK()
{
    // Stored before the dialog ends, as Run reads result_ once DoModal returns.
    result_ = CZM_ColorJobResult::Cut;
    (void)EndDialog(DialogResult::Ok);
}

void CZM_TalvoCutColorJobDialog::OnCancel()
{
    // Differs from the close box, which leaves the Stop that Run set.
    result_ = CZM_ColorJobResult::Skip;
    (void)EndDialog(DialogResult::Cancel);
}
