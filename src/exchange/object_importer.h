// CZM_TalvoObjectImporter: the base of the file importers. An importer reads one file (or a block
// of memory) into a new root group that the caller owns, named after the file. Failure gives null
// and leaves a message for the user in GetLastError; nothing the importer reads can crash it.
#pragma once

#include "foundation/progress/work_limit.h"
#include "objects/object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Options of an import.
enum class CZM_ImportFlags : std::uint32_t {
    None = 0,
    KeepPlacement = 0x08,  // leave the root group where the file puts it, not at the origin
    Resolution72 = 0x20,  // read unitless sizes at 72 user units per inch
    Resolution96 = 0x40,  // ... at 96
    KeepPicturePixels = 0x80,  // a picture keeps the pixels it was read as, for a trace to take
};
template <> struct CZM_IsFlagSet<CZM_ImportFlags> : std::true_type { };

class CZM_TalvoObjectGroup;
class CZM_TalvoStrokeStyleList;

class CZM_TalvoObjectImporter {
public:
    /// Inches from the origin that a drawing may reach: far beyond the material of any cutter, so
    /// that only a file whose numbers are damaged, or in units it does not state, goes past it.
    static constexpr double kReachLimit = 1000.0;

    CZM_TalvoObjectImporter() = default;
    virtual ~CZM_TalvoObjectImporter() = default;
    CZM_TalvoObjectImporter(const CZM_TalvoObjectImporter&) = delete;
    CZM_TalvoObjectImporter& operator=(const CZM_TalvoObjectImporter&) = delete;

    /// Reads the file into a new root group named after it (name and library name both carry the
    /// file name with its extension); null with a message when the file gives no object.
    [[nodiscard]] virtual std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                                  CZM_ImportFlags flags);
    /// The same from bytes in memory; `name` names the root group.
    [[nodiscard]] virtual std::unique_ptr<CZM_TalvoObject>
    ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags, std::string_view name);
    /// True when the file looks like one this importer reads.
    [[nodiscard]] virtual bool Validate(const std::filesystem::path& path);
    /// The pages of a file of several (Import reads the first); 1 for a format without pages, 0
    /// when the file cannot be read (GetLastError then says why).
    [[nodiscard]] virtual int GetPageCount(const std::filesystem::path& path);
    /// Page `pageIndex` (from 0) of such a file; a format without pages has page 0 alone.
    [[nodiscard]] virtual std::unique_ptr<CZM_TalvoObject> ImportPage(const std::filesystem::path& path,
                                                                      int pageIndex, CZM_ImportFlags flags);
    /// Import and ImportPage for a drawing that goes onto a page: a drawing that reaches more
    /// than kReachLimit from the origin (or to no number at all) is refused with a message, as no
    /// cutter could cut it and its size would swamp the page.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportWithinReach(const std::filesystem::path& path,
                                                                     CZM_ImportFlags flags);
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject>
    ImportPageWithinReach(const std::filesystem::path& path, int pageIndex, CZM_ImportFlags flags);
    /// The page of the last import in internal units, in the objects' own coordinates, for the
    /// formats whose files state one; none otherwise.
    virtual const std::optional<CZM_Bounds>& GetPage() const;
    /// Dash patterns of the file become styles of this list (the caller's), for the formats that
    /// have dashes; without one they become styles of the program's list.
    virtual void SetStrokeStyleList(CZM_TalvoStrokeStyleList* /*list*/) { }
    /// The registration marks the last imported drawing was made with, kept apart from it; null
    /// when it had none or the format has no such marks. Owned by the importer.
    virtual CZM_TalvoObjectGroup* GetRegistrationMarks() const { return nullptr; }

    /// For the group's direct children: a shape whose tight box lies inside another shape's box
    /// gives its paths to that shape and is deleted, so letters keep their counters as holes.
    /// Images and containers take no part.
    static void CombineEnclosedShapes(CZM_TalvoObject& group);

    /// Bounds the imports that follow by the time and the Cancel of the job they belong to; the
    /// caller keeps the limit alive while it imports. Without one, an import has the default
    /// allowance from its start. Readers that can run long look at it between their steps.
    void SetWorkLimit(const CZM_WorkLimit* limit) { workLimit_ = limit; }
    const CZM_WorkLimit* GetWorkLimit() const { return workLimit_; }

    /// User units per inch of the last import.
    double GetResolution() const { return resolution_; }
    /// Why the last import gave null; empty after a success.
    const std::string& GetLastError() const { return error_; }
    /// When the last import gave null because a picture read well but its working copy could not
    /// be written: that write's errno (ENOSPC when the disk is full); else 0.
    int GetPictureKeepError() const { return pictureKeepError_; }
    /// What the last import that gave an object left out of the file, for the user to read after
    /// it; empty when it brought in everything it met.
    const std::string& GetLastNotice() const { return notice_; }

protected:
    /// The root, or null with the message when it reaches beyond kReachLimit. Members of its plain
    /// groups that reach beyond it are left out, and the notice says so, when the rest is within it.
    std::unique_ptr<CZM_TalvoObject> RefuseBeyondReach(std::unique_ptr<CZM_TalvoObject> root);
    /// Moves the page GetPage gives by (dx, dy) internal units, with the drawing; a format without
    /// pages has none to move.
    virtual void MovePage(double /*dx*/, double /*dy*/) { }
    /// Records the message and answers null, for one-line failure returns.
    std::unique_ptr<CZM_TalvoObject> Fail(std::string message);
    /// For formats read whole: loads the file, at most `maxBytes` long, and imports its bytes
    /// under the file's name. `tooLarge` is the message for a longer file.
    std::unique_ptr<CZM_TalvoObject> ImportWholeFile(const std::filesystem::path& path, CZM_ImportFlags flags,
                                                     std::uintmax_t maxBytes, std::string tooLarge);
    /// Drops the groups left empty by skipped content, innermost first, and groups that hold
    /// only a clip outline. The model's own sweep takes a clip outline for an empty container, so
    /// it is not used here.
    static void RemoveEmptyGroups(CZM_TalvoObject& object);
    /// Moves every leaf by (dx, dy) internal units: outlines node by node with their gradient
    /// fills, pictures through their matrix. The leaves' boxes are set without climbing; the caller re-unites
    /// the containers once, so the move stays linear.
    static void ShiftLeaves(CZM_TalvoObject& object, double dx, double dy);

    /// The message of an import stopped by its work limit: cancelled, or out of time.
    std::unique_ptr<CZM_TalvoObject> FailAtWorkLimit(const CZM_WorkLimit& limit);

    double resolution_ = 72.0;
    std::string error_;
    std::string notice_;
    int pictureKeepError_ = 0;  // see GetPictureKeepError
    const CZM_WorkLimit* workLimit_ = nullptr;
};
