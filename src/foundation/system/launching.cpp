#include "foundation/system/launching.h"

#include "foundation/strings/string.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <unistd.h>

bool LaunchURL(std::string_view url)
{
    const std::string valid = CZM_String(url).CopyValidUtf8();
    const QUrl target(QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size())),
                      QUrl::TolerantMode);
    return target.isValid() && QDesktopServices::openUrl(target);
}

bool OpenWithFinder(const std::filesystem::path& path)
{
    const std::string& native = path.native();
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()))));
}

namespace {

/// The status the desktop's opener ends with when it found no program for the file's kind; every
/// other failure (a file it could not read, a viewer that failed) has a status of its own.
constexpr int kOpenerFoundNoViewer = 3;

}  // namespace

void OpenWithDesktop(const std::filesystem::path& path, const std::function<void(CZM_NotShown)>& notShown)
{
    const std::string& native = path.native();
    const QString file = QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!OpenWithFinder(path))
            notShown(CZM_NotShown::NoViewer);
        return;
    }
    // The opener may run the viewer and end only with it. The process has no parent and is deleted
    // once it ends, never before: deleting a running QProcess kills it, and quitting here must
    // leave the guide open.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, notShown](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit || code != 0)
                             notShown(status == QProcess::NormalExit && code == kOpenerFoundNoViewer
                                          ? CZM_NotShown::NoViewer
                                          : CZM_NotShown::Failed);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, notShown](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             notShown(CZM_NotShown::NoViewer);
                             process->deleteLater();
                         }
                     });
    process->start();
}

bool OpenApplication(const std::filesystem::path& program)
{
    const std::string& native = program.native();
    return QProcess::startDetached(QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())),
                                   QStringList());
}
