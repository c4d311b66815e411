/*
 * Turns a page name and a folder into a file on disk and has the control's text browser load it.
 * ShowHintPage only works out the folder under the installed resources; the checks and the loading
 * are ShowHintPageIn's.
 */
#include "ui/controls/hint_page.h"

#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "ui/controls/control.h"

#include <QTextBrowser>
#include <QUrl>

#include <filesystem>
#include <system_error>

bool ShowHintPage(const CZM_Control& browser, std::string_view page, std::string_view folder)
{
    CZM_FilePath resources;
    (void)resources.SetToResourcesFolder();
    return ShowHintPageIn(browser, page, resources.GetFsPath() / "Hints" / folder);
}

bool ShowHintPageIn(const CZM_Control& browser, std::string_view page, const std::filesystem::path& folder)
{
    auto* view = qobject_cast<QTextBrowser*>(browser.GetWidget());
    if (view == nullptr) {
        return false;
    }
    CZM_FilePath file;
    GetLocalizedHelpPage(ThePreferences(), page, CZM_FilePath(folder), file);
    // With an error_code a missing or unreadable path gives false instead of an exception.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.GetFsPath(), error)) {
        return false;
    }
    view->setSource(QUrl::fromLocalFile(QString::fromStdString(file.GetFsPath().string())));
    return true;
}
