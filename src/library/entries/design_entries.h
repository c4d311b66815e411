// The entries of files in the program's own design format: single designs, design bundles and the
// designs inside them, pattern designs, mat templates and bundles of mat templates. An entry keeps
// the description of its file (read with the description only); its objects are read on demand.
#pragma once

#include "library/entries/folder_entries.h"
#include "projectfile/designfile/design_bundle.h"

#include <memory>

class CZM_TalvoDigiFile;

/// A design file (kind 5).
class CZM_TalvoFileEntryTalvo : public CZM_TalvoFileEntry {
public:
    /// The size of the square picture a design without a stored preview is drawn into.
    static constexpr int kPreviewSize = 200;

    explicit CZM_TalvoFileEntryTalvo(CZM_EntryKind kind = CZM_EntryKind::Design);
    ~CZM_TalvoFileEntryTalvo() override;

    /// Reads the file's header and description; false when the file is not a single design.
    [[nodiscard]] virtual bool LoadFromFile(const std::filesystem::path& path);
    /// Takes title, artist, category, description and keywords from a loaded design file.
    void SetFromDesignFile(const CZM_TalvoDigiFile& file);
    std::uint32_t GetContentId() const override { return contentId_; }
    [[nodiscard]] bool LoadContent() override;
    [[nodiscard]] bool LoadPreview(CZM_Image& out) override;
    const char* GetIndexType() const override { return "talvo"; }
    const char* GetFavoritesType() const override { return "talvo"; }
    /// Whether the design carries help files.
    bool HasInstructions() const { return hasInstructions_; }
    /// The design file read in full (objects, pictures, further layouts); null when it cannot be
    /// read. The caller owns it.
    std::unique_ptr<CZM_TalvoDigiFile> ReadDesignFile() const { return ReadWhole(); }

protected:
    /// The design file read in full (for objects and preview), or null.
    virtual std::unique_ptr<CZM_TalvoDigiFile> ReadWhole() const;
    void SetContentId(std::uint32_t id) { contentId_ = id; }

private:
    std::uint32_t contentId_ = 0;
    bool hasInstructions_ = false;
};

/// One design inside a bundle file: its path is the bundle's, its bytes lie at an offset.
class CZM_TalvoFileEntryTalvoBundlePart : public CZM_TalvoFileEntryTalvo {
public:
    explicit CZM_TalvoFileEntryTalvoBundlePart(CZM_EntryKind kind = CZM_EntryKind::Design)
        : CZM_TalvoFileEntryTalvo(kind)
    { }
    void SetPart(std::uint32_t offset, std::uint32_t size)
    {
        offset_ = offset;
        size_ = size;
    }
    std::uint32_t GetPartOffset() const { return offset_; }
    std::uint32_t GetPartSize() const { return size_; }

protected:
    std::unique_ptr<CZM_TalvoDigiFile> ReadWhole() const override;

private:
    std::uint32_t offset_ = 0;
    std::uint32_t size_ = 0;
};

/// A bundle of designs (folder type 12): one part per design, in the bundle's order.
class CZM_TalvoFileEntryFolderTalvoBundle : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderTalvoBundle()
        : CZM_TalvoFileEntryFolder({}, CZM_FolderType::DesignBundle)
    { }
    /// Reads the bundle and makes its parts; false when the file is not a bundle of designs.
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& path);
    const char* GetIndexType() const override { return "talvo"; }
};

/// A pattern design file (kind 11).
class CZM_TalvoFileEntryTalvoPattern : public CZM_TalvoFileEntryTalvo {
public:
    CZM_TalvoFileEntryTalvoPattern();
    ~CZM_TalvoFileEntryTalvoPattern() override;
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& path) override;
    /// The pattern picture, read once and kept; with take the caller gets it and the entry
    /// reads it again next time. Null when the file has none.
    std::unique_ptr<CZM_Image> GetPatternImage(bool take);
    [[nodiscard]] bool LoadPreview(CZM_Image& out) override;
    void Unload() override;
    const char* GetIndexType() const override { return "talvopat"; }
    const char* GetFavoritesType() const override { return "talvopat"; }

private:
    std::unique_ptr<CZM_Image> image_;
};

/// A picture file used as a pattern (kind 10).
class CZM_TalvoFileEntryPattern : public CZM_TalvoFileEntry {
public:
    CZM_TalvoFileEntryPattern();
    ~CZM_TalvoFileEntryPattern() override;
    /// The picture read as 24 bits, kept like a pattern design's.
    std::unique_ptr<CZM_Image> GetPatternImage(bool take);
    [[nodiscard]] bool LoadPreview(CZM_Image& out) override;
    void Unload() override;
    const char* GetIndexType() const override { return "talvopat"; }
    const char* GetFavoritesType() const override { return "talvopat"; }

private:
    std::unique_ptr<CZM_Image> image_;
};

/// A mat template (kind 12): a canvas design file, whole or inside a bundle of mats.
class CZM_TalvoFileEntryTalvoBundleCanvasPart : public CZM_TalvoFileEntryTalvoBundlePart {
public:
    CZM_TalvoFileEntryTalvoBundleCanvasPart();
    /// A mat template file of its own (not in a bundle).
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& path) override;
    const char* GetIndexType() const override { return "talvomat"; }
    const char* GetFavoritesType() const override { return "bin"; }

protected:
    std::unique_ptr<CZM_TalvoDigiFile> ReadWhole() const override;
};

/// A bundle of mat templates (folder type 19).
class CZM_TalvoFileEntryFolderTalvoBundleCanvas : public CZM_TalvoFileEntryFolder {
public:
    CZM_TalvoFileEntryFolderTalvoBundleCanvas()
        : CZM_TalvoFileEntryFolder({}, CZM_FolderType::MatBundle)
    { }
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& path);
};
