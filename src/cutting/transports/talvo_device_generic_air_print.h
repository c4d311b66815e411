// CZM_TalvoDevice_GenericAirPrint: a cutter behind a network print server (connection kind 6). The
// job is collected in memory and sent by SendJob, over a TCP connection to the server's raw port
// when one opened, else through the print-server browser's own connection.
#pragma once

#include "cutting/transports/talvo_device_generic_local_network.h"
#include "cutting/transports/tcp_socket.h"

#include <array>
#include <memory>
#include <vector>

class CZM_TalvoDevice_GenericAirPrint : public CZM_TalvoDevice_GenericLocalNetwork {
public:
    /// The raw ports a print server may listen on, tried in this order.
    static constexpr std::array<std::int32_t, 3> kRawPorts = {9100, 9101, 9202};
    static constexpr std::size_t kPieceSize = 64;

    using CZM_TalvoDevice_GenericLocalNetwork::CZM_TalvoDevice_GenericLocalNetwork;

    bool Open(const CZM_SerialSettings& settings) override;
    /// Closes the socket and the browser's connection and drops the job; false when the print
    /// server never took the end of the job sent.
    bool Close() override;
    /// Adds the bytes to the job.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool SendJob() override;

    const std::vector<std::uint8_t>& GetJob() const { return job_; }

protected:
    CZM_LocalNetworkBrowser* Browser() const override;

private:
    std::vector<std::uint8_t> job_;
    std::unique_ptr<CZM_TCPSocket> socket_;
};
