// CZM_TalvoPropSideBarUI_Entry: one icon of the property side bar, standing for one section of the
// properties panel, or a group's head or drag handle. It shows its section in a group's band:
// sections that fill their band go straight into it; the others keep their designed size inside a
// vertically scrolling view.
#pragma once

#include "properties/panel/properties_entry_kind.h"
#include "ui/base/rect.h"

#include <QPointer>

#include <string>

class CZM_TalvoPropertiesGroup;
class CZM_TalvoPropertiesSectionUI4;
class QWidget;

class CZM_TalvoPropSideBarUI_Entry {
public:
    static constexpr int kIconHeight = 32;
    static constexpr int kHandleHeight = 7;

    explicit CZM_TalvoPropSideBarUI_Entry(CZM_PropertiesEntryKind kind);
    virtual ~CZM_TalvoPropSideBarUI_Entry();
    CZM_TalvoPropSideBarUI_Entry(const CZM_TalvoPropSideBarUI_Entry&) = delete;
    CZM_TalvoPropSideBarUI_Entry& operator=(const CZM_TalvoPropSideBarUI_Entry&) = delete;

    virtual void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelected() const { return selected_; }

    /// Records the section and, for the scrolled kinds, wraps its pane in a scroll view. True.
    bool AttachSection(CZM_TalvoPropertiesSectionUI4& section);
    /// Forgets the section (the panel is going away); hides it first when it is shown.
    void DetachSection();
    CZM_TalvoPropertiesSectionUI4* GetSection() const { return section_; }

    /// Refreshes the section and shows it in the group's content pane.
    void Show(CZM_TalvoPropertiesGroup& group);
    /// Hides the section. Its view stays in the content pane, hidden, so that showing it again in
    /// the same band moves no widget between parents.
    void Hide();
    /// Hides the section and takes its view out of the content pane, which may go away after:
    /// the view belongs to its section, or to this entry.
    void LeavePane();
    /// Gives the shown section (or its scroll view) the size of the rectangle.
    void Resize(const ZM_RECT& rect);
    bool IsShown() const { return shown_; }

    /// 7 for a handle, 32 for an icon.
    int GetHeight() const;
    /// The section pane's designed height; 0 without a section.
    int GetContentHeight() const;
    /// The entry's title, as the band's title bar shows it; empty for heads and handles.
    std::string GetLabel() const;

    /// Which of the entry's icon images is drawn; indexes outside 0..count-1 are ignored.
    void SetImageIndex(int index);
    int GetImageIndex() const { return imageIndex_; }
    int GetImageCount() const { return imageCount_; }
    /// Makes sure image `index` exists, adding empty ones up to it.
    void GetImage(int index);
    /// The icon file of image `index` (the first one for an index out of range); empty for none.
    std::string GetImageName(int index) const;

    CZM_PropertiesEntryKind GetKind() const { return kind_; }
    CZM_TalvoPropertiesGroup* GetGroup() const { return group_; }
    /// The view leaves the pane of a group it leaves.
    void SetGroup(CZM_TalvoPropertiesGroup* group);
    QWidget* GetScrollView() const { return scrollView_.data(); }

private:
    QWidget* ShownView() const;

    CZM_PropertiesEntryKind kind_;
    CZM_TalvoPropertiesGroup* group_ = nullptr;  // not owned
    CZM_TalvoPropertiesSectionUI4* section_ = nullptr;  // not owned; the panel's
    ZM_RECT sectionSize_ {};
    QPointer<QWidget> scrollView_;  // owned while no content pane holds it
    QPointer<QWidget> pane_;  // the content pane Show put the view in, while it holds it
    int imageCount_ = 1;
    int imageIndex_ = 0;
    bool selected_ = false;
    bool shown_ = false;
};
