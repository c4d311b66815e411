// CZM_TalvoDevice_GenericFtdi: the connection's transport for a cutter with an FTDI chip. It tries
// the chip's serial device (when the kernel driver is loaded), then libftdi, then the D2XX
// library, and keeps the first that finds the chip.
#pragma once

#include "cutting/transports/ftdi_base.h"
#include "cutting/transports/talvo_device_generic_base.h"

#include <filesystem>
#include <memory>

class CZM_TalvoDevice_GenericFtdi : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// Whether the kernel's FTDI serial driver is loaded.
    static bool CheckDriver();
    /// Where the D2XX library is loaded from (empty: its usual name).
    void SetD2xxLibrary(std::filesystem::path path) { d2xxLibrary_ = std::move(path); }
    CZM_FtdiBase* GetActive() const { return active_.get(); }

private:
    std::unique_ptr<CZM_FtdiBase> active_;
    bool usesD2xx_ = false;
    std::filesystem::path d2xxLibrary_;
};
