// CZM_TalvoCutColorJobDialog: shown before each colour of a cut made of several jobs. It names the
// job ("Job 2 of 3") with a swatch of its colour and a preview of that job alone on the cutter's
// mat, so the user can load the right material, and cuts it, skips it or stops the whole cut.
#pragma once

#include "cutting/flow/cut_flow_host.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoControlCutPreview;
class CZM_TalvoControlCutPreviewData;
class CZM_TalvoCutSubJob;
class CZM_TalvoCutUI;
class QLabel;

class CZM_TalvoCutColorJobDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_COLOR_JOB";
    static constexpr std::int32_t kDialogNumber = 2918;
    static constexpr std::uint32_t kCut = 0x62437574;  // 'bCut'
    static constexpr std::uint32_t kSkip = 0x62536b70;  // 'bSkp'
    static constexpr std::uint32_t kStop = 0x62537470;  // 'bStp'

    /// The sub-job is the flow's and outlives the dialog; position is 1-based. With the running
    /// flow the dialog previews the sub-job on its cutter's mat; without it the preview stays hidden.
    CZM_TalvoCutColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position, int count,
                               CZM_TalvoCutUI* flow = nullptr);
    ~CZM_TalvoCutColorJobDialog() override;

    /// What the user chose; closing the window stops the cut.
    CZM_ColorJobResult Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// The window's OK (Return) cuts this job, as its default button Cut does.
    virtual void OnOK();
    /// The window's Cancel (Escape) passes over this job only; Stop or the close box ends the cut.
    virtual void OnCancel();

    /// The preview of the sub-job; null without the flow.
    CZM_TalvoControlCutPreview* GetPreview() const { return preview_.get(); }
    const CZM_TalvoControlCutPreviewData* GetPreviewData() const { return previewData_.get(); }

private:
    bool AttachPreview();

    const CZM_TalvoCutSubJob& subJob_;
    CZM_TalvoCutUI* flow_;
    std::unique_ptr<CZM_TalvoControlCutPreviewData> previewData_;
    std::unique_ptr<CZM_TalvoControlCutPreview> preview_;
    int position_;
    int count_;
    CZM_ControlStaticText jobText_;
    CZM_ColorJobResult result_ = CZM_ColorJobResult::Stop;
};
