#include "cutting/transports/device.h"

#include <thread>

bool CZM_Device::Configure(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    return true;
}

bool CZM_Device::IsReady()
{
    return true;
}

void CZM_Device::SetPort(const CZM_TalvoDevicePort* port)
{
    if (port == nullptr)
        port_.Reset(CZM_TalvoDevicePort::kKeepKind);
    else
        port_.Assign(*port);
}

std::string CZM_Device::NewLowerCaseCopy(std::string_view text)
{
    std::string copy(text);
    for (char& c : copy)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return copy;
}

void CZM_Device::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void CZM_Device::ShareControls(CZM_Device& inner) const
{
    inner.SetLog(log_);
    // Asked through this transport, so that a check set later reaches the inner one too.
    inner.SetCancelCheck([this] { return IsCancelled(); });
    inner.SetStallLimit(stallLimit_);
}
