// CZM_TCPSocket: a TCP stream to a cutter or print server at a dotted IPv4 address.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

struct sockaddr_in;

enum class SocketMode : std::int32_t {
    Stream = 0,
    Datagram = 1,
};

class CZM_TCPSocket {
public:
    /// Consecutive refusals, each followed by a pause, before a write counts the peer as dead.
    static constexpr int kWriteRefusals = 10;
    static constexpr std::chrono::milliseconds kRefusalPause {200};
    /// How long an open waits for a host that does not answer (a cutter switched off behind a
    /// router, a firewall that drops the request): far longer than any cutter on a network takes.
    static constexpr std::chrono::milliseconds kConnectLimit {15000};
    /// How long a close waits, by default, for a peer that acknowledges nothing more.
    static constexpr std::chrono::milliseconds kDeliveryStallLimit {10000};

    explicit CZM_TCPSocket(SocketMode mode = SocketMode::Stream)
        : mode_(mode)
    { }
    virtual ~CZM_TCPSocket() { Close(); }
    CZM_TCPSocket(const CZM_TCPSocket&) = delete;
    CZM_TCPSocket& operator=(const CZM_TCPSocket&) = delete;

    void SetHost(std::string_view host) { host_ = host; }
    void SetPort(std::int32_t port) { port_ = port; }
    const std::string& GetHost() const { return host_; }
    std::int32_t GetPort() const { return port_; }

    /// Connects; fails for a host that is not a dotted IPv4 address, that refuses, or that does
    /// not answer within kConnectLimit, and on a cancel while it waits.
    bool Open();
    /// Waits until the peer has acknowledged every byte sent, then closes. False when bytes sent
    /// were never acknowledged: the peer stopped taking them for the delivery stall limit, or a
    /// write had found it gone. True when nothing is open, and after a cancel, which waits no more.
    bool Close();
    /// Sends every byte; fails when the peer ends the stream, the connection breaks, the write is
    /// cancelled, or the peer takes nothing through kWriteRefusals pauses in a row.
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written);
    /// Waits up to `wait` for bytes and reads what is there; false when the peer ended the stream
    /// or the connection broke.
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read,
              std::chrono::milliseconds wait = std::chrono::milliseconds(500));

    bool IsOpen() const { return fd_ >= 0; }
    void SetCancelCheck(std::function<bool()> check) { cancelled_ = std::move(check); }
    void SetDeliveryStallLimit(std::chrono::milliseconds limit) { deliveryStallLimit_ = limit; }

private:
    bool Connect(const sockaddr_in& address) const;
    /// False when the peer stopped acknowledging with bytes still unacknowledged.
    bool WaitUntilDelivered() const;
    bool WaitWritable(std::chrono::milliseconds limit) const;

    std::string host_;
    SocketMode mode_;
    std::int32_t port_ = 0;
    int fd_ = -1;
    bool connected_ = false;
    bool gaveUp_ = false;  // a write found the peer dead
    std::chrono::milliseconds deliveryStallLimit_ = kDeliveryStallLimit;
    std::function<bool()> cancelled_;
};
