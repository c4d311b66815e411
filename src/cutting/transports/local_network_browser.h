// The service browsers the network transports talk through: a browser keeps the services it found
// on the local network, connects to one at a time and sends bytes over that connection. The
// local-network server provides the browsers and puts them into the process-wide cells below; the
// transports only call them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CZM_LocalNetworkService {
    std::string name;
    std::string password;  // copied in from the cutter's settings before connecting
    std::string type;  // for example "_talvomobile._tcp"
    std::int32_t port = 0;
};

/// The services a browser found or a server publishes, in the order they appeared.
using CZM_LocalNetworkServiceList = std::vector<CZM_LocalNetworkService>;

struct CZM_LocalNetworkServer_ResolvedService {
    std::string host;  // numeric address
    std::int32_t port = 0;
};

class CZM_LocalNetworkBrowser {
public:
    virtual ~CZM_LocalNetworkBrowser() = default;

    virtual CZM_LocalNetworkServiceList& Services() = 0;
    virtual bool HasOpenConnection() const = 0;
    virtual bool Connect(const CZM_LocalNetworkService& service) = 0;
    virtual void Disconnect() = 0;
    virtual std::optional<CZM_LocalNetworkServer_ResolvedService>
    Resolve(const CZM_LocalNetworkService& service) = 0;
    /// Sends over the open connection; the number of bytes sent, 0 or less on failure.
    virtual std::int64_t Send(std::span<const std::uint8_t> bytes) = 0;
    /// From any thread: ends at once the wait of a Connect or Resolve under way on another thread,
    /// and fails those that follow, until called with false. A program that quits must not wait
    /// out a service that has gone.
    virtual void GiveUpWaits(bool /*giveUp*/) { }

    /// The service with exactly that name, or null.
    CZM_LocalNetworkService* FindLocalNetworkService(std::string_view name);
};

/// The three browser cells of the process; each is null until its owner fills it.
struct ZM_LocalNetworkServers {
    CZM_LocalNetworkBrowser* mobileServer = nullptr;  // takes cut jobs from the mobile application
    CZM_LocalNetworkBrowser* sendingServer = nullptr;  // sends cut sessions to a cut service
    CZM_LocalNetworkBrowser* printServerBrowser = nullptr;  // finds "_riousbprint._tcp" print servers
};

ZM_LocalNetworkServers& GetLocalNetworkServers();
