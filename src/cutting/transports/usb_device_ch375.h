// CZM_UsbDeviceCh375: a cutter behind a CH375 USB bridge. The bridge takes packets of at most 64
// bytes and acknowledges each with a reply whose first byte is 0x11.
#pragma once

#include "cutting/transports/device.h"

#include <array>
#include <string>

struct libusb_context;
struct libusb_device_handle;

class CZM_UsbDeviceCh375 : public CZM_Device {
public:
    static constexpr std::size_t kPacketSize = 64;
    static constexpr std::uint8_t kAcknowledge = 0x11;
    static constexpr int kAcknowledgeReads = 5;
    /// The bridge needs this long before its very first acknowledgement.
    static constexpr int kFirstAcknowledgePauseMs = 200;

    ~CZM_UsbDeviceCh375() override { Close(); }

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool IsReady() override;
    /// Sends the block packet by packet, each acknowledged; false at the first packet that is not.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool IsOpen() const { return handle_ != nullptr; }
    bool WriteSlow(std::span<const std::uint8_t> bytes, std::size_t& written)
    {
        return Write(bytes, written);
    }
    void SetTimeouts(std::int32_t readMs, std::int32_t writeMs);
    void WriteDeviceReport(std::string& report);
    bool BulkWrite(std::span<const std::uint8_t> bytes, std::size_t& written);
    bool BulkRead(std::span<std::uint8_t> buffer, std::size_t& read);

private:
    void ReleaseContext();

    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    std::uint8_t inEndpoint_ = 0;
    std::uint8_t outEndpoint_ = 0;
    std::array<std::uint8_t, 70> packet_ {};
    std::array<std::uint8_t, 64> reply_ {};
    std::uint32_t acknowledged_ = 0;
    std::int32_t readTimeoutMs_ = 500;
    std::int32_t writeTimeoutMs_ = 500;
    bool claimed_[2] = {false, false};
    bool detached_[2] = {false, false};
};
