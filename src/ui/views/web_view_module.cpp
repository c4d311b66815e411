#include "ui/views/web_view_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

std::filesystem::path WebViewModulePath()
{
    // Installed, the program is in bin/ and the module in lib/marlo/; the build tree mirrors that.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("../lib/marlo/") + kWebViewModuleFile);
    return QDir::cleanPath(path).toStdString();
}

CZM_WebViewModule LoadWebViewModule(const std::filesystem::path& path)
{
    CZM_WebViewModule module;
    QLibrary library(QString::fromStdString(path.string()));
    if (!library.load()) {
        module.problem = library.errorString().toStdString();
        return module;
    }
    using EntryFunction = const CZM_WebViewModuleEntry* (*)();
    const auto entry = reinterpret_cast<EntryFunction>(library.resolve(kWebViewModuleEntry));
    const CZM_WebViewModuleEntry* found = entry != nullptr ? entry() : nullptr;
    if (found == nullptr || found->create == nullptr) {
        module.problem = library.fileName().toStdString() + " is not a web view module";
    } else if (found->version != kWebViewModuleVersion) {
        module.problem = library.fileName().toStdString() + " belongs to another version of Marlo";
    } else {
        module.entry = found;
    }
    // The QLibrary object goes, the module stays loaded: its views may live until the end.
    return module;
}

const CZM_WebViewModule& WebViewModule()
{
    static const CZM_WebViewModule module = LoadWebViewModule(WebViewModulePath());
    return module;
}
