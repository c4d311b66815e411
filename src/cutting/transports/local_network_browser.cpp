/*
 * Finds a service by exact name, returning a pointer into the browser's own vector that adding
 * services can invalidate, and holds the process-wide cells.
 */
#include "cutting/transports/local_network_browser.h"

CZM_LocalNetworkService* CZM_LocalNetworkBrowser::FindLocalNetworkService(std::string_view name)
{
    for (CZM_LocalNetworkService& service : Services())
        if (service.name == name)
            return &service;
    return nullptr;
}

ZM_LocalNetworkServers& GetLocalNetworkServers()
{
    static ZM_LocalNetworkServers servers;
    return servers;
}
