// CZMNS_BonjourServer: the TCP listener of the local-network server. It listens on a port the
// system picks, publishes itself as a network service and reports what happens to its delegate.
// A connection first signs in through the sign-in gate; only then does it become the one peer
// whose bytes reach the delegate, and a peer that has signed in is displaced by no connection
// that has not. Nothing runs on its own thread: the owner calls ProcessEvents from its event loop,
// and every delegate message arrives from inside that call.
#pragma once

#include "cutting/network/local_network_sign_in.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZMNS_BonjourServerDelegate {
public:
    virtual ~CZMNS_BonjourServerDelegate() = default;
    virtual void RemoteConnectionComplete() = 0;
    virtual void Stopped() = 0;
    virtual void DidNotStart(std::string_view error) = 0;
    virtual void LostConnection(std::string_view error) = 0;
    virtual void DidAcceptData(std::span<const std::uint8_t> bytes) = 0;
    virtual void CanWrite() = 0;
    virtual void DataSent(std::size_t length) = 0;
    /// Another service of the listener's type appeared or went away.
    virtual void ServiceAdded(std::string_view name, std::string_view type) = 0;
    virtual void ServiceRemoved(std::string_view name, std::string_view type) = 0;
};

/// A service of the browsed type that was found or lost.
struct CZMNS_BrowseEvent {
    bool added = false;
    std::string name;
    std::string type;
};

/// Where a resolved service is reached.
struct CZMNS_ResolvedAddress {
    std::string host;  // numeric IPv4 or IPv6 address
    std::uint16_t port = 0;
};

/// Why a server did not start, as far as the program can tell.
enum class ServerStartFailure : std::int32_t {
    None = 0,
    CannotListen,  // the system gave the server no port to listen on
    NoDaemon,  // no Avahi daemon answers on the system bus
    NameRefused,  // the daemon refused the service's name, and every free name after it
    NoAnswer,  // the daemon did not settle the publication in time
};

/// Makes a listening port known on the local network; the listener withdraws it while a peer is
/// connected and offers it again when the peer leaves.
class CZMNS_ServicePublisher {
public:
    virtual ~CZMNS_ServicePublisher() = default;
    /// False when the service cannot be published; `name` may come back changed when another
    /// host already uses it.
    [[nodiscard]] virtual bool Publish(std::string& name, std::string_view type, std::uint16_t port) = 0;
    virtual void Withdraw() = 0;
    /// Why the last Publish failed.
    virtual ServerStartFailure PublishFailure() const { return ServerStartFailure::NameRefused; }
    /// The name the published service took since the last call, when another host's service of
    /// the same name made it change; nothing when it kept its name.
    virtual std::optional<std::string> TakeNewName() { return std::nullopt; }
    /// What the browser for the published type saw since the last call, in order; the
    /// publisher's own service is left out.
    virtual std::vector<CZMNS_BrowseEvent> TakeBrowseEvents() { return {}; }
    /// Starts the browser for the type without publishing anything; false when it cannot.
    [[nodiscard]] virtual bool Browse(std::string_view /*type*/) { return false; }
    /// The numeric address and port under which the named service of the type is reached, or
    /// nothing when it cannot be resolved within `timeoutMs`, or before `giveUp` holds.
    virtual std::optional<CZMNS_ResolvedAddress> Resolve(std::string_view /*name*/, std::string_view /*type*/,
                                                         int /*timeoutMs*/,
                                                         const std::atomic<bool>& /*giveUp*/)
    {
        return std::nullopt;
    }
};

class CZMNS_BonjourServer {
public:
    enum Status : std::int32_t { kIdle = 0, kResolving = 1, kResolved = 2, kConnected = 3, kFailed = 4 };
    /// The error codes of "ServerErrorDomain".
    enum ErrorCode : std::int32_t { kBindFailed = 1, kNoSocket = 3, kNoSpace = 4, kNothingWritten = 5 };

    /// Published under the name " " in no particular domain.
    explicit CZMNS_BonjourServer(std::string protocol);
    CZMNS_BonjourServer(std::string domain, std::string protocol, std::string name);
    ~CZMNS_BonjourServer();
    CZMNS_BonjourServer(const CZMNS_BonjourServer&) = delete;
    CZMNS_BonjourServer& operator=(const CZMNS_BonjourServer&) = delete;

    void SetDelegate(CZMNS_BonjourServerDelegate* delegate) { delegate_ = delegate; }
    /// Null publishes nothing (the port is then only reachable by its number).
    void SetPublisher(std::unique_ptr<CZMNS_ServicePublisher> publisher)
    {
        publisher_ = std::move(publisher);
    }
    /// The address to listen on, "0.0.0.0" (every interface) unless set before Start.
    void SetListenAddress(std::string address) { listenAddress_ = std::move(address); }
    /// What connections must show before they may send; the owner keeps it alive. Without one
    /// no password is asked.
    void SetSignInGate(CZM_SignInGate* gate) { gate_ = gate; }

    /// Connections waiting to sign in, or signed in and waiting for the peer before them to
    /// leave; a further one pushes out the oldest.
    static constexpr std::size_t kMaxWaitingPeers = 4;
    /// How long a connection may wait to sign in or to be served.
    static constexpr std::chrono::seconds kSignInTime {10};
    /// A served peer that has sent nothing for this long gives way to a connection that waits to
    /// be served: a sender that went out of the network's reach without a word, or one that never
    /// sends, must not hold the server from everyone after it.
    static constexpr std::chrono::seconds kIdleGiveWay {5};
    /// Most bytes read from the peer in one call of ProcessEvents, so that a peer streaming
    /// without pause cannot hold the caller's loop.
    static constexpr std::size_t kReadPerPass = 256 * 1024;
    /// Connections taken from the queue in one call of ProcessEvents, and the queue's length.
    static constexpr int kAcceptsPerPass = 8;
    static constexpr int kListenBacklog = 16;

    /// Listens and publishes; false (with the code in `error`) when either fails.
    [[nodiscard]] bool Start(std::int32_t* error);
    /// Why the last Start failed; None after one that succeeded.
    ServerStartFailure StartFailure() const { return startFailure_; }
    /// Withdraws the service, closes the peer and the socket and tells the delegate.
    void Stop();
    bool IsListening() const { return listener_ >= 0; }

    /// Waits up to `timeoutMs` for connections and data and reports them; false when not listening.
    bool ProcessEvents(int timeoutMs);
    /// Reports what the browser saw since the last call.
    void ReportBrowsing();
    /// Starts the browser for the listener's type without listening or publishing.
    [[nodiscard]] bool Browse();

    /// Resolves the named service of the listener's type through the publisher; status 1 while
    /// resolving, then 2 (resolved) or 4 (failed).
    std::optional<CZMNS_ResolvedAddress> ResolveRemoteService(std::string_view name, int timeoutMs);
    /// Connects to a resolved service as this listener's one peer; status 3 and remote connection
    /// complete on success, status 4 when the service does not answer within `timeoutMs`.
    [[nodiscard]] bool ConnectToRemoteService(const CZMNS_ResolvedAddress& address, int timeoutMs);
    /// Closes the connection to a remote service; status 0.
    void DisconnectRemoteService();
    /// From any thread: ends the resolve, connect or receive another thread waits in, and fails
    /// those that follow, until called with false.
    void GiveUpWaits(bool giveUp) { givingUp_ = giveUp; }

    /// Writes all of the bytes, waiting for space; false with the code in `error` otherwise.
    [[nodiscard]] bool SendData(std::span<const std::uint8_t> bytes, std::int32_t* error);
    /// Reads what the peer sent into `buffer`, waiting up to `timeoutMs` for it; the number of
    /// bytes read, 0 when nothing came, the peer left or there is none.
    std::size_t ReceiveData(std::span<std::uint8_t> buffer, int timeoutMs);

    std::uint16_t GetPort() const { return port_; }
    const std::string& GetName() const { return name_; }

private:
    /// A connection that is not yet the peer.
    struct Waiting {
        int fd = -1;
        std::chrono::steady_clock::time_point since;
        CZM_SignInChallenge challenge;
        std::string signIn;  // the sign-in received so far, at most kSignInMessageSize bytes
        bool admitted = false;  // signed in, or no password asked
        std::string peer;  // the address it came from, as the sign-in gate counts its failures
    };

    /// Waits up to `timeoutMs` for the events on the descriptor, a little at a time so that a
    /// wait given up ends at once; false when they did not come.
    bool WaitFor(int fd, short events, int timeoutMs) const;
    /// Takes the next connection from the queue; false when there was none.
    bool Accept();
    void ReadPeer();
    std::vector<Waiting>::iterator FindWaiting(int fd);
    void ReadWaiting(int fd);
    void DropWaiting(int fd);
    void ExpireWaiting();
    /// Makes the waiting connection the peer; one that signed in displaces the peer before it.
    void Promote(int fd);
    void PromoteNextWaiting();
    void ClosePeer();
    void Republish();

    std::string domain_;
    std::string protocol_;
    std::string name_;
    std::string listenAddress_ = "0.0.0.0";
    CZMNS_BonjourServerDelegate* delegate_ = nullptr;
    std::unique_ptr<CZMNS_ServicePublisher> publisher_;
    CZM_SignInGate* gate_ = nullptr;
    std::vector<Waiting> waiting_;
    bool published_ = false;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    ServerStartFailure startFailure_ = ServerStartFailure::None;
    int peer_ = -1;
    std::chrono::steady_clock::time_point peerHeard_;  // the peer's last bytes, or when it was served
    bool outputHasSpace_ = false;
    Status status_ = kIdle;
    std::atomic<bool> givingUp_ {false};  // set from another thread: waits end at once
};
