/*
 * Asks the kernel, the C library, the C++ runtime and Qt about the machine and the account, afresh
 * on each call with nothing cached. The version queries share one parser of the kernel release
 * text, and the account queries share one lookup that passes the entry to a function of theirs. A
 * source that fails becomes an empty optional, an empty string or 0.
 */
#include "foundation/system/system_info.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <charconv>
#include <fstream>
#include <pwd.h>
#include <string_view>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/// What `read` makes of the running user's account entry; nothing when the system has none.
std::optional<std::string> FromOwnAccount(std::optional<std::string> (*read)(const passwd&))
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it names no size; 16384 bytes then hold the entry's texts.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A missing account is not an error code: the call returns 0 and leaves found null, so both
    // are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // The entry's pointers lead into buffer, which ends with this function, so read must return
    // copies.
    return read(entry);
}

struct KernelVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

/// Reads "6.1.0-18-amd64" and the like; numbers that are missing stay 0.
std::optional<KernelVersion> ReadKernelVersion()
{
    utsname names {};
    if (uname(&names) != 0) {
        return std::nullopt;
    }
    const std::string_view release(names.release);
    KernelVersion version;
    int* fields[] = {&version.major, &version.minor, &version.patch};
    const char* at = release.data();
    const char* end = release.data() + release.size();
    // For "6.1.0-18-amd64" the turns read 6, 1 and 0, and the last stops at "-". "6.1-rc1" ends
    // after the 1, with patch left 0. Without a leading number there is no version at all.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const auto result = std::from_chars(at, end, *fields[i]);
        if (result.ec != std::errc()) {
            if (i == 0) {
                return std::nullopt;
            }
            break;
        }
        at = result.ptr;
        if (at == end || *at != '.') {
            break;
        }
        ++at;
    }
    return version;
}

}  // namespace

std::optional<std::string> GetSystemVersionString()
{
    const auto version = ReadKernelVersion();
    if (!version) {
        return std::nullopt;
    }
    return std::to_string(version->major) + "." + std::to_string(version->minor) + "."
        + std::to_string(version->patch);
}

int GetSystemVersionMajor()
{
    const auto version = ReadKernelVersion();
    return version ? version->major : 0;
}

int GetSystemVersionMinor()
{
    const auto version = ReadKernelVersion();
    return version ? version->minor : 0;
}

std::string GetProcessorType()
{
    utsname names {};
    return uname(&names) == 0 ? std::string(names.machine) : std::string();
}

double GetProcessorSpeedGHz()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("cpu MHz", 0) != 0) {
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            break;
        }
        std::string_view value(line);
        value.remove_prefix(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        double megahertz = 0.0;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), megahertz);
        // A line that reads 3400.000 gives 3.4. A value that does not parse gives 0 here, without
        // trying the frequency driver.
        return result.ec == std::errc() ? megahertz / 1000.0 : 0.0;
    }
    // Some machines report the clock only through the frequency driver, in kHz.
    std::ifstream maximum("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // 3600000 kHz becomes 3.6 GHz; a file that is absent or holds no number fails the extraction
    // and gives 0.
    long kilohertz = 0;
    return maximum >> kilohertz ? static_cast<double>(kilohertz) / 1e6 : 0.0;
}

std::uint64_t GetPhysicalMemorySize()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widened before multiplying, so that the product is formed in 64 bits even where long is
    // narrower.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

bool Is64BitSystem()
{
    return sizeof(void*) == 8;
}

unsigned GetProcessorCount()
{
    return std::thread::hardware_concurrency();
}

std::optional<std::string> GetUserName()
{
    return FromOwnAccount([](const passwd& entry) -> std::optional<std::string> {
        // The comment field holds the full name first, then optional office and telephone fields.
        const std::string_view comment = entry.pw_gecos != nullptr ? entry.pw_gecos : "";
        // Without a comma find gives npos, and substr then takes the whole field.
        const std::string_view fullName = comment.substr(0, comment.find(','));
        if (!fullName.empty()) {
            return std::string(fullName);
        }
        if (entry.pw_name != nullptr && *entry.pw_name != '\0') {
            return std::string(entry.pw_name);
        }
        return std::nullopt;
    });
}

std::optional<std::string> GetAccountHomeFolder()
{
    return FromOwnAccount([](const passwd& entry) -> std::optional<std::string> {
        if (entry.pw_dir != nullptr && entry.pw_dir[0] == '/') {
            return std::string(entry.pw_dir);
        }
        return std::nullopt;
    });
}

std::optional<ZM_ScreenRect> GetScreenWorkArea()
{
    // The cast also gives null when there is no instance or only a QCoreApplication; screens need
    // the GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the outer edges are summed here: left 0 and width
    // 1920 give 1920, not 1919.
    return ZM_ScreenRect {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}
