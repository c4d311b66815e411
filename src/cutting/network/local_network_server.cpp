/*
 * Keeps up to three servers for the process, one that listens for jobs and two that only browse,
 * and lets a server connect out to a service it found. A call goes from the server through its
 * handler to the listener. Events come back the other way on the caller's stack: the handler turns
 * each into an On... call, which updates the connection state and runs the owner's callback. The
 * browsed services form one list, changed by those same events. A handler must exist before
 * anything can be sent or received, and the functions at the end create, expose and delete the
 * servers.
 */
#include "cutting/network/local_network_server.h"

#include "cutting/network/talvo_local_network_receiver.h"
#include "cutting/transports/device_port.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>

namespace {

// The mobile server publishes this type and the sending server browses for it, so both must keep
// using the same string.
constexpr std::string_view kMobileServiceType = "_talvomobile._tcp";
constexpr std::string_view kPrintServiceType = "_riousbprint._tcp";

/// The servers held in the process-wide cells; the cells only point at them.
struct HeldServers {
    std::unique_ptr<CZM_LocalNetworkServerBonjour> mobile;
    std::unique_ptr<CZM_LocalNetworkServerBonjour> sending;
    std::unique_ptr<CZM_LocalNetworkServerBonjour> printBrowser;
};

// Built on first use. The language guards only that construction; later reads and changes of the
// cells take no lock.
HeldServers& Held()
{
    static HeldServers held;
    return held;
}

/// Reads the greeting of the service just connected to and, when it asks for a password, signs
/// in with this one. False when the greeting is broken or the sign-in is refused.
bool SignInToService(CZMNS_BonjourServer& listener, std::string_view password, int waitMs)
{
    // One deadline covers the whole greeting, however many pieces it comes in. With 3000 ms, a
    // first piece after 1000 ms leaves at most 2000 ms for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const auto left = [&] {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Clamped so that a deadline already passed gives a wait of 0, not a negative timeout.
        return static_cast<int>(std::max<std::int64_t>(rest.count(), 0));
    };
    std::string received;
    std::array<std::uint8_t, 256> buffer {};
    std::optional<CZM_SignInChallenge> challenge;
    bool broken = false;
    // Each pass asks only for the room left in 256 bytes: after 200 bytes, 56 more. At 256 bytes
    // without a complete greeting the room is 0, the read yields 0 and the function returns false,
    // so a service that never finishes its greeting cannot keep the loop going.
    while (!challenge && !broken) {
        // What fits in a greeting is all a greeting may be.
        const std::size_t n
            = listener.ReceiveData(std::span(buffer).first(buffer.size() - received.size()), left());
        if (n == 0) {
            return received.empty();  // an older service that greets no one asks for nothing
        }
        received.append(reinterpret_cast<const char*>(buffer.data()), n);
        challenge = ReadGreeting(received, broken);
    }
    if (!challenge) {
        return false;
    }
    if (!challenge->AsksPassword()) {
        return true;
    }
    const std::string signIn = SignInMessage(password, *challenge);
    std::int32_t error = 0;
    if (!listener.SendData(std::span(reinterpret_cast<const std::uint8_t*>(signIn.data()), signIn.size()),
                           &error)) {
        return false;
    }
    std::string answer;
    // Reads no more than the welcome still lacks, so bytes that follow it stay unread for the next
    // receive. Each read may wait at least a second even if the greeting used up the whole
    // deadline.
    while (answer.size() < kSignInWelcome.size()) {
        const std::size_t n = listener.ReceiveData(
            std::span(buffer).first(kSignInWelcome.size() - answer.size()), std::max(left(), 1000));
        if (n == 0) {
            return false;  // refused: the service closed the connection
        }
        answer.append(reinterpret_cast<const char*>(buffer.data()), n);
    }
    return answer == kSignInWelcome;
}

// Fills an empty cell with a started server and points the process-wide slot at it. If the cell is
// full, the options are dropped and `why` stays untouched, as it does on success.
bool CreateServer(std::unique_ptr<CZM_LocalNetworkServerBonjour>& cell, CZM_LocalNetworkBrowser*& slot,
                  std::string_view type, CZM_LocalNetworkServerBonjour::Options options,
                  ServerStartFailure* why = nullptr)
{
    if (cell) {
        return true;
    }
    auto server = std::make_unique<CZM_LocalNetworkServerBonjour>(std::move(options));
    if (!server->Start(type)) {
        // The reason has to be copied out here, because the failed server is destroyed on return.
        if (why != nullptr) {
            *why = server->StartFailure();
        }
        return false;
    }
    // Moving the pointer does not move the server, so the reference its handler holds to it stays
    // valid.
    cell = std::move(server);
    slot = cell.get();
    return true;
}

}  // namespace

// Sends the characters alone; no terminator or length is added.
std::int64_t CZM_LocalNetworkServer::SendText(std::string_view text)
{
    return Send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void CZM_LocalNetworkServer::OnConnected()
{
    // State changes before the callback runs, here and in the handlers below, so a callback that
    // asks for the state sees the new one.
    connected_ = true;
    state_ = kConnected;
    if (callbacks_.connected) {
        callbacks_.connected();
    }
}

void CZM_LocalNetworkServer::OnDisconnected()
{
    connected_ = false;
    state_ = kIdle;
    if (callbacks_.disconnected) {
        callbacks_.disconnected();
    }
}

void CZM_LocalNetworkServer::OnStartFailed()
{
    state_ = kIdle;
    connected_ = false;
    if (callbacks_.startFailed) {
        callbacks_.startFailed();
    }
}

void CZM_LocalNetworkServer::OnConnectionLost()
{
    state_ = kIdle;
    connected_ = false;
    if (callbacks_.connectionLost) {
        callbacks_.connectionLost();
    }
}

void CZM_LocalNetworkServer::OnDataReceived(std::span<const std::uint8_t> bytes)
{
    if (callbacks_.dataReceived) {
        callbacks_.dataReceived(bytes);
    }
}

void CZM_LocalNetworkServer::OnCanWrite()
{
    if (callbacks_.canWrite) {
        callbacks_.canWrite();
    }
}

void CZM_LocalNetworkServer::OnDataSent(std::size_t length)
{
    if (callbacks_.dataSent) {
        callbacks_.dataSent(length);
    }
}

void CZM_LocalNetworkServer::OnServiceAdded(const CZM_LocalNetworkService& service)
{
    if (callbacks_.serviceAdded) {
        callbacks_.serviceAdded(service);
    }
}

void CZM_LocalNetworkServer::OnServiceRemoved()
{
    if (callbacks_.serviceRemoved) {
        callbacks_.serviceRemoved();
    }
}

CZMNS_BonjourServerHandler::CZMNS_BonjourServerHandler(CZM_LocalNetworkServerBonjour& server)
    : server_(server)
{ }

CZMNS_BonjourServerHandler::~CZMNS_BonjourServerHandler()
{
    // Cleared before the members are destroyed, so that nothing the listener reports while it goes
    // down can reach a handler that is half gone.
    if (listener_) {
        listener_->SetDelegate(nullptr);
    }
}

void CZMNS_BonjourServerHandler::InitWithProtocol(std::string_view type,
                                                  std::unique_ptr<CZMNS_ServicePublisher> publisher,
                                                  std::string listenAddress)
{
    // The listener is set up completely before anything can start it. It points at the sign-in
    // gate inside the server, not at a copy, so a password set there still applies after a new
    // handler replaces this one.
    listener_ = std::make_unique<CZMNS_BonjourServer>(std::string(type));
    listener_->SetPublisher(std::move(publisher));
    listener_->SetSignInGate(&server_.SignInGate());
    listener_->SetListenAddress(std::move(listenAddress));
    listener_->SetDelegate(this);
}

bool CZMNS_BonjourServerHandler::Start()
{
    std::int32_t error = 0;
    // The code in `error` is dropped; callers learn the reason through StartFailure.
    running_ = listener_ && listener_->Start(&error);
    return running_;
}

void CZMNS_BonjourServerHandler::Stop()
{
    if (listener_) {
        listener_->Stop();
    }
    // Cleared only after the listener has stopped, so a callback run from inside that call still
    // finds the server running.
    running_ = false;
}

std::size_t CZMNS_BonjourServerHandler::SendData(std::span<const std::uint8_t> bytes)
{
    // A cut session is sent whole or not at all: the receiver cannot use half of one.
    std::int32_t error = 0;
    // All or nothing: the full size or 0. An empty span also gives 0, so 0 alone does not prove a
    // failure.
    return listener_ && listener_->SendData(bytes, &error) ? bytes.size() : 0;
}

void CZMNS_BonjourServerHandler::RemoteConnectionComplete()
{
    server_.OnConnected();
}

void CZMNS_BonjourServerHandler::Stopped()
{
    server_.OnDisconnected();
}

void CZMNS_BonjourServerHandler::DidNotStart(std::string_view /*error*/)
{
    running_ = false;
    server_.OnStartFailed();
}

void CZMNS_BonjourServerHandler::LostConnection(std::string_view /*error*/)
{
    // Losing a peer need not end the service: while the listener still listens, the server counts
    // as running and can take the next peer.
    running_ = listener_ && listener_->IsListening();
    server_.OnConnectionLost();
}

// What a peer sends may be a password digest or a customer's artwork: it is passed on, never
// logged.
void CZMNS_BonjourServerHandler::DidAcceptData(std::span<const std::uint8_t> bytes)
{
    server_.OnDataReceived(bytes);
}

void CZMNS_BonjourServerHandler::CanWrite()
{
    server_.OnCanWrite();
}

void CZMNS_BonjourServerHandler::DataSent(std::size_t length)
{
    server_.OnDataSent(length);
}

// The browser reports a service once for every interface and protocol it is seen on; the list
// keeps it once.
void CZMNS_BonjourServerHandler::ServiceAdded(std::string_view name, std::string_view type)
{
    // Name and type together identify a service, so the same name under another type is a separate
    // entry. New entries get port 0, since the browser reports no port; the real one is found by
    // resolving.
    for (const CZM_LocalNetworkService& service : server_.Services()) {
        if (service.name == name && service.type == type) {
            return;
        }
    }
    (void)server_.AddService(name, type, 0);
    server_.OnServiceAdded(server_.Services().back());
}

void CZMNS_BonjourServerHandler::ServiceRemoved(std::string_view name, std::string_view type)
{
    // The callback runs only if an entry was really erased, so a repeated removal of the same
    // service is silent.
    if (server_.RemoveService(name, type)) {
        server_.OnServiceRemoved();
    }
}

CZM_LocalNetworkServerBonjour::CZM_LocalNetworkServerBonjour()
    : CZM_LocalNetworkServerBonjour(Options {})
{ }

CZM_LocalNetworkServerBonjour::CZM_LocalNetworkServerBonjour(Options options)
    : options_(std::move(options))
{ }

// The handler is destroyed first and detaches itself from the listener, so deleting a connected
// server runs no disconnected callback. An owner that needs one must disconnect beforehand.
CZM_LocalNetworkServerBonjour::~CZM_LocalNetworkServerBonjour() = default;

bool CZM_LocalNetworkServerBonjour::Start(std::string_view serviceType)
{
    // A running server is left as it is, even when asked for another type.
    if (IsRunning()) {
        return true;
    }
    // Each real start makes a new handler and listener, which replace those left from browsing or
    // an earlier run. After a failed start the handler is kept, because StartFailure reads the
    // reason from its listener.
    handler_ = std::make_unique<CZMNS_BonjourServerHandler>(*this);
    handler_->InitWithProtocol(serviceType, options_.makePublisher ? options_.makePublisher() : nullptr,
                               options_.listenAddress);
    return handler_->Start();
}

ServerStartFailure CZM_LocalNetworkServerBonjour::StartFailure() const
{
    const CZMNS_BonjourServer* listener = handler_ ? handler_->GetListener() : nullptr;
    return listener != nullptr ? listener->StartFailure() : ServerStartFailure::None;
}

void CZM_LocalNetworkServerBonjour::Stop()
{
    // A server that only browses has a handler but is not running, so stopping it does nothing and
    // its browser stays.
    if (handler_ && handler_->IsRunning()) {
        handler_->Stop();
    }
}

bool CZM_LocalNetworkServerBonjour::IsRunning() const
{
    return handler_ && handler_->IsRunning();
}

bool CZM_LocalNetworkServerBonjour::ProcessEvents(int timeoutMs)
{
    // A true IsRunning implies that the listener exists, which is why it is used here without a
    // null check.
    return IsRunning() && handler_->GetListener()->ProcessEvents(timeoutMs);
}

std::uint16_t CZM_LocalNetworkServerBonjour::GetPort() const
{
    return IsRunning() ? handler_->GetListener()->GetPort() : 0;
}

std::string CZM_LocalNetworkServerBonjour::GetServiceName() const
{
    if (!IsRunning()) {
        return {};
    }
    // A listener that published nothing keeps the blank name it was made with.
    const std::string& name = handler_->GetListener()->GetName();
    // A name made only of spaces, such as the initial " ", is reported as empty.
    return name.find_first_not_of(' ') == std::string::npos ? std::string() : name;
}

CZMNS_BonjourServerHandler& CZM_LocalNetworkServerBonjour::Handler(std::string_view serviceType)
{
    // The type counts only on the first call; later calls get the same handler whatever type they
    // name.
    if (!handler_) {
        handler_ = std::make_unique<CZMNS_BonjourServerHandler>(*this);
        handler_->InitWithProtocol(serviceType, options_.makePublisher ? options_.makePublisher() : nullptr,
                                   options_.listenAddress);
    }
    return *handler_;
}

bool CZM_LocalNetworkServerBonjour::StartBrowsing(std::string_view serviceType)
{
    // The handler's Start is not called, so a browsing server reports IsRunning false, port 0 and
    // no service name.
    return Handler(serviceType).GetListener()->Browse();
}

CZM_LocalNetworkServiceList& CZM_LocalNetworkServerBonjour::Services()
{
    if (handler_) {
        // Pending browser events are delivered inside this call: they change the list and run the
        // serviceAdded and serviceRemoved callbacks before it returns. The result is the live
        // list, so a later call may invalidate iterators and references into it.
        handler_->GetListener()->ReportBrowsing();
    }
    return services_;
}

std::optional<CZM_LocalNetworkServer_ResolvedService>
CZM_LocalNetworkServerBonjour::Resolve(const CZM_LocalNetworkService& service)
{
    const auto address
        = Handler(service.type).GetListener()->ResolveRemoteService(service.name, options_.remoteTimeoutMs);
    if (!address) {
        return std::nullopt;
    }
    return CZM_LocalNetworkServer_ResolvedService {address->host, address->port};
}

bool CZM_LocalNetworkServerBonjour::Connect(const CZM_LocalNetworkService& service)
{
    CZMNS_BonjourServer& listener = *Handler(service.type).GetListener();
    const auto address = listener.ResolveRemoteService(service.name, options_.remoteTimeoutMs);
    // Resolving and connecting each get the full timeout. By default that is 11 s and 11 s, then 3
    // s for the greeting, so a caller may be blocked for about 25 s, and longer while the sign-in
    // is answered.
    remote_ = address && listener.ConnectToRemoteService(*address, options_.remoteTimeoutMs);
    // The connection is already reported as complete before the sign-in starts. A refusal
    // therefore goes through Disconnect, which takes its remote branch because `remote_` is
    // already set, and the owner gets a matching disconnected event.
    if (remote_ && !SignInToService(listener, service.password, kGreetingWaitMs)) {
        Disconnect();
        return false;
    }
    return remote_;
}

void CZM_LocalNetworkServerBonjour::Disconnect()
{
    if (!remote_) {
        Stop();
        return;
    }
    // Cleared before the callback below, so a callback that calls Disconnect again does not close
    // the remote connection twice.
    remote_ = false;
    handler_->GetListener()->DisconnectRemoteService();
    OnDisconnected();
}

void CZM_LocalNetworkServerBonjour::GiveUpWaits(bool giveUp)
{
    // The handler is made before any wait starts, and stays until this server goes.
    if (handler_) {
        handler_->GetListener()->GiveUpWaits(giveUp);
    }
}

std::int64_t CZM_LocalNetworkServerBonjour::Send(std::span<const std::uint8_t> bytes)
{
    return handler_ ? static_cast<std::int64_t>(handler_->SendData(bytes)) : 0;
}

bool CZM_LocalNetworkServerBonjour::AddService(std::string_view name, std::string_view type,
                                               std::int32_t port)
{
    // Does not look for duplicates; ServiceAdded checks before it calls this.
    services_.push_back(CZM_LocalNetworkService {std::string(name), {}, std::string(type), port});
    return true;
}

bool CZM_LocalNetworkServerBonjour::RemoveService(std::string_view name, std::string_view type)
{
    const auto found = std::find_if(services_.begin(), services_.end(), [&](const auto& service) {
        return service.name == name && service.type == type;
    });
    if (found == services_.end()) {
        return false;
    }
    // Later services move down one place, so port numbers listed earlier no longer match. With A,
    // B and C, removing B puts C at index 1, while its old port record still says 2.
    services_.erase(found);
    return true;
}

bool CreateMobileServer(CZM_LocalNetworkServerBonjour::Options options, ServerStartFailure* why)
{
    return CreateServer(Held().mobile, GetLocalNetworkServers().mobileServer, kMobileServiceType,
                        std::move(options), why);
}

bool CreatePrintServerBrowser(CZM_LocalNetworkServerBonjour::Options options)
{
    // It looks for print servers; it neither listens nor announces this computer as one.
    auto& cell = Held().printBrowser;
    if (cell) {
        return true;
    }
    auto server = std::make_unique<CZM_LocalNetworkServerBonjour>(std::move(options));
    // On failure the new server is destroyed here and the cell stays empty, so a later call can
    // try again.
    if (!server->StartBrowsing(kPrintServiceType)) {
        return false;
    }
    cell = std::move(server);
    GetLocalNetworkServers().printServerBrowser = cell.get();
    return true;
}

bool CreateSendingServer(CZM_LocalNetworkServerBonjour::Options options)
{
    auto& cell = Held().sending;
    if (cell) {
        return true;
    }
    auto server = std::make_unique<CZM_LocalNetworkServerBonjour>(std::move(options));
    if (!server->StartBrowsing(kMobileServiceType)) {
        return false;
    }
    // The cell takes ownership first; the process-wide pointer is set only for a server that is
    // kept.
    cell = std::move(server);
    GetLocalNetworkServers().sendingServer = cell.get();
    return true;
}

CZM_LocalNetworkServerBonjour* GetMobileServer()
{
    return Held().mobile.get();
}

void DeleteLocalNetworkServers()
{
    auto& cells = GetLocalNetworkServers();
    // The shared pointers are emptied before the servers go, so code looking there finds null, not
    // a deleted server. Pointers taken earlier from GetMobileServer become invalid here.
    cells.mobileServer = nullptr;
    cells.sendingServer = nullptr;
    cells.printServerBrowser = nullptr;
    Held().mobile.reset();
    Held().sending.reset();
    Held().printBrowser.reset();
}

bool ListLocalNetworkServices(CZM_LocalNetworkBrowser* browser, ConnectionKind kind,
                              CZM_TalvoDevicePortList& ports)
{
    if (browser == nullptr) {
        return false;
    }
    // The transports find their service by the record's path.
    const CZM_LocalNetworkServiceList& services = browser->Services();
    // Records are added to what `ports` already holds. Services "Shop" and "Office" give number 0
    // with path "Shop" and number 1 with path "Office".
    for (std::size_t i = 0; i < services.size(); ++i) {
        ports.Add(std::make_unique<CZM_TalvoDevicePort>(kind, static_cast<std::int32_t>(i), services[i].name,
                                                        std::string()));
    }
    return true;
}

void AttachReceiver(CZM_LocalNetworkServer& server, CZM_TalvoLocalNetworkReceiver& receiver)
{
    EVENT_CALLBACKS callbacks;
    // Without the reset, a job cut off when one peer left would run into the first bytes of the
    // next.
    callbacks.connected = [&receiver] { receiver.Reset(); };
    callbacks.dataReceived = [&receiver](std::span<const std::uint8_t> bytes) { receiver.Feed(bytes); };
    // Replaces the server's whole set of callbacks, so any set before are gone. The new ones hold
    // a reference to the receiver, which must outlive them.
    server.SetCallbacks(std::move(callbacks));
}
