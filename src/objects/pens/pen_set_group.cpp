/*
 * Holds the run's pen set groups and, in each group, the owned sets with a default set among them.
 * Sets and groups sit behind unique_ptr, so pointers handed out stay valid while the vectors grow;
 * a set's pointer ends with RemoveSet. Loading a folder, adding a stray pen and removing a set can
 * each change the default set, which FindNearestPen asks first.
 */
#include "objects/pens/pen_set_group.h"

#include <algorithm>

namespace {

std::vector<std::unique_ptr<CZM_TalvoPenSetGroup>>& Groups()
{
    // Built on first use, so a group can be created whatever the order in which static objects are
    // set up.
    static std::vector<std::unique_ptr<CZM_TalvoPenSetGroup>> groups;
    return groups;
}

bool IsPenSetFile(const CZM_FilePath& path)
{
    const CZM_String extension(path.GetExtension());
    return extension.IsEqualText("pens", false);
}

}  // namespace

CZM_TalvoPenSetGroup::CZM_TalvoPenSetGroup(int key)
    : key_(key)
{
    (void)folder_.SetToTempFile("talvopen", false);
}

bool CZM_TalvoPenSetGroup::AddSet(std::unique_ptr<CZM_TalvoPenSet> set)
{
    if (!set)
        return false;
    sets_.push_back(std::move(set));
    return true;
}

bool CZM_TalvoPenSetGroup::RemoveSet(int setId)
{
    int index = 0;
    CZM_TalvoPenSet* set = FindSetById(setId, &index);
    if (!set)
        return false;
    sets_.erase(sets_.begin() + index);
    // The default may have been the set just erased, so it is pointed anew at once; with no set
    // left it becomes null, which AddOtherPen answers by making a set.
    defaultSet_ = sets_.empty() ? nullptr : sets_.front().get();
    return true;
}

bool CZM_TalvoPenSetGroup::DropSetsGoneFromDisk()
{
    // The ids are gathered first because RemoveSet erases from sets_, which would invalidate the
    // iterators of a loop still running over it.
    std::vector<int> gone;
    for (const auto& set : sets_) {
        if (set->IsGoneFromDisk())
            gone.push_back(set->GetSetId());
    }
    for (const int setId : gone)
        RemoveSet(setId);
    return !gone.empty();
}

CZM_TalvoPenSet* CZM_TalvoPenSetGroup::SetAt(int index) const
{
    if (index < 0 || index >= GetSetCount())
        return nullptr;
    return sets_[static_cast<std::size_t>(index)].get();
}

CZM_TalvoPenSet* CZM_TalvoPenSetGroup::FindSetById(int setId, int* index) const
{
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i]->GetSetId() == setId) {
            if (index)
                *index = static_cast<int>(i);
            return sets_[i].get();
        }
    }
    return nullptr;
}

void CZM_TalvoPenSetGroup::LoadFolder(const std::filesystem::path& folder)
{
    CZM_FilePathList items;
    if (!CZM_FilePath(folder).ListFolder(items))
        return;
    for (const auto& item : items) {
        if (!IsPenSetFile(*item))
            continue;
        auto set = std::make_unique<CZM_TalvoPenSet>();
        if (!set->Load(*item))
            continue;
        // The raw pointer is taken before the set is moved into the list; the move passes on
        // ownership and leaves the object where it is.
        if (std::string_view(set->GetName()) == "Standard")
            defaultSet_ = set.get();
        sets_.push_back(std::move(set));
    }
}

CZM_TalvoPenColor* CZM_TalvoPenSetGroup::FindPen(std::string_view setName, std::uint32_t color,
                                                 std::string_view penName) const
{
    const auto set = std::find_if(sets_.begin(), sets_.end(), [setName](const auto& s) {
        return std::string_view(s->GetName()) == setName;
    });
    if (set == sets_.end())
        return nullptr;
    for (int i = 0; i < (*set)->GetPenCount(); ++i) {
        CZM_TalvoPenColor* pen = (*set)->PenAt(i);
        // The top byte counts here: 0x000000FF does not find a red pen read from a file, which
        // holds 0xFF0000FF.
        if (pen->GetColor() == color && std::string_view(pen->GetName()) == penName)
            return pen;
    }
    return nullptr;
}

CZM_TalvoPenColor* CZM_TalvoPenSetGroup::FindNearestPen(std::uint32_t color, int* distance) const
{
    // kNoDistance lies above 765, the largest distance two colours can have, so the first pen met
    // beats it. Sets without pens leave their `d` at this value.
    int bestDistance = kNoDistance;
    CZM_TalvoPenColor* best = nullptr;
    // A default set with pens decides alone: its pen at distance 300 is returned even when another
    // set holds an exact match.
    if (defaultSet_ && defaultSet_->GetPenCount() > 0) {
        best = defaultSet_->FindNearestPen(color, bestDistance);
    } else {
        for (const auto& set : sets_) {
            int d = kNoDistance;
            CZM_TalvoPenColor* pen = set->FindNearestPen(color, d);
            if (pen && d < bestDistance) {
                best = pen;
                bestDistance = d;
                if (d == 0)
                    break;
            }
        }
    }
    if (distance)
        *distance = bestDistance;
    return best;
}

bool CZM_TalvoPenSetGroup::AddOtherPen(CZM_TalvoPenColor* pen)
{
    if (!pen)
        return false;
    if (!defaultSet_) {
        auto other = std::make_unique<CZM_TalvoPenSet>();
        other->SetName("<Other>");
        defaultSet_ = other.get();
        sets_.push_back(std::move(other));
    }
    // The caller's pen and the copy in the set end up with the same id, so the id kept with the
    // caller's pen finds the set's copy. The copy draws an id of its own when built, which is then
    // replaced, so each call uses up two.
    pen->SetPenId(CZM_TalvoPenColor::NextPenId());
    pen->SetSetId(defaultSet_->GetSetId());
    auto copy = std::make_unique<CZM_TalvoPenColor>();
    copy->SetColorAndName(pen->GetColor(), pen->GetName());
    copy->SetPenId(pen->GetPenId());
    return defaultSet_->AddPen(std::move(copy));
}

bool CZM_TalvoPenSetGroup::IsSetNameFree(std::string_view name) const
{
    return std::none_of(sets_.begin(), sets_.end(),
                        [name](const auto& set) { return std::string_view(set->GetName()) == name; });
}

CZM_TalvoPenSetGroup* CreatePenSetGroup(int key)
{
    if (FindPenSetGroup(key))
        return nullptr;
    Groups().push_back(std::make_unique<CZM_TalvoPenSetGroup>(key));
    return Groups().back().get();
}

CZM_TalvoPenSetGroup* FindPenSetGroup(int key)
{
    for (const auto& group : Groups()) {
        if (group->GetKey() == key)
            return group.get();
    }
    return nullptr;
}
