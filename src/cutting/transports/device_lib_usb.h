// CZM_DeviceLibUsb: raw USB bulk transfers to a cutter that is no serial device. It finds the device
// by vendor id, product id and a fragment of its product string, takes over its first two
// interfaces (detaching a kernel driver such as usblp, which it gives back at close), picks the
// bulk endpoints and moves bytes with timeouts.
#pragma once

#include "cutting/transports/device.h"

#include <string>

struct libusb_context;
struct libusb_device_handle;

class CZM_DeviceLibUsb : public CZM_Device {
public:
    /// Pause before each byte of WriteSlow, in microseconds.
    static constexpr int kSlowBytePauseUs = 1000;

    CZM_DeviceLibUsb() = default;
    ~CZM_DeviceLibUsb() override { Close(); }

    /// Opens the first device with both ids whose product string holds the fragment (any letter
    /// case; an empty fragment takes the first device with the ids).
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    /// Resets the device; false without one.
    bool IsReady() override;
    /// Bulk-writes the whole block. A write without time limit still waits in slices, so that a
    /// cancel or a device that takes nothing for the stall limit ends it.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    /// One bulk read into the zeroed buffer. A read that times out after the device sent a short
    /// reply succeeds with the bytes that came.
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool IsReadyToWrite() const { return true; }
    bool IsOpen() const { return handle_ != nullptr; }
    bool SetTimeouts(std::int32_t readMs, std::int32_t writeMs);
    /// Appends one block per attached USB device: ids, manufacturer, product and serial number.
    void WriteDeviceReport(std::string& report);

    std::uint8_t GetInEndpoint() const { return inEndpoint_; }
    std::uint8_t GetOutEndpoint() const { return outEndpoint_; }

private:
    bool EnsureContext();
    void ReleaseContext();

    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    std::uint8_t inEndpoint_ = 0;
    std::uint8_t outEndpoint_ = 0;
    std::int32_t readTimeoutMs_ = 500;
    std::int32_t writeTimeoutMs_ = 0;  // 0: no limit
    bool claimed_[2] = {false, false};
    bool detached_[2] = {false, false};
};

/// Bulk transfers shared by the raw USB transports: moves the block in slices of at most
/// `sliceMs`, polling `cancelled` between them, until everything went, the total time limit
/// (0: none) passes or the device took nothing for `stallLimit`. Returns the last library result.
int BulkWriteAll(libusb_device_handle* handle, std::uint8_t endpoint, std::span<const std::uint8_t> bytes,
                 std::size_t& written, int timeoutMs, std::chrono::milliseconds stallLimit,
                 const std::function<bool()>& cancelled);

/// One bulk transfer from the in endpoint into `data` (at most `length` bytes): sets `moved` and
/// returns the library's result, waiting at most `timeoutMs`, which is never 0 (the library takes 0
/// as no limit at all).
using ZM_BulkInTransfer = std::function<int(unsigned char* data, int length, int& moved, unsigned timeoutMs)>;

/// A bulk read shared by the raw USB transports: one transfer into the buffer, waited for in slices
/// of at most 250 ms with `cancelled` polled between them, until it completes, the time limit
/// passes (LIBUSB_ERROR_TIMEOUT, `read` holding what came) or the job is cancelled
/// (LIBUSB_ERROR_INTERRUPTED). A limit of 0 waits for the device's reply as long as the job runs,
/// so Cancel still ends a read from a cutter that never answers. Returns the last library result.
int BulkReadSome(const ZM_BulkInTransfer& transfer, std::span<std::uint8_t> buffer, std::size_t& read,
                 int timeoutMs, const std::function<bool()>& cancelled);

/// The device's manufacturer, product and serial-number strings ("" when unreadable).
struct ZM_UsbStrings {
    std::string manufacturer;
    std::string product;
    std::string serialNumber;
};
ZM_UsbStrings ReadUsbStrings(libusb_device_handle* handle);
