/*
 * Answers questions about the main screen, the mounted volumes and whether a host replies, each by
 * asking Qt or the system's ping command at the time of the call. Volume numbers are 1-based
 * positions in a freshly filtered list, so the same number can mean another volume after a mount
 * or unmount. Select must succeed before GetSizes or GetName has anything to report.
 */
#include "ui/system/system_info.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStorageInfo>

namespace {

QList<QStorageInfo> Volumes()
{
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready take no number, so counting, listing and selecting agree on
        // the numbering.
        if (volume.isValid() && volume.isReady()) {
            volumes.push_back(volume);
        }
    }
    return volumes;
}

}  // namespace

bool GetMainScreenSize(int& width, int& height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    width = screen != nullptr ? screen->geometry().width() : 0;
    height = screen != nullptr ? screen->geometry().height() : 0;
    return true;
}

int GetMainScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

int CountVolumes()
{
    return int(Volumes().size());
}

void ListVolumes(std::vector<int>& indexes)
{
    indexes.clear();
    for (int i = 1; i <= CountVolumes(); ++i) {
        indexes.push_back(i);
    }
}

bool CZM_VolumeInfo::Select(int index)
{
    const QList<QStorageInfo> volumes = Volumes();
    if (index < 1 || index > volumes.size()) {
        return false;
    }
    const QStorageInfo& volume = volumes[index - 1];
    // The path and name are copied, so the selection outlives the list. A refused index returns
    // earlier and leaves the previous selection in place.
    root_ = volume.rootPath().toStdString();
    name_ = volume.displayName().toStdString();
    index_ = index;
    return true;
}

bool CZM_VolumeInfo::GetSizes(double* total, double* free) const
{
    if (index_ == 0) {
        return false;
    }
    // Looked up again by path, so the sizes are current ones, and a volume that no longer resolves
    // gives false.
    const QStorageInfo volume(QString::fromStdString(root_));
    if (!volume.isValid()) {
        return false;
    }
    // For example, 1610612736 bytes come out as 1.5.
    constexpr double kGigabyte = 1024.0 * 1024.0 * 1024.0;
    if (total != nullptr) {
        *total = double(volume.bytesTotal()) / kGigabyte;
    }
    if (free != nullptr) {
        *free = double(volume.bytesFree()) / kGigabyte;
    }
    return true;
}

std::string CZM_VolumeInfo::GetName() const
{
    return index_ == 0 ? std::string() : name_;
}

bool PingReachability(std::string_view host)
{
    QProcess ping;
    // An argument list, never a shell: the host cannot change what runs. "-w 5" is the deadline.
    ping.start("ping", {"-c", "4", "-w", "5", QString::fromUtf8(host.data(), qsizetype(host.size()))});
    if (!ping.waitForStarted(2000)) {
        return false;
    }
    // Longer than ping's own 5-second deadline, so the kill is reached only when ping overruns it;
    // the wait after it lets the process end before its QProcess is destroyed.
    if (!ping.waitForFinished(8000)) {
        ping.kill();
        ping.waitForFinished(1000);
        return false;
    }
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}
