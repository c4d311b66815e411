// The program's presence on the local network. CZM_LocalNetworkServer is what the rest of the
// program uses: start and stop a service of a given type, send, and a set of event callbacks.
// CZM_LocalNetworkServerBonjour runs it on a CZMNS_BonjourServer listener through a
// CZMNS_BonjourServerHandler. The mobile cut-job server, the sending server and the print-server
// browser live in the process-wide cells of GetLocalNetworkServers().
#pragma once

#include "cutting/network/avahi_service_publisher.h"
#include "cutting/network/bonjour_server.h"
#include "cutting/network/local_network_sign_in.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/local_network_browser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_TalvoLocalNetworkReceiver;
class CZM_LocalNetworkServerBonjour;

/// Each is optional; an event without its callback does nothing more.
struct EVENT_CALLBACKS {
    std::function<void()> connected;
    std::function<void()> disconnected;
    std::function<void()> startFailed;
    std::function<void(std::span<const std::uint8_t>)> dataReceived;
    std::function<void()> canWrite;
    std::function<void(std::size_t)> dataSent;
    std::function<void()> connectionLost;
    std::function<void(const CZM_LocalNetworkService&)> serviceAdded;
    std::function<void()> serviceRemoved;
};

class CZM_LocalNetworkServer : public CZM_LocalNetworkBrowser {
public:
    enum State : std::int32_t { kIdle = 0, kConnected = 2 };

    void SetCallbacks(EVENT_CALLBACKS callbacks) { callbacks_ = std::move(callbacks); }

    [[nodiscard]] virtual bool Start(std::string_view /*serviceType*/) { return false; }
    virtual void Stop() = 0;
    virtual bool IsRunning() const { return false; }
    std::int64_t SendText(std::string_view text);

    CZM_LocalNetworkServiceList& Services() override { return services_; }
    bool HasOpenConnection() const override { return connected_; }
    State GetState() const { return state_; }

    void OnConnected();
    void OnDisconnected();
    void OnStartFailed();
    void OnConnectionLost();
    void OnDataReceived(std::span<const std::uint8_t> bytes);
    void OnCanWrite();
    void OnDataSent(std::size_t length);
    void OnServiceAdded(const CZM_LocalNetworkService& service);
    void OnServiceRemoved();

protected:
    CZM_LocalNetworkServiceList services_;

private:
    EVENT_CALLBACKS callbacks_;
    State state_ = kIdle;
    bool connected_ = false;
};

/// Bridges the listener's messages to the server it reports to.
class CZMNS_BonjourServerHandler final : public CZMNS_BonjourServerDelegate {
public:
    explicit CZMNS_BonjourServerHandler(CZM_LocalNetworkServerBonjour& server);
    ~CZMNS_BonjourServerHandler() override;

    /// Makes and owns a listener for the protocol and becomes its delegate.
    void InitWithProtocol(std::string_view type, std::unique_ptr<CZMNS_ServicePublisher> publisher,
                          std::string listenAddress);
    bool IsRunning() const { return running_; }
    [[nodiscard]] bool Start();
    void Stop();
    std::size_t SendData(std::span<const std::uint8_t> bytes);
    CZMNS_BonjourServer* GetListener() const { return listener_.get(); }

    void RemoteConnectionComplete() override;
    void Stopped() override;
    void DidNotStart(std::string_view error) override;
    void LostConnection(std::string_view error) override;
    void DidAcceptData(std::span<const std::uint8_t> bytes) override;
    void CanWrite() override;
    void DataSent(std::size_t length) override;
    void ServiceAdded(std::string_view name, std::string_view type) override;
    void ServiceRemoved(std::string_view name, std::string_view type) override;

private:
    std::unique_ptr<CZMNS_BonjourServer> listener_;
    bool running_ = false;
    CZM_LocalNetworkServerBonjour& server_;
};

class CZM_LocalNetworkServerBonjour final : public CZM_LocalNetworkServer {
public:
    struct Options {
        /// Null publishes nothing; the port is then reachable only by its number.
        std::function<std::unique_ptr<CZMNS_ServicePublisher>()> makePublisher
            = [] { return std::make_unique<CZM_AvahiServicePublisher>(); };
        std::string listenAddress = "0.0.0.0";
        /// How long resolving and connecting to a remote service may take, milliseconds.
        int remoteTimeoutMs = 11000;
    };

    CZM_LocalNetworkServerBonjour();
    explicit CZM_LocalNetworkServerBonjour(Options options);
    ~CZM_LocalNetworkServerBonjour() override;

    /// Listens on a port the system picks and publishes it under the type.
    [[nodiscard]] bool Start(std::string_view serviceType) override;
    /// Why the last Start failed; None after one that succeeded.
    ServerStartFailure StartFailure() const;
    void Stop() override;
    bool IsRunning() const override;
    /// Serves connections and data for up to `timeoutMs`; false when not running.
    bool ProcessEvents(int timeoutMs);
    /// The listening port, 0 when not running.
    std::uint16_t GetPort() const;
    /// The name the service is published under, empty when not running. Another host's service
    /// of that name makes it take the next free one ("name #2").
    std::string GetServiceName() const;

    /// Browses for services of the type without listening or publishing (the sending server);
    /// false when no browser can be started.
    [[nodiscard]] bool StartBrowsing(std::string_view serviceType);
    /// The services found so far, with what the browser saw since the last call.
    CZM_LocalNetworkServiceList& Services() override;

    /// Resolves the service and connects to it as this server's one peer; false when it cannot
    /// be resolved or does not answer.
    bool Connect(const CZM_LocalNetworkService& service) override;
    /// Closes the connection to a remote service, or, for a listening server, stops it.
    void Disconnect() override;
    /// The numeric address and port of the service, or nothing when it does not resolve.
    std::optional<CZM_LocalNetworkServer_ResolvedService>
    Resolve(const CZM_LocalNetworkService& service) override;
    /// Writes all of the bytes to the peer; their number, or 0 when they could not all be written.
    std::int64_t Send(std::span<const std::uint8_t> bytes) override;
    void GiveUpWaits(bool giveUp) override;

    /// Appends a service with these values; true.
    bool AddService(std::string_view name, std::string_view type, std::int32_t port);
    /// Removes the first service whose name and type both match exactly; false when there is none.
    bool RemoveService(std::string_view name, std::string_view type);

    /// What connections to this server must show before they may send jobs; no password is
    /// asked until one is set.
    CZM_SignInGate& SignInGate() { return signIn_; }

    /// How long a service this server connects to may take to greet it. One that sends no
    /// greeting asks for no password: jobs go to it unsigned.
    static constexpr int kGreetingWaitMs = 3000;

private:
    /// The handler and its listener for the type, made once.
    CZMNS_BonjourServerHandler& Handler(std::string_view serviceType);

    Options options_;
    void* window_ = nullptr;
    bool remote_ = false;  // the peer is a service this server connected to
    CZM_SignInGate signIn_;  // before the handler, whose listener refers to it
    std::unique_ptr<CZMNS_BonjourServerHandler> handler_;
};

/// Starts the mobile cut-job server ("_talvomobile._tcp") when its cell is empty. True when one
/// was running already, else whether it started; a server that fails to start is not kept, and
/// `why`, when given, gets the reason.
bool CreateMobileServer(CZM_LocalNetworkServerBonjour::Options options = {},
                        ServerStartFailure* why = nullptr);
/// Starts the print-server browser, which looks for print servers ("_riousbprint._tcp"), when its
/// cell is empty; the same answers as above.
bool CreatePrintServerBrowser(CZM_LocalNetworkServerBonjour::Options options = {});
/// Starts the sending server, which browses for cut services ("_talvomobile._tcp") of other
/// computers and sends them jobs, when its cell is empty; the same answers as above.
bool CreateSendingServer(CZM_LocalNetworkServerBonjour::Options options = {});
/// The held mobile server, or null.
CZM_LocalNetworkServerBonjour* GetMobileServer();
/// Deletes every held server and empties the cells; called at exit.
void DeleteLocalNetworkServers();

/// Adds one port record of the kind per service the browser has found: its path is the service's
/// name and its number the service's index. False without a browser.
bool ListLocalNetworkServices(CZM_LocalNetworkBrowser* browser, ConnectionKind kind,
                              CZM_TalvoDevicePortList& ports);

/// Feeds everything the server receives into the receiver, and gives each new peer a fresh one.
void AttachReceiver(CZM_LocalNetworkServer& server, CZM_TalvoLocalNetworkReceiver& receiver);
