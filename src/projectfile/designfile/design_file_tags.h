// The tags of a design file: each is one block of the file, found through the file's directory by
// its id. Tags read and write only their own body; the container (design_file.h) owns the tags,
// places them and checks every block against the file's size. docs/design_file.md lays out each
// body byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CZM_BitReader;
class CZM_BitStream;
class CZM_Image;
class CZM_TalvoObjectGroup;

/// Directory ids of the tags, as stored.
enum class CZM_DesignTagId : std::uint16_t {
    Header = 1,
    Keywords = 2,
    Previews = 3,
    Instructions = 4,
    Contents = 5,
    ExtraContents = 6,
    Pattern = 7,
    Project = 8,
    Font = 9,
    CanvasContents = 10,
    ExtraCanvasContents = 11,
};

/// The picture formats a tag may carry, as stored.
enum class CZM_DesignPictureKind : std::uint8_t { None = 0, Jpeg = 2, Png = 3 };

/// Reads the body of one tag: a cursor over exactly the tag's bytes that fails, and stays failed,
/// at the first read past them.
class CZM_DesignTagReader {
public:
    explicit CZM_DesignTagReader(std::span<const std::uint8_t> body);
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    /// A UTF-8 text behind a 2-byte length.
    std::string Text();
    /// count bytes as they are.
    std::vector<std::uint8_t> Bytes(std::size_t count);
    /// A block behind a 4-byte length.
    std::vector<std::uint8_t> Block() { return Bytes(U32()); }
    bool Failed() const { return failed_; }
    std::size_t Remaining() const { return body_.size() - position_; }

private:
    bool Require(std::size_t count);

    std::span<const std::uint8_t> body_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

/// Writes a tag body with the same primitives.
class CZM_DesignTagWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    /// Texts longer than 65535 bytes are refused by Fits before anything is written.
    void Text(const std::string& text);
    void Block(std::span<const std::uint8_t> bytes);
    void Raw(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    /// Whether the text can be stored behind a 2-byte length.
    static bool Fits(const std::string& text) { return text.size() <= 0xFFFF; }

private:
    std::vector<std::uint8_t> bytes_;
};

/// One tag. A tag body that cannot be read makes the whole load fail: a damaged design is refused,
/// never half shown.
class CZM_TalvoDigiFile_Tag {
public:
    virtual ~CZM_TalvoDigiFile_Tag() = default;
    virtual CZM_DesignTagId GetTagId() const = 0;
    [[nodiscard]] virtual bool Read(CZM_DesignTagReader& reader) = 0;
    /// False when a field cannot be stored (a text or block too long for its length field).
    [[nodiscard]] virtual bool Write(CZM_DesignTagWriter& writer) const = 0;
};

/// Tags 1 and 2: the description a library shows and searches. The keywords travel in a tag of
/// their own so that a reader of the description alone can skip them.
class CZM_TalvoDigiFile_TagHeader : public CZM_TalvoDigiFile_Tag {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Header; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    [[nodiscard]] bool ReadKeywords(CZM_DesignTagReader& reader);
    [[nodiscard]] bool WriteKeywords(CZM_DesignTagWriter& writer) const;

    void SetTitle(std::string text) { title_ = std::move(text); }
    void SetArtist(std::string text) { artist_ = std::move(text); }
    void SetCategory(std::string text) { category_ = std::move(text); }
    void SetDescription(std::string text) { description_ = std::move(text); }
    void AddKeyword(std::string keyword) { keywords_.push_back(std::move(keyword)); }
    const std::string& GetTitle() const { return title_; }
    const std::string& GetArtist() const { return artist_; }
    const std::string& GetCategory() const { return category_; }
    const std::string& GetDescription() const { return description_; }
    const std::vector<std::string>& GetKeywords() const { return keywords_; }

private:
    std::string title_;
    std::string artist_;
    std::string category_;
    std::string description_;
    std::vector<std::string> keywords_;
};

/// One picture or video shown beside a design.
struct CZM_TalvoDigiFile_PreviewEntry {
    enum class Kind : std::uint8_t { Picture = 0, Video = 1 };
    enum Flags : std::uint8_t { Required = 1, EmbeddedLink = 2 };
    std::string path;
    Kind kind = Kind::Picture;
    std::uint8_t flags = 0;
    std::string link;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// Tag 3: the previews shown beside the design.
class CZM_TalvoDigiFile_TagPreview : public CZM_TalvoDigiFile_Tag {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Previews; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    void AddEntry(CZM_TalvoDigiFile_PreviewEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<CZM_TalvoDigiFile_PreviewEntry>& GetEntries() const { return entries_; }

private:
    std::vector<CZM_TalvoDigiFile_PreviewEntry> entries_;
};

/// Tag 4: help files that travel with the design, each a bare file name with its bytes. A name
/// that could reach outside the folder it is unpacked into is refused on reading and adding.
class CZM_TalvoDigiFile_TagInstructions : public CZM_TalvoDigiFile_Tag {
public:
    struct File {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Instructions; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    /// Adds the file at the path under its own name; false when it cannot be read.
    [[nodiscard]] bool AddFile(const std::filesystem::path& path);
    const std::vector<File>& GetFiles() const { return files_; }
    /// Whether the name is a plain file name: not empty, no "/" or "\\", not "." or "..".
    static bool IsBareName(const std::string& name);

private:
    std::vector<File> files_;
};

/// Tags 5 and 10: the design's objects and their preview picture.
class CZM_TalvoDigiFile_TagContents : public CZM_TalvoDigiFile_Tag {
public:
    CZM_TalvoDigiFile_TagContents();
    ~CZM_TalvoDigiFile_TagContents() override;
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Contents; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;

    /// The objects to store; the tag keeps them until they are taken.
    void SetObjects(std::unique_ptr<CZM_TalvoObjectGroup> group);
    const CZM_TalvoObjectGroup* GetObjects() const { return objects_.get(); }
    /// Hands the objects over; null when there are none (or they were taken).
    std::unique_ptr<CZM_TalvoObjectGroup> TakeObjects();
    void SetPreview(CZM_DesignPictureKind kind, std::vector<std::uint8_t> bytes);
    CZM_DesignPictureKind GetPreviewKind() const { return previewKind_; }
    const std::vector<std::uint8_t>& GetPreviewBytes() const { return preview_; }
    /// Decodes the preview picture; false when there is none or it cannot be decoded.
    [[nodiscard]] bool DecodePreview(CZM_Image& out) const;

private:
    std::unique_ptr<CZM_TalvoObjectGroup> objects_;
    CZM_DesignPictureKind previewKind_ = CZM_DesignPictureKind::None;
    std::vector<std::uint8_t> preview_;
};

class CZM_TalvoDigiFile_TagContentsCanvas : public CZM_TalvoDigiFile_TagContents {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::CanvasContents; }
};

/// Tags 6 and 11: a named list of further object groups (alternative layouts of a design); a file
/// may hold any number of them.
class CZM_TalvoDigiFile_TagContentsExtra : public CZM_TalvoDigiFile_Tag {
public:
    CZM_TalvoDigiFile_TagContentsExtra();
    ~CZM_TalvoDigiFile_TagContentsExtra() override;
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::ExtraContents; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetName() const { return name_; }
    void AddObjects(std::unique_ptr<CZM_TalvoObjectGroup> group);
    const std::vector<std::unique_ptr<CZM_TalvoObjectGroup>>& GetObjects() const { return groups_; }

private:
    std::string name_;
    std::vector<std::unique_ptr<CZM_TalvoObjectGroup>> groups_;
};

class CZM_TalvoDigiFile_TagContentsExtraCanvas : public CZM_TalvoDigiFile_TagContentsExtra {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::ExtraCanvasContents; }
};

/// Tag 7: the picture of a fill pattern.
class CZM_TalvoDigiFile_TagContentPattern : public CZM_TalvoDigiFile_Tag {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Pattern; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    /// Takes a JPEG or PNG file as it is; false when it is neither or cannot be read.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);
    void SetPicture(CZM_DesignPictureKind kind, std::vector<std::uint8_t> bytes);
    CZM_DesignPictureKind GetKind() const { return kind_; }
    const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }
    [[nodiscard]] bool DecodePicture(CZM_Image& out) const;

private:
    CZM_DesignPictureKind kind_ = CZM_DesignPictureKind::None;
    std::vector<std::uint8_t> bytes_;
};

/// Tag 8: a whole project file carried inside a design.
class CZM_TalvoDigiFile_TagContentDrelm : public CZM_TalvoDigiFile_Tag {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Project; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    /// Takes the project file at the path when the project reader recognises it.
    [[nodiscard]] bool LoadProject(const std::filesystem::path& path);
    const std::string& GetFileName() const { return fileName_; }
    const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

private:
    std::string fileName_;
    std::vector<std::uint8_t> bytes_;
};

/// Tag 9: a font file carried inside a design, with the font's name and family as texts.
class CZM_TalvoDigiFile_TagContentFont : public CZM_TalvoDigiFile_Tag {
public:
    CZM_DesignTagId GetTagId() const override { return CZM_DesignTagId::Font; }
    [[nodiscard]] bool Read(CZM_DesignTagReader& reader) override;
    [[nodiscard]] bool Write(CZM_DesignTagWriter& writer) const override;
    /// Takes a TrueType or OpenType file; false when it cannot be read or is not a font file.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);
    void SetTexts(std::string fontName, std::string family);
    void SetBytes(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }
    const std::string& GetFontName() const { return fontName_; }
    const std::string& GetFamily() const { return family_; }
    const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

private:
    std::string fontName_;
    std::string family_;
    std::vector<std::uint8_t> bytes_;
};
