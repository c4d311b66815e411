// CZM_TalvoStencilBridgeDialog: the bridge line window. Around the selected objects it lays a
// stencil box, and in its placement area (CZM_TalvoControlStencilBridgePreview) the user places,
// moves and removes horizontal and vertical bridge lines of three kinds, chosen with eight mode
// buttons, and sets the bridge width. The window changes nothing: OK and Cancel both close it
// and the box and its lines go with it, so page and history stay as they were. Like the effect
// windows, it opens beside the selection.
//
// Ownership: the selection list is a copy; its objects are the page's and outlive the window. The
// box is the window's from the window's start to its end.
#pragma once

#include "document/operations/object_utils_stencil_bridge_box.h"
#include "objects/object.h"
#include "properties/dialogs/stencil_bridge_preview.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "workspace/effect_dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoStencilBridgeDialog : public CZM_EffectDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_BRIDGE";
    static constexpr std::int32_t kDialogNumber = 2963;
    static constexpr std::string_view kBoxName = "<Stencil>";
    static constexpr double kMargin = 0.2;  // inches, around the selection on every side

    static constexpr std::uint32_t kWidth = FourCharCode("eThk");
    static constexpr std::uint32_t kAngle = FourCharCode("cAng");
    static constexpr std::uint32_t kAlign = FourCharCode("cAln");
    static constexpr std::uint32_t kHelp = FourCharCode("uHlp");
    static constexpr std::uint32_t kPlacement = FourCharCode("uPrv");
    static constexpr std::uint32_t kRemoveAll = FourCharCode("bRst");
    static constexpr std::uint32_t kPreview = FourCharCode("bPrv");

    /// The placement modes, with the values the mode buttons stand for.
    enum Mode : int {
        HorizontalNormal = 0,
        HorizontalInvert = 1,
        HorizontalShort = 3,
        VerticalNormal = 4,
        VerticalInvert = 5,
        VerticalShort = 7,
        RemoveFree = 8,
        Remove = 9,
    };
    struct ModeButton {
        std::uint32_t signature;
        Mode mode;
    };
    static constexpr std::array<ModeButton, 8> kModeButtons {{
        {FourCharCode("bWnh"), HorizontalNormal},
        {FourCharCode("bWih"), HorizontalInvert},
        {FourCharCode("bWsh"), HorizontalShort},
        {FourCharCode("bWnv"), VerticalNormal},
        {FourCharCode("bWiv"), VerticalInvert},
        {FourCharCode("bWsv"), VerticalShort},
        {FourCharCode("bWrm"), Remove},
        {FourCharCode("bWfr"), RemoveFree},
    }};

    /// Works on the selection (a list of the current page's selected objects).
    CZM_TalvoStencilBridgeDialog(CZM_TalvoWorkspaceUI& workspace, CZM_ObjectList selection);
    ~CZM_TalvoStencilBridgeDialog() override;

    /// Runs the window over the main window; 'ok  ', 'not!', or -1 from the close box.
    std::int32_t Run();

    bool OnInitDialog() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    int GetMode() const { return mode_; }
    /// Modes 0, 1 and 3.
    bool IsHorizontalMode() const;
    /// The kind of line a release places in this mode; nothing in the remove modes.
    std::optional<CZM_StencilLineKind> GetLineKind() const;
    /// Inches.
    double GetBridgeWidth() const { return bridgeWidth_; }
    /// Null before the window opened.
    CZM_TalvoObjectStencilBox* GetBox() const { return box_.get(); }
    CZM_TalvoControlStencilBridgePreview& GetPlacement() { return preview_; }

private:
    bool OnOwnCommand(std::uint32_t command) override;
    /// The box and its lines leave the placement area.
    void ClearPreview() override;
    void SetMode(int mode);
    /// Takes the field's value as the bridge width when it reads as one.
    void ReadWidth();

    CZM_ObjectList selection_;
    std::unique_ptr<CZM_TalvoObjectStencilBox> box_;
    int mode_ = HorizontalInvert;
    double margin_ = kMargin;
    double bridgeWidth_ = 0.5;
    int alignValue_ = 1;
    CZM_ControlEditBox widthField_;
    CZM_ControlCheckBox angleBox_;
    CZM_ControlCheckBox alignBox_;
    CZM_Control help_;
    CZM_TalvoControlStencilBridgePreview preview_;
    std::array<CZM_ControlButton, kModeButtons.size()> modeButtons_;
    CZM_ControlButton removeAll_;
    CZM_ControlButton previewButton_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;
};
