/*
 * Implements the library pane for fonts: a list of fonts on the left, a grid of the chosen font's
 * characters on the right, and the pane that joins them. Choosing a row applies the font to the
 * text through the workspace and then calls the pane's ShowFolder, which hands the row's entry to
 * the grid; clicking a character types it. The list owns the entries and the grid only points at
 * one, so the grid has to be emptied before the rows are. Fonts, rows and entries share one index.
 * The pane also listens to the font lists for as long as it exists.
 */
#include "library/views/font_view.h"

#include "command_codes.h"
#include "foundation/preferences/preferences.h"
#include "library/entries/folder_entries.h"
#include "library/libraries.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_window_host.h"
#include "objects/text/font_character_map.h"
#include "objects/text/font_manager.h"
#include "objects/text/hilite_box.h"
#include "objects/text/object_glyph.h"
#include "objects/text/text_format.h"
#include "string_ids/library_fonts.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "ui/resources/icon.h"
#include "workspace/font_lists.h"
#include "workspace/workspace_ui.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

/// The title of the pane's alerts.
constexpr StringId kAlertTitle {10000};
constexpr std::int32_t kListPaneId = 62102;
constexpr std::int32_t kGlyphPaneId = 62103;
constexpr std::uint32_t kGlyphScroll = FourCharCode("uThm");
constexpr std::uint32_t kGlyphGrid = FourCharCode("uThv");
constexpr std::uint32_t kSizeSlider = FourCharCode("sTsz");
constexpr std::uint32_t kSearch = FourCharCode("eSch");
constexpr std::uint32_t kSearchButton = FourCharCode("bSch");
constexpr int kNameColumn = 0;
constexpr int kSampleColumn = 1;
/// Longest names the list shows, bytes.
constexpr std::size_t kNameLimit = 255;
/// Packed 0x00BBGGRR.
constexpr std::uint32_t kCellBackground = 0xFFFFFF;
constexpr std::uint32_t kGridBackground = 0xF4F4F4;
constexpr std::uint32_t kCellFrame = 0xD0D0D0;
constexpr std::uint32_t kHoverFrame = 0xD87B2F;
constexpr int kWheelStep = 48;

/// The name cut to at most `limit` bytes, at a character boundary.
std::string Shortened(std::string_view name, std::size_t limit)
{
    std::string text(name.substr(0, std::min(name.size(), limit)));
    // Looks at the first byte left out: if it continues a sequence, the cut is inside a character.
    // With a limit of 255 and a two-byte character at bytes 254 and 255, one byte is dropped and
    // 254 remain.
    if (text.size() < name.size()) {
        while (!text.empty() && (static_cast<unsigned char>(name[text.size()]) & 0xC0) == 0x80)
            text.pop_back();
    }
    return text;
}

CZM_TalvoWorkspaceUI& WorkspaceOf(CZM_TalvoMyLibraryViewUI& pane)
{
    return pane.GetWorkspace();
}

/// Draws the glyph into the cell (device pixels) at its font's size rather than its own: the
/// frame is its character cell (advance by line height) made square about its middle, so every
/// glyph of a font shares one scale and one baseline, and "." stays small beside "W".
void DrawGlyphInCell(CZM_TalvoObjectGlyph& glyph, CZM_DrawContext& context, const ZM_ImageRect& rect)
{
    constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
    const CZM_TalvoObjectHiliteBox& frame = glyph.GetHiliteBox();
    const double cellWidth = frame.GetWidth();
    const double cellHeight = frame.GetHeight();
    // The longer side decides the scale, so the whole character cell fits whatever its
    // proportions.
    const double side = std::max(cellWidth, cellHeight);
    const double room = std::min(rect.Width(), rect.Height()) / kUnits;  // inches at scale 1
    if (!(room > 0.0))
        return;
    constexpr CZM_DrawFlags kFlags
        = CZM_DrawFlags::Fill | CZM_DrawFlags::Contents | CZM_DrawFlags::GivenFillColor;
    // A character cell with no size or an infinite one cannot give a scale, so the glyph is fitted
    // by its own extent instead.
    if (!(side > 0.0) || !std::isfinite(side)) {
        glyph.DrawFittedInRect(context, rect, kFlags, 0, 0);  // no character cell to measure by
        return;
    }
    // Inches available per inch of character cell: a room of 0.8 for a side of 1.0 draws at 0.8.
    const double s = room / side;
    // The square's top-left corner, inches: centred on the cell, whichever side is the longer.
    const CZM_PointD cell = frame.GetPosition();
    // For a cell 0.5 wide and 1.0 high the side is 1.0, so the square starts 0.25 left of the cell
    // and level with its top.
    const double left = cell.x + (cellWidth - side) / 2.0;
    const double top = cell.y + (cellHeight - side) / 2.0;
    // The value set through SetScale is put back separately after Restore, so the next glyph
    // starts from the caller's scale.
    const double previousScale = context.GetScale();
    context.Save();
    context.Scale(s, s);
    context.SetScale(s);
    // The translation comes after the scaling, so a distance on the surface has to be divided by
    // s. The square's corner lands on the rectangle's corner plus half of the room left over on
    // each axis, which centres it when the rectangle is not square.
    context.Translate(-left * kUnits + (rect.left + (rect.Width() - room * kUnits) / 2.0) / s,
                      -top * kUnits + (rect.top + (rect.Height() - room * kUnits) / 2.0) / s);
    // Divided by the scale so that a line comes out one unit wide after scaling.
    context.SetLineWidth(1.0 / s);
    glyph.Draw(context, kFlags, 0, 0);
    context.Restore();
    context.SetScale(previousScale);
}

}  // namespace

// ---- The font list ---------------------------------------------------------------------------------

CZM_TalvoControlMyLibraryListView_Fonts::CZM_TalvoControlMyLibraryListView_Fonts(
    CZM_TalvoMyLibraryTreeView_Fonts& owner)
    : owner_(owner)
{ }

CZM_TalvoControlMyLibraryListView_Fonts::~CZM_TalvoControlMyLibraryListView_Fonts()
{
    samples_.Clear();
}

bool CZM_TalvoControlMyLibraryListView_Fonts::OnAttach()
{
    if (!CZM_ControlListView::OnAttach())
        return false;
    if (auto* tree = qobject_cast<QTreeWidget*>(GetWidget())) {
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        // Rows high enough for a sample to be read.
        tree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(kRowHeight));
    }
    // The preference is read once, while the columns are made. The sample column is inserted
    // either way, but only carries the custom flag when previews are on.
    const bool previews = ThePreferences().fontPreviewsInMenus;
    ZM_LVCOLUMN name;
    name.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    name.width = kNameColumnWidth;
    name.title = CZM_String(strings::FontListNameColumn);
    (void)InsertColumn(kNameColumn, name);
    // Copying the name column takes over its mask, so title and width count here too.
    ZM_LVCOLUMN sample = name;
    sample.width = kColumnWidth;
    sample.title = CZM_String(strings::FontListSampleColumn);
    if (previews)
        sample.mask |= ZM_LVCOLUMN::kCustom;
    (void)InsertColumn(kSampleColumn, sample);
    return true;
}

// The rows go before the entries they refer to. The character grid may still point at one of these
// entries, so the pane's Clear empties the grid before it calls this.
bool CZM_TalvoControlMyLibraryListView_Fonts::DeleteAllItems()
{
    const bool removed = CZM_ControlListView::DeleteAllItems();
    entries_.clear();
    return removed;
}

// Expects an empty list: a row's parameter is the number of entries so far, which equals the
// font's index only when counting starts at zero. BuildTree clears the list first for that reason.
void CZM_TalvoControlMyLibraryListView_Fonts::Fill(const CZM_TalvoFontList& fonts)
{
    samples_.SetFonts(fonts);
    entries_.reserve(fonts.size());
    for (const auto& font : fonts) {
        auto entry = std::make_unique<CZM_TalvoFileEntryFolderFont>();
        (void)entry->SetFont(font.get());
        const std::string name = Shortened(std::string_view(font->GetName()), kNameLimit);
        ZM_LVITEM row;
        row.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        row.row = -1;
        // The row only points at the text, so name has to stay alive until the row has been added.
        row.text = name.c_str();
        row.param = static_cast<std::int32_t>(entries_.size());
        (void)AddRow(row);
        entries_.push_back(std::move(entry));
    }
}

// Valid only while the rows keep the order in which Fill added them. The list owns the result,
// which ends with the next DeleteAllItems.
CZM_TalvoFileEntryFolderFont* CZM_TalvoControlMyLibraryListView_Fonts::GetEntryForRow(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size())
        return nullptr;
    return entries_[static_cast<std::size_t>(row)].get();
}

bool CZM_TalvoControlMyLibraryListView_Fonts::OnDrawItem(int row, int column, QPainter& painter,
                                                         const QRect& bounds)
{
    // Returning false leaves the cell undrawn here; this covers the name column and rows for which
    // there is no sample.
    if (column != kSampleColumn || row < 0 || row >= samples_.GetCount())
        return false;
    const double scale = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    CZM_TalvoFontContext* context = WorkspaceOf(owner_.GetOwner()).GetFontLists().GetFontContext();
    // Two pixels less than the row, because the picture is drawn one pixel below the top and
    // should keep one free at the bottom.
    CZM_DrawContext* sample = samples_.GetSample(row, std::max(bounds.height() - 2, 1), scale, context);
    if (sample == nullptr || !sample->IsValid())
        return false;
    // The pixels are read directly below, so pending drawing has to be finished first.
    sample->Flush();
    const std::span<std::uint8_t> pixels = sample->GetPixels();
    // Wraps the sample's memory without a copy. The premultiplied alpha format lets the row's
    // background, such as the selection colour, show through around the letters.
    QImage picture(pixels.data(), sample->GetPixelWidth(), sample->GetPixelHeight(), sample->GetStride(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(sample->GetDeviceScale());
    painter.save();
    // A sample may be wider than the column, so it is clipped to the cell.
    painter.setClipRect(bounds);
    painter.drawImage(bounds.topLeft() + QPoint(4, 1), picture);
    painter.restore();
    return true;
}

// ---- The font tree ---------------------------------------------------------------------------------

bool CZM_TalvoControlMyLibraryTree_Fonts::OnTreeAttached()
{
    if (!CZM_TalvoControlMyLibraryTree::OnTreeAttached())
        return false;
    // InsertFontEntry refers to this icon by an index, so the order in which images are added to
    // the tree matters.
    CZM_Icon font(1);
    (void)font.LoadFromFile("library_font", 0);
    (void)AddImage(font.IconRef());
    EnableDragging(false);
    return true;
}

bool CZM_TalvoControlMyLibraryTree_Fonts::CanAcceptDrag(const std::vector<std::int32_t>&, std::int32_t)
{
    return false;
}

// Only font entries are handled here; the others take the general InsertEntry path. An entry
// without a title is shown under its name.
ZM_TVITEM* CZM_TalvoControlMyLibraryTree_Fonts::InsertFontEntry(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent)
{
    if (entry.GetFolderType() != CZM_FolderType::Font)
        return InsertEntry(entry, parent);
    const std::string text
        = Shortened(entry.GetTitle().empty() ? entry.GetName() : entry.GetTitle(), kTitleLimit);
    ZM_TVITEM item;
    item.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam | ZM_TVITEM::kImage | ZM_TVITEM::kSelectedImage;
    item.text = text.c_str();
    item.image = kFontImage;
    item.selectedImage = kFontImage;
    // The tree item keeps the entry's address, so the entry has to outlive the item.
    item.param = reinterpret_cast<std::intptr_t>(&entry);
    ZM_TVINSERT insert;
    insert.parent = parent;
    insert.item = &item;
    return InsertItem(insert);
}

// ---- The left half ---------------------------------------------------------------------------------

CZM_TalvoMyLibraryTreeView_Fonts::CZM_TalvoMyLibraryTreeView_Fonts(CZM_TalvoMyLibraryViewUI& owner)
    : CZM_TalvoMyLibraryTreeView(owner)
    , list_(*this)
    , tree_(*this)
{ }

bool CZM_TalvoMyLibraryTreeView_Fonts::OnInitDialog()
{
    (void)CZM_TalvoMyLibraryTreeView::OnInitDialog();
    AttachControl(kFontList, list_);
    Anchors().AddControl(list_, false, false, true, true);
    // Only choices made by the user reach ChooseRow. SelectRow sets choosing_ while it selects
    // from code, and a null item means that there is no row to choose.
    list_.SelectedEvent().Subscribe([this](ZM_LVITEM* item) {
        if (item != nullptr && !choosing_)
            ChooseRow(item->row);
    });
    return true;
}

bool CZM_TalvoMyLibraryTreeView_Fonts::OnCommand(std::uint32_t command)
{
    // Reloading needs no selected folder, so it is handled before the check that the other
    // commands share.
    if (command == kReload) {
        (void)ReloadKeepSelection();
        return true;
    }
    if (command != kAddFiles && command != kAddFolder && command != kDeleteFolder)
        return false;
    // The three folder commands act on the entry selected in the tree. Without one the user gets a
    // message, and the command still counts as handled.
    CZM_TalvoFileEntry* entry = tree_.GetSelectedEntry();
    if (entry == nullptr) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryChooseFolderFirst);
        return true;
    }
    if (command == kAddFiles)
        (void)AddFiles(*entry);
    else if (command == kAddFolder)
        (void)AddFolder(*entry);
    else if (ConfirmDelete(*entry))
        (void)DeleteFolder(*entry);
    return true;
}

bool CZM_TalvoMyLibraryTreeView_Fonts::ReloadKeepSelection()
{
    // The pane's reload empties the rows (and with them the entries the glyph grid shows) before
    // it fills them again, and then shows the same font.
    (void)GetOwner().Reload();
    return true;
}

// Clearing comes first because Fill appends and numbers rows from the entries already there. The
// character grid is not touched, so it must not be showing an entry of the old rows at this point.
void CZM_TalvoMyLibraryTreeView_Fonts::BuildTree()
{
    (void)list_.DeleteAllItems();
    list_.Fill(WorkspaceOf(GetOwner()).GetFontLists().Manager().GetFontList(GetFontListKind()));
}

// The row doubles as the index in the font list. When the manager has no font there, nothing is
// applied and only the shown entry is updated.
void CZM_TalvoMyLibraryTreeView_Fonts::ChooseRow(int row)
{
    CZM_TalvoWorkspaceUI& workspace = WorkspaceOf(GetOwner());
    // The workspace may refill the lists while it applies the font: keep a copy.
    if (const CZM_TalvoFont* font = workspace.GetFontLists().Manager().GetFontAt(row, GetFontListKind())) {
        CZM_TalvoFont chosen;
        (void)chosen.Assign(*font);
        GetOwner().GetHost().FinishCanvasTools();
        workspace.ApplyTextFont(chosen, row,
                                CZM_ApplyFontFlags::Undoable | CZM_ApplyFontFlags::RefreshProperties);
    }
    // The entry is looked up after the font has been applied, because a refill in between would
    // have replaced the entries.
    GetOwner().ShowFolder(list_.GetEntryForRow(row));
}

// Selects from code without applying the font to any text: choosing_ silences the handler for the
// length of the SetSelection call. The caller has to show the entry itself.
bool CZM_TalvoMyLibraryTreeView_Fonts::SelectRow(int row)
{
    if (list_.GetEntryForRow(row) == nullptr)
        return false;
    choosing_ = true;
    const bool selected = list_.SetSelection(row, true);
    choosing_ = false;
    return selected;
}

// ---- The character grid ---------------------------------------------------------------------------

/// Routes the widget's paint, resize, mouse and wheel events to the grid.
class GlyphGridFilter final : public QObject {
public:
    // The grid owns this filter and removes it from the widget when it is destroyed, so a plain
    // reference is enough.
    explicit GlyphGridFilter(CZM_TalvoControlMyLibraryThumbnails_Fonts& grid)
        : grid_(grid)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // Only copies the finished surface; taking the event keeps the widget from painting
            // over it.
            grid_.Paint();
            return true;
        case QEvent::Resize:
            // The scroll view is told first, because a new width changes the number of columns and
            // with it the height, and Render then reads the settled origin.
            if (CZM_ControlScrollView* view = grid_.GetScrollView())
                view->UpdateScrollInfo();
            grid_.Render();
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint at = mouse->position().toPoint();
                (void)grid_.OnMouseDown(at.x(), at.y());
            }
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            grid_.OnHover(at.x(), at.y());
            // Hovering only observes the pointer, so the widget still gets the move.
            return false;
        }
        case QEvent::Leave:
            // Negative coordinates stand for no cell, which takes the highlight off when the
            // pointer leaves.
            grid_.OnHover(-1, -1);
            return false;
        case QEvent::Wheel: {
            int x = 0;
            int y = 0;
            grid_.GetScrollOrigin(x, y);
            // A delta of -120 at origin 100 asks for 148; limits are left to the scroll view.
            if (CZM_ControlScrollView* view = grid_.GetScrollView())
                view->ScrollTo(x, y - static_cast<QWheelEvent*>(event)->angleDelta().y() * kWheelStep / 120);
            return true;
        }
        default:
            return false;
        }
    }

private:
    CZM_TalvoControlMyLibraryThumbnails_Fonts& grid_;
};

CZM_TalvoControlMyLibraryThumbnails_Fonts::CZM_TalvoControlMyLibraryThumbnails_Fonts() = default;

// The filter forwards to this object, so it comes off the widget before the members are destroyed.
CZM_TalvoControlMyLibraryThumbnails_Fonts::~CZM_TalvoControlMyLibraryThumbnails_Fonts()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_)
        widget->removeEventFilter(filter_.get());
}

bool CZM_TalvoControlMyLibraryThumbnails_Fonts::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return false;
    // Without tracking, Qt reports moves only while a button is held, and the hover frame would
    // not follow the pointer.
    widget->setMouseTracking(true);
    if (!filter_)
        filter_ = std::make_unique<GlyphGridFilter>(*this);
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    Render();
    return true;
}

// The zoom limits of 0.4 and 0.9 give cells of 40 and 90 pixels. The lower bound of 1 keeps the
// divisions by this value valid.
int CZM_TalvoControlMyLibraryThumbnails_Fonts::GetCellSize() const
{
    return std::max(static_cast<int>(zoom_ * 100.0), 1);
}

int CZM_TalvoControlMyLibraryThumbnails_Fonts::GetColumns() const
{
    const QWidget* widget = GetWidget();
    const int width = widget != nullptr ? widget->width() : 0;
    // Only whole cells count, so 500 pixels hold 5 cells of 90. A widget narrower than one cell,
    // or none at all, still gives one column.
    return std::max(width / GetCellSize(), 1);
}

int CZM_TalvoControlMyLibraryThumbnails_Fonts::GetCount() const
{
    return characters_ ? characters_->GetCount() : 0;
}

void CZM_TalvoControlMyLibraryThumbnails_Fonts::GetContentSize(int& width, int& height) const
{
    // The cells wrap to the view's width; the extent is the rows' height.
    width = 0;
    // Rounds up: 11 characters in 5 columns need (11 + 4) / 5 = 3 rows, and no characters need
    // none.
    const int rows = (GetCount() + GetColumns() - 1) / GetColumns();
    height = rows * GetCellSize();
}

void CZM_TalvoControlMyLibraryThumbnails_Fonts::OnScrollChanged(bool)
{
    Render();
}

// The entry is kept as a pointer and stays owned by the font list, so the pane passes null here
// before it deletes the rows. Null, or an entry without a font, leaves an empty grid.
void CZM_TalvoControlMyLibraryThumbnails_Fonts::SetFont(const CZM_TalvoFileEntryFolderFont* entry,
                                                        CZM_TalvoFontContext* context)
{
    entry_ = entry;
    // The old hover index belonged to another font's characters, so it is dropped together with
    // the map.
    hover_ = -1;
    characters_.reset();
    if (entry != nullptr && entry->GetFont() != nullptr)
        characters_ = std::make_unique<CZM_TalvoFontCharacterMap>(*entry->GetFont(), context, true);
    if (CZM_ControlScrollView* view = GetScrollView())
        view->ScrollTo(0, 0);
    Render();
}

void CZM_TalvoControlMyLibraryThumbnails_Fonts::SetZoom(double zoom)
{
    // Values outside the range are pulled in, so a request for 1.2 gives 0.9. The zoom must be set
    // before the scroll view is told, since the content height depends on it.
    zoom_ = std::clamp(zoom, 0.4, 0.9);
    if (CZM_ControlScrollView* view = GetScrollView())
        view->UpdateScrollInfo();
    Render();
}

// Cells touch each other here, so the inset around a box still counts as part of its cell. With
// 50-pixel cells, 5 columns and an origin of 80, the point (120, 30) is column 2 of row (30 + 80)
// / 50 = 2, so index 12.
int CZM_TalvoControlMyLibraryThumbnails_Fonts::HitTest(int x, int y) const
{
    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    const int cell = GetCellSize();
    // Negative values would round to row or column 0. The strip right of the last column would
    // otherwise lead to the next row's first cell.
    if (x < 0 || y < 0 || x / cell >= GetColumns())
        return -1;
    const int index = ((y + std::max(sy, 0)) / cell) * GetColumns() + x / cell;
    return index < GetCount() ? index : -1;
}

// An index inside the count can still give null, because the map may hold fewer distinct glyphs
// than it counted.
const CZM_TalvoObjectGlyph* CZM_TalvoControlMyLibraryThumbnails_Fonts::GlyphAt(int x, int y) const
{
    const int index = HitTest(x, y);
    return index >= 0 && characters_ ? characters_->GetDistinctGlyph(index) : nullptr;
}

bool CZM_TalvoControlMyLibraryThumbnails_Fonts::OnMouseDown(int x, int y)
{
    const CZM_TalvoObjectGlyph* glyph = GlyphAt(x, y);
    if (glyph == nullptr || !handler_)
        return false;
    handler_(*glyph);
    return true;
}

void CZM_TalvoControlMyLibraryThumbnails_Fonts::OnHover(int x, int y)
{
    const int index = x < 0 ? -1 : HitTest(x, y);
    // A render draws all cells in view again, so it is worth doing only when the pointer has moved
    // to another cell.
    if (index != hover_) {
        hover_ = index;
        Render();
    }
}

// Creates the surface anew on each call, so it follows the widget's size and pixel ratio without
// separate bookkeeping, and then asks Qt for a paint that copies it.
void CZM_TalvoControlMyLibraryThumbnails_Fonts::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    const int width = std::max(widget->width(), 1);
    const int height = std::max(widget->height(), 1);
    if (!surface_.Create(width, height, CZM_SurfaceKind::Rgb24Screen, widget->devicePixelRatioF()))
        return;
    surface_.PaintColor(kGridBackground);
    int sx = 0;
    int sy = 0;
    GetScrollOrigin(sx, sy);
    sy = std::max(sy, 0);
    const int cell = GetCellSize();
    const int columns = GetColumns();
    const int count = GetCount();
    // Starts with the first cell of the topmost row in sight. With 50-pixel cells, 5 columns and
    // an origin of 120 this is index 10, whose top lies at 100 - 120 = -20.
    for (int index = (sy / cell) * columns; index < count; ++index) {
        const int left = (index % columns) * cell;
        const int top = (index / columns) * cell - sy;
        // Tops only grow with the index, so the first row below the view ends the loop.
        if (top >= height)
            break;
        // characters_ is set whenever this runs, because without it the count is 0 and the loop
        // has no passes.
        CZM_TalvoObjectGlyph* glyph = characters_->GetDistinctGlyph(index);
        if (glyph == nullptr)
            break;  // the map found fewer distinct characters than it first counted
        // Two pixels on each side leave a gap of four between neighbouring boxes, and the glyph
        // keeps six more from its box.
        const ZM_ImageRect box {left + 2, top + 2, left + cell - 2, top + cell - 2};
        surface_.FillRect(box, kCellBackground);
        surface_.StrokeRect(box, index == hover_ ? kHoverFrame : kCellFrame);
        // The drawing flags ask for the given fill colour, so it has to be set before the glyph is
        // drawn.
        glyph->SetFillColor(0);
        DrawGlyphInCell(*glyph, surface_, {box.left + 6, box.top + 6, box.right - 6, box.bottom - 6});
    }
    surface_.Flush();
    // Schedules the paint event that leads to Paint; nothing appears on the widget before then.
    widget->update();
}

void CZM_TalvoControlMyLibraryThumbnails_Fonts::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr || !surface_.IsValid())
        return;
    const std::span<std::uint8_t> pixels = surface_.GetPixels();
    // Wraps the surface's memory without a copy, so the surface must stay unchanged until the
    // picture has been drawn.
    QImage picture(pixels.data(), surface_.GetPixelWidth(), surface_.GetPixelHeight(), surface_.GetStride(),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(surface_.GetDeviceScale());
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture);
}

// ---- The right half --------------------------------------------------------------------------------

CZM_TalvoMyLibraryThumbView_Fonts::CZM_TalvoMyLibraryThumbView_Fonts(CZM_TalvoMyLibraryViewUI& owner)
    : CZM_TalvoMyLibraryThumbView(owner, nullptr)
{
    // The handler holds this half by pointer, so it may only run while this object exists.
    glyphs_.SetGlyphHandler([this](const CZM_TalvoObjectGlyph& glyph) { (void)PlaceGlyph(glyph); });
}

bool CZM_TalvoMyLibraryThumbView_Fonts::OnInitDialog()
{
    (void)CZM_TalvoMyLibraryThumbView::OnInitDialog();
    // The character grid has no search: the box and its button stay hidden.
    for (const std::uint32_t signature : {kSearch, kSearchButton}) {
        if (QWidget* widget = FindControlWidget(GetPaneView(), signature, GetDialogNumber()))
            widget->hide();
    }
    AttachControl(kGlyphScroll, glyphScroll_);
    // Set before attaching, because attaching the grid renders it at once and that asks for the
    // scroll origin.
    glyphs_.SetScrollView(&glyphScroll_);
    AttachControl(kGlyphGrid, glyphs_);
    glyphScroll_.SetContent(&glyphs_);
    // Uses the same scale as the size slider in OnCommand, where a slider value of 7 means a zoom
    // of 0.7.
    glyphs_.SetZoom(kDefaultSize / 10.0);
    return true;
}

bool CZM_TalvoMyLibraryThumbView_Fonts::OnSize(int width, int height)
{
    (void)CZM_TalvoMyLibraryThumbView::OnSize(width, height);
    glyphScroll_.UpdateScrollInfo();
    return true;
}

bool CZM_TalvoMyLibraryThumbView_Fonts::OnCommand(std::uint32_t command)
{
    if (command == kSizeSlider) {
        glyphs_.SetZoom(SizeSlider().GetValue() / 10.0);
        return true;
    }
    return CZM_TalvoMyLibraryThumbView::OnCommand(command);
}

// An entry of another kind becomes null through the cast, so it empties the grid in the same way
// as no entry does.
void CZM_TalvoMyLibraryThumbView_Fonts::SetFolder(CZM_TalvoFileEntry* entry)
{
    auto* font = dynamic_cast<CZM_TalvoFileEntryFolderFont*>(entry);
    glyphs_.SetFont(font, WorkspaceOf(GetOwner()).GetFontLists().GetFontContext());
    ShowEntryInfo(font);
}

bool CZM_TalvoMyLibraryThumbView_Fonts::PlaceGlyph(const CZM_TalvoObjectGlyph& glyph)
{
    CZM_TalvoWorkspaceUI& workspace = WorkspaceOf(GetOwner());
    // The character is typed in the font it was shown in.
    if (const CZM_TalvoFileEntryFolderFont* entry = glyphs_.GetFontEntry(); entry != nullptr
        && entry->GetFont() != nullptr
        && workspace.GetCurrentTextFormat().GetName() != entry->GetFont()->GetName()) {
        workspace.SetTextFont(*entry->GetFont());
    }
    GetOwner().GetHost().FinishCanvasTools();
    return workspace.TypeGlyphCharacter(glyph);
}

// ---- The pane ---------------------------------------------------------------------------------------

CZM_TalvoMyLibraryView_Fonts::CZM_TalvoMyLibraryView_Fonts(CZM_TalvoMyLibraryUI* window,
                                                           CZM_LibraryWindowHost& host, std::string title)
    : CZM_TalvoMyLibraryViewUI_Fonts(window, host, std::move(title))
    , tree_(*this)
    , thumbs_(*this)
{
    // Done last, when both halves exist, because a change in the font lists makes this pane fill
    // its rows again.
    GetWorkspace().GetFontLists().AddListener(*this);
}

// Listening stops first, so that a change in the lists cannot reach a pane that is being taken
// apart.
CZM_TalvoMyLibraryView_Fonts::~CZM_TalvoMyLibraryView_Fonts()
{
    GetWorkspace().GetFontLists().RemoveListener(*this);
    // The grid points into the list's entries, which go with the list.
    thumbs_.SetFolder(nullptr);
}

bool CZM_TalvoMyLibraryView_Fonts::OnInitDialog()
{
    QWidget* pane = GetPaneView();
    if (pane == nullptr)
        return false;
    ZM_RECT bounds;
    (void)GetClientRect(bounds);
    SetInitialBounds(bounds);
    // If the left half cannot be attached, the right one is not tried and the dialog fails to
    // start.
    if (!tree_.AttachToUserPane(kListPaneId, pane, kDialogNumber)
        || !thumbs_.AttachToUserPane(kGlyphPaneId, pane, kDialogNumber)) {
        return false;
    }
    (void)Splitter().Create(tree_.GetClientWidth(), 0, bounds.Height());
    Splitter().SetPanes(tree_.GetPaneView(), thumbs_.GetPaneView());
    (void)InstallDropHandlers();
    // The rows have to exist before the current font can be selected among them.
    tree_.BuildTree();
    // The font of the current text settings is shown first.
    SelectByName(GetWorkspace().GetCurrentTextFormat().GetName().str());
    return true;
}

// A name that leads to no font changes nothing, because SelectFont refuses null and the pane keeps
// what it was showing.
void CZM_TalvoMyLibraryView_Fonts::SelectByName(const std::string& name)
{
    const CZM_TalvoFontManager& fonts = GetWorkspace().GetFontLists().Manager();
    const std::int32_t index = fonts.IndexOfName(name, CZM_TalvoMyLibraryTreeView_Fonts::GetFontListKind());
    (void)SelectFont(fonts.GetFontAt(index, CZM_TalvoMyLibraryTreeView_Fonts::GetFontListKind()), index);
}

bool CZM_TalvoMyLibraryView_Fonts::Reload()
{
    // A copy is needed, because Clear goes through ShowFolder(nullptr), which empties shownName_.
    const std::string name = shownName_;
    Clear();
    tree_.BuildTree();
    SelectByName(name);
    return true;
}

// The grid lets go of its entry before the list destroys it; the other order would leave the grid
// with a dangling pointer.
bool CZM_TalvoMyLibraryView_Fonts::Clear()
{
    ShowFolder(nullptr);
    (void)tree_.GetFontList().DeleteAllItems();
    return true;
}

bool CZM_TalvoMyLibraryView_Fonts::OnMenuCommand(std::uint32_t command)
{
    if (command == cmd::LibraryReloadItem) {
        // The lists tell this pane, which then fills its rows again.
        GetWorkspace().ReloadFonts();
        return true;
    }
    return CZM_TalvoMyLibraryViewUI_Fonts::OnMenuCommand(command);
}

// The name is kept as a string beside the entry, because a reload destroys the entry and then
// needs the name to find the font again. Without a font the name is empty.
void CZM_TalvoMyLibraryView_Fonts::ShowFolder(CZM_TalvoFileEntry* entry)
{
    SetShownFolder(entry);
    const auto* font = dynamic_cast<const CZM_TalvoFileEntryFolderFont*>(entry);
    shownName_
        = font != nullptr && font->GetFont() != nullptr ? font->GetFont()->GetName().str() : std::string();
    thumbs_.SetFolder(entry);
}

// The font serves only as a check that the index is usable; the row is chosen by index. SelectRow
// keeps the list's handler quiet, so the entry is shown explicitly here and the user's text is
// left alone.
bool CZM_TalvoMyLibraryView_Fonts::SelectFont(const CZM_TalvoFont* font, int index)
{
    if (font == nullptr || !tree_.SelectRow(index))
        return false;
    ShowFolder(tree_.GetFontList().GetEntryForRow(index));
    return true;
}

// Follows the entry being shown rather than the highlighted row, so it gives null after Clear.
const CZM_TalvoFont* CZM_TalvoMyLibraryView_Fonts::GetSelectedFont() const
{
    const auto* entry = dynamic_cast<const CZM_TalvoFileEntryFolderFont*>(GetShownFolder());
    return entry != nullptr ? entry->GetFont() : nullptr;
}

std::unique_ptr<CZM_TalvoMyLibraryViewUI> MakeFontsPane(CZM_TalvoMyLibraryUI& window,
                                                        CZM_LibraryWindowHost& host, std::string title)
{
    return std::make_unique<CZM_TalvoMyLibraryView_Fonts>(&window, host, std::move(title));
}
