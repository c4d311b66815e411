// The help family of the main window's commands: the about box, the help document, the support
// page, the system-information file for support, and the page pop-up menu of the page bar. No web
// address is built in: the support page is the `support_url` setting, empty by default.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZM_CommandTable;
class CZM_Menu;
class CZM_Preferences;
class CZM_TalvoDocument;
class CZM_TalvoWorkspaceUI;
class QFileSystemWatcher;
class QMenu;

/// Where the help commands look and write.
struct CZM_HelpPlaces {
    std::filesystem::path helpFolder;  // an installed copy's data folder, searched first for the guide
    std::filesystem::path desktop;  // receives the system-information file
};

/// The help document for the language: "Marlo Help CODE.pdf" when the code is set, is not "EN"
/// and that file exists, else "Marlo Help.pdf".
std::filesystem::path HelpDocumentPath(const std::filesystem::path& folder, std::string_view languageCode);

/// The folder that holds "Marlo Help.pdf" and its translations: the data folder when the guide is
/// installed there, else the "help" folder beside the program's own folder, where a build writes
/// it (build/bin/marlo finds build/help/). The data folder when neither holds the guide.
std::filesystem::path HelpFolder(const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& programFolder);

/// The text of the system-information file: version, program and desktop paths, then the
/// system, cutter and port sections.
std::string SystemInfoText(const CZM_TalvoDocument* document, const CZM_HelpPlaces& places);
inline constexpr std::string_view kSystemInfoFileName = "TALVO_SysInfo.txt";

/// Rebuilds the page items of the page pop-up menu: the items past its first `baseCount` go, and
/// one item per page of the document follows, in page order (none without a document).
void BuildPageMenu(QMenu& menu, int baseCount, const CZM_TalvoDocument* document);

/// Whether the help document for a language is in its folder. The menus ask at every refresh, so
/// the answer is kept: it is read from the disk again for another language, after the folder's
/// contents change (then `changed` is called, for the menus to follow), and after Forget, which the
/// Help menu calls as it opens. A folder missing at the start is not watched; its guide is found
/// when the menu opens.
class CZM_HelpGuide {
public:
    CZM_HelpGuide(std::filesystem::path folder, std::function<void()> changed);
    ~CZM_HelpGuide();
    CZM_HelpGuide(const CZM_HelpGuide&) = delete;
    CZM_HelpGuide& operator=(const CZM_HelpGuide&) = delete;

    /// HelpDocumentPath in the guide's folder.
    std::filesystem::path PathFor(std::string_view languageCode) const;
    bool IsThere(std::string_view languageCode) const;
    /// The next question reads the disk.
    void Forget() { known_.reset(); }

private:
    struct Known {
        std::string languageCode;
        bool there = false;
    };

    std::filesystem::path folder_;
    std::function<void()> changed_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    mutable std::optional<Known> known_;
};

/// Registers 'abou', 'help', 'mSup', 'mSys' and 'bPgm'. `helpMenu`, when given, has its items' state
/// read afresh, the guide's presence too, each time it opens.
void RegisterHelpCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                          const CZM_Preferences& preferences, const CZM_HelpPlaces& places,
                          CZM_Menu* helpMenu = nullptr);
