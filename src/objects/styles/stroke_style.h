// Stroke styles: dash patterns of up to five dash/gap pairs. Objects do not own their style; they
// point to one kept in the stroke-style registry, a global set of keyed lists that lives from
// start-up until the main window goes. The list with key 0 holds every style in use: six
// built-in styles, then the user's custom styles from "custom_strokes.xml", then styles met in
// files that were not yet there. Styles are never removed from it while the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

class CZM_XmlNode;

class CZM_TalvoStrokeStyle {
public:
    using Lengths = std::array<double, 10>;

    /// Solid, not custom.
    CZM_TalvoStrokeStyle() = default;
    /// Dash 1, gap 1, ..., dash 5, gap 5 in internal units (1/96 inch) of the outline they are
    /// applied to; not custom. The count is computed as UpdateCount does (which may fill a gap).
    explicit CZM_TalvoStrokeStyle(const Lengths& lengths);
    /// The same, with the pattern starting the offset (units) into it, as SetOffset takes it.
    CZM_TalvoStrokeStyle(const Lengths& lengths, double offset);

    /// Counts the leading non-zero lengths; an odd count (a dash without its gap) gets a gap as
    /// long as that dash.
    void UpdateCount();

    /// Equal custom flags, counts, counted lengths and offsets; lengths past the count are not
    /// compared.
    bool operator==(const CZM_TalvoStrokeStyle& other) const;

    const Lengths& GetLengths() const { return lengths_; }
    /// Replaces the lengths, recounts and takes the offset modulo the new pattern.
    void SetLengths(const Lengths& lengths);
    /// How far into the pattern (units) a line starts: 0 for a line that starts with its first
    /// dash, always in [0, pattern length); 0 for a solid line.
    double GetOffset() const { return offset_; }
    /// Takes the offset modulo the pattern's length, a negative one counted back from its end;
    /// an offset that is not finite reads as 0.
    void SetOffset(double offset);
    /// The lengths in use, for the drawing context's SetDash; empty for a solid line.
    std::vector<double> GetDash() const { return {lengths_.begin(), lengths_.begin() + count_}; }
    int GetCount() const { return count_; }
    bool IsSolid() const { return count_ == 0; }
    bool IsCustom() const { return custom_; }
    void SetCustom(bool custom) { custom_ = custom; }

    /// Lengths a file may bring: each finite and from 0.01 to 9600 units (1/9600 inch to 100
    /// inches), zero marking the end. Shorter dashes would take the stroker for ever, longer ones
    /// mean nothing on a mat.
    static bool AreSoundLengths(const Lengths& lengths);

private:
    Lengths lengths_ {};
    bool custom_ = false;
    std::int32_t count_ = 0;
    double offset_ = 0.0;
};

class CZM_TalvoStrokeStyleList {
public:
    explicit CZM_TalvoStrokeStyleList(std::int32_t key)
        : key_(key)
    { }

    std::int32_t GetKey() const { return key_; }

    /// Replaces the list's styles by the six built-in ones: solid, (6, 6), (6, 3), (5, 2), (4, 4)
    /// and (2, 2). Readers of stored objects rely on this order.
    bool AddDefaultStyles();
    /// Appends the style, which the list then owns; false for null. No duplicate test.
    bool Add(std::unique_ptr<CZM_TalvoStrokeStyle> style);
    /// The first stored style equal to the given one, or null.
    CZM_TalvoStrokeStyle* FindEqual(const CZM_TalvoStrokeStyle& style) const;
    /// The index of that very style object, or -1.
    int IndexOf(const CZM_TalvoStrokeStyle* style) const;
    /// The style at the index, or null outside the list.
    CZM_TalvoStrokeStyle* GetAt(int index) const;
    int GetCount() const;

    /// A stored style as the readers of files meet it: a custom style not yet in the list is
    /// appended; otherwise the equal style of the list is answered (null when there is none).
    CZM_TalvoStrokeStyle* Resolve(const CZM_TalvoStrokeStyle& stored);

    void SetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    const std::filesystem::path& GetFolder() const { return folder_; }
    /// The folder joined with "custom_strokes.xml"; empty without a folder.
    std::filesystem::path GetCustomStylesFile() const;
    /// Writes every custom style to the custom styles file, after taking up what another running
    /// copy of the program saved there since this list last read or wrote it: a style it added
    /// joins this list, and one it no longer keeps (replaced there) is no longer written from
    /// here unless this copy made it since. A file found damaged is moved aside first (see
    /// file_aside::SetDamagedFileAside). True when the file was written.
    [[nodiscard]] bool SaveCustomStyles();
    /// Appends the styles of the custom styles file (no duplicate test, so loading twice doubles
    /// them); false, with the list as it was, when the file cannot be read. A file that is there
    /// but damaged is moved aside, never written over.
    [[nodiscard]] bool LoadCustomStyles();
    /// Reads one "custom_stroke" element into a new custom style and appends it, as the custom
    /// styles file holds it; false, appending nothing, when its lengths are not sound.
    bool ReadCustomStyle(const CZM_XmlNode& element);

private:
    // An import reading on a worker resolves its dashes in the program's list while the window
    // may write or draw with it. Styles are owned one by one, so a style's address never changes.
    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<CZM_TalvoStrokeStyle>> styles_;
    // The custom styles file as this list last read or wrote it, and the styles another copy
    // dropped from it meanwhile: they stay in the list, since objects point to them, but are
    // not written again.
    std::vector<CZM_TalvoStrokeStyle> saved_;
    std::vector<CZM_TalvoStrokeStyle> dropped_;
    std::filesystem::path folder_;
    std::int32_t key_ = 0;
};

/// A new empty list with the key in the registry, or null when one with the key exists.
CZM_TalvoStrokeStyleList* CreateStrokeStyleList(std::int32_t key);
/// The list with the key, or null.
CZM_TalvoStrokeStyleList* GetStrokeStyleList(std::int32_t key);
/// Deletes every list and style of the registry.
void DeleteAllStrokeStyleLists();
