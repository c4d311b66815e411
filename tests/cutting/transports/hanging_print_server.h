// A print server on 127.0.0.1 that takes a job and then stops answering, as a hung one does. It
// stands before a real print server and passes everything on both ways, until that server has
// answered a connection's request to create a job: from then on it reads nothing more from that
// connection and sends nothing on it. Connections opened later are passed on too, or, once the
// whole server has stopped, taken and never answered.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <list>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace marlo::test {

class HangingPrintServer {
public:
    /// Stands before the print server at 127.0.0.1:`port`; with `wholeServer`, connections opened
    /// once it has stopped answering are not answered either.
    HangingPrintServer(std::uint16_t port, bool wholeServer)
        : target_(port)
        , wholeServer_(wholeServer)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 8) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~HangingPrintServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Link& link : links_) {
            ::close(link.client);
            if (link.server >= 0)
                ::close(link.server);
        }
        ::close(listener_);
    }
    HangingPrintServer(const HangingPrintServer&) = delete;
    HangingPrintServer& operator=(const HangingPrintServer&) = delete;

    bool ok() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    /// It has stopped answering the connection that created a job.
    bool Hung() const { return hung_; }

private:
    struct Link {
        int client = -1;
        int server = -1;  // -1: never answered
        std::string asked;  // what the client sent, to find the request that creates a job
        std::string answered;  // what the server sent since that request
        bool creating = false;  // a request to create a job went to the server
        bool hung = false;
    };

    static sockaddr_in Loopback(std::uint16_t port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    /// Whether a request in what the client sent is the print protocol's Create-Job: the
    /// operation follows the version, after the end of the request's head.
    static bool CreatesJob(const std::string& asked)
    {
        for (std::size_t at = asked.find("\r\n\r\n"); at != std::string::npos && at + 8 <= asked.size();
             at = asked.find("\r\n\r\n", at + 4))
            if (asked[at + 6] == 0x00 && asked[at + 7] == 0x05)
                return true;
        return false;
    }

    /// Whether the server has made the job: it answered OK in full, past any interim
    /// "100 Continue" and any request to sign in first (after which the request is asked again).
    static bool HasAnswered(const std::string& answered)
    {
        const std::size_t ok = answered.find("HTTP/1.1 200");
        const std::size_t length = answered.find("Content-Length: ", ok);
        const std::size_t body = answered.find("\r\n\r\n", ok);
        if (ok == std::string::npos || length == std::string::npos || body == std::string::npos)
            return false;
        return answered.size() - (body + 4) >= std::stoul(answered.substr(length + 16));
    }

    void Accept()
    {
        Link link;
        link.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (link.client < 0)
            return;
        if (!(hung_ && wholeServer_)) {
            link.server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in address = Loopback(target_);
            if (::connect(link.server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(link.server);
                link.server = -1;
            }
        }
        links_.push_back(std::move(link));
    }

    /// Passes what is waiting on `from` on to `to`: false once `from` has closed.
    static bool Pass(int from, int to, std::string* kept)
    {
        char buffer[65536];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        if (kept != nullptr)
            kept->append(buffer, static_cast<std::size_t>(n));
        (void)!::write(to, buffer, static_cast<std::size_t>(n));
        return true;
    }

    void Run()
    {
        while (!stop_) {
            std::vector<pollfd> waiting {{listener_, POLLIN, 0}};
            std::vector<Link*> owners {nullptr};
            for (Link& link : links_) {
                if (link.hung || link.server < 0)
                    continue;
                waiting.push_back({link.client, POLLIN, 0});
                waiting.push_back({link.server, POLLIN, 0});
                owners.push_back(&link);
                owners.push_back(&link);
            }
            if (::poll(waiting.data(), waiting.size(), 50) <= 0)
                continue;
            for (std::size_t i = 1; i < waiting.size(); ++i) {
                Link& link = *owners[i];
                if ((waiting[i].revents & (POLLIN | POLLHUP)) == 0 || link.hung || link.server < 0)
                    continue;
                const bool fromClient = waiting[i].fd == link.client;
                const bool open = fromClient ? Pass(link.client, link.server, &link.asked)
                                             : Pass(link.server, link.client, &link.answered);
                if (fromClient && !link.creating && CreatesJob(link.asked)) {
                    link.creating = true;
                    link.answered.clear();
                } else if (!fromClient && link.creating && HasAnswered(link.answered)) {
                    link.hung = hung_ = true;  // the job exists: nothing more is answered
                }
                if (!open)
                    link.hung = true;  // one side closed: the link is left as it is
            }
            if ((waiting[0].revents & POLLIN) != 0)
                Accept();
        }
    }

    std::uint16_t target_ = 0;
    bool wholeServer_ = false;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::list<Link> links_;
    std::atomic<bool> hung_ {false};
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

}  // namespace marlo::test
