// The export options windows. CZM_TalvoExportImageOptionsDialog4 sets up a picture export
// (resolution, marks, selection, background, crop with borders, drop shadow) beside a live
// preview of the picture; CZM_TalvoExportImageOptionsDialog is the short form before a drawing
// export (resolution, marks, selection, and writing at 72 dpi).
//
// Both edit the caller's CZM_TalvoImageExportSettings and write what the user set into the
// preferences as they go: the picture form does so on every preview refresh too, so values seen
// in a preview stay in the preferences even after Cancel. The settings record itself is the
// caller's to use only after OK.
#pragma once

#include "exchange/dialogs/image_export_preview.h"
#include "exchange/image_export/image_export_options.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoRegMarksBase;
enum class CZM_DisplayUnits : int;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoExportImageOptionsDialog4 : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_EXPORT_IMAGE_OPTIONS4";
    static constexpr std::int32_t kDialogNumber = 2921;

    /// `marks` are the current cutter's marks built around the page, shown in the preview when
    /// asked for; null when the cutter makes none.
    CZM_TalvoExportImageOptionsDialog4(CZM_TalvoWorkspaceUI& workspace,
                                       CZM_TalvoImageExportSettings& settings,
                                       const CZM_TalvoRegMarksBase* marks = nullptr);

    std::int32_t Run(QWidget* parent) { return DoModal(kWindowName, parent, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Commits the edit box the user left (or pressed Tab, Return or an arrow in).
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// A box's text changed under the user's typing: the preview follows at once.
    void OnEditValueChanged(CZM_ControlEditBox& box);

    /// The document's unit for the border and offset boxes.
    void SetUnits(CZM_DisplayUnits units);
    /// Settings to controls.
    void UpdateControls();
    /// Controls to settings and preferences.
    void UpdateSettings();
    /// Renders the page at 72 dpi with the current controls into the preview.
    void RenderPreview();

    CZM_TalvoControlPreview& Preview() { return preview_; }

private:
    void EnableCropControls();
    void EnableShadowControls();
    void ShowBackgroundButton();
    void RenderIfLive();
    void RenderFrom(const CZM_TalvoImageExportSettings& settings);
    /// Reads the edit box with that signature into the record; the box, or null for another id.
    CZM_ControlEditBox* TakeBoxValue(std::uint32_t box, CZM_TalvoImageExportSettings& into);
    /// The measure boxes show inches × factor; border and offset boxes carry the unit.
    void ShowLength(CZM_ControlEditBoxMeasure& box, double inches);

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoImageExportSettings& settings_;
    const CZM_TalvoRegMarksBase* marks_;
    double unitFactor_ = 1.0;
    bool livePreview_ = true;
    bool open_ = false;

    CZM_ControlCheckBox livePreviewBox_;
    CZM_ControlCheckBox marksBox_;
    CZM_ControlDropList resolutionList_;
    CZM_ControlCheckBox selectionBox_;
    CZM_ControlCheckBox cropBox_;
    CZM_ControlEditBoxMeasure borderXBox_;
    CZM_ControlEditBoxMeasure borderYBox_;
    CZM_ControlDropList backgroundList_;
    CZM_ControlColorButton backgroundButton_;
    CZM_ControlCheckBox shadowBox_;
    CZM_ControlCheckBox perObjectBox_;
    CZM_ControlEditBoxMeasure shadowXBox_;
    CZM_ControlEditBoxMeasure shadowYBox_;
    CZM_ControlEditBoxMeasure opacityBox_;
    CZM_ControlEditBox blurBox_;
    CZM_ControlColorButton shadowColorButton_;
    CZM_TalvoControlPreview preview_;
};

class CZM_TalvoExportImageOptionsDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_EXPORT_IMAGE_OPTIONS";
    static constexpr std::int32_t kDialogNumber = 2921;

    explicit CZM_TalvoExportImageOptionsDialog(CZM_TalvoImageExportSettings& settings);

    std::int32_t Run(QWidget* parent) { return DoModal(kWindowName, parent, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void UpdateControls();
    void UpdateSettings();

private:
    bool Offers(CZM_ImageExportOffer offer) const { return Has(settings_.offers, offer); }

    CZM_TalvoImageExportSettings& settings_;
    CZM_ControlCheckBox marksBox_;
    CZM_ControlDropList resolutionList_;
    CZM_ControlCheckBox selectionBox_;
    CZM_ControlCheckBox transparentBox_;
    CZM_ControlCheckBox svgAt72Box_;
};

/// The index of a resolution in the lists; a value not listed gives 0 (72 dpi).
int ResolutionIndex(int dotsPerInch);
