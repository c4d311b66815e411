// CZM_TalvoPropSideBarUI: the narrow column of icons at the right edge of the main window (control
// 'uPrb'). Each icon stands for a section of the properties panel; the icons sit in groups, and each
// group shows its current section in its band of the parent view ('vhPr'). A click shows an icon's
// section; a double click on an icon splits its group there, on a group's handle merges the next
// group into it; dragging a handle changes the groups' heights. The arrangement is saved and
// restored with the workspace layouts.
#pragma once

#include "properties/sidebar/talvo_properties_group_list.h"
#include "ui/controls/control.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CZM_TalvoPropertiesParentView;
class CZM_TalvoPropertiesSectionUI4;
class CZM_TalvoWorkspaceUI;
class CZM_WorkspaceLayout;
class QObject;
class QPainter;
class QRegion;

class CZM_TalvoPropSideBarUI : public CZM_Control {
public:
    static constexpr std::uint32_t kSignature = 0x75507262;  // 'uPrb'

    explicit CZM_TalvoPropSideBarUI(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoPropSideBarUI() override;

    /// The bands go into this view; set before the side bar is attached.
    void SetParentView(CZM_TalvoPropertiesParentView* parentView);
    /// One group holding every entry, showing the edition information. True.
    bool OnAttach() override;

    /// The panel gives each section to its entry.
    bool AttachSection(CZM_TalvoPropertiesSectionUI4& section);
    /// Every entry forgets its section.
    void DetachSections();

    /// Makes the entry of that kind (the Document entry for a kind without a section) current in
    /// its group. Does not repaint. True when it was not the current one.
    bool ShowTab(CZM_PropertiesEntryKind kind);
    /// Makes the entry current as ShowTab does, and repaints the titles and icons when it changed:
    /// for a command that leads the user to a section.
    void BringTabForward(CZM_PropertiesEntryKind kind);
    /// Brings the Text entry forward, unless Text shares its group with Layers.
    void ShowTextTab(bool show);
    /// With a selection (false) the position entry replaces a shown Document entry; without one
    /// (true) the Document entry comes back.
    void ShowDocumentOrPositionTab(bool showDocument);
    /// The Document icon shows whether the project information holds notes.
    void UpdateDocumentIcon();

    void SaveLayout(CZM_WorkspaceLayout& layout) const;
    /// Splits and sizes the groups as the record says; lists of different lengths change nothing.
    void RestoreLayout(const CZM_WorkspaceLayout& layout);
    /// One group, as tall as its tallest section.
    void ApplyDefaultLayout();
    /// Layers (and Hints) in a group of their own below the others.
    void ApplyLayersLayout();

    /// A single click at a point of the side bar: an icon shows its section, a handle starts a drag.
    void OnClick(int x, int y);
    void OnDoubleClickEntry(int x, int y);
    /// While a handle is dragged: the group follows the mouse's y.
    void OnTrackMouse(int y);
    /// The drag ends.
    void OnMouseLeft();
    /// The side bar's height changed: the last group reaches the bottom. Before the user arranged
    /// anything the layout applied last is applied again for the height, each group keeping the
    /// section it showed.
    void OnBoundsChanged(int height);
    /// Paints the whole side bar into its surface and asks for a repaint of all of it.
    void Redraw();
    /// The side bar's picture as it stands.
    const QImage& Surface() const { return surface_; }

    CZM_TalvoPropertiesGroupList& GetGroups() { return groups_; }
    CZM_TalvoPropSideBarUI_Entry& GetEntry(CZM_PropertiesEntryKind kind);
    bool IsDragging() const { return dragHandle_ != nullptr; }

private:
    friend class SideBarFilter;

    /// The band layout changed: the parent view paints its titles, the side bar repaints.
    void Changed();
    /// Where nothing but the icons' highlights and pictures changed since the last paint, paints
    /// the icons that changed again and asks for a repaint of them alone; otherwise Redraw.
    void RedrawChanged();
    /// The dragged handle's group takes its height at the press plus how far the mouse moved;
    /// false when no handle is dragged.
    bool ResizeDraggedGroup(int y);
    void Paint();
    /// What a paint lays out now, and the icons' looks: a change in the first alone paints all.
    struct Layout {
        QSize size;
        qreal scale = 0;
        int iconSize = 0;
        int iconPitch = 0;
        std::vector<int> groupEdges;  // each group's top and bottom
        std::vector<const CZM_TalvoPropSideBarUI_Entry*> entries;  // in paint order
        bool operator==(const Layout&) const = default;
    };
    struct IconLook {
        QRect cell;  // where the icon and its highlight lie
        bool selected = false;
        int image = 0;
        bool operator==(const IconLook&) const = default;
    };
    Layout CurrentLayout() const;
    std::vector<IconLook> CurrentLooks() const;
    /// Paints what the surface shows within `area` again, as a whole paint paints it there;
    /// `looks` are the icons' looks now, kept as the ones painted.
    void PaintArea(const QRegion& area, std::vector<IconLook> looks);
    /// Lays the side bar onto the surface: its icons, handles and frame; the icons whose cells in
    /// `looks` lie outside `area` (the painter's clip) are left out, and so is the frame where the
    /// area keeps clear of it.
    void PaintIcons(QPainter& painter, const QRegion* area, const std::vector<IconLook>& looks);
    /// Draws the icons at the list's icon size; does nothing when they already are.
    void LoadImages();
    /// The last group takes the room down to the bottom (the groups' heights add up to the side
    /// bar's height).
    void ReachBottom();

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoPropertiesParentView* parentView_ = nullptr;  // not owned
    std::array<std::unique_ptr<CZM_TalvoPropSideBarUI_Entry>, 8> entries_;  // kinds 2 to 9
    CZM_TalvoPropertiesGroupList groups_;
    QImage surface_;
    Layout paintedLayout_;  // what the surface was painted for
    std::vector<IconLook> paintedLooks_;
    QImage selectedImage_;
    std::array<QImage, 9> icons_;  // by kind - 2, the Document's second image last
    int iconSize_ = 0;  // the size the icons were drawn at, side-bar pixels
    qreal iconScale_ = 0;  // and the screen's pixel ratio then
    std::unique_ptr<QObject> filter_;
    /// The layout applied last, applied again when the side bar changes height before the user
    /// arranged anything (the window reaches its real size only once it is shown).
    std::function<void()> lastLayout_;
    bool arrangedByUser_ = false;
    CZM_TalvoPropSideBarUI_Entry* dragHandle_ = nullptr;
    int dragStartY_ = 0;
    int dragStartHeight_ = 0;
};
