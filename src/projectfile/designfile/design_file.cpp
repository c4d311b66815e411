// The design-file container: header, directory and tag placement.
#include "projectfile/designfile/design_file.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "objects/groups/object_group.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

/// A directory entry: id (2), offset (4), length (4).
constexpr std::size_t kDirectoryEntrySize = 10;
// Applied both when loading and when saving, so a file with too many tags is refused in either
// direction.
constexpr std::uint16_t kMaxTags = 1024;

}  // namespace

CZM_TalvoDigiFile::CZM_TalvoDigiFile() = default;
CZM_TalvoDigiFile::~CZM_TalvoDigiFile() = default;

std::array<char, CZM_TalvoDigiFile::kMagicSize> CZM_TalvoDigiFile::GetMagic() const
{
    // The other kinds override this and change only the first byte: K for mat templates, P for
    // patterns, F for fonts.
    return {'Q', 'V', 'M', 'R', 'N'};
}

bool CZM_TalvoDigiFile::HasMagic(std::span<const std::uint8_t> bytes) const
{
    const auto magic = GetMagic();
    // The size test comes first, so memcmp never reads past the end of a short span.
    return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), magic.data(), kMagicSize) == 0;
}

void CZM_TalvoDigiFile::SetContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContents> tag)
{
    contents_ = std::move(tag);
}

void CZM_TalvoDigiFile::SetContentsCanvasTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentsCanvas> tag)
{
    canvasContents_ = std::move(tag);
}

void CZM_TalvoDigiFile::AddExtraContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContentsExtra> tag)
{
    // Null is dropped, because WriteTags calls through every entry of this list without checking
    // it.
    if (tag)
        extras_.push_back(std::move(tag));
}

bool CZM_TalvoDigiFile::Fail(CZM_DesignError error)
{
    // Returns false so that a caller can record the reason and leave in one statement.
    error_ = error;
    return false;
}

void CZM_TalvoDigiFile::Reset()
{
    // Every stored field and tag must be listed here, or a second load into the same object would
    // keep values from the first. ReadTag also relies on an empty header tag to start from.
    flags_ = 0;
    contentId_ = 0;
    cutType_ = 0;
    collection_ = 0;
    price_ = 0;
    purchaseFlags_ = 0;
    sku_.clear();
    header_.reset();
    previews_.reset();
    instructions_.reset();
    contents_.reset();
    canvasContents_.reset();
    extras_.clear();
    pattern_.reset();
    project_.reset();
    font_.reset();
    error_ = CZM_DesignError::None;
}

bool CZM_TalvoDigiFile::Load(const std::filesystem::path& path, CZM_DesignLoad mode)
{
    // A pattern fill names its design file by path: a named pipe there would hold the open for ever.
    if (KindOfPath(path) != CZM_PathKind::File)
        return Fail(CZM_DesignError::Open);
    CZM_UniqueFile file = CZM_FilePath(path).OpenFile("rb");
    if (!file)
        return Fail(CZM_DesignError::Open);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // On an error file_size returns the largest possible value, so the error code is what tells an
    // unreadable file from one that is too large.
    if (error || size > kMaxFileSize)
        return Fail(error ? CZM_DesignError::Open : CZM_DesignError::Damaged);
    return LoadFromStream(file.get(), static_cast<std::size_t>(size), mode);
}

bool CZM_TalvoDigiFile::LoadFromStream(std::FILE* file, std::size_t size, CZM_DesignLoad mode)
{
    if (file == nullptr)
        return Fail(CZM_DesignError::Open);
    if (size > kMaxFileSize)
        return Fail(CZM_DesignError::Damaged);
    // Allocated only after the size limit has been checked, since LoadAt passes on a size that its
    // caller supplies.
    std::vector<std::uint8_t> bytes(size);
    // A size of 0 skips the read and ends as Damaged in LoadFromMemory, where the magic does not
    // fit.
    const std::size_t got = size == 0 ? 0 : std::fread(bytes.data(), 1, size, file);
    if (got != size) {
        // Fewer bytes than the bundle or the file system promised: a truncated file.
        bytes.resize(got);
    }
    return LoadFromMemory(bytes, mode);
}

bool CZM_TalvoDigiFile::LoadAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t size,
                               CZM_DesignLoad mode)
{
    CZM_UniqueFile file = CZM_FilePath(path).OpenFile("rb");
    // fseek takes a long, so the offset is compared with its limit before the cast. Where long has
    // 32 bits, offsets above 2147483647 are refused.
    if (!file || offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())
        || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
        return Fail(CZM_DesignError::Open);
    return LoadFromStream(file.get(), size, mode);
}

bool CZM_TalvoDigiFile::LoadFromMemory(std::span<const std::uint8_t> bytes, CZM_DesignLoad mode)
{
    Reset();
    // Fewer than 5 bytes cannot hold a magic and count as damage; 5 or more that differ mean
    // another kind of file.
    if (!HasMagic(bytes))
        return Fail(bytes.size() < kMagicSize ? CZM_DesignError::Damaged : CZM_DesignError::Magic);
    // The reader starts after the magic, while directory offsets count from the first byte, so tag
    // bodies are cut from `bytes` and not from the reader's span.
    CZM_DesignTagReader reader(bytes.subspan(kMagicSize));
    const std::uint16_t version = reader.U16();
    flags_ = reader.U16();
    contentId_ = reader.U32();
    cutType_ = reader.U8();
    collection_ = reader.U8();
    price_ = reader.U16();
    purchaseFlags_ = reader.U8();
    // The SKU is present only when its flag is set, so the directory has no fixed position.
    // Without a SKU it starts at byte 20.
    if ((purchaseFlags_ & kDesignHasSku) != 0)
        sku_ = reader.Text();
    const std::uint16_t count = reader.U16();
    if (reader.Failed())
        return Fail(CZM_DesignError::Damaged);
    if (version == 0 || version > kVersion)
        return Fail(CZM_DesignError::Version);
    // Checked before the reserve and the loop: 3 tags need at least 30 bytes after the count.
    if (count > kMaxTags || reader.Remaining() < std::size_t {count} * kDirectoryEntrySize)
        return Fail(CZM_DesignError::Damaged);
    std::vector<DirectoryEntry> directory;
    directory.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // Braces guarantee evaluation from left to right, so id, offset and length are read in
        // stored order. Arguments of a function call would not give that guarantee.
        DirectoryEntry entry {reader.U16(), reader.U32(), reader.U32()};
        // Written as a subtraction to avoid overflow. In a 60-byte design, offset 50 with length
        // 20 is refused, while offset 60 with length 0 passes.
        if (entry.offset > bytes.size() || entry.length > bytes.size() - entry.offset)
            return Fail(CZM_DesignError::Damaged);
        directory.push_back(entry);
    }
    // Bodies are read only after every entry has passed its bounds check. This holds in
    // Description mode too, so a bundle still notices a design whose contents are cut short,
    // although it never parses them.
    for (const DirectoryEntry& entry : directory) {
        if (!ReadTag(entry.id, bytes.subspan(entry.offset, entry.length), mode))
            return Fail(CZM_DesignError::Damaged);
    }
    return true;
}

bool CZM_TalvoDigiFile::ReadTag(std::uint16_t id, std::span<const std::uint8_t> body, CZM_DesignLoad mode)
{
    // The reader sees this tag's body alone, so a wrong length inside it cannot run into the next
    // tag.
    CZM_DesignTagReader reader(body);
    const auto tag = static_cast<CZM_DesignTagId>(id);
    const bool description = tag == CZM_DesignTagId::Header || tag == CZM_DesignTagId::Keywords
        || tag == CZM_DesignTagId::Previews || tag == CZM_DesignTagId::Instructions;
    // Skipping counts as success; the tag's getter then returns null, which a caller must expect
    // after a Description load.
    if (mode == CZM_DesignLoad::Description && !description)
        return true;

    // Reads one tag into a fresh object and hands it to the setter only when it read whole.
    auto read = [&reader](auto made, auto&& keep) {
        if (!made->Read(reader))
            return false;
        keep(std::move(made));
        return true;
    };
    switch (tag) {
    case CZM_DesignTagId::Header:
        // Header and keywords are two tags that fill one object, so whichever comes first creates
        // it and the other adds to it.
        if (!header_)
            header_ = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        return header_->Read(reader);
    case CZM_DesignTagId::Keywords:
        if (!header_)
            header_ = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        return header_->ReadKeywords(reader);
    case CZM_DesignTagId::Previews:
        return read(std::make_unique<CZM_TalvoDigiFile_TagPreview>(),
                    [this](auto t) { SetPreviewTag(std::move(t)); });
    case CZM_DesignTagId::Instructions:
        return read(std::make_unique<CZM_TalvoDigiFile_TagInstructions>(),
                    [this](auto t) { SetInstructionsTag(std::move(t)); });
    case CZM_DesignTagId::Contents:
        // Stored directly and not through the virtual SetContentsTag, which in a mat template
        // would convert the tag and replace the canvas contents.
        return read(std::make_unique<CZM_TalvoDigiFile_TagContents>(),
                    [this](auto t) { contents_ = std::move(t); });
    case CZM_DesignTagId::CanvasContents:
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentsCanvas>(),
                    [this](auto t) { SetContentsCanvasTag(std::move(t)); });
    case CZM_DesignTagId::ExtraContents:
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentsExtra>(),
                    [this](auto t) { AddExtraContentsTag(std::move(t)); });
    case CZM_DesignTagId::ExtraCanvasContents:
        // Shares the list with the plain extra contents; when written, each entry gives its own id
        // through GetTagId.
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentsExtraCanvas>(),
                    [this](auto t) { AddExtraContentsTag(std::move(t)); });
    case CZM_DesignTagId::Pattern:
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentPattern>(),
                    [this](auto t) { SetContentPatternTag(std::move(t)); });
    case CZM_DesignTagId::Project:
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentDrelm>(),
                    [this](auto t) { SetContentDrelmTag(std::move(t)); });
    case CZM_DesignTagId::Font:
        return read(std::make_unique<CZM_TalvoDigiFile_TagContentFont>(),
                    [this](auto t) { SetContentFontTag(std::move(t)); });
    }
    return true;  // a tag of a later version: skipped
}

std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> CZM_TalvoDigiFile::WriteTags(bool& ok) const
{
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> tags;
    ok = true;
    // A failed write clears `ok` but does not stop the others, so the caller must test `ok` before
    // using the result.
    auto add = [&tags, &ok](CZM_DesignTagId id, auto&& write) {
        CZM_DesignTagWriter writer;
        if (!write(writer))
            ok = false;
        tags.emplace_back(static_cast<std::uint16_t>(id), writer.Bytes());
    };
    if (header_) {
        add(CZM_DesignTagId::Header, [this](CZM_DesignTagWriter& w) { return header_->Write(w); });
        add(CZM_DesignTagId::Keywords, [this](CZM_DesignTagWriter& w) { return header_->WriteKeywords(w); });
    }
    // This array fixes the file order, whatever order the setters were called in. Empty places are
    // skipped and extra contents come last.
    const CZM_TalvoDigiFile_Tag* ordered[]
        = {previews_.get(), instructions_.get(), contents_.get(), canvasContents_.get(),
           pattern_.get(),  project_.get(),      font_.get()};
    for (const CZM_TalvoDigiFile_Tag* tag : ordered) {
        if (tag != nullptr)
            add(tag->GetTagId(), [tag](CZM_DesignTagWriter& w) { return tag->Write(w); });
    }
    for (const auto& extra : extras_)
        add(extra->GetTagId(), [&extra](CZM_DesignTagWriter& w) { return extra->Write(w); });
    return tags;
}

bool CZM_TalvoDigiFile::SaveToMemory(std::vector<std::uint8_t>& out, std::uint32_t options)
{
    error_ = CZM_DesignError::None;
    // Worked on as a copy, so a failed save leaves the stored flags alone. Options only add flags:
    // options 5 on flags 0 gives 0x90, and options 0 keeps what is already set.
    std::uint16_t flags = flags_;
    if ((options & kDesignSavePublished) != 0)
        flags |= kDesignFlagPublished;
    if ((options & kDesignSaveNoEdit) != 0)
        flags |= kDesignFlagNoEdit;
    // The SKU is checked only when it will be written, so an overlong one does no harm while its
    // flag is off.
    if ((purchaseFlags_ & kDesignHasSku) != 0 && !CZM_DesignTagWriter::Fits(sku_))
        return Fail(CZM_DesignError::Write);
    bool ok = true;
    const auto tags = WriteTags(ok);
    if (!ok || tags.size() > kMaxTags)
        return Fail(CZM_DesignError::Write);

    CZM_DesignTagWriter head;
    const auto magic = GetMagic();
    head.Raw({reinterpret_cast<const std::uint8_t*>(magic.data()), magic.size()});
    head.U16(kVersion);
    head.U16(flags);
    head.U32(contentId_);
    head.U8(cutType_);
    head.U8(collection_);
    head.U16(price_);
    head.U8(purchaseFlags_);
    if ((purchaseFlags_ & kDesignHasSku) != 0)
        head.Text(sku_);
    head.U16(static_cast<std::uint16_t>(tags.size()));
    // Bodies start right after the directory. With two tags and no SKU the first begins at 20 + 2
    // * 10 = 40.
    std::uint64_t offset = head.Bytes().size() + tags.size() * kDirectoryEntrySize;
    for (const auto& [id, body] : tags) {
        // Offsets and lengths are stored in 32 bits; the 64-bit sum shows an overflow before
        // either is narrowed.
        if (offset + body.size() > 0xFFFFFFFFu)
            return Fail(CZM_DesignError::Write);
        head.U16(id);
        head.U32(static_cast<std::uint32_t>(offset));
        head.U32(static_cast<std::uint32_t>(body.size()));
        offset += body.size();
    }
    // `out` is replaced only here, after the last check, so a failed call leaves the caller's
    // buffer as it was.
    out = head.Bytes();
    for (const auto& tag : tags)
        out.insert(out.end(), tag.second.begin(), tag.second.end());
    flags_ = flags;
    return true;
}

bool CZM_TalvoDigiFile::Save(const std::filesystem::path& path, std::uint32_t options)
{
    std::vector<std::uint8_t> bytes;
    // SaveToMemory has already recorded the error, so it is passed on unchanged.
    if (!SaveToMemory(bytes, options))
        return false;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!CZM_SafeFileWriter::WriteWholeFile(path, view))
        return Fail(CZM_DesignError::Write);
    return true;
}

// ---- Kinds

void CZM_TalvoDigiCanvas::SetContentsTag(std::unique_ptr<CZM_TalvoDigiFile_TagContents> tag)
{
    // Null empties the canvas place, matching what the base class does with its own place.
    if (!tag) {
        SetContentsCanvasTag(nullptr);
        return;
    }
    // Builds a canvas tag from the preview and objects of the tag handed in, which is destroyed on
    // return; GetContentsTag then returns the new tag, not the one passed.
    auto canvas = std::make_unique<CZM_TalvoDigiFile_TagContentsCanvas>();
    canvas->SetPreview(tag->GetPreviewKind(), tag->GetPreviewBytes());
    canvas->SetObjects(tag->TakeObjects());
    SetContentsCanvasTag(std::move(canvas));
}

bool CZM_TalvoDigiPattern::LoadPatternDesignImage(const std::filesystem::path& path, CZM_Image& out)
{
    CZM_TalvoDigiPattern file;
    // Everything is required: a Description load skips the pattern tag, and the null test would
    // then refuse every file.
    if (!file.Load(path, CZM_DesignLoad::Everything) || file.GetContentPatternTag() == nullptr)
        return false;
    return file.GetContentPatternTag()->DecodePicture(out);
}
