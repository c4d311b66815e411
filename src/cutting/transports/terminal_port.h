// CZM_TerminalPort: one open terminal device (a USB-serial bridge, a plain or Bluetooth serial port,
// a pseudo-terminal) with the line settings of a serial transport. Every serial transport keeps one.
//
// The descriptor stays non-blocking for its whole life: writes and the drain at close wait in
// short polls, so that a cancel is seen within a tenth of a second, a peer that stopped the line
// with XOFF only delays the bytes, and a hung-up or silent link ends as an error instead of
// blocking the job for ever.
#pragma once

#include "cutting/transports/serial_settings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <termios.h>

class CZM_DebugLog;

/// Which modem lines a transport raises once the line is set up.
enum class ModemLineStep {
    None,
    FromFlow,  // DTR, RTS, CTS and DSR as the flow bits ask
    FromFlowThenPause,  // as FromFlow, then 60 ms for the device to settle
    PulseDtr,  // DTR up and down, then all four lines up, then read back
};

/// How a transport opens its terminal; the defaults are those of the plain serial transport.
struct ZM_TerminalOpenOptions {
    bool logLines = true;
    const char* getFailedMessage = "Get Attributes failed: %d, %s";
    const char* setFailedMessage = "Set Attributes failed: %d, %s";
    bool exclusive = true;  // claim the device for this process alone
    int minReadCount = 1;  // VMIN
    int readWaitTenths = 1;  // VTIME
    bool applyFlow = true;  // RTS/CTS and XON/XOFF from the flow bits
    bool discardInputFirst = false;  // drop stale input and settle 60 ms before applying
    ModemLineStep modemLines = ModemLineStep::FromFlow;
};

/// The polling controls a write, read or drain runs under.
struct ZM_TerminalWait {
    std::function<bool()> cancelled;  // may be empty
    std::chrono::milliseconds stallLimit {60000};
};

class CZM_TerminalPort {
public:
    CZM_TerminalPort() = default;
    /// Closes a port still open, draining it first.
    ~CZM_TerminalPort();
    CZM_TerminalPort(const CZM_TerminalPort&) = delete;
    CZM_TerminalPort& operator=(const CZM_TerminalPort&) = delete;

    /// Opens the path and applies the settings; a failure leaves nothing open.
    bool Open(const std::string& path, const CZM_SerialSettings& settings,
              const ZM_TerminalOpenOptions& options, CZM_DebugLog* log);
    /// Waits until queued output has left (or the wait is cancelled or stalls), restores the line
    /// settings found at open and closes. False when output that had not left was dropped, also
    /// after a cancel; true when nothing was open.
    bool Close(const ZM_TerminalWait& wait = {});

    /// Sends every byte; false when the link is lost, the wait is cancelled or the link takes
    /// nothing for the stall limit. `written` counts what went out in any case.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written, const ZM_TerminalWait& wait);
    /// One system write per byte; stops at the first write that moves nothing.
    bool WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written);
    /// Waits as VMIN and VTIME describe (polling for cancel) and reads what is there. False for a
    /// lost link or a failed read; a wait that ends without data reads 0 bytes and succeeds.
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read, const ZM_TerminalWait& wait);
    /// Drops both queued input and output.
    bool Flush();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    /// The modem-line bits (TIOCM_*) the flow bits ask for.
    static int ModemLinesForFlow(std::uint32_t flowBits);

private:
    bool FailOpen(CZM_DebugLog* log, bool logLines, const char* format);
    bool Drain(const ZM_TerminalWait& wait);

    int fd_ = -1;
    termios saved_ {};
    int minReadCount_ = 1;
    int readWaitTenths_ = 1;
};

/// Sets a line speed that has no B constant of its own (14400, 28800) through the kernel's
/// arbitrary-rate interface; true when the kernel took it.
bool SetCustomLineSpeed(int fd, std::uint32_t bitsPerSecond);

/// Waits until the descriptor takes bytes: true when it does, false when the wait ran out, was
/// cancelled or the link is gone.
bool WaitUntilWritable(int fd, std::chrono::milliseconds limit, const std::function<bool()>& cancelled);
