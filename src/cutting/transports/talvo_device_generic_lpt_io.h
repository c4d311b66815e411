// CZM_TalvoDevice_GenericLptIO: the parallel-port connection kind (3). No cutter is reached over a
// parallel port any more, so it never opens; its other operations accept and do nothing.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"

class CZM_TalvoDevice_GenericLptIO : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    bool Find(std::uint32_t, std::uint32_t, std::string_view) override { return true; }
    bool Open(const CZM_SerialSettings& settings) override
    {
        settings_ = settings;
        return false;
    }
    bool Close() override { return true; }
    bool Write(std::span<const std::uint8_t>, std::size_t&) override { return true; }
    bool Read(std::span<std::uint8_t>, std::size_t&) override { return true; }
};
