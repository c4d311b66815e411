// CZM_TalvoPreviewOptionsDialog4: the small floating window shown beside the canvas's cut preview.
// Its boxes choose what the preview draws (cut, draw and print paths, nodes, pen colours,
// registration marks, print margins); each box writes its preference at once and the preview is
// drawn again. OK, Escape or the close box all end the preview, and the window remembers where it
// was left.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/controls/control_radio_button.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CZM_Preferences;
class QWidget;

class CZM_TalvoPreviewOptionsDialog4 : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PREVIEW_OPTIONS4";
    static constexpr std::int32_t kDialogNumber = 2991;
    /// Swatch colours, 0x00BBGGRR, of the kinds of path the preview draws.
    static constexpr std::uint32_t kCutColor = 0x0000ff;
    static constexpr std::uint32_t kDrawColor = 0xff0000;
    static constexpr std::uint32_t kScoreColor = 0x00ff00;
    static constexpr std::uint32_t kPrintColor = 0x000000;

    struct Actions {
        /// A box changed its preference: draw the preview again.
        std::function<void()> changed;
        /// The window closed: leave the preview. Called once, after the window is gone.
        std::function<void()> closed;
    };

    CZM_TalvoPreviewOptionsDialog4(CZM_Preferences& preferences, Actions actions);
    ~CZM_TalvoPreviewOptionsDialog4() override;

    /// Builds the window over the parent, at its remembered place, and shows it.
    bool Open(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// The close box: as OK.
    bool Close() override;

private:
    /// Remembers the window's place and reports the end once.
    void Finish();

    struct Box {
        std::uint32_t signature;
        bool CZM_Preferences::*preference;
        CZM_ControlCheckBox control;
    };
    Box boxes_[8];
    CZM_ControlImage cutSwatch_;
    CZM_ControlImage drawSwatch_;
    CZM_ControlImage scoreSwatch_;
    CZM_ControlImage printSwatch_;
    CZM_Preferences& preferences_;
    Actions actions_;
    bool finished_ = false;
};
