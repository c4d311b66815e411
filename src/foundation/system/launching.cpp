#include "foundation/system/launching.h"

#include "foundation/strings/string.h"

#include <QDesktopServices>
#include <QProcess>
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

bool OpenApplication(const std::filesystem::path& program)
{
    const std::string& native = program.native();
    return QProcess::startDetached(QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())),
                                   QStringList());
}
