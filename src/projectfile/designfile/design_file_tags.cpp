// Reading and writing the tag bodies of design files.
#include "projectfile/designfile/design_file_tags.h"

#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/binary/bit_stream_little_endian.h"
#include "foundation/files/file_path.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_group.h"
#include "projectfile/drelm.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

/// The key under which design files store their object records. It is part of the format: every
/// reader and writer of design files uses this value.
constexpr std::uint32_t kObjectRecordKey = 0x4D61726C;

/// A tag list longer than this is damage, not a design.
constexpr std::uint16_t kMaxListCount = 4096;

CZM_DesignPictureKind SniffPicture(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, 8> kPng {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= kPng.size() && std::equal(kPng.begin(), kPng.end(), bytes.begin()))
        return CZM_DesignPictureKind::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return CZM_DesignPictureKind::Jpeg;
    return CZM_DesignPictureKind::None;
}

bool DecodePicture(CZM_DesignPictureKind kind, std::span<const std::uint8_t> bytes, CZM_Image& out)
{
    if (kind == CZM_DesignPictureKind::Png) {
        CZM_ImagePng png;
        if (!png.DecodeMemory(bytes, 24))
            return false;
        out.CopyFrom(png);
        return out.HasData();
    }
    if (kind == CZM_DesignPictureKind::Jpeg) {
        CZM_ImageJpg jpeg;
        if (!jpeg.DecodeMemory(bytes))
            return false;
        out.CopyFrom(jpeg);
        return out.HasData();
    }
    return false;
}

bool ReadPictureKind(CZM_DesignTagReader& reader, CZM_DesignPictureKind& kind)
{
    const std::uint8_t stored = reader.U8();
    kind = static_cast<CZM_DesignPictureKind>(stored);
    return kind == CZM_DesignPictureKind::None || kind == CZM_DesignPictureKind::Jpeg
        || kind == CZM_DesignPictureKind::Png;
}

std::vector<std::uint8_t> WriteObjects(const CZM_TalvoObjectGroup& group)
{
    CZM_BitStreamLittleEndian stream;
    group.WriteBinary(stream, kObjectRecordKey);
    return stream.GetBytes(true, nullptr);
}

std::unique_ptr<CZM_TalvoObjectGroup> ReadObjects(std::span<const std::uint8_t> record)
{
    CZM_BitReaderLittleEndian reader;
    reader.SetBuffer(record, CZM_BitReaderFlags::BorrowBuffer);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->ReadBinary(reader, kObjectRecordKey);
    return group;
}

bool FitsBlock(std::size_t size)
{
    return size <= 0xFFFFFFFFu;
}

}  // namespace

// ---- Reader and writer

CZM_DesignTagReader::CZM_DesignTagReader(std::span<const std::uint8_t> body)
    : body_(body)
{ }

bool CZM_DesignTagReader::Require(std::size_t count)
{
    if (failed_ || count > Remaining()) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t CZM_DesignTagReader::U8()
{
    if (!Require(1))
        return 0;
    return body_[position_++];
}

std::uint16_t CZM_DesignTagReader::U16()
{
    if (!Require(2))
        return 0;
    const auto value = static_cast<std::uint16_t>(body_[position_] | (body_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

std::uint32_t CZM_DesignTagReader::U32()
{
    if (!Require(4))
        return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | body_[position_ + static_cast<std::size_t>(i)];
    position_ += 4;
    return value;
}

std::string CZM_DesignTagReader::Text()
{
    const std::uint16_t length = U16();
    if (!Require(length))
        return {};
    std::string text(reinterpret_cast<const char*>(body_.data() + position_), length);
    position_ += length;
    return text;
}

std::vector<std::uint8_t> CZM_DesignTagReader::Bytes(std::size_t count)
{
    if (!Require(count))
        return {};
    std::vector<std::uint8_t> bytes(body_.begin() + static_cast<std::ptrdiff_t>(position_),
                                    body_.begin() + static_cast<std::ptrdiff_t>(position_ + count));
    position_ += count;
    return bytes;
}

void CZM_DesignTagWriter::U16(std::uint16_t value)
{
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void CZM_DesignTagWriter::U32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void CZM_DesignTagWriter::Text(const std::string& text)
{
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    U16(static_cast<std::uint16_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void CZM_DesignTagWriter::Block(std::span<const std::uint8_t> bytes)
{
    U32(static_cast<std::uint32_t>(bytes.size()));
    Raw(bytes);
}

// ---- Header and keywords

bool CZM_TalvoDigiFile_TagHeader::Read(CZM_DesignTagReader& reader)
{
    title_ = reader.Text();
    artist_ = reader.Text();
    category_ = reader.Text();
    description_ = reader.Text();
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagHeader::Write(CZM_DesignTagWriter& writer) const
{
    for (const std::string* text : {&title_, &artist_, &category_, &description_}) {
        if (!CZM_DesignTagWriter::Fits(*text))
            return false;
        writer.Text(*text);
    }
    return true;
}

bool CZM_TalvoDigiFile_TagHeader::ReadKeywords(CZM_DesignTagReader& reader)
{
    const std::uint16_t count = reader.U16();
    if (count > kMaxListCount)
        return false;
    keywords_.clear();
    for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i)
        keywords_.push_back(reader.Text());
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagHeader::WriteKeywords(CZM_DesignTagWriter& writer) const
{
    if (keywords_.size() > kMaxListCount)
        return false;
    writer.U16(static_cast<std::uint16_t>(keywords_.size()));
    for (const std::string& keyword : keywords_) {
        if (!CZM_DesignTagWriter::Fits(keyword))
            return false;
        writer.Text(keyword);
    }
    return true;
}

// ---- Previews

bool CZM_TalvoDigiFile_TagPreview::Read(CZM_DesignTagReader& reader)
{
    const std::uint16_t count = reader.U16();
    if (count > kMaxListCount)
        return false;
    entries_.clear();
    for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i) {
        CZM_TalvoDigiFile_PreviewEntry entry;
        entry.path = reader.Text();
        const std::uint8_t kind = reader.U8();
        if (kind > 1)
            return false;
        entry.kind = static_cast<CZM_TalvoDigiFile_PreviewEntry::Kind>(kind);
        entry.flags = reader.U8();
        entry.link = reader.Text();
        entry.width = reader.U32();
        entry.height = reader.U32();
        entries_.push_back(std::move(entry));
    }
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagPreview::Write(CZM_DesignTagWriter& writer) const
{
    if (entries_.size() > kMaxListCount)
        return false;
    writer.U16(static_cast<std::uint16_t>(entries_.size()));
    for (const auto& entry : entries_) {
        if (!CZM_DesignTagWriter::Fits(entry.path) || !CZM_DesignTagWriter::Fits(entry.link))
            return false;
        writer.Text(entry.path);
        writer.U8(static_cast<std::uint8_t>(entry.kind));
        writer.U8(entry.flags);
        writer.Text(entry.link);
        writer.U32(entry.width);
        writer.U32(entry.height);
    }
    return true;
}

// ---- Instructions

bool CZM_TalvoDigiFile_TagInstructions::IsBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool CZM_TalvoDigiFile_TagInstructions::Read(CZM_DesignTagReader& reader)
{
    const std::uint16_t count = reader.U16();
    if (count > kMaxListCount)
        return false;
    files_.clear();
    for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i) {
        File file;
        file.name = reader.Text();
        if (!IsBareName(file.name))
            return false;
        file.bytes = reader.Block();
        files_.push_back(std::move(file));
    }
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagInstructions::Write(CZM_DesignTagWriter& writer) const
{
    if (files_.size() > kMaxListCount)
        return false;
    writer.U16(static_cast<std::uint16_t>(files_.size()));
    for (const File& file : files_) {
        if (!CZM_DesignTagWriter::Fits(file.name) || !FitsBlock(file.bytes.size()))
            return false;
        writer.Text(file.name);
        writer.Block(file.bytes);
    }
    return true;
}

bool CZM_TalvoDigiFile_TagInstructions::AddFile(const std::filesystem::path& path)
{
    const CZM_FilePath file(path);
    std::string name = file.GetFileName();
    if (!IsBareName(name))
        return false;
    std::optional<std::vector<std::uint8_t>> bytes = file.ReadWholeFile();
    if (!bytes)
        return false;
    files_.push_back({std::move(name), std::move(*bytes)});
    return true;
}

// ---- Contents

CZM_TalvoDigiFile_TagContents::CZM_TalvoDigiFile_TagContents() = default;
CZM_TalvoDigiFile_TagContents::~CZM_TalvoDigiFile_TagContents() = default;

bool CZM_TalvoDigiFile_TagContents::Read(CZM_DesignTagReader& reader)
{
    if (!ReadPictureKind(reader, previewKind_))
        return false;
    preview_ = reader.Block();
    const std::vector<std::uint8_t> record = reader.Block();
    if (reader.Failed())
        return false;
    objects_ = record.empty() ? nullptr : ReadObjects(record);
    return true;
}

bool CZM_TalvoDigiFile_TagContents::Write(CZM_DesignTagWriter& writer) const
{
    if (!FitsBlock(preview_.size()))
        return false;
    writer.U8(static_cast<std::uint8_t>(previewKind_));
    writer.Block(preview_);
    const std::vector<std::uint8_t> record
        = objects_ ? WriteObjects(*objects_) : std::vector<std::uint8_t> {};
    if (!FitsBlock(record.size()))
        return false;
    writer.Block(record);
    return true;
}

void CZM_TalvoDigiFile_TagContents::SetObjects(std::unique_ptr<CZM_TalvoObjectGroup> group)
{
    objects_ = std::move(group);
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoDigiFile_TagContents::TakeObjects()
{
    return std::move(objects_);
}

void CZM_TalvoDigiFile_TagContents::SetPreview(CZM_DesignPictureKind kind, std::vector<std::uint8_t> bytes)
{
    previewKind_ = bytes.empty() ? CZM_DesignPictureKind::None : kind;
    preview_ = std::move(bytes);
}

bool CZM_TalvoDigiFile_TagContents::DecodePreview(CZM_Image& out) const
{
    return DecodePicture(previewKind_, preview_, out);
}

// ---- Extra contents

CZM_TalvoDigiFile_TagContentsExtra::CZM_TalvoDigiFile_TagContentsExtra() = default;
CZM_TalvoDigiFile_TagContentsExtra::~CZM_TalvoDigiFile_TagContentsExtra() = default;

bool CZM_TalvoDigiFile_TagContentsExtra::Read(CZM_DesignTagReader& reader)
{
    name_ = reader.Text();
    const std::uint16_t count = reader.U16();
    if (count > kMaxListCount)
        return false;
    groups_.clear();
    for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i) {
        const std::vector<std::uint8_t> record = reader.Block();
        if (reader.Failed())
            return false;
        groups_.push_back(record.empty() ? std::make_unique<CZM_TalvoObjectGroup>() : ReadObjects(record));
    }
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagContentsExtra::Write(CZM_DesignTagWriter& writer) const
{
    if (!CZM_DesignTagWriter::Fits(name_) || groups_.size() > kMaxListCount)
        return false;
    writer.Text(name_);
    writer.U16(static_cast<std::uint16_t>(groups_.size()));
    for (const auto& group : groups_) {
        const std::vector<std::uint8_t> record = WriteObjects(*group);
        if (!FitsBlock(record.size()))
            return false;
        writer.Block(record);
    }
    return true;
}

void CZM_TalvoDigiFile_TagContentsExtra::AddObjects(std::unique_ptr<CZM_TalvoObjectGroup> group)
{
    if (group)
        groups_.push_back(std::move(group));
}

// ---- Pattern picture

bool CZM_TalvoDigiFile_TagContentPattern::Read(CZM_DesignTagReader& reader)
{
    if (!ReadPictureKind(reader, kind_))
        return false;
    bytes_ = reader.Block();
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagContentPattern::Write(CZM_DesignTagWriter& writer) const
{
    if (!FitsBlock(bytes_.size()))
        return false;
    writer.U8(static_cast<std::uint8_t>(kind_));
    writer.Block(bytes_);
    return true;
}

bool CZM_TalvoDigiFile_TagContentPattern::LoadFile(const std::filesystem::path& path)
{
    std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes)
        return false;
    const CZM_DesignPictureKind kind = SniffPicture(*bytes);
    if (kind == CZM_DesignPictureKind::None)
        return false;
    SetPicture(kind, std::move(*bytes));
    return true;
}

void CZM_TalvoDigiFile_TagContentPattern::SetPicture(CZM_DesignPictureKind kind,
                                                     std::vector<std::uint8_t> bytes)
{
    kind_ = kind;
    bytes_ = std::move(bytes);
}

bool CZM_TalvoDigiFile_TagContentPattern::DecodePicture(CZM_Image& out) const
{
    return ::DecodePicture(kind_, bytes_, out);
}

// ---- Project

bool CZM_TalvoDigiFile_TagContentDrelm::Read(CZM_DesignTagReader& reader)
{
    fileName_ = reader.Text();
    bytes_ = reader.Block();
    return !reader.Failed()
        && (fileName_.empty() || CZM_TalvoDigiFile_TagInstructions::IsBareName(fileName_));
}

bool CZM_TalvoDigiFile_TagContentDrelm::Write(CZM_DesignTagWriter& writer) const
{
    if (!CZM_DesignTagWriter::Fits(fileName_) || !FitsBlock(bytes_.size()))
        return false;
    writer.Text(fileName_);
    writer.Block(bytes_);
    return true;
}

bool CZM_TalvoDigiFile_TagContentDrelm::LoadProject(const std::filesystem::path& path)
{
    CZM_TalvoDrelm probe;
    if (!probe.ReadHeader(path) || !probe.RootSeen())
        return false;
    std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes)
        return false;
    fileName_ = CZM_FilePath(path).GetFileName();
    bytes_ = std::move(*bytes);
    return true;
}

// ---- Font

bool CZM_TalvoDigiFile_TagContentFont::Read(CZM_DesignTagReader& reader)
{
    fontName_ = reader.Text();
    family_ = reader.Text();
    bytes_ = reader.Block();
    return !reader.Failed();
}

bool CZM_TalvoDigiFile_TagContentFont::Write(CZM_DesignTagWriter& writer) const
{
    if (!CZM_DesignTagWriter::Fits(fontName_) || !CZM_DesignTagWriter::Fits(family_)
        || !FitsBlock(bytes_.size()))
        return false;
    writer.Text(fontName_);
    writer.Text(family_);
    writer.Block(bytes_);
    return true;
}

bool CZM_TalvoDigiFile_TagContentFont::LoadFile(const std::filesystem::path& path)
{
    std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes || bytes->size() < 4)
        return false;
    // TrueType (1.0 or "true"), OpenType with outlines ("OTTO") or a collection ("ttcf").
    const std::uint8_t* b = bytes->data();
    const bool font = (b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0) || std::memcmp(b, "OTTO", 4) == 0
        || std::memcmp(b, "true", 4) == 0 || std::memcmp(b, "ttcf", 4) == 0;
    if (!font)
        return false;
    bytes_ = std::move(*bytes);
    return true;
}

void CZM_TalvoDigiFile_TagContentFont::SetTexts(std::string fontName, std::string family)
{
    fontName_ = std::move(fontName);
    family_ = std::move(family);
}
