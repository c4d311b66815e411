/*
 * Keeps the entries of the current drag in memory and lets only a kind and a random token travel
 * in the mime data. Begin stores the entries and issues the token; at the drop, ReadMimeData
 * recovers the record and Find trades it for the entries if both values still match.
 */
#include "library/views/library_drag.h"

#include "library/entries/file_entry.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <random>

namespace {

// Writes the low byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00
// 00.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must make sure that the range lies inside the data. Each byte is widened to 64 bits
// before the shift, which reaches 56 for the last byte of a token.
std::uint64_t Get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// Climbs the parent links, so the entry and its parents must still exist when Forget is called.
bool IsBelow(const CZM_TalvoFileEntry* entry, const CZM_TalvoFileEntry& going)
{
    for (const CZM_TalvoFileEntry* at = entry; at != nullptr; at = at->GetParent()) {
        if (at == &going)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> CZM_LibraryDragRecord::Encode() const
{
    std::vector<std::uint8_t> bytes;
    Put(bytes, static_cast<std::uint32_t>(kind), 4);
    // Four zero bytes bring the token to offset 8, where Decode reads it; Decode ignores their
    // content.
    Put(bytes, 0, 4);
    Put(bytes, token, 8);
    return bytes;
}

std::optional<CZM_LibraryDragRecord> CZM_LibraryDragRecord::Decode(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != 16)
        return std::nullopt;
    const auto kind = static_cast<std::int32_t>(Get(bytes, 0, 4));
    if (kind != static_cast<std::int32_t>(Kind::Thumbnails)
        && kind != static_cast<std::int32_t>(Kind::TreeItem))
        return std::nullopt;
    return CZM_LibraryDragRecord {static_cast<Kind>(kind), Get(bytes, 8, 8)};
}

CZM_LibraryDragRecord CZM_LibraryDrags::Begin(CZM_LibraryDragRecord::Kind kind,
                                              std::vector<CZM_TalvoFileEntry*> entries)
{
    static std::mt19937_64 random {std::random_device {}()};
    // Zero is kept to mean that no drag is under way, so it is drawn again.
    do {
        token_ = random();
    } while (token_ == 0);
    kind_ = kind;
    entries_ = std::move(entries);
    return {kind, token_};
}

std::vector<CZM_TalvoFileEntry*> CZM_LibraryDrags::Find(const CZM_LibraryDragRecord& record) const
{
    if (token_ == 0 || record.token != token_ || record.kind != kind_)
        return {};
    return entries_;
}

void CZM_LibraryDrags::End()
{
    token_ = 0;
    entries_.clear();
}

void CZM_LibraryDrags::Forget(const CZM_TalvoFileEntry& going)
{
    // The token stays, so a drag of several entries goes on with those that remain; if none do,
    // Find answers an empty list.
    std::erase_if(entries_, [&going](const CZM_TalvoFileEntry* entry) { return IsBelow(entry, going); });
}

QMimeData* CZM_LibraryDrags::MakeMimeData(const CZM_LibraryDragRecord& record)
{
    const std::vector<std::uint8_t> bytes = record.Encode();
    auto* data = new QMimeData;  // handed to the drag, which owns it
    // QByteArray copies the bytes here, so the data outlives the local vector.
    data->setData(
        QString::fromUtf8(kLibraryDragFormat.data(), static_cast<qsizetype>(kLibraryDragFormat.size())),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return data;
}

std::optional<CZM_LibraryDragRecord> CZM_LibraryDrags::ReadMimeData(const QMimeData& data)
{
    const QString format
        = QString::fromUtf8(kLibraryDragFormat.data(), static_cast<qsizetype>(kLibraryDragFormat.size()));
    if (!data.hasFormat(format))
        return std::nullopt;
    const QByteArray raw = data.data(format);
    return CZM_LibraryDragRecord::Decode(std::vector<std::uint8_t>(raw.begin(), raw.end()));
}

CZM_LibraryDrags& TheLibraryDrags()
{
    static CZM_LibraryDrags drags;
    return drags;
}
