/*
 * Collects the support report as plain text: each writer appends its heading and lines to the
 * caller's string and leaves earlier text alone, so the caller decides the order of sections.
 * Details that cannot be had show up as zeros, blanks or left-out lines, and the rest of the
 * report still gets written. Formatted lines go through Append, and the print section takes its
 * text from other programs through CaptureProgramOutput.
 */
#include "cutting/transports/system_report.h"

#include "cutting/transports/device_lib_usb.h"
#include "cutting/transports/serial_registry.h"
#include "foundation/strings/string.h"
#include "foundation/system/system_info.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is used to give the child the same environment.
extern char** environ;

namespace {

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it in this place on a definition.
void Append(std::string& report, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats in two passes, one to measure and one to write, so lines may have any length. No
// argument may point into `report` itself, because the resize can move its buffer before the
// second pass reads the arguments.
void Append(std::string& report, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // second pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::size_t start = report.size();
        // The extra character is room for the terminating null, cut off again below: 10 characters
        // plus a 7-character line grow to 18 and end at 17.
        report.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(report.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
        report.resize(start + static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

constexpr double kGigabyte = 1024.0 * 1024.0 * 1024.0;

}  // namespace

// Blocks until the program has closed its output and ended; there is no time limit. Apart from
// 127, the exit status is not looked at, so a program that reports an error still gives its
// output, possibly empty.
std::optional<std::string> CaptureProgramOutput(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return std::nullopt;
    int pipeEnds[2];
    // Close-on-exec keeps the original pipe ends out of the started program; only the copy made as
    // its standard output survives.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The argument array must end with a null pointer. The entries point into `argv`, which
    // outlives the call.
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    // The parent's write end is closed before reading, since the read loop would never see the end
    // of the output while it stayed open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[1024];
        ssize_t got;
        // All output is read before waiting for the child: one that prints more than the pipe
        // holds would block, and waiting first would then never end. A read interrupted by a
        // signal is simply repeated.
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0)
                output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    // Collects the child so that it does not remain as a zombie, and tries again when a signal
    // interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // Where a failed exec is noticed only inside the child, it shows up as exit status 127 and not
    // as an error from the spawn.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return std::nullopt;  // the program is not there
    return output;
}

void WriteSystemReportSystem(std::string& report)
{
    report += "\n[SYSTEM]\n";
    Append(report, "System: %s; %d;%d\n", GetSystemVersionString().value_or("").c_str(),
           GetSystemVersionMajor(), GetSystemVersionMinor());
    report += Is64BitSystem() ? "OS64\n" : "OS32\n";
    Append(report, "HW: %f Ghz\n", GetProcessorSpeedGHz());
    Append(report, "CPU: %s\n", GetProcessorType().c_str());
    Append(report, "Processors: %u\n", GetProcessorCount());
    Append(report, "RAM: %llu MB\n",
           static_cast<unsigned long long>(GetPhysicalMemorySize() / (1024 * 1024)));

    report += "\n[HOST]\n";
    std::ifstream hosts("/etc/hosts");
    // Only lines with # in the first column are dropped; blank lines and indented comments are
    // kept. An unreadable file leaves just the heading.
    for (std::string line; std::getline(hosts, line);)
        if (!line.starts_with('#'))
            report += line + "\n";

    report += "\n[SCREEN]\n";
    // A screen can be asked for only under a QGuiApplication; with a plain core application, or
    // none, the size and depth are printed as 0.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
        ? QGuiApplication::primaryScreen()
        : nullptr;
    Append(report, "Screen: %d, %d\n", screen ? screen->geometry().width() : 0,
           screen ? screen->geometry().height() : 0);
    Append(report, "Screen Depth: %d\n", screen ? screen->depth() : 0);

    report += "\n[DRIVE]\n";
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    Append(report, "Total volumes: %d\n", static_cast<int>(volumes.size()));
    // Skipped volumes still use up their index, so numbers and letters may have gaps. The letter
    // wraps after Z: index 0 gives B, 24 gives Z and 25 gives A.
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const QStorageInfo& volume = volumes[i];
        if (!volume.isValid() || !volume.isReady())
            continue;
        // Volumes count from 1, so the first shows the letter B.
        Append(report, "%d: %c; (%f, %f), %s\n", static_cast<int>(i), static_cast<char>('A' + (i + 1) % 26),
               static_cast<double>(volume.bytesTotal()) / kGigabyte,
               static_cast<double>(volume.bytesFree()) / kGigabyte, volume.rootPath().toUtf8().constData());
    }
}

void WriteSystemReportData(const std::optional<ZM_ReportCutter>& cutter, std::string& report)
{
    report += "\n[DATA]\n";
    if (!cutter) {
        report += "CUTTER: NA\n";
        return;
    }
    Append(report, "CUTTER: %s, %s\n", CZM_String(cutter->company).CopyValidUtf8().c_str(),
           CZM_String(cutter->model).CopyValidUtf8().c_str());
    // Height is printed before width, so a mat 24 high and 12 wide reads "24.000000 x 12.000000".
    Append(report, "MAT: %f x %f, %s\n", cutter->matHeightInches, cutter->matWidthInches,
           cutter->vertical ? "V" : "H");
}

void WriteSystemReportFtdi(std::string& report)
{
    report += "\n[FTDI]\n";
}

void WriteSystemReportCom(std::string& report)
{
    report += "\n[COM]\n";
}

void WriteSystemReportUsbPrint(std::string& report)
{
    report += "\n[USBPRINT]\n";
    // When a tool is not installed, its output is replaced by an empty string and only blank lines
    // appear here.
    Append(report, "\n%s\n",
           CaptureProgramOutput({"lpinfo", "-v", "-h", "127.0.0.1:631"}).value_or("").c_str());
    Append(report, "\n%s\n", CaptureProgramOutput({"lpstat", "-p", "-d"}).value_or("").c_str());
}

void WriteSystemReportMacUsb(std::string& report)
{
    report += "\n[MAC USB]\n";
    std::vector<std::string> names;
    std::error_code error;
    // If the folder cannot be opened, the error code takes the failure instead of an exception and
    // the listing stays empty.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names)
        listing += name + "\n";
    Append(report, "\nDev: %s\n", listing.c_str());
    CZM_DeviceLibUsb usb;
    usb.WriteDeviceReport(report);
}

void WriteSystemReportMacUsbIo(std::string& report)
{
    report += "\n[MAC USB IO]\n";
    const std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    // Only the heading is left when udev cannot be asked, which looks the same as a listing
    // without devices.
    if (!devices)
        return;
    for (const ZM_SerialDeviceInfo& device : *devices) {
        if (device.calloutPath.empty())
            continue;
        Append(report, "Dev: %s\n", device.calloutPath.c_str());
        // Ports linked by hand have no parent device, so for them the path is the whole entry.
        if (!device.hasParent)
            continue;
        if (!device.productName.empty())
            Append(report, "Product: %s\n", device.productName.c_str());
        // Ids are printed in decimal, so one that sysfs shows as 1a2b appears as 6699. An id of 0
        // means unknown and gets no line.
        if (device.vendorId != 0)
            Append(report, "vid: %u\n", device.vendorId);
        if (device.productId != 0)
            Append(report, "pid: %u\n", device.productId);
    }
}
