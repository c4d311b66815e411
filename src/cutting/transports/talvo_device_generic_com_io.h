// CZM_TalvoDevice_GenericComIO: a cutter on a serial line (connection kind 1): a USB-serial bridge,
// a built-in port or a pseudo-terminal, opened by its device path.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"
#include "cutting/transports/terminal_port.h"

class CZM_TalvoDevice_GenericComIO : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;
    ~CZM_TalvoDevice_GenericComIO() override { Close(); }

    /// With an id, the first serial device with both ids; with none, the first whose product name
    /// contains the name. Sets the port record's path and name.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool IsOpen() const { return terminal_.IsOpen(); }

protected:
    ZM_TerminalWait Wait() const
    {
        return {[this] { return IsCancelled(); }, StallLimit()};
    }

private:
    CZM_TerminalPort terminal_;
};
