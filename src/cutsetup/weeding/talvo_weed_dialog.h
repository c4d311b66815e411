// CZM_TalvoWeedDialog: adds weed lines to the selected objects: a margin for the weed box around
// them, eight buttons that choose the kind and direction of the next line, and a preview in which
// a click places a line and dragging a line moves it (CZM_TalvoControlWeedPreview). The caller
// takes the box on OK and places it on the page (PlaceWeedLines). The margin entered last is kept
// for the next weeding dialog of the run.
//
// Ownership: the objects are the caller's and outlive the dialog; the box is the dialog's until
// the caller takes it.
#pragma once

#include "cutsetup/weeding/talvo_control_weed_preview.h"
#include "cutting/weeding/weed_box.h"
#include "objects/object.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class QWidget;

class CZM_TalvoWeedDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_WEED";
    static constexpr std::int32_t kDialogNumber = 2913;
    /// What the placed shape is called.
    static constexpr std::string_view kBoxName = "<Weeding>";

    /// `units`: the document's, 0 inches, 1 millimetres, 2 centimetres.
    CZM_TalvoWeedDialog(CZM_ObjectList objects, int units);
    ~CZM_TalvoWeedDialog() override;

    /// Runs the dialog over the parent; true for OK.
    bool Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    virtual void SetUnits(int units);

    /// The box; with `release` the caller owns it from now on. Null before the dialog opened.
    CZM_TalvoObjectWeedBox* TakeWeedBox(bool release);
    std::unique_ptr<CZM_TalvoObjectWeedBox> ReleaseWeedBox() { return std::move(box_); }

    /// 0..3 horizontal lines (normal, invert, detail, short), 4..7 the same vertically.
    int GetMode() const { return mode_; }
    bool IsHorizontalMode() const { return mode_ < 4; }
    CZM_WeedLineType GetLineType() const;
    double GetMargin() const { return margin_; }
    double GetUnitFactor() const { return unitFactor_; }
    CZM_TalvoControlWeedPreview& GetPreview() { return preview_; }
    /// The margin the next dialog starts with, inches.
    static void SetLastMargin(double inches);

private:
    void SetMode(int mode);
    void ShowMargin();

    CZM_ObjectList objects_;
    int units_;
    int mode_ = 0;
    double margin_;
    double unitFactor_ = 1.0;
    std::unique_ptr<CZM_TalvoObjectWeedBox> box_;
    CZM_ControlEditBoxMeasure marginField_;
    CZM_TalvoControlWeedPreview preview_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;
    CZM_ControlButton reset_;
    std::array<CZM_ControlButton, 8> modeButtons_;
    CZM_Control hints_;
};
