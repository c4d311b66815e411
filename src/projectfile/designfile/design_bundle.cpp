// Reading and writing design bundles.
#include "projectfile/designfile/design_bundle.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

#include <cstring>

namespace {

/// magic (5), version (2), kind (1), flags (2), count (4).
constexpr std::size_t kBundleHeaderSize = 14;
// One part's offset (4), then its size (4); Load and Save both step through the list in that
// order.
constexpr std::size_t kItemEntrySize = 8;

}  // namespace

CZM_TalvoDigiBundle::CZM_TalvoDigiBundle(CZM_DesignBundleKind kind)
    : kind_(kind)
{ }

CZM_TalvoDigiBundle::~CZM_TalvoDigiBundle() = default;

namespace {

/// The candidate, when the part starts with its magic.
std::unique_ptr<CZM_TalvoDigiFile> IfMagic(std::unique_ptr<CZM_TalvoDigiFile> design,
                                           std::span<const std::uint8_t> part)
{
    // The test runs on the candidate itself, so its own GetMagic override decides; a candidate
    // that does not match is destroyed here.
    return design->HasMagic(part) ? std::move(design) : nullptr;
}

}  // namespace

std::unique_ptr<CZM_TalvoDigiFile> CZM_TalvoDigiBundle::NewDesignFor(std::span<const std::uint8_t> part) const
{
    // A set of designs may hold fonts and fill patterns beside drawn designs.
    if (auto design = IfMagic(std::make_unique<CZM_TalvoDigiFile>(), part))
        return design;
    if (auto font = IfMagic(std::make_unique<CZM_TalvoDigiFont>(), part))
        return font;
    return IfMagic(std::make_unique<CZM_TalvoDigiPattern>(), part);
}

std::unique_ptr<CZM_TalvoDigiFile>
CZM_TalvoDigiBundleCanvas::NewDesignFor(std::span<const std::uint8_t> part) const
{
    // Only mat templates are accepted, so a plain design in a canvas bundle makes Load and Save
    // fail.
    return IfMagic(std::make_unique<CZM_TalvoDigiCanvas>(), part);
}

bool CZM_TalvoDigiBundle::Load(const std::filesystem::path& path)
{
    // Cleared first, so a failed load leaves an empty list and not the previous bundle's parts.
    items_.clear();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before reading, so an oversized file is never pulled into memory.
    if (error || size < kBundleHeaderSize || size > CZM_TalvoDigiFile::kMaxFileSize)
        return false;
    std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes || bytes->size() < kBundleHeaderSize
        || std::memcmp(bytes->data(), kMagic.data(), kMagic.size()) != 0)
        return false;
    const std::span<const std::uint8_t> all(*bytes);
    CZM_DesignTagReader reader(all.subspan(kMagic.size()));
    const std::uint16_t version = reader.U16();
    const auto kind = static_cast<CZM_DesignBundleKind>(reader.U8());
    flags_ = reader.U16();
    const std::uint32_t count = reader.U32();
    // The count is tested against the bytes left before anything is reserved for it: 3 parts need
    // at least 24 more bytes.
    if (reader.Failed() || version == 0 || version > kVersion || kind != kind_ || count > kMaxParts
        || reader.Remaining() < std::size_t {count} * kItemEntrySize)
        return false;
    std::vector<Item> items;
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Item item;
        item.offset = reader.U32();
        item.size = reader.U32();
        // Testing the offset first keeps the subtraction from wrapping. In a 100-byte file, offset
        // 90 with size 20 is refused, as only 10 bytes remain.
        if (item.offset > all.size() || item.size > all.size() - item.offset)
            return false;
        const std::span<const std::uint8_t> part = all.subspan(item.offset, item.size);
        item.design = NewDesignFor(part);
        if (item.design == nullptr || !item.design->LoadFromMemory(part, CZM_DesignLoad::Description))
            return false;
        items.push_back(std::move(item));
    }
    // Published only once every part has been read, so one bad part rejects the whole bundle.
    items_ = std::move(items);
    return true;
}

bool CZM_TalvoDigiBundle::Save(const std::filesystem::path& path, bool deleteParts)
{
    // All parts are held in memory, because the list written ahead of them needs every size.
    std::vector<std::vector<std::uint8_t>> parts;
    for (const std::filesystem::path& part : partFiles_) {
        std::optional<std::vector<std::uint8_t>> bytes = CZM_FilePath(part).ReadWholeFile();
        // Only whole design files of the bundle's kind go in: a bundle is read back part by part.
        if (!bytes)
            return false;
        const std::unique_ptr<CZM_TalvoDigiFile> probe = NewDesignFor(*bytes);
        if (probe == nullptr || !probe->LoadFromMemory(*bytes, CZM_DesignLoad::Description))
            return false;
        parts.push_back(std::move(*bytes));
    }
    if (parts.size() > kMaxParts)
        return false;
    CZM_DesignTagWriter head;
    head.Raw({reinterpret_cast<const std::uint8_t*>(kMagic.data()), kMagic.size()});
    head.U16(kVersion);
    head.U8(static_cast<std::uint8_t>(kind_));
    head.U16(flags_);
    head.U32(static_cast<std::uint32_t>(parts.size()));
    // The first part follows the header and list. Two parts of 100 and 50 bytes start at 14 + 16 =
    // 30 and at 130, and the file ends at 180.
    std::uint64_t offset = kBundleHeaderSize + parts.size() * kItemEntrySize;
    for (const auto& part : parts) {
        // The sum is 64-bit, so it cannot wrap before being compared with the largest value a
        // stored offset can take.
        if (offset + part.size() > 0xFFFFFFFFu)
            return false;
        head.U32(static_cast<std::uint32_t>(offset));
        head.U32(static_cast<std::uint32_t>(part.size()));
        offset += part.size();
    }
    std::string bytes(head.Bytes().begin(), head.Bytes().end());
    for (const auto& part : parts)
        bytes.append(part.begin(), part.end());
    if (!CZM_SafeFileWriter::WriteWholeFile(path, bytes))
        return false;
    // Runs only after the bundle is written. A part that cannot be removed is ignored, and Save
    // still succeeds.
    if (deleteParts) {
        for (const std::filesystem::path& part : partFiles_) {
            std::error_code error;
            std::filesystem::remove(part, error);
        }
    }
    // Earlier returns skip this, so a failed Save keeps its queue and can be tried again.
    partFiles_.clear();
    return true;
}
