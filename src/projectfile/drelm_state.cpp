/*
 * Tracks two kinds of link that a file names by id before the object itself is read. Selected ids
 * become records, each later object fills the first record waiting for its id, and taking the
 * objects resets everything for the next use. Pending memberships work the other way round: an
 * object that has been read is moved into the group waiting for it.
 */
#include "projectfile/drelm_state.h"

#include "document/selection/selection.h"
#include "objects/object.h"

#include <algorithm>

bool CZM_TalvoDrelmState::AddUniqueName(std::string_view name)
{
    if (name.empty() || usedFontNames.contains(name))
        return false;
    usedFontNames.emplace(std::string(name), nullptr);
    return true;
}

void CZM_TalvoDrelmState::AddSelectedId(std::int32_t id)
{
    // A record after those linked from the end would split the run.
    if (!waitingIndexed && linkedAtEnd > 0)
        IndexWaiting();
    // Compared before the push, while back() is still the previous record. Ids 9, 5, 7 make this
    // false at 7, an equal id does too, and it stays false until the records are taken.
    idsFalling = idsFalling && (selectionRecords.empty() || id < selectionRecords.back().objectId);
    selectionRecords.push_back({id, nullptr});
    if (waitingIndexed)
        AddWaiting(selectionRecords.size() - 1);
}

// Must be called with rising indexes to keep record order. For one id at records 0 and 3, first is
// 0, last is 3 and record 0 points on to 3.
void CZM_TalvoDrelmState::AddWaiting(std::size_t index)
{
    WaitingRecords& waiting = waitingSelectionRecords[selectionRecords[index].objectId];
    if (waiting.first == kNoRecord)
        waiting.first = index;
    else
        selectionRecords[waiting.last].nextWaiting = index;
    waiting.last = index;
}

void CZM_TalvoDrelmState::IndexWaiting()
{
    // With 5 records, nextInOrder 1 and linkedAtEnd 2, this enters records 1 and 2, the ones still
    // without an object.
    for (std::size_t index = nextInOrder; index < selectionRecords.size() - linkedAtEnd; ++index)
        AddWaiting(index);
    waitingIndexed = true;
}

void CZM_TalvoDrelmState::LinkSelectedObject(CZM_TalvoObject& object)
{
    if (!waitingIndexed) {
        const std::size_t end = selectionRecords.size() - linkedAtEnd;
        if (nextInOrder == end)
            return;
        // Every record before the run has its object, so its first record is the first of its id
        // still waiting.
        if (selectionRecords[nextInOrder].objectId == object.GetId()) {
            selectionRecords[nextInOrder++].object = &object;
            return;
        }
        // With records 9, 7, 5 and objects arriving as 5, 7, 9, the first two are taken here from
        // the end and 9 by the test above.
        if (idsFalling && selectionRecords[end - 1].objectId == object.GetId()) {
            selectionRecords[end - 1].object = &object;
            ++linkedAtEnd;
            return;
        }
        // An object that is not selected also leads here if records still wait, since neither end
        // names it.
        IndexWaiting();
    }
    const auto waiting = waitingSelectionRecords.find(object.GetId());
    if (waiting == waitingSelectionRecords.end())
        return;
    SelectionRecord& record = selectionRecords[waiting->second.first];
    record.object = &object;
    // An entry left behind after its last record would give that record to a later object of the
    // same id.
    if (record.nextWaiting == kNoRecord)
        waitingSelectionRecords.erase(waiting);
    else
        waiting->second.first = record.nextWaiting;
}

std::vector<CZM_TalvoObject*> CZM_TalvoDrelmState::TakeSelectedObjects()
{
    std::vector<CZM_TalvoObject*> objects;
    for (const SelectionRecord& record : selectionRecords) {
        if (record.object != nullptr)
            objects.push_back(record.object);
    }
    selectionRecords.clear();
    waitingSelectionRecords.clear();
    // The run counters must go back with the records: a leftover linkedAtEnd of 2 against an empty
    // vector would wrap the size subtraction.
    nextInOrder = 0;
    linkedAtEnd = 0;
    idsFalling = true;
    waitingIndexed = false;
    return objects;
}

void CZM_TalvoDrelmState::ApplySelection(CZM_TalvoSelection& selection)
{
    selection.Clear();
    for (CZM_TalvoObject* object : TakeSelectedObjects())
        selection.Add(object, false, false);
}

bool CZM_TalvoDrelmState::ResolvePendingMembership(CZM_TalvoObject& object)
{
    CZM_TalvoObject* member = &object;
    auto entry = pendingMemberships.find(object.GetId());
    // The folder's own id comes first. If only its first child is awaited, the child alone moves
    // and the folder stays where it is.
    if (entry == pendingMemberships.end() && object.GetKind() == CZM_ObjectKind::LayerFolder) {
        member = object.GetChild(0);
        if (member != nullptr)
            entry = pendingMemberships.find(member->GetId());
    }
    if (entry == pendingMemberships.end())
        return false;
    CZM_TalvoObject* group = entry->second;
    // Erased before the checks below, so an entry is used up even when the move is refused.
    pendingMemberships.erase(entry);
    // A group cannot adopt itself or one of its own ancestors.
    for (const CZM_TalvoObject* up = group; up != nullptr; up = up->GetParent()) {
        if (up == member)
            return false;
    }
    std::unique_ptr<CZM_TalvoObject> detached = member->RemoveFromParent();
    if (detached == nullptr)
        return false;
    group->AddChild(std::move(detached));
    return true;
}
