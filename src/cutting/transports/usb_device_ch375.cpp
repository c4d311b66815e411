/*
 * Drives a cutter over libusb in packets of up to 64 bytes, each of which has to be acknowledged
 * before the next goes out. Find creates the context and leaves an open handle in handle_; Open
 * then prepares that handle and picks the endpoints, so a successful Find has to come first. Write
 * sends through BulkWrite and fetches the acknowledgement through BulkRead, and both keep their
 * status in lastStatus_. Close gives the interfaces back and ends the context.
 */
#include "cutting/transports/usb_device_ch375.h"
#include "cutting/transports/usb_handle.h"

#include "cutting/transports/device_lib_usb.h"

#include <algorithm>
#include <libusb.h>
#include <memory>

namespace {
// The 1 also drops the list's reference to each device. A device opened from the list stays valid,
// because its handle holds a reference of its own.
struct DeviceListFree {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
}  // namespace

// libusb wants the handles closed before its context ends, so both callers come here with handle_
// null.
void CZM_UsbDeviceCh375::ReleaseContext()
{
    if (context_ != nullptr)
        libusb_exit(context_);
    context_ = nullptr;
}

bool CZM_UsbDeviceCh375::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name)
{
    // The context outlives a search that finds nothing and is used again by the next one, until
    // Open without a handle or Close releases it.
    if (context_ == nullptr) {
        if (libusb_init(&context_) != 0) {
            context_ = nullptr;
            return false;
        }
        libusb_set_option(context_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
    }
    libusb_device** raw = nullptr;
    if (libusb_get_device_list(context_, &raw) < 0)
        return false;
    std::unique_ptr<libusb_device*, DeviceListFree> list(raw);
    const std::string fragment = NewLowerCaseCopy(name);
    for (libusb_device** device = raw; *device != nullptr; ++device) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(*device, &descriptor) != 0)
            break;
        if (descriptor.idVendor != vendorId || descriptor.idProduct != productId)
            continue;
        libusb_device_handle* handle = nullptr;
        // A device that cannot be opened, for instance for lack of permission, is passed over and
        // the search goes on.
        if (libusb_open(*device, &handle) != 0)
            continue;
        if (fragment.empty()
            || NewLowerCaseCopy(ReadUsbStrings(handle).product).find(fragment) != std::string::npos) {
            // The handle of an earlier search is closed only once its successor is open, so a
            // search without a match keeps the old one.
            if (handle_ != nullptr)
                libusb_close(handle_);
            handle_ = handle;
            return true;
        }
        libusb_close(handle);
    }
    return false;
}

bool CZM_UsbDeviceCh375::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (handle_ == nullptr) {
        ReleaseContext();
        return false;
    }
    // Kernel drivers have to let go first: while one holds an interface, setting the configuration
    // or claiming that interface fails as busy. If a step fails, the handle and detached_ stay as
    // they are, and Close gives the drivers back.
    for (int interface = 0; interface < 2; ++interface) {
        if (libusb_kernel_driver_active(handle_, interface) == 1) {
            if (libusb_detach_kernel_driver(handle_, interface) != 0)
                return false;
            detached_[interface] = true;
        }
    }
    // Selecting the configuration the device already runs would only reset it.
    int configuration = 0;
    if ((libusb_get_configuration(handle_, &configuration) != 0 || configuration != 1)
        && libusb_set_configuration(handle_, 1) != 0)
        return false;
    // A refused claim does not fail the open; it is recorded, so that Close releases only what was
    // claimed.
    for (int interface = 0; interface < 2; ++interface)
        claimed_[interface] = libusb_claim_interface(handle_, interface) == 0;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &config) == 0) {
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
            for (int i = 0; i < setting.bNumEndpoints; ++i) {
                const std::uint8_t address = setting.endpoint[i].bEndpointAddress;
                // The top bit of the address gives the direction: 0x82 is an input and 0x02 an
                // output. 0 can stand for "none yet" because endpoint 0 is the control endpoint
                // and is not listed here. The first of each direction is kept.
                if ((address & LIBUSB_ENDPOINT_IN) != 0 && inEndpoint_ == 0)
                    inEndpoint_ = address;
                if ((address & LIBUSB_ENDPOINT_IN) == 0 && outEndpoint_ == 0)
                    outEndpoint_ = address;
            }
        }
        libusb_free_config_descriptor(config);
    }
    return true;
}

bool CZM_UsbDeviceCh375::Close()
{
    CloseUsbHandle(handle_, claimed_, detached_);
    ReleaseContext();
    return true;
}

// This is not a passive query: it resets the USB device and reports whether that worked.
bool CZM_UsbDeviceCh375::IsReady()
{
    return handle_ != nullptr && libusb_reset_device(handle_) == 0;
}

void CZM_UsbDeviceCh375::SetTimeouts(std::int32_t readMs, std::int32_t writeMs)
{
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
}

bool CZM_UsbDeviceCh375::BulkWrite(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (handle_ == nullptr)
        return false;
    lastStatus_ = BulkWriteAll(handle_, outEndpoint_, bytes, written, writeTimeoutMs_, StallLimit(),
                               [this] { return IsCancelled(); });
    return lastStatus_ == 0;
}

bool CZM_UsbDeviceCh375::BulkRead(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    if (handle_ == nullptr)
        return false;
    const auto transfer = [this](unsigned char* data, int length, int& moved, unsigned timeoutMs) {
        return libusb_bulk_transfer(handle_, inEndpoint_, data, length, &moved, timeoutMs);
    };
    lastStatus_ = BulkReadSome(transfer, buffer, read, readTimeoutMs_, [this] { return IsCancelled(); });
    return lastStatus_ == 0;
}

bool CZM_UsbDeviceCh375::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (handle_ == nullptr || bytes.empty())
        return false;
    // A block of 150 bytes goes out as packets of 64, 64 and 22.
    for (std::size_t offset = 0; offset < bytes.size(); offset += kPacketSize) {
        const std::size_t length = std::min(kPacketSize, bytes.size() - offset);
        packet_.fill(0);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, packet_.begin());
        std::size_t moved = 0;
        const bool sent = BulkWrite(std::span(packet_.data(), length), moved);
        written += moved;
        if (!sent)
            return false;
        // The pause follows the first packet and is skipped once any packet has been acknowledged.
        if (acknowledged_ == 0)
            Sleep(kFirstAcknowledgePauseMs);
        bool acknowledged = false;
        for (int attempt = 0; attempt < kAcknowledgeReads && !acknowledged; ++attempt) {
            std::size_t got = 0;
            (void)BulkRead(reply_, got);
            // The count is tested as well as the byte, because reply_ is not cleared and may still
            // hold the 0x11 of an earlier packet. Another reply uses up one of the five attempts.
            acknowledged = got >= 1 && reply_[0] == kAcknowledge;
        }
        // `written` already includes this packet, although it was not confirmed.
        if (!acknowledged)
            return false;
        ++acknowledged_;
    }
    return true;
}

bool CZM_UsbDeviceCh375::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    return BulkRead(buffer, read);
}

void CZM_UsbDeviceCh375::WriteDeviceReport(std::string& report)
{
    CZM_DeviceLibUsb usb;
    usb.WriteDeviceReport(report);
}
