// CZM_TalvoToolsExtrasDialog: the small list of a tools-palette button's variants that opens next
// to the button while it is held down. One row per variant, 28 pixels high: a mark on the current
// variant, its icon and its name; the row under the pointer is highlighted, and releasing the
// mouse over a row makes that variant the button's tool. Left open by a release that never moved,
// it waits for a click on a row; a click anywhere else or Escape closes it.
#pragma once

#include "document/tool_data.h"
#include "ui/dialogs/dialog.h"

#include <memory>
#include <string_view>

class CZM_TalvoToolsButton;

class CZM_TalvoToolsExtrasDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_TOOLS_EXTRAS";
    static constexpr std::int32_t kDialogNumber = 2105;
    static constexpr int kRowHeight = 28;
    static constexpr int kListWidth = 200;

    explicit CZM_TalvoToolsExtrasDialog(CZM_TalvoToolsButton& button);
    ~CZM_TalvoToolsExtrasDialog() override;

    /// Sizes the window to the rows; false for a button without variants.
    bool OnInitDialog() override;
    bool OnDraw() override;
    // Positions are global pixels, as every dialog's mouse handlers take them.
    bool OnMouseMove(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

    void SetHighlightKind(CZM_ToolKind kind);
    CZM_ToolKind GetHighlightKind() const { return highlight_; }
    /// Shows the list with its top-left corner 12 pixels right of the button's, in front.
    void ShowNextToButton();
    /// Keeps the shown list open after the button's release until a click or Escape.
    void WaitForClick();
    int GetRowCount() const { return rows_; }
    /// The row under a global point, or -1 outside the rows.
    int RowAt(int x, int y) const;

private:
    /// Picks the variant of the row under the point, when there is one, and hides the list.
    void ChooseAt(int x, int y);

    class Closer;
    std::unique_ptr<Closer> closer_;  // watches the application while the list waits for a click
    CZM_TalvoToolsButton& button_;
    CZM_ToolKind highlight_ = CZM_ToolKind::Arrow;
    int rows_ = 0;
};
