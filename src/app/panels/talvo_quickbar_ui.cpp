/*
 * Builds the quick bar from a table that ties each button slot to a command code and its pictures.
 * Embed swaps the bar's pane into the main window, the dialog's initialisation loads the pictures
 * and binds the buttons, and clicks then travel through OnCommand to the workspace. PaintPanelBar
 * is a free function because the status bar paints itself with it too.
 */
#include "app/panels/talvo_quickbar_ui.h"

#include "command_codes.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_placeholder.h"
#include "workspace/workspace_ui.h"

#include <QPainter>
#include <QWidget>

namespace {

struct QuickButton {
    // The indexes skip 6, 12 and 15, so a table position is not a slot number: Undo is the seventh
    // row but sits in slot 7, which is what GetUndoButton returns.
    std::size_t index;  // into the button array
    std::uint32_t command;
    const char* icon;
    const char* disabledIcon;  // null: the normal picture, dimmed
};

constexpr std::array<QuickButton, 13> kButtons {{
    {0, cmd::New, "tb_new.icns", nullptr},
    {1, cmd::Open, "tb_open.icns", nullptr},
    {2, cmd::Save, "tb_save.icns", nullptr},
    {3, cmd::Cut, "tb_cut.icns", "tb_cutG.icns"},
    {4, cmd::Copy, "tb_copy.icns", "tb_copyG.icns"},
    {5, cmd::Paste, "tb_paste.icns", "tb_pasteG.icns"},
    {7, cmd::Undo, "tb_undo.icns", "tb_undoG.icns"},
    {8, cmd::Redo, "tb_redo.icns", "tb_redoG.icns"},
    {9, cmd::Import, "tb_import.icns", nullptr},
    {10, cmd::TraceImage, "tb_trace.icns", nullptr},
    {11, cmd::LibraryButton, "tb_library.icns", nullptr},
    {13, cmd::CutPreview, "tb_preview.icns", nullptr},
    {14, cmd::CutDesign, "tb_cutter.icns", nullptr},
}};

constexpr std::uint32_t kPlaceholder = FourCharCode("vhQb");
constexpr std::uint32_t kContainer = FourCharCode("uTbr");

}  // namespace

void PaintPanelBar(QWidget& view)
{
    QPainter painter(&view);
    const int w = view.width();
    const int h = view.height();
    painter.fillRect(0, 0, w, h, QColor::fromRgbF(0.6, 0.6, 0.6));
    painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));
    // With w = 100 and h = 20 the light edges run from (98,1) to (1,1) and down to (1,19); the
    // dark ones run along row 19 and up column 99. Dark is drawn second and so wins the shared
    // corner (1,19).
    painter.drawLine(w - 2, 1, 1, 1);
    painter.drawLine(1, 1, 1, h - 1);
    painter.setPen(QColor::fromRgbF(0.2, 0.2, 0.2));
    painter.drawLine(1, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, w - 1, 1);
}

using B = CZM_TalvoQuickbarButton;

CZM_TalvoQuickbarUI::CZM_TalvoQuickbarUI(CZM_TalvoWorkspaceUI& owner)
    : owner_(owner)
    , buttons_ {{B(*this), B(*this), B(*this), B(*this), B(*this), B(*this), B(*this), B(*this), B(*this),
                 B(*this), B(*this), B(*this), B(*this), B(*this), B(*this), B(*this)}}
{ }

CZM_TalvoQuickbarUI::~CZM_TalvoQuickbarUI() = default;

bool CZM_TalvoQuickbarUI::InitControls()
{
    // Pictures go in before any button is bound, so that the first paint of a bound button already
    // has its face. A failed load is not reported.
    for (const QuickButton& spec : kButtons) {
        CZM_TalvoQuickbarButton& button = buttons_[spec.index];
        button.SetIconFromFile(spec.icon, 0);
        if (spec.disabledIcon != nullptr) {
            button.SetDisabledIconFromFile(spec.disabledIcon, 0);
        }
    }
    for (const QuickButton& spec : kButtons) {
        AttachControl(spec.command, buttons_[spec.index]);
    }
    return true;
}

bool CZM_TalvoQuickbarUI::OnInitDialog()
{
    InitControls();
    return true;
}

bool CZM_TalvoQuickbarUI::OnDrawPane()
{
    if (QWidget* view = GetPaneView()) {
        PaintPanelBar(*view);
    }
    return true;
}

bool CZM_TalvoQuickbarUI::OnCommand(std::uint32_t command)
{
    return owner_.OnCommand(command);
}

bool CZM_TalvoQuickbarUI::EnableButtons(bool enabled)
{
    // Starting at 2 leaves New and Open usable, whatever state is asked for.
    for (std::size_t index = 2; index < buttons_.size(); ++index) {
        if (index != 6 && index != 15) {
            buttons_[index].Enable(enabled);
        }
    }
    return true;
}

bool CZM_TalvoQuickbarUI::Embed()
{
    CZM_ControlPlaceholder placeholder;
    // The placeholder is looked up first, so a main window without one fails before a pane is
    // made. The pane must exist before ReplaceWith can take its view.
    if (!placeholder.AttachInWindow(kPlaceholder, owner_.GetWindowRef(), owner_.GetDialogNumber())) {
        return false;
    }
    if (!CreatePaneDetached(kWindowName, kContainer, kDialogNumber)) {
        return false;
    }
    return placeholder.ReplaceWith(GetPaneView());
}
