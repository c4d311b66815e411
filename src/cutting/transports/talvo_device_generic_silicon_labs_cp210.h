// CZM_TalvoDevice_GenericSiliconLabsCP210: the connection's transport for a cutter behind a CP210x
// bridge; it drives one embedded CZM_SiliconLabsCP210.
#pragma once

#include "cutting/transports/silicon_labs_cp210.h"
#include "cutting/transports/talvo_device_generic_base.h"

class CZM_TalvoDevice_GenericSiliconLabsCP210 : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool CheckDriver() const { return CZM_SiliconLabsCP210::CheckDriver(); }

private:
    CZM_SiliconLabsCP210 bridge_;
    bool active_ = false;
};
