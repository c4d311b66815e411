/*
 * Loads the D2XX library at run time and drives the chip through the function pointers found in
 * it. Find stores the device's place in the library's list, Open turns that index into a handle,
 * and transfers and line controls need that handle. A library that cannot be loaded leaves its
 * pointers null, so the calls test their pointer and, apart from Close and IsReady, answer false.
 * Line speed, data format and timeouts are not set by Open and need their own calls.
 */
#include "cutting/transports/ftdi_dll.h"

#include <dlfcn.h>
#include <vector>

namespace {

// The library's calling convention: status 0 is success, handles are opaque pointers.
using Status = std::uint32_t;
using Handle = void*;
constexpr Status kOk = 0;

/// One entry of the library's device list.
struct DeviceInfo {
    // The library fills an array of these records, so the order, widths and array sizes of the
    // fields belong to its binary interface and must not change.
    std::uint32_t flags;
    std::uint32_t type;
    std::uint32_t id;  // vendor id in the high 16 bits, product id in the low 16
    std::uint32_t locationId;
    char serialNumber[16];
    char description[64];
    Handle handle;
};

// Compares whole texts, not fragments: "CUTTER" equals "Cutter", but "Cut" does not.
bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    return CZM_Device::NewLowerCaseCopy(a) == CZM_Device::NewLowerCaseCopy(b);
}

}  // namespace

// Owns the loaded module and the pointers into it. A pointer is null when the module did not load
// or does not export that name, so it must be tested before a call. None of them may be used once
// this object is gone.
struct CZM_FtdiDll::Library {
    void* module = nullptr;
    Status (*createDeviceInfoList)(std::uint32_t*) = nullptr;
    Status (*getDeviceInfoList)(DeviceInfo*, std::uint32_t*) = nullptr;
    Status (*open)(int, Handle*) = nullptr;
    Status (*close)(Handle) = nullptr;
    Status (*resetDevice)(Handle) = nullptr;
    Status (*write)(Handle, const void*, std::uint32_t, std::uint32_t*) = nullptr;
    Status (*read)(Handle, void*, std::uint32_t, std::uint32_t*) = nullptr;
    Status (*setBaudRate)(Handle, std::uint32_t) = nullptr;
    Status (*setDataCharacteristics)(Handle, std::uint8_t, std::uint8_t, std::uint8_t) = nullptr;
    Status (*setFlowControl)(Handle, std::uint16_t, std::uint8_t, std::uint8_t) = nullptr;
    Status (*setTimeouts)(Handle, std::uint32_t, std::uint32_t) = nullptr;
    Status (*getStatus)(Handle, std::uint32_t*, std::uint32_t*, std::uint32_t*) = nullptr;
    Status (*getQueueStatus)(Handle, std::uint32_t*) = nullptr;
    Status (*setUsbParameters)(Handle, std::uint32_t, std::uint32_t) = nullptr;
    Status (*setChars)(Handle, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) = nullptr;
    Status (*setLatencyTimer)(Handle, std::uint8_t) = nullptr;
    Status (*setBitMode)(Handle, std::uint8_t, std::uint8_t) = nullptr;

    // Derives the pointer type from the member passed in, so that member's declared signature is
    // the only description of the call. The compiler cannot check it against the library.
    template <typename Function> void Bind(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(::dlsym(module, name));
    }

    explicit Library(const std::filesystem::path& path)
    {
        // RTLD_NOW resolves the library's own references here, so a missing dependency shows as a
        // failed load and not in the middle of a job. RTLD_LOCAL keeps its symbols out of the
        // lookups of libraries loaded later.
        module = ::dlopen(path.empty() ? kDefaultLibrary : path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return;
        Bind(createDeviceInfoList, "FT_CreateDeviceInfoList");
        Bind(getDeviceInfoList, "FT_GetDeviceInfoList");
        Bind(open, "FT_Open");
        Bind(close, "FT_Close");
        Bind(resetDevice, "FT_ResetDevice");
        Bind(write, "FT_Write");
        Bind(read, "FT_Read");
        Bind(setBaudRate, "FT_SetBaudRate");
        Bind(setDataCharacteristics, "FT_SetDataCharacteristics");
        Bind(setFlowControl, "FT_SetFlowControl");
        Bind(setTimeouts, "FT_SetTimeouts");
        Bind(getStatus, "FT_GetStatus");
        Bind(getQueueStatus, "FT_GetQueueStatus");
        Bind(setUsbParameters, "FT_SetUSBParameters");
        Bind(setChars, "FT_SetChars");
        Bind(setLatencyTimer, "FT_SetLatencyTimer");
        Bind(setBitMode, "FT_SetBitMode");
    }
    ~Library()
    {
        if (module != nullptr)
            ::dlclose(module);
    }
    // A copy would close the same module a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

CZM_FtdiDll::CZM_FtdiDll(const std::filesystem::path& library)
    : library_(std::make_unique<Library>(library))
{ }

CZM_FtdiDll::~CZM_FtdiDll()
{
    // Runs before the members are destroyed, so the library is still loaded when its close
    // function is called.
    Close();
}

bool CZM_FtdiDll::IsLoaded() const
{
    return library_->module != nullptr;
}

bool CZM_FtdiDll::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name)
{
    // Forgets the earlier choice first, so that after a failed search Open fails too instead of
    // opening the previous device.
    index_ = -1;
    std::uint32_t count = 0;
    if (!library_->createDeviceInfoList || !library_->getDeviceInfoList
        || library_->createDeviceInfoList(&count) != kOk)
        return false;
    // The first call gives the number of devices, the second fills that many records and writes
    // the count again. The loop below checks both the count and the vector's size, so a changed
    // count cannot lead past the end.
    std::vector<DeviceInfo> devices(count);
    if (count == 0 || library_->getDeviceInfoList(devices.data(), &count) != kOk)
        return false;
    // Packs the ids as the list does: vendor 0x0403 and product 0x6001 give 0x04036001.
    const std::uint32_t wanted = (vendorId << 16) | (productId & 0xffff);
    for (std::uint32_t i = 0; i < count && i < devices.size(); ++i) {
        if (devices[i].id != wanted)
            continue;
        // The comparison reads up to a terminator, so one is forced into the last byte in case the
        // description fills all 64.
        devices[i].description[sizeof devices[i].description - 1] = '\0';
        if (name.empty() || SameTextIgnoringCase(name, devices[i].description))
            index_ = static_cast<int>(i);
        break;
    }
    return index_ >= 0;
}

bool CZM_FtdiDll::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    return Reopen();
}

bool CZM_FtdiDll::Reopen()
{
    if (!library_->open || index_ < 0)
        return false;
    // The old handle must go first: the open call below overwrites it, and the device would stay
    // held with no way to close it.
    Close();
    return library_->open(index_, &handle_) == kOk;
}

bool CZM_FtdiDll::Close()
{
    if (handle_ != nullptr && library_->close)
        (void)library_->close(handle_);
    // Cleared whatever the library answered, so a second Close does nothing and later transfers
    // see no device.
    handle_ = nullptr;
    return true;
}

bool CZM_FtdiDll::IsReady()
{
    if (handle_ != nullptr && library_->resetDevice)
        (void)library_->resetDevice(handle_);
    // True even without an open device, so this does not tell whether one is there.
    return true;
}

bool CZM_FtdiDll::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (handle_ == nullptr || !library_->write)
        return false;
    while (written < bytes.size()) {
        if (IsCancelled())
            return false;
        std::uint32_t moved = 0;
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - written, 4096));
        // The library can report success with nothing moved, as when its write timeout runs out.
        // That ends the call, since the loop would otherwise never finish; `written` still holds
        // the earlier pieces.
        if (library_->write(handle_, bytes.data() + written, piece, &moved) != kOk || moved == 0)
            return false;
        written += moved;
    }
    return true;
}

bool CZM_FtdiDll::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    std::uint32_t got = 0;
    if (handle_ == nullptr || !library_->read
        || library_->read(handle_, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) != kOk)
        return false;
    // A read that times out in the library also succeeds, with fewer bytes than asked for or none,
    // so callers must look at this count.
    read = got;
    return true;
}

bool CZM_FtdiDll::SetBaudRate(std::uint32_t speed)
{
    // False stands for three cases: no open device, a library without this function, or a refusal
    // by the library. The line controls below follow the same pattern, and the order of tests
    // keeps a null pointer from being called.
    return handle_ != nullptr && library_->setBaudRate && library_->setBaudRate(handle_, speed) == kOk;
}

bool CZM_FtdiDll::SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff)
{
    return handle_ != nullptr && library_->setFlowControl
        && library_->setFlowControl(handle_, flow, xon, xoff) == kOk;
}

bool CZM_FtdiDll::SetDataCharacteristics(std::uint8_t dataBits, std::uint8_t stopBits, std::uint8_t parity)
{
    return handle_ != nullptr && library_->setDataCharacteristics
        && library_->setDataCharacteristics(handle_, dataBits, stopBits, parity) == kOk;
}

bool CZM_FtdiDll::SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs)
{
    return handle_ != nullptr && library_->setTimeouts
        && library_->setTimeouts(handle_, readMs, writeMs) == kOk;
}

bool CZM_FtdiDll::GetStatus(ZM_FtdiStatus& status)
{
    // The library writes straight into the caller's record, in the order receive count, transmit
    // count, event state.
    return handle_ != nullptr && library_->getStatus
        && library_->getStatus(handle_, &status.receiveCount, &status.transmitCount, &status.eventState)
        == kOk;
}

bool CZM_FtdiDll::WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    if (handle_ == nullptr || !library_->write)
        return false;
    for (std::uint8_t byte : bytes) {
        // The pause comes before each byte, the first included, so a block of 200 bytes takes at
        // least 200 pauses.
        Sleep(kBytewisePauseMs);
        std::uint32_t moved = 0;
        (void)library_->write(handle_, &byte, 1, &moved);
        // `moved` starts at 0 for each byte, so one that was not taken adds nothing. The count,
        // not the result, tells how many went out; it is added to the caller's value, which should
        // therefore start at 0.
        written += moved;
    }
    return true;
}
