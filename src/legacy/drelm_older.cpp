/*
 * Reads no more than the header of an old project file and ends each load and save with false and
 * an error code, keeping the version to report in fileVersion_.
 */
#include "legacy/drelm_older.h"

CZM_TalvoDrelmOlder::CZM_TalvoDrelmOlder(std::int32_t version, std::int32_t variant)
    : CZM_TalvoDrelm(variant)
    , version_(version)
    , fileVersion_(version)
{ }

bool CZM_TalvoDrelmOlder::IsLaterVersion(const std::filesystem::path& path)
{
    return ReadHeader(path) && ProbeVersionMajor() >= 4;
}

bool CZM_TalvoDrelmOlder::Load(const std::filesystem::path& path, CZM_TalvoDocument&, std::uint32_t)
{
    fileVersion_ = version_;
    if (!ReadHeader(path)) {
        SetError(CZM_DrelmError::Parse);
        return false;
    }
    // A probe of 0 leaves the codec's own version in place; a version 3 codec that probes 2
    // reports 2.
    if (ProbeVersionMajor() > 0)
        fileVersion_ = ProbeVersionMajor();
    SetError(CZM_DrelmError::OlderVersion);
    return false;
}

bool CZM_TalvoDrelmOlder::Save(const std::filesystem::path&, CZM_TalvoDocument&, std::uint32_t)
{
    fileVersion_ = version_;
    SetError(CZM_DrelmError::OlderVersion);
    return false;
}
