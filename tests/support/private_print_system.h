// The private print system of this build's test services (scripts/services.d/cups.sh), which
// names its HOST:PORT in a file below the build folder the test program was built in: the port is
// its own, so another build's print system running beside it never takes this build's jobs.
//
// The client library reads CUPS_SERVER once per thread and keeps the answer, so a test of the
// program that printed earlier on the thread (to the machine's own print system) would leave it
// talking there: the server is handed to the library as well as set in the environment, and both
// are put back when this goes.
#pragma once

#include "cutting/transports/tcp_socket.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <cups/cups.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace marlo::test {

class PrivatePrintSystem {
public:
    PrivatePrintSystem()
    {
        std::string server = ReadFileBytes(Services() / "server");
        while (!server.empty() && std::isspace(static_cast<unsigned char>(server.back())))
            server.pop_back();
        const std::size_t colon = server.rfind(':');
        CZM_TCPSocket probe;
        if (colon == std::string::npos)
            return;
        probe.SetHost(server.substr(0, colon));
        probe.SetPort(std::atoi(server.c_str() + colon + 1));
        if (!probe.Open())
            return;
        server_.emplace("CUPS_SERVER", server);
        cupsSetServer(server.c_str());
    }
    ~PrivatePrintSystem()
    {
        if (server_)
            cupsSetServer(nullptr);  // read from the environment again on the next use
    }
    PrivatePrintSystem(const PrivatePrintSystem&) = delete;
    PrivatePrintSystem& operator=(const PrivatePrintSystem&) = delete;

    /// False when the print system is not running (scripts/test-services start BUILD).
    bool Running() const { return server_.has_value(); }

    /// BUILD/services/cups, for the test program in BUILD/bin.
    static std::filesystem::path Services()
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "services"
            / "cups";
    }

private:
    std::optional<ScopedVariable> server_;
};

}  // namespace marlo::test
