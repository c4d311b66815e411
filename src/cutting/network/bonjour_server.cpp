/*
 * Serves one network peer at a time over TCP while other connections wait in a list, each until it
 * has signed in and its turn comes. Start opens the listener and announces its port through the
 * publisher; after that the caller must keep calling ProcessEvents, which polls, reads, accepts
 * and promotes in one pass and reports to the delegate from inside that call. Promotion moves a
 * descriptor from waiting_ to peer_ and withdraws the announcement, which returns when the peer's
 * link ends. The same peer_ also carries an outgoing connection, made by ConnectToRemoteService
 * after ResolveRemoteService has supplied the address.
 */
#include "cutting/network/bonjour_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Resetting the variable to -1 makes a second call harmless: the system may already have given the
// old number to another descriptor, which must not be closed.
void CloseDescriptor(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The present flags are read first because F_SETFL replaces the whole set.
bool MakeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

/// The address a connection came from, as failed sign-ins are counted: an IPv4 address whole, an
/// IPv6 one by its network (the first 64 bits), since a single machine may take any address of
/// its network.
std::string PeerAddress(const sockaddr_storage& from)
{
    std::array<char, INET6_ADDRSTRLEN> text {};
    if (from.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(from);
        return ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size()) != nullptr ? text.data() : "";
    }
    if (from.ss_family == AF_INET6) {
        in6_addr network = reinterpret_cast<const sockaddr_in6&>(from).sin6_addr;
        // Bytes 8 to 15 of the 16 are cleared, so two machines of one network give the same text.
        std::fill(std::begin(network.s6_addr) + 8, std::end(network.s6_addr), std::uint8_t {0});
        if (::inet_ntop(AF_INET6, &network, text.data(), text.size()) != nullptr) {
            return std::string(text.data()) + "/64";
        }
    }
    return {};
}

/// Writes a short message whole without waiting; false when the socket cannot take it now.
bool SendAtOnce(int fd, std::string_view message)
{
    // A partial send counts as failure too, as the result must equal the full length. MSG_NOSIGNAL
    // turns a closed link into an error instead of a signal that would end the process.
    return ::send(fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
        == static_cast<ssize_t>(message.size());
}

}  // namespace

// The single space stands for a blank name: the Avahi publisher replaces it with the host's name,
// and Publish writes the result back into name_.
CZMNS_BonjourServer::CZMNS_BonjourServer(std::string protocol)
    : CZMNS_BonjourServer(" ", std::move(protocol), " ")
{ }

CZMNS_BonjourServer::CZMNS_BonjourServer(std::string domain, std::string protocol, std::string name)
    : domain_(std::move(domain))
    , protocol_(std::move(protocol))
    , name_(std::move(name))
{ }

CZMNS_BonjourServer::~CZMNS_BonjourServer()
{
    if (publisher_ && published_) {
        publisher_->Withdraw();
    }
    CloseDescriptor(peer_);
    CloseDescriptor(listener_);
    for (Waiting& waiting : waiting_) {
        CloseDescriptor(waiting.fd);
    }
}

bool CZMNS_BonjourServer::Start(std::int32_t* error)
{
    // Closing the listener here puts listener_ back to -1, so a later Start tries again instead of
    // taking the server as running.
    auto fail = [&](ErrorCode code) {
        CloseDescriptor(listener_);
        startFailure_ = ServerStartFailure::CannotListen;
        if (error != nullptr) {
            *error = code;
        }
        return false;
    };
    if (listener_ >= 0) {
        return true;
    }
    startFailure_ = ServerStartFailure::None;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (listener_ < 0 || !MakeNonBlocking(listener_)) {
        return fail(kNoSocket);
    }
    const int on = 1;
    (void)::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;  // the system picks the port
    if (::inet_pton(AF_INET, listenAddress_.c_str(), &address.sin_addr) != 1
        || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, kListenBacklog) != 0) {
        return fail(kBindFailed);
    }
    // Port 0 was asked for, so the real one is known only after bind. It has to be read back
    // before Publish, which announces it.
    socklen_t length = sizeof address;
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return fail(kBindFailed);
    }
    port_ = ntohs(address.sin_port);

    // Without a publisher the server listens unannounced. A refused announcement closes the
    // listener again; its reason goes to startFailure_, and error is not written.
    if (publisher_) {
        published_ = publisher_->Publish(name_, protocol_, port_);
        if (!published_) {
            CloseDescriptor(listener_);
            startFailure_ = publisher_->PublishFailure();
            if (delegate_ != nullptr) {
                delegate_->DidNotStart("the service could not be published");
            }
            return false;
        }
    }
    status_ = kIdle;
    return true;
}

// The announcement goes first, so that it does not outlive the port it names. The delegate is told
// last, when the descriptors are closed and the state is idle.
void CZMNS_BonjourServer::Stop()
{
    if (publisher_ && published_) {
        publisher_->Withdraw();
        published_ = false;
    }
    CloseDescriptor(listener_);
    ClosePeer();
    for (Waiting& waiting : waiting_) {
        CloseDescriptor(waiting.fd);
    }
    waiting_.clear();
    status_ = kIdle;
    if (delegate_ != nullptr) {
        delegate_->Stopped();
    }
}

void CZMNS_BonjourServer::ClosePeer()
{
    CloseDescriptor(peer_);
    // The next peer starts without known room, so ProcessEvents asks for POLLOUT again and the
    // delegate gets a fresh CanWrite.
    outputHasSpace_ = false;
}

// A failed attempt leaves published_ false, so the next call tries again.
void CZMNS_BonjourServer::Republish()
{
    if (publisher_ && !published_ && listener_ >= 0) {
        published_ = publisher_->Publish(name_, protocol_, port_);
    }
}

void CZMNS_BonjourServer::ReportBrowsing()
{
    if (!publisher_) {
        return;
    }
    // The new name is taken before the events are looked at; otherwise the server's own service,
    // listed under that name, would be reported as a remote one.
    if (std::optional<std::string> renamed = publisher_->TakeNewName()) {
        name_ = std::move(*renamed);
    }
    for (const CZMNS_BrowseEvent& event : publisher_->TakeBrowseEvents()) {
        if (event.name == name_ || delegate_ == nullptr) {
            continue;
        }
        if (event.added) {
            delegate_->ServiceAdded(event.name, event.type);
        } else {
            delegate_->ServiceRemoved(event.name, event.type);
        }
    }
}

// Returns false only when the server is not listening on entry. Expired connections are removed
// before the poll list is built, so no closed descriptor gets into it.
bool CZMNS_BonjourServer::ProcessEvents(int timeoutMs)
{
    if (listener_ < 0) {
        return false;
    }
    ReportBrowsing();
    ExpireWaiting();
    std::vector<pollfd> fds {{listener_, POLLIN, 0}};
    if (peer_ >= 0) {
        // POLLOUT is requested only until room has been seen once. A socket with room is ready all
        // the time, and poll would then return at once on every pass.
        fds.push_back({peer_, static_cast<short>(outputHasSpace_ ? POLLIN : POLLIN | POLLOUT), 0});
    }
    // The listener is entry 0 and the peer, if there is one, entry 1, so the waiting connections
    // begin at 1 or 2.
    const std::size_t firstWaiting = fds.size();
    for (const Waiting& waiting : waiting_) {
        // One that has signed in is not read until it is served; only its hang-up is looked for.
        fds.push_back({waiting.fd, static_cast<short>(waiting.admitted ? 0 : POLLIN), 0});
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        PromoteNextWaiting();  // a quiet peer's time may have run out
        return true;
    }
    const int peer = peer_;
    if (peer >= 0 && fds[1].revents != 0) {
        if ((fds[1].revents & POLLOUT) != 0 && !outputHasSpace_) {
            outputHasSpace_ = true;
            if (delegate_ != nullptr) {
                delegate_->CanWrite();
            }
        }
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            ReadPeer();
        }
    }
    // Connections are looked up by descriptor, since ReadWaiting may erase entries of waiting_ and
    // shift the rest. Accepting comes after this loop, so a new connection that reuses a closed
    // number is not mistaken for an old entry.
    for (std::size_t i = firstWaiting; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            ReadWaiting(fds[i].fd);
        }
    }
    // A few at a time, so a burst of connections neither waits long in the queue nor holds the
    // loop.
    for (int i = 0; i < kAcceptsPerPass && (fds[0].revents & POLLIN) != 0 && listener_ >= 0; ++i) {
        if (!Accept()) {
            break;
        }
    }
    PromoteNextWaiting();
    return true;
}

// True means a connection was taken off the queue, even if it was closed again for not taking the
// greeting; false ends the caller's loop.
bool CZMNS_BonjourServer::Accept()
{
    sockaddr_storage from {};
    socklen_t fromSize = sizeof from;
    const int fd
        = ::accept4(listener_, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // New entries go to the back, so the front one has waited longest and gives way, signed in or
    // not.
    if (waiting_.size() == kMaxWaitingPeers) {
        DropWaiting(waiting_.front().fd);
    }
    Waiting waiting {fd, std::chrono::steady_clock::now(), {}, {}, false, PeerAddress(from)};
    if (gate_ != nullptr) {
        waiting.challenge = gate_->NewChallenge();
    }
    // A connection that is asked for no password is admitted at once and then waits for
    // PromoteNextWaiting.
    waiting.admitted = !waiting.challenge.AsksPassword();
    // The greeting is small and the connection new: a send that cannot take it whole means a
    // peer not worth waiting for.
    const std::string greeting = waiting.challenge.Message();
    if (!SendAtOnce(fd, greeting)) {
        ::close(fd);
        return true;
    }
    waiting_.push_back(std::move(waiting));
    return true;
}

std::vector<CZMNS_BonjourServer::Waiting>::iterator CZMNS_BonjourServer::FindWaiting(int fd)
{
    return std::find_if(waiting_.begin(), waiting_.end(), [fd](const Waiting& w) { return w.fd == fd; });
}

void CZMNS_BonjourServer::ReadWaiting(int fd)
{
    const auto found = FindWaiting(fd);
    if (found == waiting_.end()) {
        return;
    }
    if (found->admitted) {
        DropWaiting(fd);  // it hung up while it waited
        return;
    }
    // Not one byte beyond the sign-in is read before the sign-in holds.
    char buffer[kSignInMessageSize];
    // If 10 bytes came earlier, only kSignInMessageSize - 10 are requested, and what follows stays
    // in the socket for ReadPeer. The count cannot be 0 here, because a complete message leads to
    // a drop or a promotion in the same call; a recv of 0 bytes would look like a hang-up.
    const std::size_t wanted = kSignInMessageSize - found->signIn.size();
    const ssize_t n = ::recv(fd, buffer, wanted, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        DropWaiting(fd);
        return;
    }
    found->signIn.append(buffer, static_cast<std::size_t>(n));
    if (found->signIn.size() < kSignInMessageSize) {
        return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(found->signIn.data());
    // The order matters: the welcome goes out only once the check has held. Without a gate no
    // sign-in can succeed.
    if (gate_ == nullptr
        || !gate_->Check(found->challenge, std::span(bytes, found->signIn.size()), found->peer)
        || !SendAtOnce(fd, kSignInWelcome)) {
        DropWaiting(fd);
        return;
    }
    found->admitted = true;
    Promote(fd);
}

// Erasing invalidates iterators into waiting_, so callers must not use theirs after this call.
void CZMNS_BonjourServer::DropWaiting(int fd)
{
    const auto found = FindWaiting(fd);
    if (found != waiting_.end()) {
        ::close(found->fd);
        waiting_.erase(found);
    }
}

// The time runs from the accept, not from the last byte, so sending slowly does not extend it. It
// also applies to admitted connections. The predicate runs once per element, so each descriptor is
// closed once.
void CZMNS_BonjourServer::ExpireWaiting()
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(waiting_, [now](const Waiting& waiting) {
        if (now - waiting.since < kSignInTime) {
            return false;
        }
        ::close(waiting.fd);
        return true;
    });
}

// Replaces the current peer without asking whether it is idle; that test belongs to
// PromoteNextWaiting, and a password sign-in skips it. The displaced peer causes no
// LostConnection.
void CZMNS_BonjourServer::Promote(int fd)
{
    const auto found = FindWaiting(fd);
    if (found == waiting_.end()) {
        return;
    }
    // The entry is erased without closing its descriptor, which peer_ owns from here on.
    waiting_.erase(found);
    ClosePeer();
    peer_ = fd;
    peerHeard_ = std::chrono::steady_clock::now();
    status_ = kConnected;
    if (publisher_ && published_) {
        publisher_->Withdraw();
        published_ = false;
    }
    if (delegate_ != nullptr) {
        delegate_->RemoteConnectionComplete();
    }
}

void CZMNS_BonjourServer::PromoteNextWaiting()
{
    if (listener_ < 0) {
        return;
    }
    // The longest-waiting admitted connection is chosen. It takes over when there is no peer, or
    // when the peer has sent nothing for kIdleGiveWay.
    const auto next
        = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.admitted; });
    if (next == waiting_.end()
        || (peer_ >= 0 && std::chrono::steady_clock::now() - peerHeard_ < kIdleGiveWay)) {
        return;
    }
    Promote(next->fd);
}

void CZMNS_BonjourServer::ReadPeer()
{
    std::vector<std::uint8_t> block;
    std::uint8_t chunk[16384];
    bool ended = false;
    // The block never exceeds kReadPerPass: were that 20000, a full first read of 16384 would
    // leave at most 3616 for the second. Anything more stays in the socket, and the next poll
    // reports it again.
    while (block.size() < kReadPerPass) {
        const ssize_t n = ::recv(peer_, chunk, std::min(sizeof chunk, kReadPerPass - block.size()), 0);
        if (n > 0) {
            block.insert(block.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A reset or any other failure of the link ends this peer, not the server.
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // Data is delivered before the end of the link is handled, so the last bytes of a closing peer
    // still reach the delegate.
    if (!block.empty()) {
        peerHeard_ = std::chrono::steady_clock::now();
        if (delegate_ != nullptr) {
            delegate_->DidAcceptData(block);
        }
    }
    if (ended) {
        ClosePeer();
        status_ = kIdle;
        Republish();
        if (delegate_ != nullptr) {
            delegate_->LostConnection({});
        }
    }
}

// Returns true once every byte is handed to the socket. On false, part of the data may already
// have gone out, and DataSent is not called.
bool CZMNS_BonjourServer::SendData(std::span<const std::uint8_t> bytes, std::int32_t* error)
{
    auto fail = [&](ErrorCode code) {
        if (error != nullptr) {
            *error = code;
        }
        return false;
    };
    if (peer_ < 0) {
        return fail(kNoSpace);
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fd {peer_, POLLOUT, 0};
            // The five seconds start anew at each wait, so a slow peer can hold the call for
            // longer in total.
            if (::poll(&fd, 1, 5000) <= 0) {
                return fail(kNoSpace);
            }
        } else {
            return fail(n == 0 ? kNothingWritten : kNoSpace);
        }
    }
    if (delegate_ != nullptr && sent > 0) {
        delegate_->DataSent(sent);
    }
    return true;
}

// Waits in slices so that givingUp_ is noticed within about 50 ms. With a timeout of 120 the polls
// last about 50, 50 and 20 ms, and the last one, finding no more than a slice left, ends the wait.
bool CZMNS_BonjourServer::WaitFor(int fd, short events, int timeoutMs) const
{
    constexpr int kSliceMs = 50;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (givingUp_) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wanted {fd, events, 0};
        // The lower bound matters because poll takes a negative timeout as endless; a deadline
        // already passed gives one immediate look instead.
        const int ready
            = ::poll(&wanted, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kSliceMs)));
        // A positive result may also mean a hang-up or an error on the descriptor, so callers
        // check with recv or SO_ERROR.
        if (ready != 0) {
            return ready > 0;
        }
        if (left.count() <= kSliceMs) {
            return false;
        }
    }
}

// Reads directly, past the delegate. A result of 0 may mean no peer, a timeout, a closed link or
// an error, and peer_ stays as it was.
std::size_t CZMNS_BonjourServer::ReceiveData(std::span<std::uint8_t> buffer, int timeoutMs)
{
    if (peer_ < 0 || buffer.empty()) {
        return 0;
    }
    if (!WaitFor(peer_, POLLIN, timeoutMs)) {
        return 0;
    }
    const ssize_t n = ::recv(peer_, buffer.data(), buffer.size(), 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Only starts the search; what it finds reaches the delegate later, through ProcessEvents.
bool CZMNS_BonjourServer::Browse()
{
    return publisher_ && publisher_->Browse(protocol_);
}

std::optional<CZMNS_ResolvedAddress> CZMNS_BonjourServer::ResolveRemoteService(std::string_view name,
                                                                               int timeoutMs)
{
    if (!publisher_) {
        status_ = kFailed;
        return std::nullopt;
    }
    status_ = kResolving;
    // Blocks for up to timeoutMs, less if givingUp_ is set meanwhile.
    auto address = publisher_->Resolve(name, protocol_, timeoutMs, givingUp_);
    status_ = address ? kResolved : kFailed;
    return address;
}

bool CZMNS_BonjourServer::ConnectToRemoteService(const CZMNS_ResolvedAddress& address, int timeoutMs)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // Only numeric addresses are accepted, as no host name is looked up here. Both pointers view
    // the same storage, so the family set through either is what socket reads as ss_family.
    if (::inet_pton(AF_INET, address.host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(address.port);
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, address.host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(address.port);
        length = sizeof *v6;
    } else {
        status_ = kFailed;
        return false;
    }
    // A malformed address has returned above, so it does not cost the current peer its connection.
    ClosePeer();
    int peer = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (peer < 0) {
        status_ = kFailed;
        return false;
    }
    // A service that went away leaves the connect pending; it is given up after the wait.
    bool connected = ::connect(peer, reinterpret_cast<const sockaddr*>(&storage), length) == 0;
    if (!connected && errno == EINPROGRESS) {
        int failure = 0;
        socklen_t size = sizeof failure;
        // The socket becomes writable when the connect ends, whether it succeeded or not; SO_ERROR
        // tells which.
        connected = WaitFor(peer, POLLOUT, timeoutMs)
            && ::getsockopt(peer, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
    }
    if (!connected) {
        CloseDescriptor(peer);
        status_ = kFailed;
        return false;
    }
    peer_ = peer;
    // A finished connect has room to write, so ProcessEvents will not announce it with CanWrite.
    outputHasSpace_ = true;
    status_ = kConnected;
    if (delegate_ != nullptr) {
        delegate_->RemoteConnectionComplete();
    }
    return true;
}

// The delegate is not called, unlike when the other side ends the link.
void CZMNS_BonjourServer::DisconnectRemoteService()
{
    ClosePeer();
    status_ = kIdle;
}
