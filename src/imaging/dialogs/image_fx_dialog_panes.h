// The four image effect dialogs. Each creates its effect on the selection and keeps the effect's
// settings and its controls in step: every change of a control writes its field at once and, with
// automatic update on, recomputes the preview. Black and white and greyscale share the dithering
// rows of CZM_TalvoImageFxDialog_DitherBase.
#pragma once

#include "imaging/dialogs/image_fx_dialog.h"
#include "imaging/effects/image_fx_kinds.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"

/// The dithering rows: method, and for the ordered method its matrix size and pattern.
class CZM_TalvoImageFxDialog_DitherBase {
public:
    explicit CZM_TalvoImageFxDialog_DitherBase(CZM_TalvoImageFxDialog& owner)
        : owner_(owner)
    { }
    virtual ~CZM_TalvoImageFxDialog_DitherBase() = default;
    CZM_TalvoImageFxDialog_DitherBase(const CZM_TalvoImageFxDialog_DitherBase&) = delete;
    CZM_TalvoImageFxDialog_DitherBase& operator=(const CZM_TalvoImageFxDialog_DitherBase&) = delete;

protected:
    bool AttachControls();
    void FillLists();
    /// True when the command was one of the pane's lists.
    bool OnPaneCommand(std::uint32_t command);
    void LoadPaneValues();
    /// The settings the rows edit; null before the effect exists.
    virtual CZM_TalvoImageFxDitherBaseSettings* DitherSettings() = 0;

private:
    void OnMethodChanged();
    void OnMatrixChanged();
    void OnPatternChanged();
    /// The matrix and pattern rows show only for the ordered method.
    void ShowOrderedRows(int method);

    CZM_TalvoImageFxDialog& owner_;
    CZM_ControlDropList method_;
    CZM_ControlStaticText matrixLabel_;
    CZM_ControlDropList matrix_;
    CZM_ControlStaticText patternLabel_;
    CZM_ControlDropList pattern_;
};

class CZM_TalvoImageFxDialog_BlackWhite : public CZM_TalvoImageFxDialog,
                                          public CZM_TalvoImageFxDialog_DitherBase {
public:
    explicit CZM_TalvoImageFxDialog_BlackWhite(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    CZM_TalvoImageFxBlackWhiteSettings* Settings();

protected:
    void LoadValues() override;
    bool OnFieldChanged(std::uint32_t control) override;
    CZM_TalvoImageFxDitherBaseSettings* DitherSettings() override { return Settings(); }

private:
    CZM_ControlEditBox thresholdField_;
    CZM_ControlSlider thresholdSlider_;
};

class CZM_TalvoImageFxDialog_Grayscale : public CZM_TalvoImageFxDialog,
                                         public CZM_TalvoImageFxDialog_DitherBase {
public:
    explicit CZM_TalvoImageFxDialog_Grayscale(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    CZM_TalvoImageFxGrayscaleSettings* Settings();

protected:
    void LoadValues() override;
    bool OnFieldChanged(std::uint32_t control) override;
    CZM_TalvoImageFxDitherBaseSettings* DitherSettings() override { return Settings(); }

private:
    CZM_ControlDropList method_;
    CZM_ControlEditBox shadesField_;
    CZM_ControlSlider shadesSlider_;
};

class CZM_TalvoImageFxDialog_Halftone : public CZM_TalvoImageFxDialog {
public:
    explicit CZM_TalvoImageFxDialog_Halftone(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    CZM_TalvoImageFxHalftoneSettings* Settings();

protected:
    void LoadValues() override;

private:
    /// Error diffusion shows the kernel row, the ordered pattern its matrix and pattern rows.
    void ShowTypeRows(int type);

    CZM_ControlDropList type_;
    CZM_ControlStaticText kernelLabel_;
    CZM_ControlDropList kernel_;
    CZM_ControlStaticText matrixLabel_;
    CZM_ControlDropList matrix_;
    CZM_ControlStaticText patternLabel_;
    CZM_ControlDropList pattern_;
};

class CZM_TalvoImageFxDialog_Brightness : public CZM_TalvoImageFxDialog {
public:
    explicit CZM_TalvoImageFxDialog_Brightness(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    CZM_TalvoImageFxBrightnessSettings* Settings();

protected:
    void LoadValues() override;
    bool OnFieldChanged(std::uint32_t control) override;

private:
    CZM_ControlEditBox brightnessField_;
    CZM_ControlEditBox contrastField_;
    CZM_ControlSlider brightnessSlider_;
    CZM_ControlSlider contrastSlider_;
};
