// CZM_TalvoControlLayersUI: the rows of the layers panel and what the mouse does with them. The
// rows are the objects of the current page as a tree: its layers and layer folders at the top
// level, the children of every expanded group or folder indented below it, front-most first. Each
// row shows a visibility eye, a lock, a colour swatch, a thumbnail, an expander for containers, a
// type icon and the name. Clicks show, hide, lock, unlock, colour, select and expand; dragging
// rows moves the selected objects to another place in the tree as one undo step.
//
// The rows follow the page on every lookup and paint: a log of the page tree's shape tells which
// objects joined it and which containers opened or closed, and the rows are made again from the
// child lists, reaching into only those objects and the containers the rows show open; an edit
// that changes no child list and opens nothing (a nudge, a flag, a colour, a name, the selection)
// leaves them as they are. Another page, or changes the log could not keep, read the whole page
// again. The list holds no objects; the page owns them. Geometry is in pixels of the list's view,
// y from the top of the first visible row.
#pragma once

#include "app/panels/talvo_thumbnail_cache.h"
#include "foundation/strings/string_id.h"
#include "objects/tree_shape_log.h"
#include "ui/resources/icon.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class CZM_ObjectFlag;
struct CZM_KeyEvent;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;
class QPainter;

/// Where dropped rows go: into the target container, above the anchor child (null: below all its
/// children). Status 0 ok, 1 no place to drop, 2 the target is itself selected.
struct CZM_LayersDropTarget {
    CZM_TalvoObject* target = nullptr;
    CZM_TalvoObject* anchor = nullptr;
    int status = 0;
};

/// Sets `flag` of the objects on the workspace's current page (and so of everything in them) to
/// `value`, or flips it where there is none, by `change`, as one undo step named by `title` that
/// records only the objects whose flag changes; the canvas draws again only where they are.
void ChangeObjectFlags(CZM_TalvoWorkspaceUI& workspace, StringId title,
                       std::span<CZM_TalvoObject* const> objects, CZM_ObjectFlag flag,
                       std::optional<bool> value, const std::function<void()>& change);

class CZM_TalvoControlLayersUI {
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kIndent = 16;
    static constexpr int kLeftColumn = 56;
    static constexpr int kDragThreshold = 5;
    /// Who chooses a layer colour: the colour picker, or a test. Answers a packed 0x00BBGGRR colour,
    /// nothing when the user cancels.
    using ColorPicker = std::function<std::optional<std::uint32_t>(std::uint32_t current)>;

    explicit CZM_TalvoControlLayersUI(CZM_TalvoWorkspaceUI& workspace);
    virtual ~CZM_TalvoControlLayersUI();
    CZM_TalvoControlLayersUI(const CZM_TalvoControlLayersUI&) = delete;
    CZM_TalvoControlLayersUI& operator=(const CZM_TalvoControlLayersUI&) = delete;

    // ---- Rows
    /// Reads the rows from the whole page (none without one) and starts following its changes.
    void RebuildRows(const CZM_TalvoPage* page);
    /// The object of the row; null outside the rows.
    CZM_TalvoObject* GetRowAt(int index);
    int GetRowCount();
    int GetContentHeight() const { return contentHeight_; }
    /// Rows (rounded up) below the pixel offset; `rebuild` first brings the rows up to the page.
    int CountRowsAfter(int offset, bool rebuild);
    /// The row's depth below the page root (0 for a layer).
    static int DepthOf(const CZM_TalvoObject& object);

    // ---- Showing
    /// Shows the rows again (draw mode 0): only the rows that look otherwise than they were last
    /// painted, or every row when the rows shown, their place or the view's size changed; `post`
    /// also tells the scroll view the row count.
    virtual void Refresh(bool post);
    /// 0 shows the rows, 1 the rows with the drop marker of a drag; the whole view is painted.
    virtual void Invalidate(int mode);
    int GetDrawMode() const { return drawMode_; }
    /// Brings the rows up to the current page and paints the visible ones from the top row into
    /// a view of that size; a top row past the end moves back by one screen first. Rows the view
    /// does not paint (RowPainted) are left out.
    void SyncWithPage(QPainter& painter, int width, int height);
    /// How much of the rows between the two heights (view pixels) the view paints now.
    enum class RowPaint { None, Part, Whole };

    // ---- Scrolling (the view answers)
    /// The first visible row.
    virtual int GetScrollTop() const { return 0; }
    virtual void ScrollTo(int column, int row) { (void)column, (void)row; }
    /// The layers section relays its controls out after a row opened or closed.
    virtual void RequestRelayout() { }
    virtual int GetViewWidth() const { return 400; }
    virtual int GetViewHeight() const { return 400; }
    /// The view is on screen: a hidden one paints nothing until it shows, and then all of it.
    virtual bool IsViewShown() const { return true; }

    // ---- Mouse (view pixels); the modifiers are KeyModifier bits
    bool OnMouseDown(int x, int y, std::uint32_t modifiers);
    void OnMouseDragged(int x, int y);
    void OnMouseUp(int x, int y, std::uint32_t modifiers);
    bool OnDoubleClick(int x, int y);
    bool OnSecondaryClick(int, int) { return false; }

    /// What a click at (x, y) would do, for the tool tip; empty off the rows.
    std::string ToolTipAt(int x, int y);

    // ---- Keys: the list has no keys of its own; the canvas answers them (Delete, arrows, tools)
    /// A key of the canvas's own codes (CanvasKey); false without a canvas or when it took none.
    bool ForwardSpecialKey(int code);
    /// Any other key, as the canvas reads keys typed on it.
    bool ForwardRawKey(const CZM_KeyEvent& key);

    // ---- Selection and moving
    /// Selects only the object (when visible), tells the workspace and redraws; null or no page:
    /// nothing.
    CZM_TalvoObject* SelectObject(CZM_TalvoObject* object);
    CZM_TalvoObject* SelectRow(int row) { return SelectObject(GetRowAt(row)); }
    /// Where a drop at the gap and depth lands.
    CZM_LayersDropTarget ResolveDropTarget(int gap, int level);
    /// The gap and depth a drag at (x, y) points to; stored as the drop row and level. Over the
    /// middle half of a folder's or a group's row the drag points into it instead: that row is
    /// the drop-into row, shown highlighted.
    void ComputeDropTarget(int x, int y);
    /// Moves the selected objects to the drop place as one undo step; the canvas is redrawn and
    /// the properties refreshed. A move that would nest objects deeper than a page holds is
    /// refused with a message before anything changes.
    bool MoveRow(int gap, int level);
    /// Moves the selected objects into the container of the row, on top of its children, as
    /// MoveRow does.
    bool MoveIntoRow(int row);

    int GetDragState() const { return dragState_; }
    int GetDropRow() const { return dropRow_; }
    int GetDropLevel() const { return dropLevel_; }
    /// The container row a drag would drop into; -1 when it points between rows.
    int GetDropIntoRow() const { return dropIntoRow_; }
    void SetColorPicker(ColorPicker picker) { colorPicker_ = std::move(picker); }

protected:
    /// The view has to show the rows again.
    virtual void UpdateView() { }
    /// The view has to show the rows between the two heights (view pixels) again.
    virtual void UpdateViewRows(int /*top*/, int /*bottom*/) { UpdateView(); }
    /// What the paint under way covers of the rows between the two heights; the whole view
    /// outside a paint event.
    virtual RowPaint RowPainted(int /*top*/, int /*bottom*/) const { return RowPaint::Whole; }
    /// Shows again the rows whose look changed since they were painted, or the whole view.
    void ShowChangedRows();
    CZM_TalvoWorkspaceUI& workspace_;

private:
    /// Rows came or went since the count noted last (`count` now): the list scrolls back to the
    /// first row, which sets its scroll bar's range.
    void StartAgainIfRowsCameOrWent(int count);
    /// What a row was last painted with. A row shows its object's thumbnail, which the object
    /// marks out of date itself (IsModified).
    struct RowLook {
        const CZM_TalvoObject* object = nullptr;
        std::string name;
        std::uint32_t colour = 0;
        int depth = 0;
        int kind = 0;
        bool selected = false;
        bool visible = false;
        bool locked = false;
        bool container = false;
        bool open = false;
        bool operator==(const RowLook&) const = default;
    };
    RowLook LookOf(const CZM_TalvoObject& object) const;
    /// A row as last painted: its look and the pixels of the thumbnail it showed (none without
    /// one). An object marks its thumbnail out of date for any change of its own, and many (a
    /// cut type, a change undone before the row was painted again) leave the picture as it was.
    struct PaintedRow {
        RowLook look;
        std::vector<std::uint8_t> thumbnail;
    };
    /// The pixels of the object's thumbnail, drawn again first if it is out of date.
    static std::vector<std::uint8_t> ThumbnailPixels(CZM_TalvoObject& object);
    /// The object's row and, when it is an open container, the rows of everything shown in it.
    void AddObjectRows(CZM_TalvoObject& object);
    /// The rows of the container's children, front-most first, for a container whose children
    /// all stood in the tree when the rows were last made, unless the log names them.
    void AddKnownRows(const CZM_TalvoObject& container);
    /// Brings the rows up to the current page: nothing when its tree kept its shape, the child
    /// lists again when the log knows what changed, the whole page otherwise.
    void SyncRows();
    int RowAtY(int y) const;
    /// Shows or hides, locks or unlocks the row's object and everything in it; hiding or locking
    /// clears the selection.
    void ChangeRowFlag(CZM_TalvoObject& object, CZM_ObjectFlag flag);
    /// The list shows a change of flags; the selection is told when it was cleared.
    void AfterFlagChange(bool selectionCleared);
    void PickLayerColor(CZM_TalvoObject& object);
    /// MoveRow's and MoveIntoRow's move, once the drop is resolved.
    bool MoveSelectionTo(const CZM_LayersDropTarget& drop);
    /// The row's ground (light blue when selected), its rules and the raised left column with
    /// the eye and lock marks.
    void DrawRowBackground(QPainter& painter, int top, int width, bool selected);
    void PaintRow(QPainter& painter, CZM_TalvoObject& object, int top, int width);
    void LoadIcons();

    std::vector<CZM_TalvoObject*> rows_;
    // The containers the rows show open, sorted by address, as of the last rows made.
    std::vector<const CZM_TalvoObject*> open_;
    // While the rows are made again: the containers shown open before, and the objects the log
    // says joined or opened or closed (sorted; compared only).
    std::vector<const CZM_TalvoObject*> wasOpen_;
    std::vector<const CZM_TalvoObject*> joined_;
    CZM_TreeShapeLog shape_;
    const CZM_TalvoPage* shownPage_ = nullptr;
    CZM_TalvoThumbnailCache thumbnails_;
    // The visible rows as last painted, from the top row; nothing where a row was painted only in
    // part or under a drop marker. The page, the top row, the row count and the view's size they
    // were painted with.
    std::vector<std::optional<PaintedRow>> painted_;
    const CZM_TalvoPage* paintedPage_ = nullptr;
    int paintedTop_ = -1;
    int paintedCount_ = -1;
    int paintedWidth_ = -1;
    int paintedHeight_ = -1;
    int contentHeight_ = 0;
    int lastRowCount_ = -1;
    int drawMode_ = 0;
    int topRow_ = 0;
    // The drag: press point, state 0 idle, 1 pressed, 2 dragging; where it would drop.
    int pressX_ = 0;
    int pressY_ = 0;
    int dragState_ = 0;
    int dropRow_ = 0;
    int dropRowOnScreen_ = 0;
    int dropLevel_ = 0;
    int dropStatus_ = 0;
    int dropIntoRow_ = -1;
    CZM_TalvoObject* pressed_ = nullptr;
    bool pressSelected_ = false;
    ColorPicker colorPicker_;
    bool iconsLoaded_ = false;
    CZM_Icon eye_ {1};
    CZM_Icon lock_ {1};
    CZM_Icon single_ {1};
    CZM_Icon folder_ {1};
    CZM_Icon folderOpen_ {1};
    CZM_Icon group_ {1};
    CZM_Icon groupOpen_ {1};
    CZM_Icon text_ {1};
    CZM_Icon collapsed_ {1};
    CZM_Icon expanded_ {1};
};
