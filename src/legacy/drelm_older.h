// CZM_TalvoDrelmOlder: what the codecs of project versions 1 to 3 share. The layout of those
// versions is not known to this program, so their codecs read only what the base reads of any
// version (the root element and the preview picture) and refuse to load or save a document,
// leaving the reason and the file's version for the caller to show.
#pragma once

#include "projectfile/drelm.h"

#include <cstdint>
#include <filesystem>

class CZM_TalvoDocument;

class CZM_TalvoDrelmOlder : public CZM_TalvoDrelm {
public:
    /// The codec of project version `version` (1 to 3); a negative variant means the default.
    CZM_TalvoDrelmOlder(std::int32_t version, std::int32_t variant);

    /// Reads nothing into the document. False with code 1 when the file is no project file,
    /// else with OlderVersion and the version its root names (this codec's own when it names none).
    [[nodiscard]] bool Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags) override;
    /// Writes nothing: false with OlderVersion.
    [[nodiscard]] bool Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t saveFlags) override;

    /// The version of the codec, or after a Load the version the file's root named.
    std::int32_t FileVersion() const { return fileVersion_; }

protected:
    /// Probes the file; true when it is a project of version 4 or later that a later codec reads.
    bool IsLaterVersion(const std::filesystem::path& path);

private:
    std::int32_t version_;
    std::int32_t fileVersion_;
};
