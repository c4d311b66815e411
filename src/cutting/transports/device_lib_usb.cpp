#include "cutting/transports/device_lib_usb.h"
#include "cutting/transports/usb_handle.h"

#include "foundation/logs/debug_log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <libusb.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 250;

/// How long the next transfer may wait: a slice, or what is left of a finite limit (timeoutMs > 0)
/// counted from start; 0 or less once that limit has passed. A limit of 0 waits slice by slice.
int NextSlice(Clock::time_point start, int timeoutMs)
{
    if (timeoutMs <= 0)
        return kSliceMs;
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return static_cast<int>(std::min<std::int64_t>(kSliceMs, timeoutMs - used));
}

struct DeviceListFree {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
struct ConfigFree {
    void operator()(libusb_config_descriptor* config) const { libusb_free_config_descriptor(config); }
};

std::string AsciiString(libusb_device_handle* handle, std::uint8_t index)
{
    if (index == 0)
        return {};
    std::array<unsigned char, 512> text {};
    const int length
        = libusb_get_string_descriptor_ascii(handle, index, text.data(), static_cast<int>(text.size()));
    return length > 0
        ? std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length))
        : std::string();
}

}  // namespace

ZM_UsbStrings ReadUsbStrings(libusb_device_handle* handle)
{
    libusb_device_descriptor descriptor {};
    if (libusb_get_device_descriptor(libusb_get_device(handle), &descriptor) != 0)
        return {};
    return {AsciiString(handle, descriptor.iManufacturer), AsciiString(handle, descriptor.iProduct),
            AsciiString(handle, descriptor.iSerialNumber)};
}

int BulkWriteAll(libusb_device_handle* handle, std::uint8_t endpoint, std::span<const std::uint8_t> bytes,
                 std::size_t& written, int timeoutMs, std::chrono::milliseconds stallLimit,
                 const std::function<bool()>& cancelled)
{
    written = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastProgress = start;
    int result = 0;
    while (written < bytes.size()) {
        if (cancelled && cancelled())
            return LIBUSB_ERROR_INTERRUPTED;
        const int slice = NextSlice(start, timeoutMs);
        if (slice <= 0)
            return LIBUSB_ERROR_TIMEOUT;
        int moved = 0;
        result = libusb_bulk_transfer(handle, endpoint, const_cast<unsigned char*>(bytes.data() + written),
                                      static_cast<int>(bytes.size() - written), &moved,
                                      static_cast<unsigned>(slice));
        written += static_cast<std::size_t>(std::max(moved, 0));
        if (moved > 0)
            lastProgress = Clock::now();
        if (result == 0 || (result == LIBUSB_ERROR_TIMEOUT && written < bytes.size())) {
            if (result == LIBUSB_ERROR_TIMEOUT && Clock::now() - lastProgress >= stallLimit)
                return result;
            continue;
        }
        return result;
    }
    return 0;
}

int BulkReadSome(const ZM_BulkInTransfer& transfer, std::span<std::uint8_t> buffer, std::size_t& read,
                 int timeoutMs, const std::function<bool()>& cancelled)
{
    read = 0;
    const Clock::time_point start = Clock::now();
    while (true) {
        if (cancelled && cancelled())
            return LIBUSB_ERROR_INTERRUPTED;
        const int slice = NextSlice(start, timeoutMs);
        if (slice <= 0)
            return LIBUSB_ERROR_TIMEOUT;
        // A slice that ends with part of a transfer keeps it; the next one goes on after it.
        int moved = 0;
        const int result = transfer(buffer.data() + read, static_cast<int>(buffer.size() - read), moved,
                                    static_cast<unsigned>(slice));
        read += static_cast<std::size_t>(std::max(moved, 0));
        if (result != LIBUSB_ERROR_TIMEOUT || read == buffer.size())
            return result;
    }
}

bool CZM_DeviceLibUsb::EnsureContext()
{
    if (context_ != nullptr)
        return true;
    if (libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    libusb_set_option(context_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
    return true;
}

void CZM_DeviceLibUsb::ReleaseContext()
{
    if (context_ != nullptr)
        libusb_exit(context_);
    context_ = nullptr;
}

bool CZM_DeviceLibUsb::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name)
{
    if (log_ != nullptr)
        log_->Queue("FindDevice %04x ; %04x", vendorId, productId);
    if (!EnsureContext()) {
        if (log_ != nullptr)
            log_->Log("Load USB Failed");
        return false;
    }
    libusb_device** raw = nullptr;
    if (libusb_get_device_list(context_, &raw) < 0) {
        ReleaseContext();
        if (log_ != nullptr)
            log_->Queue("Device list empty");
        return false;
    }
    std::unique_ptr<libusb_device*, DeviceListFree> list(raw);
    if (handle_ != nullptr) {
        libusb_close(handle_);
        handle_ = nullptr;
    }
    const std::string fragment = NewLowerCaseCopy(name);
    for (libusb_device** device = raw; *device != nullptr; ++device) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(*device, &descriptor) != 0)
            break;
        if (descriptor.idVendor != vendorId || descriptor.idProduct != productId)
            continue;
        libusb_device_handle* handle = nullptr;
        if (libusb_open(*device, &handle) != 0)
            continue;
        const std::string product = NewLowerCaseCopy(ReadUsbStrings(handle).product);
        if (product.find(fragment) != std::string::npos) {
            handle_ = handle;
            return true;
        }
        libusb_close(handle);  // not the one: do not keep it open
    }
    return false;
}

bool CZM_DeviceLibUsb::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (handle_ == nullptr) {
        ReleaseContext();
        if (log_ != nullptr)
            log_->Log("Invalid USB Context");
        return false;
    }
    for (int interface = 0; interface < 2; ++interface) {
        if (libusb_kernel_driver_active(handle_, interface) == 1) {
            if (libusb_detach_kernel_driver(handle_, interface) != 0) {
                if (log_ != nullptr)
                    log_->Log("USB failed to detach interface %d", interface);
                return false;
            }
            detached_[interface] = true;
        }
    }
    for (int interface = 0; interface < 2; ++interface) {
        claimed_[interface] = libusb_claim_interface(handle_, interface) == 0;
        if (!claimed_[interface] && log_ != nullptr)
            log_->Queue("USB failed to claim interface %d", interface);
    }
    libusb_config_descriptor* raw = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &raw) != 0 || raw->bNumInterfaces == 0
        || raw->interface == nullptr || raw->interface[0].num_altsetting == 0) {
        if (raw != nullptr)
            libusb_free_config_descriptor(raw);
        if (log_ != nullptr)
            log_->Log("USB no interface");
        return false;
    }
    std::unique_ptr<libusb_config_descriptor, ConfigFree> config(raw);
    const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
    if (log_ != nullptr)
        log_->Log("USB interfaces/endpoints %d, %d", config->bNumInterfaces, setting.bNumEndpoints);
    bool offersOut = false;
    bool offersIn = false;
    inEndpoint_ = 0;
    outEndpoint_ = 0;
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
        const std::uint8_t address = setting.endpoint[i].bEndpointAddress;
        if ((address & LIBUSB_ENDPOINT_IN) != 0) {
            if (inEndpoint_ == 0)
                inEndpoint_ = address;
            offersIn |= address == settings.inEndpoint;
        } else {
            outEndpoint_ = address;
            offersOut |= address == settings.outEndpoint;
        }
    }
    if (settings.outEndpoint != 0 && offersOut)
        outEndpoint_ = static_cast<std::uint8_t>(settings.outEndpoint);
    if (settings.inEndpoint != 0 && offersIn)
        inEndpoint_ = static_cast<std::uint8_t>(settings.inEndpoint);
    if (settings.clearHalt)
        (void)libusb_clear_halt(handle_, outEndpoint_);
    return true;
}

bool CZM_DeviceLibUsb::Close()
{
    CloseUsbHandle(handle_, claimed_, detached_);
    ReleaseContext();
    return true;
}

bool CZM_DeviceLibUsb::IsReady()
{
    return handle_ != nullptr && libusb_reset_device(handle_) == 0;
}

bool CZM_DeviceLibUsb::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (handle_ == nullptr)
        return false;
    lastStatus_ = BulkWriteAll(handle_, outEndpoint_, bytes, written, writeTimeoutMs_, StallLimit(),
                               [this] { return IsCancelled(); });
    return lastStatus_ == 0;
}

bool CZM_DeviceLibUsb::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    if (handle_ == nullptr)
        return false;
    std::fill(buffer.begin(), buffer.end(), std::uint8_t {0});
    const auto transfer = [this](unsigned char* data, int length, int& moved, unsigned timeoutMs) {
        return libusb_bulk_transfer(handle_, inEndpoint_, data, length, &moved, timeoutMs);
    };
    lastStatus_ = BulkReadSome(transfer, buffer, read, readTimeoutMs_, [this] { return IsCancelled(); });
    return lastStatus_ == 0 || (lastStatus_ == LIBUSB_ERROR_TIMEOUT && read > 0);
}

bool CZM_DeviceLibUsb::SetTimeouts(std::int32_t readMs, std::int32_t writeMs)
{
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
    return true;
}

void CZM_DeviceLibUsb::WriteDeviceReport(std::string& report)
{
    const bool hadContext = context_ != nullptr;
    if (!EnsureContext()) {
        report += "No context\n";
        return;
    }
    libusb_device** raw = nullptr;
    if (libusb_get_device_list(context_, &raw) < 0) {
        ReleaseContext();
        report += "No devices\n";
        return;
    }
    std::unique_ptr<libusb_device*, DeviceListFree> list(raw);
    for (libusb_device** device = raw; *device != nullptr; ++device) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(*device, &descriptor) != 0)
            break;
        char line[32];
        std::snprintf(line, sizeof line, "%x, %x\n", descriptor.idVendor, descriptor.idProduct);
        report += line;
        ZM_UsbStrings strings;
        libusb_device_handle* handle = nullptr;
        if (libusb_open(*device, &handle) == 0) {
            strings = ReadUsbStrings(handle);
            libusb_close(handle);
        }
        report += "Manufacturer: " + strings.manufacturer + "\n";
        report += "Product: " + strings.product + "\n";
        report += "Serial Number: " + strings.serialNumber + "\n";
    }
    list.reset();
    if (!hadContext && handle_ == nullptr)
        ReleaseContext();
}
