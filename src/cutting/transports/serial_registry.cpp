/*
 * Lists the tty devices known to udev, reduces each to a ZM_SerialDeviceInfo and appends the ports
 * the user has linked by hand. MatchSerialDevice makes a new listing on every call and takes the
 * first hit, so the list order decides between equal devices and nothing is cached. An empty
 * optional from ListSerialDevices means udev could not be asked, while an empty list means that no
 * port was found.
 */
#include "cutting/transports/serial_registry.h"

#include "foundation/files/file_path.h"

#include <algorithm>
#include <charconv>
#include <libudev.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace {

// One deleter for the three udev handle types; each owned handle carries one reference, given back
// here. Pointers that udev only lends, such as parent devices, must not be wrapped in UdevPtr.
struct UdevDeleter {
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
};
template <typename T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Reads an id that sysfs gives as bare hex digits: "1a2b" becomes 6699. A missing or unreadable
// attribute gives 0, the same value as a device without USB ancestry.
std::uint32_t HexAttribute(udev_device* device, const char* name)
{
    const char* text = udev_device_get_sysattr_value(device, name);
    std::uint32_t value = 0;
    if (text != nullptr)
        std::from_chars(text, text + std::char_traits<char>::length(text), value, 16);
    return value;
}

/// The stable by-id link among the device's links, else its node.
std::string CalloutPath(udev_device* device, const char* node)
{
    for (udev_list_entry* link = udev_device_get_devlinks_list_entry(device); link != nullptr;
         link = udev_list_entry_get_next(link)) {
        // The other links are passed over: those by path, for example, name the socket and would
        // change when the cable moves.
        const std::string_view name = udev_list_entry_get_name(link);
        if (name.starts_with("/dev/serial/by-id/"))
            return std::string(name);
    }
    // Without a udev database (containers, early boot) the links may still be there.
    std::error_code error;
    // If the folder is missing, `error` is set and the loop body never runs.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", error)) {
        const std::filesystem::path link = std::filesystem::read_symlink(entry.path(), error);
        // The links are usually relative, so the target is joined to the folder first:
        // "../../ttyUSB0" under /dev/serial/by-id normalizes to /dev/ttyUSB0, which can be
        // compared with the node.
        if (!error && (entry.path().parent_path() / link).lexically_normal() == node)
            return entry.path().string();
    }
    return node;
}

/// Built-in UART drivers register every possible port; only those with hardware behind them count.
bool IsPhantomPort(udev_device* device)
{
    // Devices without this attribute count as real; only an explicit type of 0 marks a port with
    // no hardware.
    const char* type = udev_device_get_sysattr_value(device, "type");
    return type != nullptr && std::string_view(type) == "0";
}

std::optional<ZM_SerialDeviceInfo> DescribeDevice(udev_device* device)
{
    const char* node = udev_device_get_devnode(device);
    udev_device* parent = udev_device_get_parent(device);  // owned by the child
    // Virtual consoles and similar terminals have no parent device, so this test keeps them out of
    // the list.
    if (node == nullptr || parent == nullptr || IsPhantomPort(device))
        return std::nullopt;
    ZM_SerialDeviceInfo info;
    info.calloutPath = CalloutPath(device, node);
    info.hasParent = true;
    // The ids belong to the USB device, which sits some levels above the tty, so the search climbs
    // to it. A built-in port finds none and keeps zero ids and an empty name.
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
        info.vendorId = HexAttribute(usb, "idVendor");
        info.productId = HexAttribute(usb, "idProduct");
        if (const char* product = udev_device_get_sysattr_value(usb, "product"))
            info.productName = product;
    }
    return info;
}

void AddLinkedPorts(std::vector<ZM_SerialDeviceInfo>& devices)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(SerialPortLinkFolder(), error);
    if (error)
        return;
    std::vector<std::string> links;
    for (const auto& entry : entries) {
        if (!entry.is_symlink(error))
            continue;
        struct stat target { };
        // stat follows the link, so a dangling link fails here and is left out, as is one that
        // leads to anything but a character device.
        if (::stat(entry.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode))
            links.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting keeps the port list the same from call to call.
    std::sort(links.begin(), links.end());
    for (std::string& link : links)
        devices.push_back({std::move(link), {}, 0, 0, false});
}

}  // namespace

std::filesystem::path SerialPortLinkFolder()
{
    CZM_FilePath folder;
    (void)folder.SetToApplicationSupport("Marlo/SerialPorts");
    return folder.GetFsPath();
}

std::optional<std::vector<ZM_SerialDeviceInfo>> ListSerialDevices()
{
    UdevPtr<udev> context(udev_new());
    if (!context)
        return std::nullopt;
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0)
        return std::nullopt;
    std::vector<ZM_SerialDeviceInfo> devices;
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate.get()); entry != nullptr;
         entry = udev_list_entry_get_next(entry)) {
        UdevPtr<udev_device> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A device can vanish between the scan and this lookup; it is skipped and the rest still
        // listed.
        if (!device)
            continue;
        if (std::optional<ZM_SerialDeviceInfo> info = DescribeDevice(device.get()))
            devices.push_back(std::move(*info));
    }
    AddLinkedPorts(devices);
    return devices;
}

bool IsKernelDriverLoaded(std::string_view driver)
{
    std::error_code error;
    const std::string name(driver);
    // A driver built into the kernel may have no module folder but still registers with its bus,
    // hence the three places. A path that cannot be checked counts as absent.
    return std::filesystem::exists("/sys/bus/usb-serial/drivers/" + name, error)
        || std::filesystem::exists("/sys/bus/usb/drivers/" + name, error)
        || std::filesystem::exists("/sys/module/" + name, error);
}

std::optional<ZM_SerialDeviceInfo> MatchSerialDevice(std::uint32_t vendorId, std::uint32_t productId,
                                                     std::string_view name)
{
    std::optional<std::vector<ZM_SerialDeviceInfo>> devices = ListSerialDevices();
    if (!devices)
        return std::nullopt;
    // One nonzero id is enough to switch to matching by ids, and then both must be equal: vendor
    // 0x1234 with product 0 does not mean any product of that vendor.
    const bool byIds = vendorId != 0 || productId != 0;
    for (ZM_SerialDeviceInfo& device : *devices) {
        const bool matches = byIds ? device.vendorId == vendorId && device.productId == productId
                                   : device.productName.find(name) != std::string::npos;
        if (matches)
            return std::move(device);
    }
    return std::nullopt;
}
