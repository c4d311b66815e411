/*
 * Draws a column of section icons, split into groups with drag handles, into an off-screen image
 * and turns mouse events into selecting, splitting, merging and resizing of the groups. The event
 * filter passes each event to a handler, which alters groups_ and then calls Changed to refresh
 * the parent view and the picture. Painting records the layout and the look of each icon it drew,
 * and RedrawChanged compares the present state with that record to repaint as little as it can.
 * The last layout applied is kept as a function and run again when the height changes, until the
 * user rearranges the groups.
 */
#include "properties/sidebar/talvo_prop_side_bar_ui.h"

#include "document/document.h"
#include "foundation/preferences/workspace_layout.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/sidebar/talvo_properties_parent_view.h"
#include "ui/resources/interface_file.h"
#include "workspace/workspace_ui.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

/// The side-bar order of the entries, top to bottom, in the one group it starts with.
constexpr CZM_PropertiesEntryKind kSideBarOrder[] = {
    CZM_PropertiesEntryKind::EditionInfo, CZM_PropertiesEntryKind::Document,
    CZM_PropertiesEntryKind::Position,    CZM_PropertiesEntryKind::Appearance,
    CZM_PropertiesEntryKind::Style,       CZM_PropertiesEntryKind::Text,
    CZM_PropertiesEntryKind::Layers,      CZM_PropertiesEntryKind::Hints,
};

const QColor kBackground(191, 186, 165);

// Maps the kind valued 2 to slot 0 and the one valued 9 to slot 7; slot 8 of icons_ holds the
// document's second image. A value below 2 would wrap round to a huge index, so callers must pass
// section kinds.
std::size_t SlotOf(CZM_PropertiesEntryKind kind)
{
    return static_cast<std::size_t>(static_cast<int>(kind) - 2);
}

QImage RenderIcon(std::string_view name, int size, qreal scale)
{
    const QIcon icon = LoadNamedIcon(name);
    if (icon.isNull()) {
        return {};
    }
    QImage image = icon.pixmap(QSize(size, size), scale).toImage();
    // The ratio makes the image's logical size differ from its pixel size: 64 pixels at scale 2
    // are laid out and drawn as 32.
    image.setDevicePixelRatio(scale);
    return image;
}

/// Whether the project information holds anything the user wrote about the project.
bool HasNotes(const CZM_TalvoProjectInfo& info)
{
    for (const CZM_String* text : {&info.title, &info.author, &info.email, &info.website, &info.notes}) {
        if (!std::string_view(*text).empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

/// Paints the side bar from its surface and turns the mouse into clicks, double clicks and drags.
class SideBarFilter final : public QObject {
public:
    explicit SideBarFilter(CZM_TalvoPropSideBarUI& bar)
        : bar_(bar)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Paint: {
            // The surface is measured in device pixels and the widget in logical ones. Paint sizes
            // the surface with this same product, so the two agree after rounding; a 36 by 600 bar
            // at scale 1.5 needs 54 by 900.
            if (bar_.surface_.size() != widget->size() * widget->devicePixelRatioF()) {
                bar_.Paint();
            }
            QPainter painter(widget);
            painter.drawImage(QPoint(0, 0), bar_.surface_);
            // Returning true ends the event here, so the widget's own painting does not follow.
            return true;
        }
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            bar_.OnClick(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            bar_.OnDoubleClickEntry(at.x(), at.y());
            return true;
        }
        // OnAttach turns mouse tracking off, so Qt sends moves while a button is held, which is
        // when a handle can be dragged.
        case QEvent::MouseMove:
            bar_.OnTrackMouse(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            return true;
        case QEvent::MouseButtonRelease:
            bar_.OnMouseLeft();
            return true;
        case QEvent::Resize:
            bar_.OnBoundsChanged(widget->height());
            // The widget still gets its resize event; the bar merely adjusts the groups
            // beforehand.
            return false;
        default:
            return false;
        }
    }

private:
    CZM_TalvoPropSideBarUI& bar_;
};

CZM_TalvoPropSideBarUI::CZM_TalvoPropSideBarUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{
    for (CZM_PropertiesEntryKind kind : kSideBarOrder) {
        entries_[SlotOf(kind)] = std::make_unique<CZM_TalvoPropSideBarUI_Entry>(kind);
    }
    // Changes that groups_ reports by itself take the same refresh path as those made by the
    // handlers here.
    groups_.SetChangedNotice([this] { Changed(); });
}

CZM_TalvoPropSideBarUI::~CZM_TalvoPropSideBarUI()
{
    // The filter holds a reference to this bar, so it has to come off the widget before the bar's
    // members are destroyed.
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
    // Each entry hides its section and takes the pane out of its scroll view, because the panes
    // belong to their sections and must not be deleted with the view.
    DetachSections();
}

void CZM_TalvoPropSideBarUI::SetParentView(CZM_TalvoPropertiesParentView* parentView)
{
    parentView_ = parentView;
    groups_.SetParentView(parentView != nullptr ? parentView->GetWidget() : nullptr);
}

CZM_TalvoPropSideBarUI_Entry& CZM_TalvoPropSideBarUI::GetEntry(CZM_PropertiesEntryKind kind)
{
    // Kinds without a slot of their own, such as a handle, get the document's entry, which keeps
    // the index within the array.
    if (!IsSectionKind(kind)) {
        kind = CZM_PropertiesEntryKind::Document;
    }
    return *entries_[SlotOf(kind)];
}

bool CZM_TalvoPropSideBarUI::OnAttach()
{
    QWidget* widget = GetWidget();
    LoadImages();
    // The starting group is built once. Attaching again finds groups present and keeps how they
    // are divided.
    if (groups_.GetCount() == 0) {
        groups_.SetClientHeight(widget != nullptr ? widget->height() : 0);
        CZM_TalvoPropertiesGroup& group = groups_.InsertGroup(0);
        for (CZM_PropertiesEntryKind kind : kSideBarOrder) {
            group.AddEntry(GetEntry(kind), true);
        }
    }
    if (widget != nullptr) {
        widget->setToolTip({});
        widget->setMouseTracking(false);
        if (!filter_) {
            filter_ = std::make_unique<SideBarFilter>(*this);
        }
        // Removing it first means that a repeated attach still leaves the filter installed once.
        widget->removeEventFilter(filter_.get());
        widget->installEventFilter(filter_.get());
    }
    for (std::size_t i = 0; i < groups_.GetCount(); ++i) {
        CZM_TalvoPropertiesGroup& group = groups_.GetGroup(i);
        // Every attach, a repeated one included, puts each group back on its first entry; a group
        // without entries gets null.
        group.SelectEntry(group.GetEntries().empty() ? nullptr : group.GetEntries().front());
    }
    Changed();
    return true;
}

void CZM_TalvoPropSideBarUI::LoadImages()
{
    const QWidget* widget = GetWidget();
    const qreal scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    const int size = groups_.GetIconSize();
    // RedrawChanged and Paint both come through here each time, so the icons are rendered again
    // only for a new size or scale. The scale is a stored copy of the same reading, which makes
    // the exact comparison sound.
    if (size == iconSize_ && scale == iconScale_) {
        return;
    }
    iconSize_ = size;
    iconScale_ = scale;
    selectedImage_ = RenderIcon("prop_selected", size, scale);
    for (CZM_PropertiesEntryKind kind : kSideBarOrder) {
        icons_[SlotOf(kind)] = RenderIcon(GetEntry(kind).GetImageName(0), size, scale);
    }
    CZM_TalvoPropSideBarUI_Entry& document = GetEntry(CZM_PropertiesEntryKind::Document);
    // Raises the document entry's image count to two. Without it GetImageName(1) would answer with
    // the first image and SetImageIndex(1) would be ignored, so the notes icon could not appear.
    document.GetImage(1);
    icons_[8] = RenderIcon(document.GetImageName(1), size, scale);
}

bool CZM_TalvoPropSideBarUI::AttachSection(CZM_TalvoPropertiesSectionUI4& section)
{
    // Without this check GetEntry would hand out the document's entry for an unknown kind, and the
    // section would take the document section's place.
    if (!IsSectionKind(section.GetKind())) {
        return false;
    }
    CZM_TalvoPropSideBarUI_Entry& entry = GetEntry(section.GetKind());
    const bool ok = entry.AttachSection(section);
    // A section attached while its entry is current shows at once.
    if (CZM_TalvoPropertiesGroup* group = entry.GetGroup();
        group != nullptr && group->GetCurrentEntry() == &entry) {
        group->SelectEntry(&entry);
    }
    return ok;
}

void CZM_TalvoPropSideBarUI::DetachSections()
{
    for (auto& entry : entries_) {
        if (entry) {
            entry->DetachSection();
        }
    }
}

// Tells whether it switched the tab and leaves the call of Changed to the caller, so several
// switches can share one refresh. An entry that is already current, or is in no group, gives
// false.
bool CZM_TalvoPropSideBarUI::ShowTab(CZM_PropertiesEntryKind kind)
{
    CZM_TalvoPropSideBarUI_Entry& entry = GetEntry(kind);
    if (CZM_TalvoPropertiesGroup* group = entry.GetGroup();
        group != nullptr && group->GetCurrentEntry() != &entry) {
        group->SelectEntry(&entry);
        return true;
    }
    return false;
}

void CZM_TalvoPropSideBarUI::BringTabForward(CZM_PropertiesEntryKind kind)
{
    if (ShowTab(kind)) {
        Changed();
    }
}

void CZM_TalvoPropSideBarUI::ShowTextTab(bool show)
{
    if (!show) {
        return;
    }
    const CZM_TalvoPropSideBarUI_Entry& text = GetEntry(CZM_PropertiesEntryKind::Text);
    // In one group with the layers, the text section would cover them, so it comes forward only
    // where the two are in different groups.
    if (text.GetGroup() == GetEntry(CZM_PropertiesEntryKind::Layers).GetGroup()) {
        return;
    }
    ShowTab(CZM_PropertiesEntryKind::Text);
    Changed();
}

void CZM_TalvoPropSideBarUI::ShowDocumentOrPositionTab(bool showDocument)
{
    CZM_TalvoPropSideBarUI_Entry& document = GetEntry(CZM_PropertiesEntryKind::Document);
    CZM_TalvoPropSideBarUI_Entry& position = GetEntry(CZM_PropertiesEntryKind::Position);
    bool shown = false;
    if (showDocument) {
        // Sharing a group with the position section, the document's settings replace it but leave
        // any other section the group shows.
        if (document.GetGroup() != nullptr && document.GetGroup()->GetCurrentEntry() == &position) {
            shown = ShowTab(CZM_PropertiesEntryKind::Document);
        }
        // In a group apart from the layers, the document comes forward whatever was current.
        // ShowTab stands before the "or" so that it runs in any case, while a switch made just
        // above still counts although this second call then returns false.
        if (document.GetGroup() != GetEntry(CZM_PropertiesEntryKind::Layers).GetGroup()) {
            shown = ShowTab(CZM_PropertiesEntryKind::Document) || shown;
        }
    } else if (const CZM_TalvoPropertiesGroup* group = position.GetGroup(); group != nullptr) {
        // A selection shows its position in place of the document's settings or the welcome
        // page (an opened project's selection, for one); another section the user chose stays.
        const CZM_TalvoPropSideBarUI_Entry* current = group->GetCurrentEntry();
        if (current == &document || current == &GetEntry(CZM_PropertiesEntryKind::EditionInfo)) {
            shown = ShowTab(CZM_PropertiesEntryKind::Position);
        }
    }
    // Called with every refresh of the selection: paints only when a tab changed.
    if (shown) {
        Changed();
    }
}

void CZM_TalvoPropSideBarUI::UpdateDocumentIcon()
{
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const bool notes = document != nullptr && HasNotes(document->GetProjectInfo());
    CZM_TalvoPropSideBarUI_Entry& entry = GetEntry(CZM_PropertiesEntryKind::Document);
    const int index = notes ? 1 : 0;
    // Called with every refresh of the panel: paints only when the icon changes.
    if (entry.GetImageIndex() != index) {
        entry.SetImageIndex(index);
        // Swapping the icon alters no section, so the parent view is not refreshed.
        RedrawChanged();
    }
}

// Stores each group as the kind of its first entry and its height, which suffices because
// RestoreLayout splits at those entries again. Groups led by EditionInfo and Layers give two ids
// and two heights, in the same order.
void CZM_TalvoPropSideBarUI::SaveLayout(CZM_WorkspaceLayout& layout) const
{
    layout.sectionIds.clear();
    layout.sectionHeights.clear();
    for (std::size_t i = 0; i < groups_.GetCount(); ++i) {
        const CZM_TalvoPropertiesGroup& group = groups_.GetGroup(i);
        const auto& entries = group.GetEntries();
        layout.sectionIds.push_back(entries.empty() ? 0
                                                    : static_cast<std::int32_t>(entries.front()->GetKind()));
        layout.sectionHeights.push_back(group.GetHeight());
    }
}

void CZM_TalvoPropSideBarUI::RestoreLayout(const CZM_WorkspaceLayout& layout)
{
    // Ids and heights are pairs, so lists of unequal length are refused before anything is
    // altered. With no group yet, before the first attach, the call does nothing either.
    if (layout.sectionIds.size() != layout.sectionHeights.size() || groups_.GetCount() == 0) {
        return;
    }
    // The layout is captured by value, since a later change of height runs this function when the
    // caller's object may be gone.
    lastLayout_ = [this, layout] { RestoreLayout(layout); };
    arrangedByUser_ = false;
    groups_.ClearDragged();
    // Splitting starts from a single group, so the result depends on the stored ids and not on how
    // the bar was divided before.
    groups_.MergeAll();
    ReachBottom();
    for (std::int32_t id : layout.sectionIds) {
        // The id is a stored number that may match no kind, so it is checked before use; an
        // unknown one is skipped.
        const auto kind = static_cast<CZM_PropertiesEntryKind>(id);
        if (CZM_TalvoPropSideBarUI_Entry* entry
            = IsSectionKind(kind) ? groups_.FindEntryByKind(kind) : nullptr) {
            (void)groups_.SplitAtEntry(*entry);
        }
    }
    // Kinds that were skipped, or that led their group already, made fewer groups than heights.
    const std::size_t count = std::min(groups_.GetCount(), layout.sectionHeights.size());
    for (std::size_t i = 0; i < count; ++i) {
        groups_.SetGroupHeight(groups_.GetGroup(i), layout.sectionHeights[i]);
    }
    // The stored heights may come from a bar of another height, so the last group takes up the
    // difference.
    ReachBottom();
    Changed();
}

void CZM_TalvoPropSideBarUI::ApplyDefaultLayout()
{
    if (groups_.GetCount() == 0) {
        return;
    }
    // Applying a layout makes it the one to repeat on a change of height and clears the marks of
    // the user's own arranging, which would prevent that.
    lastLayout_ = [this] { ApplyDefaultLayout(); };
    arrangedByUser_ = false;
    groups_.ClearDragged();
    groups_.MergeAll();
    ReachBottom();
    CZM_TalvoPropertiesGroup& first = groups_.GetGroup(0);
    groups_.ResizeGroup(first, first.GetNeededHeight());
    ReachBottom();
    Changed();
}

void CZM_TalvoPropSideBarUI::ApplyLayersLayout()
{
    if (groups_.GetCount() == 0) {
        return;
    }
    lastLayout_ = [this] { ApplyLayersLayout(); };
    arrangedByUser_ = false;
    groups_.ClearDragged();
    groups_.MergeAll();
    ReachBottom();
    (void)groups_.SplitAtEntry(GetEntry(CZM_PropertiesEntryKind::Layers));
    CZM_TalvoPropertiesGroup& first = groups_.GetGroup(0);
    // The first group gets the height its content asks for, and ReachBottom then gives the group
    // that starts with the layers what is left.
    groups_.ResizeGroup(first, first.GetNeededHeight());
    ReachBottom();
    Changed();
}

// Stretches the last group to the bar's lower end: with a client height of 600 and a top of 400 it
// gets 200. Shrinking comes second, for groups that together still exceed the height.
void CZM_TalvoPropSideBarUI::ReachBottom()
{
    if (CZM_TalvoPropertiesGroup* last = groups_.GetLastGroup()) {
        groups_.ResizeGroup(*last, groups_.GetClientHeight() - last->GetTop());
    }
    groups_.ShrinkToClientHeight();
}

void CZM_TalvoPropSideBarUI::OnClick(int x, int y)
{
    CZM_TalvoPropSideBarUI_Entry* entry = groups_.EntryAt(x, y);
    if (entry == nullptr || entry->GetGroup() == nullptr) {
        return;
    }
    if (entry->GetKind() == CZM_PropertiesEntryKind::Handle) {
        // Pressing a handle counts as the user's arranging even if no move follows; from then on a
        // new height no longer brings the last layout back.
        arrangedByUser_ = true;
        dragHandle_ = entry;
        // The pointer and the height at the press are the base for the whole drag.
        dragStartY_ = y;
        dragStartHeight_ = entry->GetGroup()->GetHeight();
        return;
    }
    if (entry->GetGroup()->GetCurrentEntry() != entry) {
        entry->GetGroup()->SelectEntry(entry);
    }
    Changed();
}

void CZM_TalvoPropSideBarUI::OnDoubleClickEntry(int x, int y)
{
    // Qt reports the second press as a double click and not as a press, so no drag belongs to it.
    // Forgetting the handle also keeps later moves from using an entry that a merge may do away
    // with.
    dragHandle_ = nullptr;
    CZM_TalvoPropSideBarUI_Entry* entry = groups_.EntryAt(x, y);
    if (entry == nullptr) {
        return;
    }
    arrangedByUser_ = true;
    if (entry->GetKind() == CZM_PropertiesEntryKind::Handle) {
        (void)groups_.MergeWithNext(*entry);
    } else {
        (void)groups_.SplitAtEntry(*entry);
    }
    groups_.FitGroups();
    Changed();
}

void CZM_TalvoPropSideBarUI::OnTrackMouse(int y)
{
    if (ResizeDraggedGroup(y)) {
        Changed();
    }
}

bool CZM_TalvoPropSideBarUI::ResizeDraggedGroup(int y)
{
    if (dragHandle_ == nullptr || dragHandle_->GetGroup() == nullptr) {
        return false;
    }
    // Measured from the press and not from the previous move, so nothing accumulates: a group 200
    // high, pressed at 300 and dragged to 340, is asked to be 240.
    groups_.ResizeGroup(*dragHandle_->GetGroup(), dragStartHeight_ + (y - dragStartY_));
    return true;
}

void CZM_TalvoPropSideBarUI::OnMouseLeft()
{
    if (dragHandle_ != nullptr) {
        dragHandle_ = nullptr;
        Changed();
    }
}

void CZM_TalvoPropSideBarUI::OnBoundsChanged(int height)
{
    // Has to be read before SetClientHeight replaces the old height.
    const bool changed = height != groups_.GetClientHeight();
    groups_.SetClientHeight(height);
    if (changed && !arrangedByUser_ && !groups_.WasDragged() && lastLayout_) {
        // The layout takes the new height, and each group shows again the section it showed: the
        // window manager may frame the window after an opened project brought its page forward.
        std::vector<CZM_PropertiesEntryKind> shown;
        for (std::size_t i = 0; i < groups_.GetCount(); ++i) {
            if (const CZM_TalvoPropSideBarUI_Entry* current = groups_.GetGroup(i).GetCurrentEntry()) {
                shown.push_back(current->GetKind());
            }
        }
        // Running the layout assigns lastLayout_ anew, which would destroy the function while it
        // executes; the copy keeps it alive until it returns.
        const std::function<void()> layout = lastLayout_;
        layout();
        bool switched = false;
        for (CZM_PropertiesEntryKind kind : shown) {
            // ShowTab comes first so that it runs for every kind, even after one has switched. Of
            // two kinds that end up in the same group, the later one stays in front.
            switched = ShowTab(kind) || switched;
        }
        if (switched) {
            Changed();
        }
        return;
    }
    // Once the user has arranged the groups, or if the height is the same, the division stays and
    // the last group takes up the difference.
    ReachBottom();
    Changed();
}

void CZM_TalvoPropSideBarUI::Changed()
{
    if (parentView_ != nullptr) {
        parentView_->Refresh();
    }
    RedrawChanged();
}

void CZM_TalvoPropSideBarUI::Redraw()
{
    Paint();
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

void CZM_TalvoPropSideBarUI::RedrawChanged()
{
    // A switch of section marks one icon in place of another: those two are painted again, not
    // the whole bar with its frame.
    LoadImages();
    // LoadImages has just run, so a new icon size or scale shows up here as a changed layout and
    // leads to a full repaint. Equal layouts hold the same entries in the same order, which lets
    // the looks below be compared by index.
    if (surface_.isNull() || CurrentLayout() != paintedLayout_) {
        Redraw();
        return;
    }
    std::vector<IconLook> looks = CurrentLooks();
    QRegion changed;
    for (std::size_t i = 0; i < looks.size() && i < paintedLooks_.size(); ++i) {
        if (looks[i] != paintedLooks_[i]) {
            // Both the old and the new cell are included, so that nothing of the earlier picture
            // is left behind.
            changed += looks[i].cell | paintedLooks_[i].cell;
        }
    }
    if (changed.isEmpty()) {
        return;
    }
    PaintArea(changed, std::move(looks));
    if (QWidget* widget = GetWidget()) {
        widget->update(changed);
    }
}

CZM_TalvoPropSideBarUI::Layout CZM_TalvoPropSideBarUI::CurrentLayout() const
{
    const QWidget* widget = GetWidget();
    Layout layout;
    // Without a widget the bar counts as 36 pixels wide and as high as the groups' client height;
    // CurrentLooks and Paint use the same width.
    layout.size = widget != nullptr ? widget->size() : QSize(36, groups_.GetClientHeight());
    layout.scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    layout.iconSize = iconSize_;
    layout.iconPitch = groups_.GetIconPitch();
    for (std::size_t g = 0; g < groups_.GetCount(); ++g) {
        const CZM_TalvoPropertiesGroup& group = groups_.GetGroup(g);
        // Dragging a handle moves these edges, so it repaints the whole bar, while selecting an
        // icon leaves them alone.
        layout.groupEdges.push_back(group.GetTop());
        layout.groupEdges.push_back(group.GetBottom());
        for (const CZM_TalvoPropSideBarUI_Entry* entry : group.GetEntries()) {
            layout.entries.push_back(entry);
        }
    }
    return layout;
}

std::vector<CZM_TalvoPropSideBarUI::IconLook> CZM_TalvoPropSideBarUI::CurrentLooks() const
{
    const QWidget* widget = GetWidget();
    const int width = widget != nullptr ? widget->width() : 36;
    // Centres the icons: a bar 36 wide with icons of 32 puts them at 2. PaintIcons must compute
    // the same place, or the cells would not cover what it draws.
    const int x = (width - groups_.GetIconSize()) / 2;
    const auto cellOf = [x](const QImage& image, int y) {
        // A missing image adds an empty rectangle to the union. Rounding outwards keeps the edge
        // pixels inside the cell when the image's logical size is fractional.
        return image.isNull() ? QRect()
                              : QRectF(QPointF(x, y), image.deviceIndependentSize()).toAlignedRect();
    };
    std::vector<IconLook> looks;
    for (std::size_t g = 0; g < groups_.GetCount(); ++g) {
        const CZM_TalvoPropertiesGroup& group = groups_.GetGroup(g);
        int y = group.GetTop() + CZM_TalvoPropertiesGroup::kTitleHeight;
        for (const CZM_TalvoPropSideBarUI_Entry* entry : group.GetEntries()) {
            const QImage& icon = icons_[SlotOf(entry->GetKind())];
            // The cell spans the selection mark, the entry's icon and the second document image,
            // so it covers the entry before and after either of its looks changes.
            looks.push_back(IconLook {cellOf(selectedImage_, y) | cellOf(icon, y) | cellOf(icons_[8], y),
                                      entry->IsSelected(), entry->GetImageIndex()});
            y += groups_.GetIconPitch();
        }
    }
    return looks;
}

void CZM_TalvoPropSideBarUI::Paint()
{
    const QWidget* widget = GetWidget();
    const QSize size = widget != nullptr ? widget->size() : QSize(36, groups_.GetClientHeight());
    const qreal scale = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    // The records are dropped first, so an empty widget leaves no claim of a painted picture; the
    // null surface then makes the next RedrawChanged paint in full.
    paintedLooks_.clear();
    paintedLayout_ = {};
    if (size.isEmpty()) {
        surface_ = {};
        return;
    }
    surface_ = QImage(size * scale, QImage::Format_ARGB32_Premultiplied);
    surface_.setDevicePixelRatio(scale);
    surface_.fill(kBackground);
    LoadImages();
    // PaintIcons takes the size from paintedLayout_, so this has to be set before it runs, and
    // after LoadImages, which settles iconSize_.
    paintedLayout_ = CurrentLayout();
    std::vector<IconLook> looks = CurrentLooks();
    QPainter painter(&surface_);
    PaintIcons(painter, nullptr, looks);
    paintedLooks_ = std::move(looks);
}

void CZM_TalvoPropSideBarUI::PaintArea(const QRegion& area, std::vector<IconLook> looks)
{
    QPainter painter(&surface_);
    // Two changed icons may lie far apart, and the bounding rectangle filled below spans those
    // between them; the clip keeps these untouched.
    painter.setClipRegion(area);
    // Source mode replaces the old pixels instead of blending with them. SourceOver is restored
    // afterwards so that the background shows through the transparent parts of the icons.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area.boundingRect(), kBackground);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintIcons(painter, &area, looks);
    paintedLooks_ = std::move(looks);
}

// Draws the icons and handles of all groups and then the frame; a null area means the whole bar.
// With an area, whatever lies outside it is skipped, which is how a change of selection stays
// cheap.
void CZM_TalvoPropSideBarUI::PaintIcons(QPainter& painter, const QRegion* area,
                                        const std::vector<IconLook>& looks)
{
    const QSize size = paintedLayout_.size;
    const int width = size.width();
    const int x = (width - groups_.GetIconSize()) / 2;
    // What lies wholly outside the area would leave no pixel.
    const auto outside = [area](const QRect& rect) { return area != nullptr && !area->intersects(rect); };
    std::size_t index = 0;
    for (std::size_t g = 0; g < groups_.GetCount(); ++g) {
        const CZM_TalvoPropertiesGroup& group = groups_.GetGroup(g);
        int y = group.GetTop() + CZM_TalvoPropertiesGroup::kTitleHeight;
        for (const CZM_TalvoPropSideBarUI_Entry* entry : group.GetEntries()) {
            // The index advances inside the condition for every entry, painted or not, and y
            // advances before the continue; otherwise later entries would be matched with the
            // wrong cell or drawn in the wrong place.
            if (index < looks.size() && outside(looks[index++].cell)) {
                y += groups_.GetIconPitch();
                continue;
            }
            // The selection mark goes down first, so the icon lies on top of it.
            if (entry->IsSelected() && !selectedImage_.isNull()) {
                painter.drawImage(QPoint(x, y), selectedImage_);
            }
            const bool second
                = entry->GetKind() == CZM_PropertiesEntryKind::Document && entry->GetImageIndex() == 1;
            const QImage& icon = second ? icons_[8] : icons_[SlotOf(entry->GetKind())];
            if (!icon.isNull()) {
                painter.drawImage(QPoint(x, y), icon);
            }
            y += groups_.GetIconPitch();
        }
        // The handle: a band with a raised edge above and a shadow below.
        const int handleTop = group.GetBottom() - CZM_TalvoPropertiesGroup::kHandleHeight;
        // With a bottom edge at 200 and a handle of 7, the band starts at 193, its light lines are
        // at 193 and 194 and its dark ones at 198 and 199.
        if (outside(QRect(0, handleTop, width, group.GetBottom() - handleTop))) {
            continue;
        }
        painter.fillRect(0, handleTop, width, CZM_TalvoPropertiesGroup::kHandleHeight, kBackground);
        painter.fillRect(0, handleTop, width, 1, QColor(227, 227, 227));
        painter.fillRect(0, handleTop + 1, width, 1, Qt::white);
        painter.fillRect(0, group.GetBottom() - 2, width, 1, QColor(160, 160, 160));
        painter.fillRect(0, group.GetBottom() - 1, width, 1, QColor(105, 105, 105));
    }
    // The frame's pen is the dearest part of the picture; an area two pixels clear of the edges
    // holds none of it, at any pixel ratio.
    if (area != nullptr && QRect(2, 2, width - 4, size.height() - 4).contains(area->boundingRect())) {
        return;
    }
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, so one is
    // taken off to keep them inside the surface.
    painter.drawRect(0, 0, width - 1, size.height() - 1);
}
