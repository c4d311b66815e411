/*
 * Stacks the groups from y 0 downwards and shares the client height among them. Operations change
 * heights first, often without layout, and then call RenumberTops, which derives each top from the
 * heights above it and can place the widgets in the same pass. The icon pitch is common to all
 * groups and is fitted again whenever the client height, the groups or their entries change; the
 * groups' minimum heights follow from it. Splitting and merging move entry pointers between
 * groups, while the entries themselves belong to the side bar. A drag runs through BeginDrag,
 * DragTo and EndDrag, and the last two report the change to the callback.
 */
#include "properties/sidebar/talvo_properties_group_list.h"

#include <algorithm>

// The groups' own destructors run after this body and still call LeavePane on their entries, so
// the entries must outlive the list.
CZM_TalvoPropertiesGroupList::~CZM_TalvoPropertiesGroupList()
{
    // Entries belong to the side bar: let every group give its entries back first.
    for (auto& group : groups_) {
        group->SelectEntry(nullptr);
        for (CZM_TalvoPropSideBarUI_Entry* entry : group->GetEntries()) {
            entry->SetGroup(nullptr);
        }
    }
}

void CZM_TalvoPropertiesGroupList::SetClientHeight(int height)
{
    clientHeight_ = height;
    FitIconsToHeight();
}

void CZM_TalvoPropertiesGroupList::FitIconsToHeight()
{
    int icons = 0;
    for (const auto& group : groups_) {
        icons += static_cast<int>(group->GetEntries().size());
    }
    const int frames = static_cast<int>(groups_.size())
        * (CZM_TalvoPropertiesGroup::kTitleHeight + CZM_TalvoPropertiesGroup::kHandleHeight);
    // Without a height or icons there is nothing to divide, so the full pitch applies.
    if (clientHeight_ <= 0 || icons == 0) {
        iconPitch_ = kFullIconPitch;
        return;
    }
    // Two groups with 8 icons in 300 pixels leave 300 - 58 = 242 pixels, a pitch of 30 before
    // clamping. At the smallest pitch the icons may still need more than the client height.
    iconPitch_ = std::clamp((clientHeight_ - frames) / icons, kSmallestIconPitch, kFullIconPitch);
}

int CZM_TalvoPropertiesGroupList::GetIconSize() const
{
    // The gap gives way first, down to 2 pixels; then the icon itself shrinks.
    const int gap = std::clamp(iconPitch_ - CZM_TalvoPropSideBarUI_Entry::kIconHeight, 2,
                               CZM_TalvoPropertiesGroup::kIconSpacing);
    return iconPitch_ - gap;
}

// Takes the overflow from the bottom group upwards, each giving only what it has above its
// minimum. Heights of 300 and 200 in 420 pixels overflow by 80; a lower group with minimum 89
// gives it all and ends at 120. When every group is at its minimum, the rest of the overflow
// stays.
void CZM_TalvoPropertiesGroupList::ShrinkToClientHeight()
{
    int bottom = 0;
    for (const auto& group : groups_) {
        bottom += group->GetHeight();
    }
    int overflow = bottom - clientHeight_;
    for (auto it = groups_.rbegin(); it != groups_.rend() && overflow > 0; ++it) {
        CZM_TalvoPropertiesGroup& giver = **it;
        const int given = std::min(overflow, std::max(0, giver.GetHeight() - giver.GetMinimumHeight()));
        giver.SetHeight(giver.GetHeight() - given, false);
        overflow -= given;
    }
    RenumberTops(true);
}

void CZM_TalvoPropertiesGroupList::NotifyChanged() const
{
    if (changed_) {
        changed_();
    }
}

int CZM_TalvoPropertiesGroupList::IndexOf(const CZM_TalvoPropertiesGroup& group) const
{
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].get() == &group) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CZM_TalvoPropertiesGroup* CZM_TalvoPropertiesGroupList::GetNext(const CZM_TalvoPropertiesGroup& group) const
{
    const int index = IndexOf(group);
    if (index < 0 || index + 1 >= static_cast<int>(groups_.size())) {
        return nullptr;
    }
    return groups_[static_cast<std::size_t>(index) + 1].get();
}

CZM_TalvoPropertiesGroup& CZM_TalvoPropertiesGroupList::InsertGroup(int index)
{
    auto group = std::make_unique<CZM_TalvoPropertiesGroup>(*this);
    // The reference stays valid after the move into the vector, which holds pointers; the group
    // itself does not move.
    CZM_TalvoPropertiesGroup& made = *group;
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(groups_.size())));
    groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
    made.CreateViews(parentView_);
    // One more group costs 29 pixels of title and handle, which can lower the pitch for all.
    FitIconsToHeight();
    RenumberTops(true);
    return made;
}

void CZM_TalvoPropertiesGroupList::RemoveGroup(CZM_TalvoPropertiesGroup& group)
{
    const int index = IndexOf(group);
    if (index < 0) {
        return;
    }
    // A later DragTo would otherwise resize a destroyed group.
    if (dragGroup_ == &group) {
        dragGroup_ = nullptr;
    }
    // Taken out of the vector but kept alive until its views are gone. The group is destroyed on
    // return, so references to it end here; MergeWithNext moves its entries out beforehand.
    std::unique_ptr<CZM_TalvoPropertiesGroup> taken = std::move(groups_[static_cast<std::size_t>(index)]);
    groups_.erase(groups_.begin() + index);
    FitIconsToHeight();
    RenumberTops(false);
    taken->DestroyViews();
}

void CZM_TalvoPropertiesGroupList::RenumberTops(bool layout)
{
    int top = 0;
    for (auto& group : groups_) {
        group->SetTop(top, layout);
        top += group->GetHeight();
    }
}

// Trades height with the next group only, unlike SetGroupHeight, which can take from all groups
// below.
void CZM_TalvoPropertiesGroupList::ResizeGroup(CZM_TalvoPropertiesGroup& group, int h)
{
    CZM_TalvoPropertiesGroup* next = GetNext(group);
    const int height = group.GetHeight();
    int newHeight = 0;
    if (h > height) {
        // Never past the bottom, and never squeezing the next group below its minimum.
        newHeight = h - std::max(0, group.GetTop() + h - clientHeight_);
        if (next != nullptr) {
            // Take heights 200 and 300 in 500 pixels, with 89 the next group's minimum. A request
            // for 450 would leave the next group 50, so 39 go back: the result is 411 and 89,
            // still 500 together.
            int nextHeight = next->GetHeight() - (newHeight - height);
            if (nextHeight < next->GetMinimumHeight()) {
                newHeight -= next->GetMinimumHeight() - nextHeight;
                nextHeight = next->GetMinimumHeight();
            }
            next->SetHeight(nextHeight, false);
        }
        newHeight = std::max(newHeight, height);
    } else {
        newHeight = std::max(h, group.GetMinimumHeight());
        if (next != nullptr) {
            next->SetHeight(next->GetHeight() + (height - newHeight), false);
        }
    }
    group.SetHeight(newHeight, true);
    RenumberTops(true);
}

void CZM_TalvoPropertiesGroupList::SetGroupHeight(CZM_TalvoPropertiesGroup& group, int h)
{
    const int index = IndexOf(group);
    if (index < 0) {
        return;
    }
    const int height = group.GetHeight();
    if (h > height) {
        // The last group has none below to take from, so it fills the room to the bottom whatever
        // h asks for.
        if (&group == GetLastGroup()) {
            group.SetHeight(std::max(height, clientHeight_ - group.GetTop()), false);
        } else {
            // The missing height comes from the groups below, the bottom one first.
            int missing = h - height;
            for (int i = static_cast<int>(groups_.size()) - 1; i > index && missing > 0; --i) {
                CZM_TalvoPropertiesGroup& giver = *groups_[static_cast<std::size_t>(i)];
                const int given = std::min(missing, giver.GetHeight() - giver.GetMinimumHeight());
                giver.SetHeight(giver.GetHeight() - given, false);
                missing -= given;
            }
            // What the groups below could not give is left out. With heights 200, 100 and 150 and
            // minimums of 59, a request for 320 takes 91 from the bottom group and 29 from the
            // middle one.
            group.SetHeight(h - missing, false);
        }
    } else {
        const int newHeight = std::max(h, group.GetMinimumHeight());
        if (CZM_TalvoPropertiesGroup* next = GetNext(group)) {
            next->SetHeight(next->GetHeight() + (height - newHeight), false);
        }
        group.SetHeight(newHeight, false);
    }
    RenumberTops(true);
}

void CZM_TalvoPropertiesGroupList::TakeHeight(CZM_TalvoPropertiesGroup& group, int amount)
{
    if (amount <= 0 || groups_.empty()) {
        return;
    }
    int bottom = 0;
    for (const auto& each : groups_) {
        bottom += each->GetHeight();
    }
    // Free room under the last group counts first; only the remainder is taken from other groups.
    // The tops are left to the caller.
    amount -= std::min(amount, std::max(0, clientHeight_ - bottom));
    for (auto it = groups_.rbegin(); it != groups_.rend() && amount > 0; ++it) {
        CZM_TalvoPropertiesGroup& giver = **it;
        if (&giver == &group) {
            continue;
        }
        const int given = std::min(amount, giver.GetHeight() - giver.GetMinimumHeight());
        giver.SetHeight(giver.GetHeight() - given, false);
        amount -= given;
    }
}

bool CZM_TalvoPropertiesGroupList::SplitAtEntry(CZM_TalvoPropSideBarUI_Entry& entry)
{
    CZM_TalvoPropertiesGroup* group = entry.GetGroup();
    if (group == nullptr || IndexOf(*group) < 0) {
        return false;
    }
    // A copy, because RemoveEntry changes the group's own vector while the tail is walked.
    const std::vector<CZM_TalvoPropSideBarUI_Entry*> entries = group->GetEntries();
    const auto at = std::find(entries.begin(), entries.end(), &entry);
    // Splitting at the first entry would leave the upper group empty.
    if (at == entries.begin() || at == entries.end()) {
        return false;
    }
    const int oldHeight = group->GetHeight();
    const int index = IndexOf(*group);
    const std::vector<CZM_TalvoPropSideBarUI_Entry*> tail(at, entries.end());

    // Selected before the tail leaves, so the upper band keeps a section even if its current one
    // moves away.
    group->SelectEntry(entries.front());
    for (CZM_TalvoPropSideBarUI_Entry* moved : tail) {
        (void)group->RemoveEntry(*moved, false);
    }
    group->SetHeight(group->GetMinimumHeight(), true);
    RenumberTops(false);

    CZM_TalvoPropertiesGroup& added = InsertGroup(index + 1);
    for (CZM_TalvoPropSideBarUI_Entry* moved : tail) {
        added.AddEntry(*moved, false);
    }
    // The upper group shrinks to its minimum and the new one gets the rest: 300 split into 89 and
    // 211. If the rest is below the new group's minimum, other groups make up the difference.
    const int freed = oldHeight - group->GetHeight();
    added.SetHeight(std::max(added.GetMinimumHeight(), freed), false);
    if (freed < added.GetMinimumHeight()) {
        TakeHeight(added, added.GetMinimumHeight() - freed);
    }
    RenumberTops(true);
    added.SelectEntry(&entry);
    return true;
}

bool CZM_TalvoPropertiesGroupList::MergeWithNext(CZM_TalvoPropSideBarUI_Entry& handle)
{
    CZM_TalvoPropertiesGroup* group = handle.GetGroup();
    CZM_TalvoPropertiesGroup* next = group != nullptr ? GetNext(*group) : nullptr;
    if (next == nullptr) {
        return false;
    }
    next->SelectEntry(nullptr);
    const std::vector<CZM_TalvoPropSideBarUI_Entry*> moved = next->GetEntries();
    for (CZM_TalvoPropSideBarUI_Entry* entry : moved) {
        (void)next->RemoveEntry(*entry, false);
    }
    // Both bands together, measured before the added icons raise the group's minimum.
    const int together = group->GetHeight() + next->GetHeight();
    // Destroys the next group; from here on only the copied entry pointers may be used.
    RemoveGroup(*next);
    for (CZM_TalvoPropSideBarUI_Entry* entry : moved) {
        group->AddEntry(*entry, false);
    }
    group->SetHeight(std::max(group->GetMinimumHeight(), together), true);
    RenumberTops(true);
    return true;
}

void CZM_TalvoPropertiesGroupList::MergeAll()
{
    // Works upwards so that each step folds in everything merged below it. The cast to int comes
    // before the subtraction, so an empty list gives -2 and the loop does not run.
    for (int i = static_cast<int>(groups_.size()) - 2; i >= 0; --i) {
        (void)MergeWithNext(groups_[static_cast<std::size_t>(i)]->GetHandleEntry());
    }
}

// Raises groups that are below their minimum and charges the group above: heights 300 and 50 with
// a lower minimum of 89 become 261 and 89. A shortfall of the topmost group has no giver and adds
// to the total.
void CZM_TalvoPropertiesGroupList::FitGroups()
{
    std::vector<CZM_TalvoPropertiesGroup*> changed;
    int carry = 0;
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        CZM_TalvoPropertiesGroup& group = **it;
        if (carry > 0) {
            group.SetHeight(group.GetHeight() - carry, false);
            carry = 0;
            changed.push_back(&group);
        }
        if (group.GetHeight() < group.GetMinimumHeight()) {
            carry = group.GetMinimumHeight() - group.GetHeight();
            group.SetHeight(group.GetMinimumHeight(), false);
            changed.push_back(&group);
        }
    }
    RenumberTops(true);
    for (CZM_TalvoPropertiesGroup* group : changed) {
        // Selecting the current entry again hides it, lays it out at the new height and shows it.
        group->SelectEntry(group->GetCurrentEntry());
    }
}

CZM_TalvoPropSideBarUI_Entry*
CZM_TalvoPropertiesGroupList::FindEntryByKind(CZM_PropertiesEntryKind kind) const
{
    for (const auto& group : groups_) {
        for (CZM_TalvoPropSideBarUI_Entry* entry : group->GetEntries()) {
            if (entry->GetKind() == kind) {
                return entry;
            }
        }
    }
    return nullptr;
}

CZM_TalvoPropSideBarUI_Entry* CZM_TalvoPropertiesGroupList::EntryAt(int /*x*/, int y) const
{
    for (const auto& group : groups_) {
        if (y < group->GetTop() || y >= group->GetBottom()) {
            continue;
        }
        if (CZM_TalvoPropSideBarUI_Entry* icon = group->EntryAt(y)) {
            return icon;
        }
        // Icons are tested first, so an icon wins where it overlaps the handle in a band below its
        // minimum height.
        if (y >= group->GetBottom() - CZM_TalvoPropertiesGroup::kHandleHeight) {
            return &group->GetHandleEntry();
        }
        return nullptr;
    }
    return nullptr;
}

void CZM_TalvoPropertiesGroupList::LayoutToRect(int width)
{
    for (auto& group : groups_) {
        group->ResizeWidth(width);
    }
}

void CZM_TalvoPropertiesGroupList::BeginDrag(CZM_TalvoPropertiesGroup& group, int y)
{
    dragGroup_ = &group;
    dragged_ = true;
    dragStartY_ = y;
    dragStartHeight_ = group.GetHeight();
}

void CZM_TalvoPropertiesGroupList::DragTo(int y)
{
    if (dragGroup_ != nullptr) {
        // Measured from the press, not from the last step, so limits met on the way do not add up:
        // a height of 200 pressed at y 500 becomes 230 at y 530.
        ResizeGroup(*dragGroup_, dragStartHeight_ + (y - dragStartY_));
        NotifyChanged();
    }
}

void CZM_TalvoPropertiesGroupList::EndDrag()
{
    dragGroup_ = nullptr;
    NotifyChanged();
}
