/*
 * Keeps an in-use flag for each tracked object and drops surplus unflagged ones. A round runs
 * UnmarkAll, Mark for the objects in use, then Purge.
 */
#include "app/panels/talvo_thumbnail_cache.h"

#include "objects/object.h"

#include <vector>

void CZM_TalvoThumbnailCache::UnmarkAll()
{
    for (auto& entry : entries_)
        entry.second = 0;
}

void CZM_TalvoThumbnailCache::Mark(CZM_TalvoObject* object)
{
    if (!object)
        return;
    if (const auto found = entries_.find(object); found != entries_.end())
        found->second = 1;
}

void CZM_TalvoThumbnailCache::Purge()
{
    // Collected first, in key order, so that entries are not erased while the map is being walked.
    std::vector<CZM_TalvoObject*> unmarked;
    for (const auto& [object, flag] : entries_)
        if (flag == 0)
            unmarked.push_back(object);
    // Signed on purpose: 13 unmarked entries against a limit of 10 drop the first 3, while 8 give
    // -2 and the loop does not run.
    const std::ptrdiff_t excess = static_cast<std::ptrdiff_t>(unmarked.size()) - keepLimit_;
    for (std::ptrdiff_t i = 0; i < excess; ++i) {
        unmarked[static_cast<std::size_t>(i)]->ReleaseThumbnail();
        entries_.erase(unmarked[static_cast<std::size_t>(i)]);
    }
}

void CZM_TalvoThumbnailCache::Track(CZM_TalvoObject* object)
{
    if (object)
        entries_.try_emplace(object, 0);
}

void CZM_TalvoThumbnailCache::Forget(CZM_TalvoObject* object)
{
    entries_.erase(object);
}

int CZM_TalvoThumbnailCache::GetFlag(CZM_TalvoObject* object) const
{
    const auto found = entries_.find(object);
    return found == entries_.end() ? -1 : found->second;
}
