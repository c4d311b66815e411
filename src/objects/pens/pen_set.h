// CZM_TalvoPenSet: a named, ordered set of pens, kept in one ".pens" file. The set owns its pens;
// a locked set is shown but cannot be renamed, deleted or edited by the user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "objects/pens/pen_color.h"

class CZM_XmlNode;

class CZM_TalvoPenSet {
public:
    /// Empty name, no pens, the next set id of the run, unlocked, no file.
    CZM_TalvoPenSet();
    CZM_TalvoPenSet(const CZM_TalvoPenSet&) = delete;
    CZM_TalvoPenSet& operator=(const CZM_TalvoPenSet&) = delete;

    /// Reads every `pen_set` element under the file's root into this set (the last name and lock
    /// win; the pens of all of them accumulate) and remembers the path. False when the file
    /// cannot be parsed; the set is then unchanged.
    [[nodiscard]] bool Load(const std::filesystem::path& path);
    /// Reads one `pen_set` element: name and lock when present, then each `pen` child as a new
    /// pen of this set.
    void ReadXml(const CZM_XmlNode& element);
    /// Writes the set to the given path, which becomes its file, or with an empty path to the
    /// file it has. False when nothing reached the disk; the pens stay in memory either way.
    /// Writing to the file it has, the set first takes up what another running copy saved there
    /// since this set last read or wrote it, pen by pen name: a pen it added, recoloured or
    /// removed (and a new name of the set) that this copy did not change itself. A file found
    /// damaged is moved aside first (see file_aside::SetDamagedFileAside). A set whose file is
    /// gone (IsGoneFromDisk) is not written back to it: false.
    [[nodiscard]] bool Save(const std::filesystem::path& path = {});
    /// True when this set read or wrote its file and the file is there no more: another running
    /// copy of the program (or the user) deleted the set.
    bool IsGoneFromDisk() const;

    /// Takes the pen, giving it this set's id and name; false for null.
    bool AddPen(std::unique_ptr<CZM_TalvoPenColor> pen);
    /// Deletes the first pen with the id; false when no pen has it.
    bool RemovePen(int penId);
    /// Null outside 0 to count - 1.
    CZM_TalvoPenColor* PenAt(int index) const;
    int GetPenCount() const { return static_cast<int>(pens_.size()); }
    /// The set's first pen nearest to the colour, stopping at an exact match; null without pens.
    CZM_TalvoPenColor* FindNearestPen(std::uint32_t color, int& distance) const;
    /// True when no pen of the set has the name, compared without regard to case.
    bool IsPenNameFree(std::string_view name) const;

    const CZM_String& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = CZM_String(name); }
    int GetSetId() const { return setId_; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    const CZM_FilePath& GetFilePath() const { return filePath_; }

private:
    CZM_String name_;
    std::vector<std::unique_ptr<CZM_TalvoPenColor>> pens_;
    int setId_ = 0;
    bool locked_ = false;
    CZM_FilePath filePath_;
    bool onDisk_ = false;  // the file held the set when this set last read or wrote it
    // The set as its file held it when this set last read or wrote it: its name and each pen's
    // name and colour.
    struct StoredPen {
        std::string name;
        std::uint32_t rgb = 0;
    };
    std::string savedName_;
    std::vector<StoredPen> saved_;

    std::vector<StoredPen> StoredPens() const;
    /// Takes up the other copy's changes in the file; false when the file is damaged and could
    /// not be moved aside.
    bool TakeUpFile(const std::filesystem::path& path);
};
