// CZM_TalvoControlRhinestoneStones: the stone palette of the rhinestone dialog: every picture of
// the program's stone set in cells of 40 x 40 pixels, row by row, the chosen one framed in blue.
// The palette scrolls by whole rows inside its scroll view; a click on a cell chooses its stone.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <memory>

class CZM_TalvoRhinestoneSet;
class CZM_TalvoRhinestoneShape;
class QObject;

class CZM_TalvoControlRhinestoneStones : public CZM_ControlScrollViewContent {
public:
    static constexpr int kCellSize = 40;

    /// Shows the entries of `stones` (not owned; the program's set 0 when null).
    explicit CZM_TalvoControlRhinestoneStones(const CZM_TalvoRhinestoneSet* stones = nullptr);
    ~CZM_TalvoControlRhinestoneStones() override;

    bool OnAttach() override;
    /// The control's width in pixels and the number of cell rows.
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    /// Cells per row at the control's present width; 0 below one cell.
    int GetColumns() const;
    /// The entry chosen, or null when the set is empty.
    const CZM_TalvoRhinestoneShape* GetSelected() const { return selected_; }
    /// Chooses the entry; null chooses the first one. `redraw` renders and repaints.
    void Select(const CZM_TalvoRhinestoneShape* entry, bool redraw);
    /// Chooses the stone under (x, y), control pixels counted from the visible top; false, with
    /// nothing changed, when no stone is there.
    bool SelectAt(int x, int y);
    /// Renders again and has the scroll view read the sizes again.
    void Refresh() override;

private:
    friend class StonesFilter;
    const CZM_TalvoRhinestoneSet* Stones() const;
    int FirstRow() const;
    void Render();
    void Paint();

    const CZM_TalvoRhinestoneSet* stones_;
    const CZM_TalvoRhinestoneShape* selected_ = nullptr;
    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
};

/// The scroll view the palette sits in. Scrolling by whole rows is the palette's own work
/// (OnScrollChanged); the view adds nothing to a plain scroll view.
class CZM_TalvoControlRhinestoneStonesScrollView final : public CZM_ControlScrollView { };
