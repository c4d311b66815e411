#include "cutting/transports/talvo_device_generic_air_print.h"

#include "cutting/transports/local_network_browser.h"

CZM_LocalNetworkBrowser* CZM_TalvoDevice_GenericAirPrint::Browser() const
{
    return GetLocalNetworkServers().printServerBrowser;
}

bool CZM_TalvoDevice_GenericAirPrint::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    job_.clear();
    CZM_LocalNetworkBrowser* browser = Browser();
    if (browser == nullptr)
        return false;
    if (browser->HasOpenConnection())
        browser->Disconnect();
    CZM_LocalNetworkService* service = browser->FindLocalNetworkService(port_.path);
    if (service == nullptr)
        return false;
    service->password = settings.accessText;
    const std::optional<CZM_LocalNetworkServer_ResolvedService> resolved = browser->Resolve(*service);
    if (!resolved)
        return false;
    socket_ = std::make_unique<CZM_TCPSocket>(SocketMode::Stream);
    socket_->SetHost(resolved->host);
    socket_->SetCancelCheck([this] { return IsCancelled(); });
    for (std::int32_t port : kRawPorts) {
        socket_->SetPort(port);
        if (socket_->Open())
            return true;
    }
    socket_.reset();
    return false;
}

bool CZM_TalvoDevice_GenericAirPrint::Close()
{
    const bool delivered = !socket_ || socket_->Close();
    job_.clear();
    if (CZM_LocalNetworkBrowser* browser = Browser(); browser != nullptr)
        browser->Disconnect();
    return delivered;
}

bool CZM_TalvoDevice_GenericAirPrint::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    job_.insert(job_.end(), bytes.begin(), bytes.end());
    written = bytes.size();
    return true;
}

bool CZM_TalvoDevice_GenericAirPrint::SendJob()
{
    if (!socket_ || !socket_->IsOpen()) {
        CZM_LocalNetworkBrowser* browser = Browser();
        return browser != nullptr && !job_.empty()
            && browser->Send(job_) == static_cast<std::int64_t>(job_.size());
    }
    // The socket's write already waits out a busy server; a piece it cannot send means the
    // connection is gone, and sending it again would only duplicate bytes.
    const std::span<const std::uint8_t> job(job_);
    for (std::size_t offset = 0; offset < job.size(); offset += kPieceSize) {
        std::size_t written = 0;
        if (!socket_->Write(job.subspan(offset, std::min(kPieceSize, job.size() - offset)), written))
            return false;
    }
    return true;
}
