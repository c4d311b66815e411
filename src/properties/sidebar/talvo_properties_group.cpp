/*
 * Holds one group's top, height, entries and current entry and turns them into widget geometry;
 * the list works out the tops and heights. Several methods take a layout flag, so that a caller
 * can change the numbers of several groups first and move the widgets afterwards. Adding or
 * removing an entry calls back into the list, because the icon pitch is shared by all groups.
 * Drags of the split bar go to the list as well, since a new height for one band also affects the
 * next.
 */
#include "properties/sidebar/talvo_properties_group.h"

#include "properties/sidebar/talvo_properties_group_list.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

// ---- the group's split bar

CZM_TalvoControlPropertiesGroupSplitBar::CZM_TalvoControlPropertiesGroupSplitBar(
    CZM_TalvoPropertiesGroup& group)
    : CZM_ControlSplitBar(kHorizontal)
    , group_(group)
{ }

// The bar moves with the group's bottom, so the drag follows the pointer in screen coordinates.
bool CZM_TalvoControlPropertiesGroupSplitBar::TrackDrag(int x, int y, std::uint32_t modifiers)
{
    (void)CZM_ControlSplitBar::TrackDrag(x, y, modifiers);
    group_.GetList().BeginDrag(group_, QCursor::pos().y());
    return true;
}

void CZM_TalvoControlPropertiesGroupSplitBar::OnDragStep(int /*x*/, int /*y*/)
{
    group_.GetList().DragTo(QCursor::pos().y());
}

int CZM_TalvoControlPropertiesGroupSplitBar::EndTracking()
{
    group_.GetList().EndDrag();
    return CZM_ControlSplitBar::EndTracking();
}

// ---- the group

CZM_TalvoPropertiesGroup::CZM_TalvoPropertiesGroup(CZM_TalvoPropertiesGroupList& list)
    : list_(list)
{
    handle_.SetGroup(this);
}

CZM_TalvoPropertiesGroup::~CZM_TalvoPropertiesGroup()
{
    DestroyViews();
}

void CZM_TalvoPropertiesGroup::CreateViews(QWidget* parentView)
{
    if (parentView == nullptr || contentPane_) {
        return;
    }
    auto* pane = new QWidget(parentView);
    pane->setAutoFillBackground(true);
    pane->setBackgroundRole(QPalette::Window);
    pane->setGeometry(0, top_ + kTitleHeight, parentView->width(), parentView->height());
    pane->show();
    contentPane_ = pane;
    // QRect's bottom() is the last row inside the pane, hence the + 1. Both rectangles are
    // provisional until Layout runs below.
    const ZM_RECT barBounds {0, pane->geometry().bottom() + 1, parentView->width(),
                             pane->geometry().bottom() + 1 + kHandleHeight};
    (void)splitBar_.CreatePane(barBounds, parentView);
    Layout();
}

// The entries leave first because deleting a QWidget also deletes its child widgets. The QPointer
// turns null with the delete, so a second call, as from the destructor after RemoveGroup, deletes
// nothing.
void CZM_TalvoPropertiesGroup::DestroyViews()
{
    // The sections' views go with no pane: each belongs to its section.
    for (CZM_TalvoPropSideBarUI_Entry* entry : entries_) {
        entry->LeavePane();
    }
    if (current_ != nullptr) {
        current_->LeavePane();
    }
    (void)splitBar_.Destroy();
    delete contentPane_.data();
}

// With top 100 and height 200 the pane gets y 122 and height 171, and the bar y 293, ending at
// 300. A height below 29 gives an empty pane, not a negative one.
void CZM_TalvoPropertiesGroup::Layout()
{
    const int contentHeight = std::max(0, height_ - kTitleHeight - kHandleHeight);
    if (contentPane_) {
        contentPane_->setGeometry(contentPane_->x(), top_ + kTitleHeight, contentPane_->width(),
                                  contentHeight);
    }
    if (QWidget* bar = splitBar_.GetWidget()) {
        bar->setGeometry(bar->x(), top_ + height_ - kHandleHeight, bar->width(), kHandleHeight);
    }
    if (current_ != nullptr && contentPane_) {
        current_->Resize({0, 0, contentPane_->width(), contentHeight});
    }
}

void CZM_TalvoPropertiesGroup::SelectEntry(CZM_TalvoPropSideBarUI_Entry* entry)
{
    if (current_ != nullptr) {
        current_->SetSelected(false);
        current_->Hide();
    }
    current_ = entry;
    if (current_ != nullptr) {
        current_->SetSelected(true);
        // Layout sizes the new section before it is shown; it can do so only because current_ is
        // already set.
        Layout();
        current_->Show(*this);
    }
}

void CZM_TalvoPropertiesGroup::AddEntry(CZM_TalvoPropSideBarUI_Entry& entry, bool layout)
{
    entry.SetGroup(this);
    // The entry has to be in the vector before the fit, which counts it; the minimum height then
    // follows from the new pitch.
    entries_.push_back(&entry);
    list_.FitIconsToHeight();
    height_ = std::max(height_, GetMinimumHeight());
    list_.RenumberTops(false);
    if (layout) {
        Layout();
    }
}

bool CZM_TalvoPropertiesGroup::RemoveEntry(CZM_TalvoPropSideBarUI_Entry& entry, bool layout)
{
    const auto found = std::find(entries_.begin(), entries_.end(), &entry);
    if (found == entries_.end()) {
        return false;
    }
    if (current_ == &entry) {
        SelectEntry(nullptr);
    }
    entry.SetGroup(nullptr);
    entries_.erase(found);
    list_.FitIconsToHeight();
    list_.RenumberTops(false);
    if (layout) {
        Layout();
    }
    return true;
}

int CZM_TalvoPropertiesGroup::GetNeededHeight() const
{
    int tallest = 0;
    for (const CZM_TalvoPropSideBarUI_Entry* entry : entries_) {
        tallest = std::max(tallest, entry->GetContentHeight());
    }
    return tallest + kTitleHeight + kHandleHeight;
}

// Can change when another group gains an entry, as the pitch is shared. Three entries at a pitch
// of 30 need 22 + 7 + 90 = 119.
int CZM_TalvoPropertiesGroup::GetMinimumHeight() const
{
    return kTitleHeight + kHandleHeight + static_cast<int>(entries_.size()) * list_.GetIconPitch();
}

CZM_TalvoPropSideBarUI_Entry* CZM_TalvoPropertiesGroup::EntryAt(int y) const
{
    // With top 100 and pitch 30 the icons start at 122, 152 and so on; the gap under an icon
    // belongs to no entry.
    int spanTop = top_ + kTitleHeight;
    for (CZM_TalvoPropSideBarUI_Entry* entry : entries_) {
        if (y >= spanTop && y < spanTop + list_.GetIconSize()) {
            return entry;
        }
        spanTop += list_.GetIconPitch();
    }
    return nullptr;
}

void CZM_TalvoPropertiesGroup::ResizeWidth(int width)
{
    if (contentPane_) {
        contentPane_->resize(width, contentPane_->height());
    }
    (void)splitBar_.SetWidth(width);
    Layout();
}

void CZM_TalvoPropertiesGroup::SetTop(int top, bool layout)
{
    top_ = top;
    if (layout) {
        Layout();
    }
}

// Applies no minimum, and the tops of the groups below are stale until the list's RenumberTops
// runs.
void CZM_TalvoPropertiesGroup::SetHeight(int height, bool layout)
{
    height_ = height;
    if (layout) {
        Layout();
    }
}
