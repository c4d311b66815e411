// CZM_TalvoOffsetDistanceDialog: what the path offset and shadow layer dialogs share. Both grow or
// shrink outlines by a distance chosen with a slider or typed in the document's unit, with a
// corner join and a miter limit, and show the result live over the canvas. Opening starts one undo
// step over the whole page; OK keeps it only when the page changed, Cancel (or the close box)
// drops it and leaves the page as it was.
#pragma once

#include "objects/operations/object_utils_offset.h"
#include "objects/operations/offset_settings.h"
#include "properties/dialogs/canvas_overlay.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"
#include "workspace/effect_dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoObject;
class CZM_TalvoWorkspaceUI;
class CZM_String;

class CZM_TalvoOffsetDistanceDialog : public CZM_EffectDialog {
public:
    /// Join list entries, in the order the list shows them.
    enum JoinIndex { kJoinMiter = 0, kJoinRound = 1, kJoinSquare = 2 };
    static constexpr double kUnitsPerInch = 96.0;

    /// Opens the undo step named `title` on the current page; without a current page the dialog
    /// does nothing. `joinItems` are the three list texts. The preview goes to `overlay` (not
    /// owned; none previews nothing).
    CZM_TalvoOffsetDistanceDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay, StringId title,
                                  std::array<StringId, 3> joinItems, int distanceDecimals);

    /// Runs the dialog over the main window; its result code, -1 without a page.
    std::int32_t Run(std::string_view windowName, std::int32_t dialogNumber);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    /// A typed field commits when it loses the focus.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// Document units 0 inches, 1 millimetres, 2 centimetres.
    void SetUnits(int units);

    /// Inches, never negative: the inset check box gives the direction.
    double GetDistance() const { return distance_; }
    bool IsInset() const { return inset_.IsChecked(); }

protected:
    CZM_TalvoObjectUtilsOffset& Utility() { return utility_; }

    /// The settings of the current values; `fitCurves` for the final result.
    CZM_TalvoOffsetSettings BuildSettings(bool fitCurves) const;
    /// Inches, at most the field's maximum.
    void SetDistance(double inches) { distance_ = inches; }
    /// Shows the distance in the slider and the field.
    void ShowDistance(int decimals);
    /// Selects the join in the list; the miter field shows only for the miter join.
    void ShowJoin();
    void ShowMiter();
    /// Reads the distance and miter fields into the values; false (values untouched) when either
    /// is unreadable or out of range. `changed` tells whether a value differs from before.
    bool ReadDistanceFields(bool& changed);

    /// Rebuilds the preview from the current values.
    virtual void UpdatePreview() = 0;
    /// The result kept on the page; false leaves the dialog open.
    bool CommitEdit() override = 0;
    /// A field of the dialog's own lost the focus.
    virtual void OnOwnFocusLost(std::uint32_t /*control*/) { }
    /// Inset toggled: the distance was reset; the subclass may refresh its inputs first.
    virtual void OnInsetChanged() { UpdatePreview(); }

    /// Removes the preview from the canvas and redraws it.
    void ClearPreview() override;
    /// Hands a preview object to the canvas.
    void AddPreview(std::unique_ptr<CZM_TalvoObject> object, CZM_CanvasOverlay::List list);

private:
    CZM_CanvasOverlay* overlay_;  // not owned
    CZM_TalvoObjectUtilsOffset utility_;
    std::array<StringId, 3> joinItems_;
    int distanceDecimals_;

    CZM_ControlSlider slider_;
    CZM_ControlEditBoxMeasure sizeBox_;
    CZM_ControlCheckBox inset_;
    CZM_ControlDropList joinList_;
    CZM_ControlStaticText miterLabel_;
    CZM_ControlEditBox miterBox_;

    int joinIndex_ = kJoinMiter;
    double distance_ = 0.1;  // inches
    double miter_ = 1.0;
    double unitFactor_ = 1.0;
};
