// CZM_TalvoDevice_GenericTcp: a cutter that takes its commands over TCP (connection kind 7). The
// port record's path is the cutter's address, the settings' TCP port its port.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"
#include "cutting/transports/tcp_socket.h"

#include <memory>

class CZM_TalvoDevice_GenericTcp : public CZM_TalvoDevice_GenericBase {
public:
    using CZM_TalvoDevice_GenericBase::CZM_TalvoDevice_GenericBase;

    /// Network cutters are not found, they are named: false.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Open(const CZM_SerialSettings& settings) override;
    /// False without a socket.
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

private:
    std::unique_ptr<CZM_TCPSocket> socket_;
};
