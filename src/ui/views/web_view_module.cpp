#include "ui/views/web_view_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>

#include <memory>

// Qt's own setter of the global share context: exported by Qt GUI, declared in a header Qt does
// not install.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

/// The engine draws through OpenGL and shares its textures with Qt's windows through one global
/// context, which Qt makes at start-up only when asked before the application object exists. The
/// program does not ask (most runs show no page, and the context loads the system's OpenGL
/// driver), so it is made here, before the engine loads and checks for it. Without OpenGL the
/// engine draws in software.
void ShareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    auto context = std::make_unique<QOpenGLContext>(QCoreApplication::instance());
    if (!context->create()) {
        return;
    }
    // The application deletes it as it ends; nothing may find it afterwards.
    QObject::connect(context.get(), &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    qt_gl_set_global_share_context(context.release());
}

}  // namespace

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
    static const CZM_WebViewModule module = [] {
        ShareOpenGLContexts();
        return LoadWebViewModule(WebViewModulePath());
    }();
    return module;
}
