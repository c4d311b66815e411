// CZM_TalvoControlPathCommandList: the list of the path details dialog: one row per drawing
// command of a path listing. Rows are formatted only when the list shows them, so an outline of a
// hundred thousand commands opens as fast as a square. Choosing a row reaches the dialog as a hit
// of the list's signature.
#pragma once

#include "geometry/paths/path_command.h"
#include "ui/controls/control.h"

#include <memory>
#include <string>
#include <vector>

class QAbstractListModel;

/// One row: the command (owned by the listing) and whether it ends a closed path.
struct CZM_PathCommandRow {
    const CZM_TalvoPathCommand* command = nullptr;
    bool closesPath = false;
};

/// The row text of a command: "M (x, y)", "L (x, y)" or "C (c1), (c2), (end)" with each coordinate
/// multiplied by `scale` to four decimals, and " close" after the last command of a closed path.
std::string FormatPathCommandRow(const CZM_TalvoPathCommand& command, bool closesPath, double scale);

class CZM_TalvoControlPathCommandList : public CZM_Control {
public:
    CZM_TalvoControlPathCommandList();
    ~CZM_TalvoControlPathCommandList() override;

    bool OnAttach() override;
    /// Shows the rows (the commands must outlive the next call); clears the selection.
    void SetRows(std::vector<CZM_PathCommandRow> rows, double scale);
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    /// The text of a row as the list shows it; empty outside the rows.
    std::string GetRowText(int row) const;
    /// The chosen row, or -1.
    int GetSelectedRow() const;
    const CZM_TalvoPathCommand* GetCommand(int row) const;

private:
    friend class PathCommandModel;
    std::vector<CZM_PathCommandRow> rows_;
    double scale_ = 1.0;
    std::unique_ptr<QAbstractListModel> model_;
};
