// CZM_TalvoObjectOnPathDialog: lays copies of the selected objects along the outline of the
// back-most one. The fields set the settings of object on a path; Preview (or every change while
// live preview is on) shows the copies over the canvas; OK adds them to the page as one undo step,
// built from the values shown then, and may delete the path object and the placed objects; Cancel
// and the close box leave page and history alone.
#pragma once

#include "foundation/strings/string_id.h"
#include "objects/object.h"
#include "operations/object_on_path_settings.h"
#include "properties/dialogs/canvas_overlay.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/effect_dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoObjectOnPathDialog : public CZM_EffectDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_OBJECT_ON_PATH";
    static constexpr std::int32_t kDialogNumber = 2997;
    static constexpr std::uint32_t kStart = FourCharCode("eStr");
    static constexpr std::uint32_t kRepeatMode = FourCharCode("mRpt");
    static constexpr std::uint32_t kRepeatCount = FourCharCode("eRpt");
    static constexpr std::uint32_t kSpacingKind = FourCharCode("mSpc");
    static constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
    static constexpr std::uint32_t kAlignment = FourCharCode("mAln");
    static constexpr std::uint32_t kOffset = FourCharCode("eOff");
    static constexpr std::uint32_t kCrop = FourCharCode("mCrp");
    static constexpr std::uint32_t kFollow = FourCharCode("cFol");
    static constexpr std::uint32_t kStretch = FourCharCode("cStr");
    static constexpr std::uint32_t kWrap = FourCharCode("cWrp");
    static constexpr std::uint32_t kWeld = FourCharCode("cWld");
    static constexpr std::uint32_t kReverse = FourCharCode("cRev");
    static constexpr std::uint32_t kRemovePath = FourCharCode("cRmp");
    static constexpr std::uint32_t kRemoveShapes = FourCharCode("cRms");
    static constexpr std::uint32_t kLivePreview = FourCharCode("cPrv");
    static constexpr std::uint32_t kPreview = FourCharCode("bPrv");
    static constexpr int kMaxRepeatCount = 100;

    /// Works on the current page's selection; the preview goes to `overlay` (not owned; none
    /// previews nothing).
    CZM_TalvoObjectOnPathDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay);
    ~CZM_TalvoObjectOnPathDialog() override;

    /// 'ok  ' or 'not!'; -1 without a page.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    const CZM_TalvoObjectOnPathSettings& GetSettings() const { return settings_; }
    /// The copies these settings lay along the selection; null when they place nothing.
    std::unique_ptr<CZM_TalvoObject> Build(const CZM_TalvoObjectOnPathSettings& settings) const;

private:
    void FillLists();
    void SetUnits();
    void ShowSettings();
    /// The settings take every readable field and every list and check box; a field that cannot
    /// be read shows its last value again.
    void ReadControls();
    void ShowCountField();
    void UpdatePreview();
    /// A change of any control: previews when live preview is on.
    void OnChange();
    /// True when the page took the copies; without copies (fewer than two objects, a path of
    /// several outlines, settings that fit none) the dialog says why and stays open.
    bool CommitEdit() override;
    StringId WhyNoCopies() const;
    bool OnOwnCommand(std::uint32_t command) override;
    void ClearPreview() override;

    CZM_CanvasOverlay* overlay_;
    CZM_ObjectList selection_;  // back-most first: the path object, then the objects to place
    CZM_TalvoObjectOnPathSettings settings_;
    std::unique_ptr<CZM_TalvoObject> preview_;  // the copies the canvas shows
    double unitFactor_ = 1.0;
    bool livePreview_ = false;

    CZM_ControlEditBoxMeasure startBox_;
    CZM_ControlEditBoxMeasure spacingBox_;
    CZM_ControlEditBoxMeasure offsetBox_;
    CZM_ControlEditBox countBox_;
    CZM_ControlDropList repeatList_;
    CZM_ControlDropList spacingList_;
    CZM_ControlDropList alignmentList_;
    CZM_ControlDropList cropList_;
    CZM_ControlCheckBox follow_;
    CZM_ControlCheckBox stretch_;
    CZM_ControlCheckBox wrap_;
    CZM_ControlCheckBox weld_;
    CZM_ControlCheckBox reverse_;
    CZM_ControlCheckBox removePath_;
    CZM_ControlCheckBox removeShapes_;
    CZM_ControlCheckBox livePreviewBox_;
};
