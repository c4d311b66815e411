// CZM_ControlListView: the multi-column list: rows of cells under column headers, each cell text,
// an icon, icon and text, a check box or a progress bar, with single or multiple selection. The
// object keeps every cell itself; the widget shows them. Rows are addressed by 0-based position.
#pragma once

#include "foundation/events/event.h"
#include "foundation/strings/string.h"
#include "ui/controls/control.h"
#include "ui/resources/icon.h"

#include <memory>
#include <vector>

class QObject;
class QPainter;
class QRect;

/// A cell as callers fill and read it.
struct ZM_LVITEM {
    static constexpr std::uint32_t kText = 0x1;
    static constexpr std::uint32_t kImage = 0x2;
    static constexpr std::uint32_t kParam = 0x10;
    static constexpr std::uint32_t kCheck = 0x10000;
    static constexpr std::uint32_t kExtra = 0x20000;

    std::uint32_t mask = 0;
    std::int32_t row = 0;
    std::int32_t column = 0;  // 0-based, or a column's property id (2001 and up)
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    const char* text = nullptr;  // in: the text to store; out: the list's own copy
    std::int32_t textCapacity = 0;
    std::int32_t image = 0;  // index into the list's icons
    std::int32_t param = 0;
    std::int32_t indent = 0;
    std::uint8_t checkState = 0;
    std::int32_t extraValue = 0;  // a progress cell's value
};

/// A column as callers describe it.
struct ZM_LVCOLUMN {
    static constexpr std::uint32_t kIcon = 0x02;
    static constexpr std::uint32_t kTitle = 0x10;
    static constexpr std::uint32_t kWidth = 0x20;
    static constexpr std::uint32_t kCustom = 0x10000;
    static constexpr std::uint32_t kCheckBox = 0x20000;
    static constexpr std::uint32_t kProgress = 0x40000;
    static constexpr std::uint32_t kRightAlignHeader = 0x20;  // in format

    std::uint32_t mask = 0;
    std::uint32_t format = 0;
    int width = 100;
    CZM_String title;
};

/// The icons a list's cells show by index; owned by the list.
class CZM_IconList {
public:
    void Reserve(std::size_t count) { icons_.reserve(count); }
    bool Add(std::unique_ptr<CZM_Icon> icon);
    void Clear() { icons_.clear(); }
    const CZM_Icon* At(int index) const;
    std::size_t Size() const { return icons_.size(); }

private:
    std::vector<std::unique_ptr<CZM_Icon>> icons_;
};

class CZM_ControlListView : public CZM_Control {
public:
    static constexpr int kFirstColumnProperty = 2001;

    CZM_ControlListView();
    ~CZM_ControlListView() override;
    bool OnAttach() override;

    int InsertColumn(int index, const ZM_LVCOLUMN& column);
    /// Inserts at min(item.row, count) read unsigned, so a negative row appends; fills the first
    /// cell from the item. Returns the position.
    int AddRow(const ZM_LVITEM& item);
    bool SetItem(const ZM_LVITEM& item);
    bool GetItem(ZM_LVITEM& item) const;
    virtual bool DeleteAllItems();
    int GetRowCount() const { return int(rows_.size()); }
    int GetColumnCount() const { return int(columns_.size()); }
    void EndUpdate() { }

    /// Makes the row the only selected one (or clears the selection when `select` is false).
    bool SetSelection(int row, bool select);
    bool SetSelectedRows(const int* rows, int count, bool select);
    bool ClearSelection();
    int GetSelectedRow() const;
    /// The number of selected rows; fills `rows` (sized by a first call with null) when given.
    int GetSelectedRows(int* rows) const;

    /// Fires the selected event for the row as if the user had selected it.
    virtual void NotifyRowSelected(int row);
    /// A context click selected the row; subclasses show their menu.
    virtual void OnContextMenu(int /*row*/) { }
    /// Draws a custom cell; true when drawn.
    virtual bool OnDrawItem(int /*row*/, int /*column*/, QPainter& /*painter*/, const QRect& /*bounds*/)
    {
        return false;
    }

    CZM_IconList& Icons() { return icons_; }
    TZM_Event<ZM_LVITEM*>& SelectedEvent() { return selected_; }
    TZM_Event<ZM_LVITEM*>& DeselectedEvent() { return deselected_; }
    TZM_Event<CZM_ControlListView*>& SelectionChangedEvent() { return selectionChanged_; }

    /// What a column shows; kept when columns are inserted before it.
    enum class ColumnKind { Text, Icon, IconText, CheckBox, Progress, Custom };
    ColumnKind KindOfColumn(int column) const;

private:
    friend class ListViewDelegate;
    struct Cell {
        std::uint32_t mask = 0;
        CZM_String text;
        std::int32_t param = 0;
        std::int32_t image = 0;
        std::uint8_t checkState = 0;
        std::int32_t extraValue = 0;
    };
    struct Row {
        std::vector<Cell> cells;
    };
    struct Column {
        ZM_LVCOLUMN description;
        ColumnKind kind = ColumnKind::Text;
    };

    int ColumnIndex(std::int32_t column) const;
    void ShowRow(int row);
    void ShowColumns();
    void UserChangedItem(int row, int column);
    void SelectionChanged();

    std::vector<Column> columns_;
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<char> selectedNow_;  // per row, as the events last reported it
    TZM_Event<ZM_LVITEM*> selected_;
    TZM_Event<ZM_LVITEM*> deselected_;
    TZM_Event<CZM_ControlListView*> selectionChanged_;
    CZM_IconList icons_;
    std::unique_ptr<QObject> connections_;
    bool inContextClick_ = false;
    bool updating_ = false;
};
