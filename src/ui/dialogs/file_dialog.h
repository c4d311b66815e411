// Open, save, choose-file and choose-folder dialogs. The caller fills CZM_FileDialogOptions (title,
// labels, start folder, file name and the named filters of the file-type pop-up), runs the dialog
// modally and reads the chosen paths and filter from a CZM_FileDialogReply. Patterns match without
// regard to case, and a file with the wrong extension is hidden in open dialogs.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;
class QImage;
class QWidget;

namespace FileDialogFlag {
inline constexpr std::uint32_t StartFolder = 0x2;
inline constexpr std::uint32_t FileName = 0x4;
inline constexpr std::uint32_t Title = 0x8;
inline constexpr std::uint32_t ActionLabel = 0x10;
inline constexpr std::uint32_t CancelLabel = 0x20;
inline constexpr std::uint32_t Message = 0x40;
inline constexpr std::uint32_t Filters = 0x80;
inline constexpr std::uint32_t Several = 0x100;
inline constexpr std::uint32_t DefaultExtension = 0x200;
}  // namespace FileDialogFlag

/// The bare extensions one pattern stands for: the pattern's own and its aliases ("*.jpg" gives
/// jpg and jpeg, "*.*" gives "*", which accepts any).
class CZM_FilePatternGroup {
public:
    explicit CZM_FilePatternGroup(std::string_view pattern);
    const std::vector<std::string>& Extensions() const { return extensions_; }
    /// True when any extension is empty or "*" or equals this one ignoring case.
    bool Matches(std::string_view extension) const;

private:
    std::vector<std::string> extensions_;
};

/// One entry of the pop-up: a name and the pattern groups it accepts.
class CZM_FileFilter {
public:
    CZM_FileFilter(std::string name, const std::vector<std::string>& patterns);
    const std::string& Name() const { return name_; }
    /// Every accepted extension, patterns and their aliases, in pattern order.
    std::vector<std::string> Extensions() const;
    /// True when any of the filter's groups accepts the extension.
    bool MatchesExtension(std::string_view extension) const;

private:
    std::string name_;
    std::vector<CZM_FilePatternGroup> groups_;  // one group per pattern
};

class CZM_FileFilterList {
public:
    static constexpr int kAppend = 0xFFFF;

    /// A negative index puts the filter first, an index inside the list before that filter, a
    /// larger one last.
    bool AddFilter(std::string_view name, const std::vector<std::string>& patterns, int index = kAppend);
    /// A filter named by the pattern's file type (unnamed when `noName` is set).
    bool AddFilterForType(std::string_view pattern, bool noName, int index = kAppend);
    bool AddAllFilesFilter(int index = kAppend);
    /// Assembles a filter pattern by pattern; AddPattern(nullptr) adds it at the end.
    void BeginFilter(std::string_view name);
    void AddPattern(const char* pattern);

    int GetCount() const { return int(filters_.size()); }
    const CZM_FileFilter* GetFilter(int index) const;
    /// Puts the filter names, in list order, in front of what the array holds.
    void FillNameArray(std::vector<std::string>& names) const;
    /// The extension a save dialog gives the typed name when the filter is chosen: the filter's
    /// first pattern's own; "" for an index outside the list or a filter of any file.
    std::string GetExtension(int index) const;

private:
    std::vector<CZM_FileFilter> filters_;
    std::string pendingName_;
    std::vector<std::string> pendingPatterns_;
};

struct CZM_FileDialogOptions {
    std::uint32_t flags = 0;
    CZM_String defaultExtension;  // without the dot
    CZM_FileFilterList filters;
    CZM_FilePath startFolder;
    CZM_String fileName;
    CZM_String title;
    CZM_String actionLabel;
    CZM_String cancelLabel;
    CZM_String message;
    /// Draws the picture an open dialog shows beside its list for the file under the cursor, in a
    /// square of `size` pixels; false when the file has none. Empty: the dialog shows no picture.
    std::function<bool(const std::filesystem::path& file, int size, QImage& picture)> preview;
};

struct CZM_FileDialogReply {
    int filterIndex = 0;
    int pathCount = 0;
    CZM_FilePath firstPath;
    std::vector<CZM_FilePath> furtherPaths;
    bool hasResult = false;

    /// The chosen paths in order; empty without a result.
    void GetPaths(std::vector<CZM_FilePath>& paths) const;
};

class CZM_FileDialog {
public:
    enum class Kind { Save = 0, OpenFiles = 1, ChooseFile = 2, ChooseFolder = 3 };

    void InitSave() { kind_ = Kind::Save; }
    void InitOpen() { kind_ = Kind::OpenFiles; }
    void InitChooseFile() { kind_ = Kind::ChooseFile; }
    void InitChooseFolder() { kind_ = Kind::ChooseFolder; }

    /// Runs the dialog modally; true when the user accepted with a path.
    bool Run(const CZM_FileDialogOptions& options, CZM_FileDialogReply& reply, QWidget* parent);

    /// A save dialog's answer to a choice in its pop-up: records the filter index and gives the
    /// typed name back with the extension the choice stands for. A filter gives its own
    /// extension (with the filters flag), index -1, a choice that is no filter, the default
    /// extension (with the default-extension flag); without an extension the name stays as typed.
    std::string ApplyFilterExtension(int index, std::string_view typedName);
    /// Whether an open dialog lists the item: everything without the filters flag, folders
    /// always, and files whose extension the current filter accepts.
    bool FilterItem(const CZM_FilePath& item) const;

private:
    Kind kind_ = Kind::OpenFiles;
    int currentFilter_ = 0;
    const CZM_FileDialogOptions* options_ = nullptr;  // the caller's, while Run runs
};

/// The save dialog of the Export command: its pop-up of formats switches the name's extension.
class CZM_ExportFileDialog {
public:
    /// The extensions of the formats, in pop-up order.
    static const std::vector<std::string>& FormatExtensions();
    /// The dialog's options: one filter per format, the proposed name with the first format's
    /// extension ("Untitled.svg"), the start folder when one is given, and the title when one is.
    static CZM_FileDialogOptions Options(const CZM_FilePath& startFolder,
                                         std::string_view proposedName = "Untitled",
                                         const CZM_String& title = {});
    /// The reply's filter index is the chosen format.
    bool Run(CZM_FileDialogReply& reply, QWidget* parent, const CZM_FilePath& startFolder = {},
             std::string_view proposedName = "Untitled", const CZM_String& title = {});
    /// The name with its extension replaced by the format's (appended when it has none).
    static std::string NameForFormat(std::string_view name, int format);
    /// The name the file is written under: as typed when its extension is one the export writes
    /// by, else with the chosen format's extension appended ("card" with PNG chosen becomes
    /// "card.png", "card.pdf" with SVG chosen "card.pdf.svg").
    static std::string NameWrittenAs(std::string_view name, int format);

private:
    int format_ = 0;
};

/// The pop-up text Qt is given for a filter: its name, then its patterns for Qt to match.
std::string QtFilterText(const CZM_FileFilter& filter);
/// The name with everything after its last dot replaced (cut at the dot for an empty extension;
/// appended after a new dot when it has none).
std::string ReplaceNameExtension(std::string_view name, std::string_view extension);
/// The name a save chooser with a default extension writes for the name typed: as typed when the
/// chosen filter (the default extension, without filters) takes its extension, else with the
/// default extension appended: "Card v1.2" and "card.svg" chosen as projects are
/// "Card v1.2.mq4" and "card.svg.mq4", "Card." is "Card.mq4".
std::string SaveNameWithExtension(std::string_view typed, const CZM_FileDialogOptions& options,
                                  int filterIndex);

/// The filter set of the pattern library's picture chooser.
class CZM_TalvoChooseFileUI {
public:
    virtual ~CZM_TalvoChooseFileUI() = default;
    virtual bool AddImageFilters();
    CZM_FileDialogOptions& Options() { return options_; }

private:
    CZM_FileDialogOptions options_;
};
