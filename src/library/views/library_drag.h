// The library's drags: what a drag out of a library grid or tree carries. The data names the
// dragged items by a token that only this running program knows; the items themselves stay here
// and are looked up when the drop arrives. A drop from another program, a stale drag or a drag
// whose entries left the library meanwhile finds nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CZM_TalvoFileEntry;
class QMimeData;

/// The drag format's name.
inline constexpr std::string_view kLibraryDragFormat = "application/x-marlo.dragdrop";

/// What the format's data holds: 16 bytes, the kind and the token, little-endian.
struct CZM_LibraryDragRecord {
    enum class Kind : std::int32_t { Thumbnails = 1, TreeItem = 2 };
    Kind kind = Kind::Thumbnails;
    std::uint64_t token = 0;

    std::vector<std::uint8_t> Encode() const;
    /// Null for data of another size or kind.
    static std::optional<CZM_LibraryDragRecord> Decode(const std::vector<std::uint8_t>& bytes);
};

/// The drag under way (one at a time, as the mouse allows).
class CZM_LibraryDrags {
public:
    /// Starts a drag of the entries (not owned) and answers its record.
    CZM_LibraryDragRecord Begin(CZM_LibraryDragRecord::Kind kind, std::vector<CZM_TalvoFileEntry*> entries);
    /// The entries of the record's drag; empty when the token is not the current drag's.
    std::vector<CZM_TalvoFileEntry*> Find(const CZM_LibraryDragRecord& record) const;
    /// Ends the current drag.
    void End();
    /// Entries below `going` (itself included) leave the library.
    void Forget(const CZM_TalvoFileEntry& going);

    /// The mime data of a record; the caller owns it.
    static QMimeData* MakeMimeData(const CZM_LibraryDragRecord& record);
    /// The record in mime data, when there is one of the program's own format.
    static std::optional<CZM_LibraryDragRecord> ReadMimeData(const QMimeData& data);

private:
    std::uint64_t token_ = 0;
    CZM_LibraryDragRecord::Kind kind_ = CZM_LibraryDragRecord::Kind::Thumbnails;
    std::vector<CZM_TalvoFileEntry*> entries_;
};

/// The program's one drag registry.
CZM_LibraryDrags& TheLibraryDrags();
