#include "cutting/transports/talvo_device_generic_tcp.h"

#include "foundation/strings/string.h"

#include <algorithm>

bool CZM_TalvoDevice_GenericTcp::Find(std::uint32_t, std::uint32_t, std::string_view)
{
    return false;
}

bool CZM_TalvoDevice_GenericTcp::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    if (!socket_) {
        if (!port_.HasPath())
            return false;
        socket_ = std::make_unique<CZM_TCPSocket>(SocketMode::Stream);
    }
    if (port_.HasPath())
        socket_->SetHost(port_.path);
    if (settings.tcpPort != 0)
        socket_->SetPort(settings.tcpPort);
    socket_->SetCancelCheck([this] { return IsCancelled(); });
    socket_->SetDeliveryStallLimit(std::min(StallLimit(), CZM_TCPSocket::kDeliveryStallLimit));
    if (!socket_->Open()) {
        socket_.reset();
        return false;
    }
    return true;
}

bool CZM_TalvoDevice_GenericTcp::Close()
{
    return !socket_ || socket_->Close();
}

bool CZM_TalvoDevice_GenericTcp::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    return socket_ && socket_->Write(bytes, written);
}

bool CZM_TalvoDevice_GenericTcp::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    return socket_ && socket_->Read(buffer, read);
}
