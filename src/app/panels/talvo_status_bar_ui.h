// CZM_TalvoStatusBarUI: the strip along the bottom of the main window: two text fields, which the
// workspace fills with the pointer position on the mat and with hints, and a zoom box whose list
// offers fit-to-mat and nine fixed zoom levels and whose field takes a typed percentage. Like the
// quick bar it is a pane of its own window file put in place of a placeholder of the main window.
#pragma once

#include "foundation/strings/string.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdarg>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoStatusBarUI : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_STATUSBAR";
    static constexpr std::int32_t kDialogNumber = 2987;
    /// The zoom a choice of the zoom list stands for; 0 is fit-to-mat, which the canvas decides.
    static double ZoomOfListItem(int item);
    /// Zoom limits of the list's fit item and of a typed percentage.
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxFitZoom = 10.0;
    static constexpr double kMaxTypedZoom = 100.0;

    explicit CZM_TalvoStatusBarUI(CZM_TalvoWorkspaceUI& owner);
    ~CZM_TalvoStatusBarUI() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnDrawPane() override;
    /// Offers the command to the workspace first; a choice in the zoom list zooms the canvas at
    /// the centre of the visible mat.
    bool OnCommand(std::uint32_t command) override;
    /// Leaving the zoom field applies the typed percentage.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// Cuts the pane out of its window and puts it where the main window's placeholder 'vhSb' is.
    bool Embed();

    /// Shows the zoom as a whole percentage ("123%" for 1.234).
    void SetZoomText(double zoom);
    /// Fields 0 to 2; other numbers change nothing.
    void SetFieldText(int field, const CZM_String& text);
    /// Field numbers 2 and 3 both mean field 2; false for other numbers.
    bool SetFieldTextUtf8(int field, std::string_view text);
    /// Formats the text (printf) into the field; the workspace shows the pointer as " %.2f, %.2f".
    void FormatFieldText(int field, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SaveFieldText(int field);
    void RestoreFieldText(int field);

    /// The text of a field, for the workspace and tests.
    CZM_String GetFieldText(int field) const;

private:
    /// Asks the workspace to zoom keeping the centre of the visible mat in the middle.
    void ZoomAtVisibleCenter(double zoom);
    void ApplyTypedZoom();

    CZM_TalvoWorkspaceUI& owner_;
    std::array<CZM_ControlStaticText, 3> fields_;  // the third is bound to no control
    std::array<CZM_String, 3> texts_;  // what each field shows (the unbound one included)
    std::array<CZM_String, 3> saved_;
    CZM_ControlComboBox zoom_;
};
