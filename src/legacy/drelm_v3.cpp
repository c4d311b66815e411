/*
 * Refuses old projects through its base class, but hands a file of version 4 or later to a
 * version-4 codec made for that one load. The single-object calls go to objects_ instead, which
 * Load does not touch.
 */
#include "legacy/drelm_v3.h"

namespace {

std::int32_t ElementSet(std::int32_t variant)
{
    // A variant of -1 becomes 1, while 0 and 1 pass through.
    return variant < 0 ? 1 : variant;
}

}  // namespace

CZM_TalvoDrelmV3::CZM_TalvoDrelmV3(std::int32_t variant)
    : CZM_TalvoDrelmOlder(3, ElementSet(variant))
    , objects_(ElementSet(variant))
{ }

bool CZM_TalvoDrelmV3::Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags)
{
    // Files of unknown names come here; a current project among them still opens.
    if (IsLaterVersion(path)) {
        CZM_TalvoDrelmV4 later(Variant());
        const bool loaded = later.Load(path, document, loadFlags);
        // Copied because the local codec that holds the error ends with this block.
        SetError(later.Error());
        return loaded;
    }
    return CZM_TalvoDrelmOlder::Load(path, document, loadFlags);
}

bool CZM_TalvoDrelmV3::ReadShape(CZM_TalvoObject& shape, const CZM_XmlNode& element)
{
    return objects_.ReadShape(shape, element);
}

bool CZM_TalvoDrelmV3::ReadGroup(CZM_TalvoObject& group, const CZM_XmlNode& element)
{
    return objects_.ReadGroup(group, element);
}

bool CZM_TalvoDrelmV3::ReadGroupFolder(CZM_TalvoObject& folder, const CZM_XmlNode& element)
{
    return objects_.ReadGroupFolder(folder, element);
}

void CZM_TalvoDrelmV3::WriteObject(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    objects_.WriteObject(object, writer);
}
