// CZM_TalvoDrelmV3: the codec of project version 3. Its project layout is not known here, so
// Load and Save refuse (see CZM_TalvoDrelmOlder); a file of version 4 or later that reaches it
// under another name is read by the version-4 codec. Its single-object readers and writer, which
// the publish manifest uses, are the version-4 object elements.
#pragma once

#include "legacy/drelm_older.h"
#include "projectfile/drelm_v4.h"

class CZM_TalvoObject;
class CZM_XmlNode;
class CZM_XmlWriter;

class CZM_TalvoDrelmV3 : public CZM_TalvoDrelmOlder {
public:
    /// Variant 1 (the default) is the current element set, 0 the earlier one.
    explicit CZM_TalvoDrelmV3(std::int32_t variant = -1);

    [[nodiscard]] bool Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags) override;

    /// Fill an empty shape, group or group folder from its element.
    bool ReadShape(CZM_TalvoObject& shape, const CZM_XmlNode& element);
    bool ReadGroup(CZM_TalvoObject& group, const CZM_XmlNode& element);
    bool ReadGroupFolder(CZM_TalvoObject& folder, const CZM_XmlNode& element);
    /// One object element by the object's kind; WriteFailed tells whether the kind was stored.
    void WriteObject(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    bool WriteFailed() const { return objects_.WriteFailed(); }

private:
    CZM_TalvoDrelmV4 objects_;
};
