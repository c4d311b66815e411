/*
 * Drives the chip over USB through one libftdi context that lives as long as the object. Find
 * opens the chip, and Open then only sets up the line, so Find has to succeed first. The open flag
 * guards the transfers and is set only with a valid context.
 */
#include "cutting/transports/ftdi_device_lib_usb.h"

#include <algorithm>
#include <ftdi.h>

CZM_FtdiDeviceLibUsb::CZM_FtdiDeviceLibUsb()
    : context_(ftdi_new())
{ }

CZM_FtdiDeviceLibUsb::~CZM_FtdiDeviceLibUsb()
{
    // The USB device must be closed while the context still exists, so this comes before the free.
    Close();
    if (context_ != nullptr)
        ftdi_free(context_);
}

bool CZM_FtdiDeviceLibUsb::Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view)
{
    if (context_ == nullptr)
        return false;
    // Lets go of a chip from an earlier Find, whose handle the shared context would otherwise
    // lose.
    Close();
    open_ = ftdi_usb_open(context_, static_cast<int>(vendorId), static_cast<int>(productId)) == 0;
    return open_;
}

bool CZM_FtdiDeviceLibUsb::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    // The results of the line calls below are dropped, so true means that a chip is open, not that
    // it took every setting. Any data-bit count other than 7 selects 8, and flow bits of 2 become
    // 0x200.
    if (!open_)
        return false;
    (void)ftdi_set_baudrate(context_, static_cast<int>(settings.lineSpeed));
    (void)ftdi_set_line_property(context_, settings.dataBits == 7 ? BITS_7 : BITS_8, STOP_BIT_1, NONE);
    (void)ftdi_setflowctrl(context_, FlowValue(settings.flowControl));
    return true;
}

bool CZM_FtdiDeviceLibUsb::Close()
{
    if (open_ && context_ != nullptr)
        (void)ftdi_usb_close(context_);
    open_ = false;
    return true;
}

bool CZM_FtdiDeviceLibUsb::IsReady()
{
    if (open_)
        (void)ftdi_usb_reset(context_);
    return true;
}

bool CZM_FtdiDeviceLibUsb::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (!open_)
        return false;
    while (written < bytes.size()) {
        if (IsCancelled())
            return false;
        // A block of 10000 bytes goes out as 4096, 4096 and 1808 when the chip takes each piece
        // whole.
        const std::size_t piece = std::min(kWritePiece, bytes.size() - written);
        const int moved = ftdi_write_data(context_, bytes.data() + written, static_cast<int>(piece));
        // Zero counts as failure too, or the loop would repeat without progress. `written` keeps
        // what went out before.
        if (moved <= 0)
            return false;
        written += static_cast<std::size_t>(moved);
    }
    return true;
}

bool CZM_FtdiDeviceLibUsb::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    if (!open_)
        return false;
    const int got = ftdi_read_data(context_, buffer.data(), static_cast<int>(buffer.size()));
    // Only negative values are errors; 0 means nothing has arrived yet and is a success.
    if (got < 0)
        return false;
    read = static_cast<std::size_t>(got);
    return true;
}

bool CZM_FtdiDeviceLibUsb::SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff)
{
    flow_ = flow;
    xon_ = xon;
    xoff_ = xoff;
    // Takes effect at once on an open chip. Open sets the flow from its settings, so a value given
    // before Open is replaced there.
    if (open_)
        (void)ftdi_setflowctrl(context_, flow);
    return true;
}

bool CZM_FtdiDeviceLibUsb::GetStatus(ZM_FtdiStatus& status)
{
    status = {1, 0, 0};
    return true;
}

bool CZM_FtdiDeviceLibUsb::WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    if (!open_)
        return false;
    for (std::uint8_t byte : bytes) {
        if (ftdi_write_data(context_, &byte, 1) < 1)
            return false;
        ++written;
    }
    return true;
}
