/*
 * Holds the records in one process-wide list searched by key, with record 0 as the one
 * DefaultSource reads.
 */
#include "objects/styles/pattern_registry.h"

#include <algorithm>
#include <memory>

namespace {

std::vector<std::unique_ptr<CZM_TalvoPatternRegistry::Record>>& Records()
{
    static std::vector<std::unique_ptr<CZM_TalvoPatternRegistry::Record>> records;
    // Built on the first call, so it is ready however early a caller asks.
    return records;
}

}  // namespace

void CZM_TalvoPatternRegistry::Record::AddSource(CZM_PatternDesignSource& source)
{
    // Sources are compared by address.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void CZM_TalvoPatternRegistry::Record::RemoveSource(const CZM_PatternDesignSource& source)
{
    std::erase(sources_, &source);
}

CZM_TalvoPatternRegistry::Record* CZM_TalvoPatternRegistry::Create(std::int32_t key)
{
    if (Find(key) != nullptr)
        return nullptr;
    // Each record has its own allocation, so the returned pointer survives later additions.
    return Records().emplace_back(std::make_unique<Record>(key)).get();
}

CZM_TalvoPatternRegistry::Record* CZM_TalvoPatternRegistry::Find(std::int32_t key)
{
    for (const std::unique_ptr<Record>& record : Records()) {
        if (record->GetKey() == key)
            return record.get();
    }
    return nullptr;
}

CZM_PatternDesignSource* CZM_TalvoPatternRegistry::DefaultSource()
{
    const Record* record = Find(0);
    return record != nullptr ? record->GetSource() : nullptr;
}

void CZM_TalvoPatternRegistry::DestroyAll()
{
    // Pointers from Create and Find dangle afterwards; the sources themselves are not deleted.
    Records().clear();
}
