/*
 * Opens a terminal device in raw mode, moves bytes over it with bounded waits, and puts back the
 * settings it found when it closes. Open saves the line's attributes before it changes them, and
 * Close drains the output, restores them and resets the descriptor to -1, which the other calls
 * test for. Write, Read and WaitUntilWritable wait through PollSlice, so they notice a cancel and
 * a lost link in the same way. In Write and in the drain the deadline restarts whenever bytes
 * move, so a long job is limited in silence and not in total time.
 */
#include "cutting/transports/terminal_port.h"

#include "foundation/logs/debug_log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound of a single poll. The cancel callback is asked between polls, so a larger value
// makes a waiting call react later.
constexpr int kPollSliceMs = 100;

struct SpeedCode {
    std::uint32_t bitsPerSecond;
    speed_t code;
};

constexpr std::array<SpeedCode, 19> kSpeeds = {{
    {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},       {2400, B2400},
    {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
    {921600, B921600}, {1000000, B1000000}, {1500000, B1500000}, {2000000, B2000000},
}};

// Only an exact match counts: 57600 gives B57600, while 14400 gives nullopt, which sends Open to
// SetCustomLineSpeed.
std::optional<speed_t> SpeedConstant(std::uint32_t bitsPerSecond)
{
    for (const SpeedCode& speed : kSpeeds)
        if (speed.bitsPerSecond == bitsPerSecond)
            return speed.code;
    return std::nullopt;
}

/// Polls the descriptor for the events in slices, so that a cancel is seen quickly. Returns the
/// revents, 0 when the time ran out, -1 when cancelled.
int PollSlice(int fd, short events, int timeoutMs, const ZM_TerminalWait& wait)
{
    // A cancel wins over a descriptor that is ready, because it is asked first. The callback may
    // be empty, and calling an empty std::function throws.
    if (wait.cancelled && wait.cancelled())
        return -1;
    pollfd entry {fd, events, 0};
    // With 60000 ms left this polls for 100 ms, with 40 ms left for 40 ms; the callers loop and
    // work out the rest anew.
    const int result = ::poll(&entry, 1, std::min(timeoutMs, kPollSliceMs));
    // A poll that fails, for example when a signal interrupts it, counts as nothing ready, so the
    // caller tries again until its own deadline.
    if (result <= 0)
        return 0;
    return entry.revents;
}

int RemainingMs(Clock::time_point deadline)
{
    // The cast truncates, so a last fraction of a millisecond already counts as 0. A deadline gone
    // by gives a negative count, which has to be clamped because poll takes a negative timeout as
    // endless.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

bool LinkIsGone(int fd)
{
    // The zero timeout makes this a check and not a wait. Hang-up, error and invalid flags are
    // reported whether or not they were asked for.
    pollfd entry {fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Lays framing and handshake over attributes that cfmakeraw has already treated. A parity or
// stop-bit value that is not listed leaves its bits as they came in.
void ApplyLineBits(termios& line, const CZM_SerialSettings& settings, bool applyFlow)
{
    // 2 is even parity and 1 is odd. PARODD selects odd once PARENB has turned parity on, so the
    // even case has to clear a PARODD that the device may have had.
    if (settings.parity == 2) {
        line.c_cflag |= PARENB;
        line.c_cflag &= ~static_cast<tcflag_t>(PARODD);
    } else if (settings.parity == 1) {
        line.c_cflag |= PARENB | PARODD;
    } else if (settings.parity == 0) {
        line.c_cflag &= ~static_cast<tcflag_t>(PARENB);
    }
    if (settings.stopBits == 0)
        line.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    else if (settings.stopBits == 2)
        line.c_cflag |= CSTOPB;
    // CSIZE is a field of several bits, so it is emptied before a size is put in; CS7 laid over
    // CS8 would still read as CS8.
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    if (settings.dataBits == 8)
        line.c_cflag |= CS8;
    else if (settings.dataBits == 7)
        line.c_cflag |= CS7;
    // Linux has no DTR/DSR handshake; RTS/CTS is the one hardware handshake it offers.
    if (applyFlow && HasFlow(settings.flowControl, SerialFlow::RtsCts))
        line.c_cflag |= CRTSCTS;
    // CREAD turns the receiver on, and CLOCAL ignores the carrier line, so a cable without carrier
    // detect does not count as hung up.
    line.c_cflag |= CREAD | CLOCAL;
    line.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | ECHO | ECHOE);
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // 0x11 resumes the output and 0x13 stops it. This has to follow cfmakeraw, which clears IXON.
    // IXANY lets any received character resume a stopped line.
    if (applyFlow && HasFlow(settings.flowControl, SerialFlow::XonXoff)) {
        line.c_cc[VSTART] = 0x11;
        line.c_cc[VSTOP] = 0x13;
        line.c_iflag |= IXON | IXOFF | IXANY;
    }
}

}  // namespace

// Closes with the default wait, which has no cancel callback and a stall limit of 60 s, so
// destroying a port whose peer has stopped reading can take that long.
CZM_TerminalPort::~CZM_TerminalPort()
{
    Close();
}

// RtsCts alone gives TIOCM_RTS | TIOCM_CTS and both flow bits give all four lines. Neither gives
// 0, with which TIOCMSET in Open lowers DTR and RTS.
int CZM_TerminalPort::ModemLinesForFlow(std::uint32_t flowBits)
{
    const bool rtsCts = HasFlow(flowBits, SerialFlow::RtsCts);
    const bool dtrDsr = HasFlow(flowBits, SerialFlow::DtrDsr);
    int lines = 0;
    if (rtsCts)
        lines |= TIOCM_RTS | TIOCM_CTS;
    if (dtrDsr)
        lines |= TIOCM_DTR | TIOCM_DSR;
    return lines;
}

// Common exit for the steps of Open after the descriptor exists. The format has to take an int and
// then a string. The result is always false, so that Open can return it directly.
bool CZM_TerminalPort::FailOpen(CZM_DebugLog* log, bool logLines, const char* format)
{
    // Copied first, since logging and closing may change errno.
    const int error = errno;
    if (logLines && log != nullptr && format != nullptr)
        log->Log(format, error, std::strerror(error));  // NOLINT: the formats are our own constants
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    return false;
}

bool CZM_TerminalPort::Open(const std::string& path, const CZM_SerialSettings& settings,
                            const ZM_TerminalOpenOptions& options, CZM_DebugLog* log)
{
    Close();
    const bool logLines = options.logLines && log != nullptr;
    if (path.empty()) {
        if (logLines)
            log->Log("Empty path");
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps the open
    // itself from waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        if (logLines)
            log->Log("Open failed: %s, %d, %s", path.c_str(), error, std::strerror(error));
        return false;
    }
    if (options.exclusive && ::ioctl(fd_, TIOCEXCL) != 0)
        return FailOpen(log, options.logLines, "CEXCL failed: %d, %s");
    if (::fcntl(fd_, F_SETFL, O_NONBLOCK) != 0)
        return FailOpen(log, options.logLines, "SETFL failed: %d, %s");
    // Has to run before any change to the line, because Close writes saved_ back to the device.
    if (::tcgetattr(fd_, &saved_) != 0)
        return FailOpen(log, options.logLines, options.getFailedMessage);

    termios line = saved_;
    ::cfmakeraw(&line);
    // The control characters are one byte wide, so 300 is held to 255 and does not wrap to 44. The
    // members keep the applied values because Read times its own wait from them: on a non-blocking
    // descriptor the kernel does not wait out VMIN and VTIME.
    minReadCount_ = std::clamp(options.minReadCount, 0, 255);
    readWaitTenths_ = std::clamp(options.readWaitTenths, 0, 255);
    line.c_cc[VMIN] = static_cast<cc_t>(minReadCount_);
    line.c_cc[VTIME] = static_cast<cc_t>(readWaitTenths_);
    const std::optional<speed_t> speed = SpeedConstant(settings.lineSpeed);
    if (speed) {
        ::cfsetispeed(&line, *speed);
        ::cfsetospeed(&line, *speed);
    }
    ApplyLineBits(line, settings, options.applyFlow);
    if (options.discardInputFirst) {
        ::tcflush(fd_, TCIFLUSH);
        // Input that arrives during this pause stays queued, since the flush has already run and
        // TCSANOW discards nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    if (::tcsetattr(fd_, TCSANOW, &line) != 0)
        return FailOpen(log, options.logLines, options.setFailedMessage);
    // Comes after tcsetattr, which would otherwise set the speed still held in `line` again. The
    // call returns only a bool, so errno is filled in for FailOpen to print.
    if (!speed && !SetCustomLineSpeed(fd_, settings.lineSpeed)) {
        errno = EINVAL;
        return FailOpen(log, options.logLines, options.setFailedMessage);
    }

    // Modem lines are best effort: pseudo-terminals and many bridges refuse them.
    int lines = ModemLinesForFlow(settings.flowControl);
    switch (options.modemLines) {
    case ModemLineStep::None:
        break;
    case ModemLineStep::FromFlow:
        (void)::ioctl(fd_, TIOCMSET, &lines);
        break;
    case ModemLineStep::FromFlowThenPause:
        (void)::ioctl(fd_, TIOCMSET, &lines);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        break;
    case ModemLineStep::PulseDtr: {
        // TIOCMBIS and TIOCMBIC raise and lower DTR alone; the TIOCMSET after them replaces the
        // whole set of lines.
        int dtr = TIOCM_DTR;
        (void)::ioctl(fd_, TIOCMBIS, &dtr);
        (void)::ioctl(fd_, TIOCMBIC, &dtr);
        lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
        (void)::ioctl(fd_, TIOCMSET, &lines);
        (void)::ioctl(fd_, TIOCMGET, &lines);
        break;
    }
    }
    return true;
}

// Polls the size of the output queue first, because tcdrain has no timeout and cannot be
// cancelled. A device that does not report its queue goes straight to tcdrain.
bool CZM_TerminalPort::Drain(const ZM_TerminalWait& wait)
{
    int lastQueued = -1;
    Clock::time_point deadline = Clock::now() + wait.stallLimit;
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0)
            break;
        // Any change counts as progress: 4096 and then 3000 queued bytes restart the stall limit,
        // while a second 3000 lets it run on.
        if (queued != lastQueued) {
            lastQueued = queued;
            deadline = Clock::now() + wait.stallLimit;
        }
        if ((wait.cancelled && wait.cancelled()) || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::tcdrain(fd_) == 0;
}

bool CZM_TerminalPort::Close(const ZM_TerminalWait& wait)
{
    if (fd_ < 0)
        return true;
    // Restoring the settings waits until the output has left or been dropped, since a change of
    // speed would garble bytes still on their way.
    const bool drained = Drain(wait);
    if (!drained)
        ::tcflush(fd_, TCOFLUSH);  // a stopped line must not hold the close up
    (void)::tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
    fd_ = -1;
    // Bytes flushed from a line that stopped taking them never reach the cutter, even after a
    // cancel: they may hold the lift of the blade.
    return drained;
}

bool CZM_TerminalPort::Write(std::span<const std::uint8_t> bytes, std::size_t& written,
                             const ZM_TerminalWait& wait)
{
    written = 0;
    if (fd_ < 0)
        return false;
    Clock::time_point deadline = Clock::now() + wait.stallLimit;
    bool pollSaidWritable = false;
    while (written < bytes.size()) {
        // A non-blocking write may take a part: of 5000 bytes it may accept 4095, and the next
        // round offers the remaining 905.
        const ssize_t sent = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            deadline = Clock::now() + wait.stallLimit;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN)
            return false;  // EIO and friends: the link is gone
        // Reached when the line took nothing, by EAGAIN or a count of 0. A stall limit of 0
        // therefore gives up at the first refusal.
        const int remaining = RemainingMs(deadline);
        if (remaining == 0)
            return false;
        // A line stopped by XOFF may still poll as writable; do not spin on it.
        if (pollSaidWritable)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int events = PollSlice(fd_, POLLOUT, remaining, wait);
        if (events < 0 || (events & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
        pollSaidWritable = (events & POLLOUT) != 0;
    }
    return true;
}

// Neither waits nor retries, so a full output queue ends the call just as a lost link does. Sent
// bytes are added to the value that `written` came in with.
bool CZM_TerminalPort::WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    if (fd_ < 0)
        return false;
    for (std::uint8_t byte : bytes) {
        if (::write(fd_, &byte, 1) < 1)
            return false;
        ++written;
    }
    return true;
}

bool CZM_TerminalPort::Read(std::span<std::uint8_t> buffer, std::size_t& read, const ZM_TerminalWait& wait)
{
    read = 0;
    if (fd_ < 0)
        return false;
    // VMIN > 0 without a timer waits for data as long as it takes; VTIME alone bounds the wait.
    const bool waitForever = readWaitTenths_ == 0 && minReadCount_ > 0;
    // One tenth gives a deadline 100 ms away. With both values 0 the deadline has passed at once,
    // so Read takes what is there and does not wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(readWaitTenths_ * 100);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got > 0) {
            read = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno != EAGAIN)
            return false;
        // With VMIN at 0 a read can return 0 simply because no data has come, so the poll flags
        // have to tell that from a hang-up.
        if (got == 0 && LinkIsGone(fd_))
            return false;  // a hung-up line reads as end of file
        // An endless wait still goes in slices of 100 ms, so that a cancel ends it.
        const int remaining = waitForever ? kPollSliceMs : RemainingMs(deadline);
        if (remaining == 0)
            return true;
        const int events = PollSlice(fd_, POLLIN, remaining, wait);
        if (events < 0)
            return false;
        // POLLIN together with POLLHUP means that input may still be queued, so the loop reads it
        // before it reports the link as lost.
        if ((events & POLLIN) == 0 && (events & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
    }
}

bool CZM_TerminalPort::Flush()
{
    return fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0;
}

bool WaitUntilWritable(int fd, std::chrono::milliseconds limit, const std::function<bool()>& cancelled)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const ZM_TerminalWait wait {cancelled, limit};
    for (;;) {
        // Taken before the poll and tested after it, so that a limit of 0 still polls once.
        const int remaining = RemainingMs(deadline);
        const int events = PollSlice(fd, POLLOUT, remaining, wait);
        if (events < 0 || (events & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
        if ((events & POLLOUT) != 0)
            return true;
        if (remaining == 0)
            return false;
    }
}
