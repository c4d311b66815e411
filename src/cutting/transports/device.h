// CZM_Device: the byte transport every link to a cutter is made of. A transport is found (its device
// located by USB ids or a name), opened with line settings, written to and read from in blocks, and
// closed. Every operation answers success as a bool and byte counts through out-parameters; none
// throws.
//
// Writes honour two controls that the job running on top sets: a cancel check, polled while a write
// waits for the link, and a stall limit, after which a link that takes no byte counts as dead. A
// write reports true only when every byte went out.
#pragma once

#include "cutting/transports/device_port.h"
#include "cutting/transports/serial_settings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class CZM_DebugLog;

/// Answers true once the user asked to stop; polled from the thread that writes.
using CZM_CancelCheck = std::function<bool()>;

class CZM_Device {
public:
    /// How long a write or drain waits for a link that takes no byte at all, by default.
    static constexpr std::chrono::milliseconds kDefaultStallLimit {60000};

    CZM_Device() = default;
    virtual ~CZM_Device() = default;
    CZM_Device(const CZM_Device&) = delete;
    CZM_Device& operator=(const CZM_Device&) = delete;

    /// Locates the device. Registry-based transports fill the port record's path and name, so that
    /// a later Open opens exactly that device.
    virtual bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) = 0;
    /// Opens the link with the settings. An empty path where one is needed fails.
    virtual bool Open(const CZM_SerialSettings& settings) = 0;
    /// Takes the settings for later use; true.
    virtual bool Configure(const CZM_SerialSettings& settings);
    /// Releases the link once every byte has left; closing a closed transport succeeds.
    virtual bool Close() = 0;
    virtual bool IsReady();
    /// Sends the whole block; `written` counts the bytes that went out.
    virtual bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) = 0;
    /// Reads what is available, up to the buffer's size.
    virtual bool Read(std::span<std::uint8_t> buffer, std::size_t& read) = 0;
    /// The bytes written go on to the cutter as they are written, so a job that stops writing
    /// stops the cutter. False for transports that collect the job and hand it on whole.
    virtual bool CanPauseBetweenWrites() const { return true; }

    virtual void SetLog(CZM_DebugLog* log) { log_ = log; }
    /// Copies the record; null clears port, path and name and keeps the kind.
    virtual void SetPort(const CZM_TalvoDevicePort* port);
    virtual void SetCancelCheck(CZM_CancelCheck check) { cancelCheck_ = std::move(check); }
    virtual void SetStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

    /// A copy with every ASCII capital lowered; all other bytes unchanged.
    static std::string NewLowerCaseCopy(std::string_view text);
    static void Sleep(int milliseconds);

    const CZM_TalvoDevicePort& GetPort() const { return port_; }
    CZM_TalvoDevicePort& GetPort() { return port_; }
    const CZM_SerialSettings& GetSettings() const { return settings_; }
    /// Result of the last raw USB transfer: 0, or the USB library's negative error code.
    int GetLastStatus() const { return lastStatus_; }

protected:
    bool IsCancelled() const { return cancelCheck_ && cancelCheck_(); }
    std::chrono::milliseconds StallLimit() const { return stallLimit_; }
    /// Hands the log, cancel check and stall limit on to a transport this one drives.
    void ShareControls(CZM_Device& inner) const;

    CZM_TalvoDevicePort port_;
    CZM_DebugLog* log_ = nullptr;  // not owned; null: no logging
    CZM_SerialSettings settings_;
    int lastStatus_ = 0;

private:
    CZM_CancelCheck cancelCheck_;
    std::chrono::milliseconds stallLimit_ = kDefaultStallLimit;
};
