#include "cutting/transports/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kPollSliceMs = 100;
}

bool CZM_TCPSocket::Open()
{
    Close();
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    const std::string host = mode_ == SocketMode::Stream ? host_ : std::string("0.0.0.0");
    if (port_ <= 0 || port_ > 65535 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return false;
    // Non-blocking: writes and reads wait in poll, and so does the connect.
    fd_ = ::socket(
        AF_INET, (mode_ == SocketMode::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return false;
    if (!Connect(address)) {
        Close();
        return false;
    }
    connected_ = true;
    return true;
}

bool CZM_TCPSocket::Connect(const sockaddr_in& address) const
{
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    // A host that never answers would hold a blocking connect through the system's two minutes of
    // retries, deaf to Cancel.
    const auto deadline = std::chrono::steady_clock::now() + kConnectLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (cancelled_ && cancelled_())
            return false;
        pollfd entry {fd_, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, kPollSliceMs);
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool CZM_TCPSocket::Close()
{
    bool delivered = true;
    if (fd_ >= 0) {
        if (gaveUp_)
            delivered = false;
        else if (connected_)
            delivered = WaitUntilDelivered();
        (void)::shutdown(fd_, SHUT_WR);
        ::close(fd_);
    }
    fd_ = -1;
    connected_ = false;
    gaveUp_ = false;
    return delivered;
}

bool CZM_TCPSocket::WaitUntilDelivered() const
{
    // A close with unread replies pending resets the connection and drops what is still queued, so
    // wait until the peer has acknowledged every byte (or stops taking any, or the job is cancelled).
    // Bytes it never acknowledged may never reach it: the job they end is not complete.
    int lastQueued = -1;
    auto deadline = std::chrono::steady_clock::now() + deliveryStallLimit_;
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
        if (queued != lastQueued) {
            lastQueued = queued;
            deadline = std::chrono::steady_clock::now() + deliveryStallLimit_;
        }
        if (cancelled_ && cancelled_())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(10000);
    }
}

bool CZM_TCPSocket::WaitWritable(std::chrono::milliseconds limit) const
{
    auto left = limit;
    for (;;) {
        if (cancelled_ && cancelled_())
            return false;
        const auto slice = std::min<std::chrono::milliseconds>(left, std::chrono::milliseconds(kPollSliceMs));
        pollfd entry {fd_, POLLOUT, 0};
        if (::poll(&entry, 1, static_cast<int>(slice.count())) > 0 && (entry.revents & POLLOUT) != 0)
            return true;
        if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return true;  // let send report the broken connection
        left -= slice;
        if (left.count() <= 0)
            return false;
    }
}

bool CZM_TCPSocket::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return false;
    int refusalsLeft = kWriteRefusals;
    while (written < bytes.size()) {
        if (cancelled_ && cancelled_())
            return false;
        if (!WaitWritable(kRefusalPause)) {
            if (cancelled_ && cancelled_())
                return false;
            if (--refusalsLeft < 0) {
                gaveUp_ = true;  // a peer that took nothing for so long will not take the rest at close
                return false;
            }
            continue;
        }
        const ssize_t sent
            = ::send(fd_, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            refusalsLeft = kWriteRefusals;
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            gaveUp_ = true;
            return false;  // reset, broken pipe: the cutter is gone
        }
    }
    return true;
}

bool CZM_TCPSocket::Read(std::span<std::uint8_t> buffer, std::size_t& read, std::chrono::milliseconds wait)
{
    read = 0;
    if (fd_ < 0)
        return false;
    pollfd entry {fd_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0)
        return true;
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    if (got == 0)
        return false;  // the peer ended the stream
    read = static_cast<std::size_t>(got);
    return true;
}
