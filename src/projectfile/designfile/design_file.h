// CZM_TalvoDigiFile: the program's own design file: a magic, a fixed header, a directory of tags
// and the tag bodies (design_file_tags.h). The same container stores designs (".talvo"), fill
// patterns (".talvopat"), fonts (".talvofont"), mat templates (".mat") and projects
// (".talvodrelm"); the kinds differ in their magic and in which tags they carry. Offsets in the
// directory count from the design's first byte, so a bundle (design_bundle.h) embeds design files
// unchanged. docs/design_file.md describes every byte.
//
// Reading checks every length and offset against the bytes there are and refuses damage as a
// whole; unknown tag ids are skipped, so later versions may add tags.
#pragma once

#include "projectfile/designfile/design_file_tags.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// How much of a design file a load reads.
enum class CZM_DesignLoad : std::uint8_t {
    Description,  // the header and tags 1 to 4: enough for a library to list and search it
    Everything,
};

/// Why a load failed, for messages and logs.
enum class CZM_DesignError : std::uint8_t {
    None,
    Open,  // the file cannot be opened or read
    Magic,  // not this kind of design file
    Version,  // written by a newer version of the format
    Damaged,  // truncated, or a length or offset points outside the file
    Write,  // saving failed; the file on disk is as it was
};

/// Header flags, as stored.
enum CZM_DesignFlags : std::uint16_t {
    kDesignFlagPublished = 0x10,  // save option 1
    kDesignFlagNoEdit = 0x80,  // save option 4
};

/// Save options.
enum CZM_DesignSaveOptions : std::uint32_t {
    kDesignSavePublished = 1,
    kDesignSaveNoEdit = 4,
};

/// Purchase flags, as stored.
enum CZM_DesignPurchaseFlags : std::uint8_t {
    kDesignNotSoldAlone = 1,
    kDesignHasSku = 4,
};

class CZM_TalvoDigiFile {
public:
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kMagicSize = 5;
    /// The largest design file read: far beyond any real design, it keeps a damaged length from
    /// asking for gigabytes.
    static constexpr std::size_t kMaxFileSize = 512u * 1024u * 1024u;

    CZM_TalvoDigiFile();
    virtual ~CZM_TalvoDigiFile();
    CZM_TalvoDigiFile(const CZM_TalvoDigiFile&) = delete;
    CZM_TalvoDigiFile& operator=(const CZM_TalvoDigiFile&) = delete;

    /// The first bytes of this kind of file.
    virtual std::array<char, kMagicSize> GetMagic() const;

    /// Reads the whole file at the path.
    [[nodiscard]] bool Load(const std::filesystem::path& path, CZM_DesignLoad mode);
    /// Reads `size` bytes of an open file from its current position (a design inside a bundle).
    [[nodiscard]] bool LoadFromStream(std::FILE* file, std::size_t size, CZM_DesignLoad mode);
    /// Reads the design stored at offset, size bytes long, inside a file (a bundle part).
    [[nodiscard]] bool LoadAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t size,
                              CZM_DesignLoad mode);
    /// Reads a design from memory.
    [[nodiscard]] bool LoadFromMemory(std::span<const std::uint8_t> bytes, CZM_DesignLoad mode);
    /// Writes the file through the safe writer: the old file stays whole until the new one is.
    [[nodiscard]] bool Save(const std::filesystem::path& path, std::uint32_t options = 0);
    /// The bytes Save writes.
    [[nodiscard]] bool SaveToMemory(std::vector<std::uint8_t>& out, std::uint32_t options = 0);
    CZM_DesignError GetError() const { return error_; }

    // ---- Header fields
    std::uint16_t GetFlags() const { return flags_; }
    /// The id that marks copies of one published design; 0 for the user's own files.
    std::uint32_t GetContentId() const { return contentId_; }
    void SetContentId(std::uint32_t id) { contentId_ = id; }
    std::uint8_t GetCutType() const { return cutType_; }
    void SetCutType(std::uint8_t type) { cutType_ = type; }
    void SetCollectionFlag(std::uint8_t flag) { collection_ = flag; }
    /// In cents.
    std::uint16_t GetPrice() const { return price_; }
    void SetPrice(std::uint16_t cents) { price_ = cents; }
    void SetPurchaseFlags(std::uint8_t flags) { purchaseFlags_ = flags; }
    /// Stored only while the purchase flags carry kDesignHasSku.
    const std::string& GetSku() const { return sku_; }
    void SetSku(std::string sku) { sku_ = std::move(sku); }

    // ---- Tags: the file owns them; each setter deletes the tag it replaces.
    void SetHeaderTag(std::unique_ptr<CZM_TalvoDigiFile_TagHeader> tag) { header_ = std::move(tag); }
    void SetPreviewTag(std::unique_ptr<CZM_TalvoDigiFile_TagPreview> tag) { previews_ = std::move(tag); }
    void SetInstructionsTag(std::unique_ptr<CZM_TalvoDigiFile_TagInstructions> tag)
    {
        instructions_ = std::move(tag);
    }
    /// The contents place; a canvas file keeps it in the canvas contents place instead.
    virtual void SetContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContents> tag);
    virtual CZM_TalvoDigiFile_TagContents* GetContentsTag() const { return contents_.get(); }
    void SetContentsCanvasTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentsCanvas> tag);
    CZM_TalvoDigiFile_TagContentsCanvas* GetContentsCanvasTag() const { return canvasContents_.get(); }
    void AddExtraContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentsExtra> tag);
    const std::vector<std::unique_ptr<CZM_TalvoDigiFile_TagContentsExtra>>& GetExtraContentsTags() const
    {
        return extras_;
    }
    void SetContentPatternTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentPattern> tag)
    {
        pattern_ = std::move(tag);
    }
    void SetContentDrelmTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentDrelm> tag)
    {
        project_ = std::move(tag);
    }
    void SetContentFontTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentFont> tag) { font_ = std::move(tag); }

    CZM_TalvoDigiFile_TagHeader* GetHeaderTag() const { return header_.get(); }
    CZM_TalvoDigiFile_TagPreview* GetPreviewTag() const { return previews_.get(); }
    CZM_TalvoDigiFile_TagInstructions* GetInstructionsTag() const { return instructions_.get(); }
    CZM_TalvoDigiFile_TagContentPattern* GetContentPatternTag() const { return pattern_.get(); }
    CZM_TalvoDigiFile_TagContentDrelm* GetContentDrelmTag() const { return project_.get(); }
    CZM_TalvoDigiFile_TagContentFont* GetContentFontTag() const { return font_.get(); }

    /// Whether the first bytes are this kind's magic.
    bool HasMagic(std::span<const std::uint8_t> bytes) const;

private:
    struct DirectoryEntry {
        std::uint16_t id;
        std::uint32_t offset;
        std::uint32_t length;
    };
    bool Fail(CZM_DesignError error);
    void Reset();
    [[nodiscard]] bool ReadTag(std::uint16_t id, std::span<const std::uint8_t> body, CZM_DesignLoad mode);
    /// Every tag to write, in file order, with its id.
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> WriteTags(bool& ok) const;

    std::uint16_t flags_ = 0;
    std::uint32_t contentId_ = 0;
    std::uint8_t cutType_ = 0;
    std::uint8_t collection_ = 0;
    std::uint16_t price_ = 0;
    std::uint8_t purchaseFlags_ = 0;
    std::string sku_;

    std::unique_ptr<CZM_TalvoDigiFile_TagHeader> header_;
    std::unique_ptr<CZM_TalvoDigiFile_TagPreview> previews_;
    std::unique_ptr<CZM_TalvoDigiFile_TagInstructions> instructions_;
    std::unique_ptr<CZM_TalvoDigiFile_TagContents> contents_;
    std::unique_ptr<CZM_TalvoDigiFile_TagContentsCanvas> canvasContents_;
    std::vector<std::unique_ptr<CZM_TalvoDigiFile_TagContentsExtra>> extras_;
    std::unique_ptr<CZM_TalvoDigiFile_TagContentPattern> pattern_;
    std::unique_ptr<CZM_TalvoDigiFile_TagContentDrelm> project_;
    std::unique_ptr<CZM_TalvoDigiFile_TagContentFont> font_;
    CZM_DesignError error_ = CZM_DesignError::None;
};

/// A mat template: a design file whose objects sit in the canvas contents place.
class CZM_TalvoDigiCanvas : public CZM_TalvoDigiFile {
public:
    std::array<char, kMagicSize> GetMagic() const override { return {'K', 'V', 'M', 'R', 'N'}; }
    /// Kept in the canvas place; the plain contents place stays empty in a canvas file.
    void SetContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContents> tag) override;
    CZM_TalvoDigiFile_TagContents* GetContentsTag() const override { return GetContentsCanvasTag(); }
};

/// A fill pattern: its picture is the pattern tag.
class CZM_TalvoDigiPattern : public CZM_TalvoDigiFile {
public:
    std::array<char, kMagicSize> GetMagic() const override { return {'P', 'V', 'M', 'R', 'N'}; }
    /// Decodes the pattern picture of the file at the path; false when it has none.
    [[nodiscard]] static bool LoadPatternDesignImage(const std::filesystem::path& path, CZM_Image& out);
};

/// A font: its font file is the font tag.
class CZM_TalvoDigiFont : public CZM_TalvoDigiFile {
public:
    std::array<char, kMagicSize> GetMagic() const override { return {'F', 'V', 'M', 'R', 'N'}; }
};
