// CZM_ControlTree: a hierarchy of items in one column with disclosure triangles. The control owns
// every item record; callers hold handles (the records' addresses), the widget holds ids. Ids run
// 1, 2, 3, ... in insertion order and restart only when the tree is emptied.
#pragma once

#include "foundation/events/event.h"
#include "ui/controls/control.h"

#include <QIcon>

#include <memory>
#include <unordered_map>
#include <vector>

class QObject;
class QTreeWidgetItem;

/// An item as callers describe it, and the record the tree keeps.
struct ZM_TVITEM {
    static constexpr std::uint32_t kText = 0x01;
    static constexpr std::uint32_t kImage = 0x02;
    static constexpr std::uint32_t kParam = 0x04;
    static constexpr std::uint32_t kSelectedImage = 0x20;

    ZM_TVITEM() = default;
    ZM_TVITEM(const ZM_TVITEM&) = delete;
    ZM_TVITEM& operator=(const ZM_TVITEM&) = delete;

    std::int32_t idOut = 0;
    std::uint32_t mask = 0;
    ZM_TVITEM* handle = nullptr;
    const char* text = nullptr;  // in a record: the record's own copy (or null)
    std::int32_t image = -1;
    std::int32_t selectedImage = -1;
    std::intptr_t param = 0;
    // Records only:
    std::int32_t id = 0;
    ZM_TVITEM* parent = nullptr;
    std::vector<std::unique_ptr<ZM_TVITEM>> children;
    std::string ownText;
};

struct ZM_TVINSERT {
    ZM_TVITEM* parent = nullptr;  // null (or the values 1 to 3) for the top level
    ZM_TVITEM* insertAfter = nullptr;  // new items always go last
    const ZM_TVITEM* item = nullptr;
};

class CZM_ControlTree : public CZM_Control {
public:
    CZM_ControlTree();
    ~CZM_ControlTree() override;
    bool OnAttach() override;

    ZM_TVITEM* InsertItem(const ZM_TVINSERT& insert);
    /// Changes the text (mask 0x01) and the param (0x04) of the descriptor's handle.
    bool SetItem(const ZM_TVITEM& item);
    /// Fills the id, and by mask the text and the param, of the descriptor's handle.
    bool GetItem(ZM_TVITEM& item) const;
    bool DeleteItem(ZM_TVITEM* handle);
    bool DeleteAllItems();
    /// Opens the item's ancestors and makes it the only selected item; null clears the selection.
    bool SelectItem(ZM_TVITEM* handle);
    ZM_TVITEM* GetSelectedItem() const;
    ZM_TVITEM* GetChild(ZM_TVITEM* handle) const;
    ZM_TVITEM* GetNextSibling(ZM_TVITEM* handle) const;
    ZM_TVITEM* FindItem(std::int32_t id) const;
    /// Sorts every level by its texts, without regard to case.
    bool SortItems();
    int AddImage(const QIcon& icon);
    /// While set, the user's selections are only recorded.
    void SuppressSelection(bool suppress) { suppressSelection_ = suppress; }

    virtual int CompareItems(std::intptr_t, std::intptr_t) { return 1; }
    /// A drag moves over the tree: shows the copy arrow with Option, the alias arrow with Option and
    /// Command (KeyModifier bits), and accepts.
    virtual bool OnDragCursor(std::uint32_t modifiers);
    /// Rows dropped on the target (0: the top level) move there, records and rows alike; an item
    /// never moves into itself or below itself.
    virtual bool CanAcceptDrag(const std::vector<std::int32_t>& ids, std::int32_t target);
    /// Moves one item under a new parent (null: the top level), last among its children.
    bool MoveItem(ZM_TVITEM* item, ZM_TVITEM* newParent);
    /// Lets the user drag rows within the tree.
    void EnableDragging(bool on);
    virtual void OnContextMenu(ZM_TVITEM* /*item*/, int /*x*/, int /*y*/, int /*flags*/) { }
    virtual void OnItemSelected(ZM_TVITEM* /*item*/) { }
    virtual bool OnTreeAttached() { return true; }

    TZM_Event<ZM_TVITEM*>& ItemEvent() { return itemEvent_; }
    std::int32_t LastSelectedId() const { return lastSelectedId_; }

private:
    friend class TreeDropFilter;
    void OnSelectionChanged(std::int32_t id);
    QTreeWidgetItem* RowOf(const ZM_TVITEM* record) const;
    void Forget(ZM_TVITEM& record);
    /// Gives the row the record's text and icon (none when its image index is out of range).
    void GetItemData(const ZM_TVITEM& record, QTreeWidgetItem& row) const;

    std::vector<std::unique_ptr<ZM_TVITEM>> top_;
    std::unordered_map<std::int32_t, ZM_TVITEM*> byId_;
    std::unordered_map<std::int32_t, QTreeWidgetItem*> rows_;
    std::vector<QIcon> images_;
    TZM_Event<ZM_TVITEM*> itemEvent_;
    std::unique_ptr<QObject> connections_;
    std::unique_ptr<QObject> dropFilter_;
    std::int32_t nextId_ = 1;
    std::int32_t lastSelectedId_ = 0;
    bool suppressSelection_ = false;
    bool updating_ = false;
};
