// CZM_TalvoControlCutColors: the list of a cut's colour groups in the cut-by-colour pane. Each row
// shows the group's swatch, what it holds and a check box; unchecked groups are not cut, and
// dragging a row changes the order in which the groups are cut. Every change goes straight into
// the groups.
//
// The groups are the cut job's and outlive the list; SetGroups(nullptr) before they go.
#pragma once

#include "cutting/layout/cut_by_color.h"
#include "ui/controls/control.h"

#include <functional>
#include <memory>

class QObject;
class QPixmap;

class CZM_TalvoControlCutColors : public CZM_Control {
public:
    CZM_TalvoControlCutColors();
    ~CZM_TalvoControlCutColors() override;

    bool OnAttach() override;
    /// Shows the groups, in their order; null empties the list.
    void SetGroups(CZM_TalvoCutByColor::CUT_COLOR_GROUPS* groups);
    /// Checks or unchecks every group.
    void SetAllChecked(bool checked);
    int GetRowCount() const;
    /// The row as the user sees it: the group at that place of the cutting order.
    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    /// Moves a row to land before the row at `to` (0 .. count), as a drag does.
    bool MoveRow(int from, int to);
    /// Runs after the user checks, unchecks or moves a group.
    void SetChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }

private:
    void Fill();
    void OnItemChanged(int row);
    void OnRowsMoved(int from, int to);

    CZM_TalvoCutByColor::CUT_COLOR_GROUPS* groups_ = nullptr;
    std::function<void()> changed_;
    std::unique_ptr<QObject> connections_;
    bool filling_ = false;
};

/// The text a colour group's row shows: its colour or kind, and how many objects it holds.
std::string CutColorGroupLabel(const CZM_TalvoCutByColor::ColorGroup& group);

/// A square swatch of the group's colour (a hatch for patterns and pictures, a ramp for gradients,
/// a struck-out box for no colour), `size` pixels wide.
QPixmap CutColorSwatch(const CZM_TalvoCutByColor::ColorGroup& group, int size);
