/*
 * Binds the help commands to their handlers and does the work behind them: showing the about box,
 * opening the guide or the support page, writing a system report to the desktop folder and running
 * the page pop-up. RegisterHelpCommands finds the guide's folder once and shares one CZM_HelpGuide
 * between the help handler, its state query and the Help menu's opening. The guide remembers
 * whether the document exists until its folder changes or it is told to forget. Failures in
 * opening or writing reach the user as message boxes over the main window.
 */
#include "app/workspace/help_commands.h"

#include "app/startup/splash_screen.h"
#include "app/workspace/commands/page_commands.h"
#include "command_codes.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/transports/system_report.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/preferences/preferences.h"
#include "foundation/system/launching.h"
#include "string_ids/help.h"
#include "string_ids/shell.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/menus/menu.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QUrl>

namespace fs = std::filesystem;

namespace {

constexpr int kVersionMajor = MARLO_VERSION_MAJOR;
constexpr int kVersionMinor = MARLO_VERSION_MINOR;

QWidget* MainWindow(CZM_TalvoWorkspaceUI& workspace)
{
    return workspace.GetMainDialog().GetWindowRef();
}

// Called once, at registration, so a setting changed later is not seen by the support command.
// When the store does not open, the address stays as constructed.
CZM_String SupportAddress()
{
    CZM_PreferenceStore store;
    CZM_String address;
    if (store.Open()) {
        (void)store.GetString("support_url", address);
        (void)store.Close();
    }
    return address;
}

// No current cutter means no report, even with a document open. Without a document the mat fields
// keep the defaults of ZM_ReportCutter.
std::optional<ZM_ReportCutter> ReportCutter(const CZM_TalvoDocument* document)
{
    const CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
    const CZM_TalvoCutter* cutter = list != nullptr ? list->GetCurrentCutter() : nullptr;
    if (cutter == nullptr) {
        return std::nullopt;
    }
    ZM_ReportCutter report;
    report.company = cutter->GetCompanyName();
    report.model = cutter->GetModelName();
    if (document != nullptr) {
        const auto size = document->GetMatSizeInches();
        report.matWidthInches = size.first;
        report.matHeightInches = size.second;
        report.vertical = document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    }
    return report;
}

void ShowAbout(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_XAppAboutBox about;
    (void)about.DoModal(CZM_XAppAboutBox::kWindowName, MainWindow(workspace),
                        CZM_XAppAboutBox::kDialogNumber);
}

void WriteSystemInfo(CZM_TalvoWorkspaceUI& workspace, const CZM_HelpPlaces& places)
{
    const fs::path file = places.desktop / kSystemInfoFileName;
    const std::string text = SystemInfoText(workspace.GetDocument(), places);
    std::error_code error;
    // The error code keeps a file system error from throwing. Its value is not looked at; the user
    // hears of trouble through the writer's results below.
    fs::create_directories(places.desktop, error);
    CZM_SafeFileWriter writer(file);
    // The chain stops at the first failure, so Commit is reached only after the whole text was
    // written.
    if (!writer.Open() || !writer.Write(text) || !writer.Commit()) {
        (void)MessageBoxById(MainWindow(workspace), StringId {10000}, strings::SystemInfoFailed);
        return;
    }
    auto box = std::make_unique<CZM_MessageBox>(MainWindow(workspace),
                                                MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
    (void)CZM_MessageBox::ShowById(std::move(box), strings::SystemInfoSavedTitle,
                                   strings::SystemInfoSavedText, {std::string(kSystemInfoFileName)});
}

/// The page bar's pop-up: new page, delete page, then one item per page of the document.
void ShowPageMenu(CZM_TalvoWorkspaceUI& workspace)
{
    QMenu menu(MainWindow(workspace));
    const auto add = [&menu](std::uint32_t command, const QString& text) {
        menu.addAction(text)->setData(QVariant::fromValue(quint32(command)));
    };
    add(cmd::NewPage, QString::fromStdString(UiText(strings::PageMenuNewPage)));
    add(cmd::DeletePage, QString::fromStdString(UiText(strings::PageMenuDeletePage)));
    menu.addSeparator();
    // The menu holds three actions here, two commands and a separator, and all three count as the
    // base that BuildPageMenu leaves alone.
    BuildPageMenu(menu, int(menu.actions().size()), workspace.GetDocument());
    // exec returns null when the menu is dismissed, and then no command is sent.
    if (const QAction* chosen = menu.exec(QCursor::pos())) {
        (void)workspace.SendCommand(MenuItemCommand(chosen));
    }
}

}  // namespace

void BuildPageMenu(QMenu& menu, int baseCount, const CZM_TalvoDocument* document)
{
    // Items go from the end, so the first `baseCount` keep their places: with 5 actions and a base
    // of 3, two are removed. The list is asked for afresh on each turn because it shrinks.
    while (menu.actions().size() > baseCount) {
        QAction* last = menu.actions().constLast();
        menu.removeAction(last);
        // removeAction only detaches the action from the menu; without the delete it would live on
        // until its parent goes.
        delete last;
    }
    if (document == nullptr) {
        return;
    }
    for (const CZM_DocumentMenuItem& item : CZM_PageCommands::PageMenuItems(*document)) {
        menu.addAction(QString::fromStdString(item.text))
            ->setData(QVariant::fromValue(quint32(item.command)));
    }
}

// The code is compared and used exactly as given: "DE" looks for "Marlo Help DE.pdf". The plain
// name is returned without a look at the disk, so callers must check that it exists.
fs::path HelpDocumentPath(const fs::path& folder, std::string_view languageCode)
{
    if (!languageCode.empty() && languageCode != "EN") {
        fs::path translated = folder / ("Marlo Help " + std::string(languageCode) + ".pdf");
        std::error_code error;
        if (fs::exists(translated, error)) {
            return translated;
        }
    }
    return folder / "Marlo Help.pdf";
}

// Only the untranslated guide is looked for, so a folder holding nothing but translations does not
// count as a help folder.
fs::path HelpFolder(const fs::path& dataFolder, const fs::path& programFolder)
{
    std::error_code error;
    if (fs::exists(dataFolder / "Marlo Help.pdf", error)) {
        return dataFolder;
    }
    // "build/bin/" and "build/bin" name one folder.
    const fs::path program = programFolder.has_filename() ? programFolder : programFolder.parent_path();
    // For "build/bin/" the line above gives "build/bin", whose parent leads to "build/help".
    // Without that step the trailing slash would lead to "build/bin/help".
    fs::path built = program.parent_path() / "help";
    if (fs::exists(built / "Marlo Help.pdf", error)) {
        return built;
    }
    return dataFolder;
}

// The sections follow the order of the calls, all of which work on the same string. With version
// numbers 5 and 2 the first line reads "TALVO: 5;2".
std::string SystemInfoText(const CZM_TalvoDocument* document, const CZM_HelpPlaces& places)
{
    CZM_FilePath program;
    (void)CZM_FilePath::SetToApplicationFolder(program);
    std::string text = "TALVO: " + std::to_string(kVersionMajor) + ";" + std::to_string(kVersionMinor) + "\n";
    text += "[App]: " + program.GetText() + "\n";
    text += "[Desktop] " + places.desktop.string() + "\n";
    WriteSystemReportSystem(text);
    WriteSystemReportData(ReportCutter(document), text);
    WriteSystemReportFtdi(text);
    WriteSystemReportCom(text);
    WriteSystemReportUsbPrint(text);
    WriteSystemReportMacUsb(text);
    WriteSystemReportMacUsbIo(text);
    return text;
}

// Without a folder, or when watching it fails, `watcher_` stays null. The guide still answers
// then, but a kept answer is renewed only by Forget or a question about another language.
CZM_HelpGuide::CZM_HelpGuide(fs::path folder, std::function<void()> changed)
    : folder_(std::move(folder))
    , changed_(std::move(changed))
{
    std::error_code error;
    if (!fs::is_directory(folder_, error)) {
        return;
    }
    watcher_ = std::make_unique<QFileSystemWatcher>();
    if (!watcher_->addPath(QString::fromStdString(folder_.string()))) {
        watcher_.reset();
        return;
    }
    // The handler captures `this`, which holds because the guide owns the watcher and cannot be
    // copied: the connection ends with the watcher.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] {
        // Forget comes first so that a question asked from within `changed_` reads the disk and
        // not the old answer.
        Forget();
        if (changed_) {
            changed_();
        }
    });
}

// Defined here because the header only declares QFileSystemWatcher, and the unique_ptr needs the
// full type to delete it.
CZM_HelpGuide::~CZM_HelpGuide() = default;

fs::path CZM_HelpGuide::PathFor(std::string_view languageCode) const
{
    return HelpDocumentPath(folder_, languageCode);
}

bool CZM_HelpGuide::IsThere(std::string_view languageCode) const
{
    // One answer is kept, for the language asked last; switching between two languages reads the
    // disk at each switch. An error from the disk counts as absent and is kept like any other
    // answer.
    if (!known_ || known_->languageCode != languageCode) {
        std::error_code error;
        known_ = Known {std::string(languageCode), fs::exists(PathFor(languageCode), error)};
    }
    return known_->there;
}

// The handlers hold `workspace` and `preferences` by reference, so both must outlive them;
// `places` is copied. The language code is read at each call, so a change of language needs no new
// registration.
void RegisterHelpCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                          const CZM_Preferences& preferences, const CZM_HelpPlaces& places,
                          CZM_Menu* helpMenu)
{
    (void)table.Register(cmd::About, [&workspace] { ShowAbout(workspace); });

    CZM_FilePath program;
    (void)CZM_FilePath::SetToApplicationFolder(program);
    // Shared because several handlers hold the guide; it and its watcher live until the last of
    // them is gone.
    auto guide = std::make_shared<CZM_HelpGuide>(HelpFolder(places.helpFolder, program.GetFsPath()),
                                                 [&workspace] { workspace.UpdateMenus(); });
    (void)table.Register(
        cmd::MarloHelp,
        [&workspace, &preferences, guide] {
            // Asked of the disk now: the guide may have come or gone since the menus last looked.
            const fs::path document = guide->PathFor(preferences.languageCode.str());
            std::error_code error;
            if (!fs::exists(document, error)) {
                (void)MessageBoxById(MainWindow(workspace), StringId {10000}, strings::HelpMissing);
            } else {
                // The guide is there but was not shown: say why and where it is rather than that it
                // is missing.
                OpenWithDesktop(document, [&workspace, document](CZM_NotShown why) {
                    (void)MessageBoxById(MainWindow(workspace), StringId {10000},
                                         why == CZM_NotShown::NoViewer ? strings::HelpViewerMissing
                                                                       : strings::HelpViewerFailed,
                                         {document.string()});
                });
            }
        },
        [&preferences, guide] { return CZM_CommandState {guide->IsThere(preferences.languageCode.str())}; });
    // The menu is also the connection's context, so the link ends with it.
    if (helpMenu != nullptr && helpMenu->GetMenu() != nullptr) {
        QObject::connect(helpMenu->GetMenu(), &QMenu::aboutToShow, helpMenu->GetMenu(),
                         [&workspace, helpMenu, guide] {
                             // Forgetting before the update makes the item's state come from the
                             // disk, which also covers a folder that is not watched.
                             guide->Forget();
                             workspace.UpdateMenuItems(*helpMenu);
                         });
    }

    // The support page is offered only when the edition configured one.
    const CZM_String address = SupportAddress();
    (void)table.Register(
        cmd::Support,
        [&workspace, address] {
            // The empty test comes first, so openUrl is not tried without an address; both cases
            // give the same message.
            if (address.IsEmpty()
                || !QDesktopServices::openUrl(QUrl(QString::fromStdString(address.str())))) {
                (void)MessageBoxById(MainWindow(workspace), StringId {10000}, strings::SupportPageFailed);
            }
        },
        [address] { return CZM_CommandState {!address.IsEmpty()}; });

    (void)table.Register(cmd::SystemInfo, [&workspace, places] { WriteSystemInfo(workspace, places); });
    (void)table.Register(cmd::PageMenu, [&workspace] { ShowPageMenu(workspace); });
}
