// Feeds arbitrary bytes to the local-network receiver in blocks whose sizes the bytes choose, as
// a signed-in peer on the network could; and reads the bytes as a sign-in and as a greeting, as
// the server and a sender do.
// links: marlo_cutting
#include "cutting/network/local_network_sign_in.h"
#include "cutting/network/talvo_local_network_receiver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CZM_SignInGate gate = [] {
        CZM_SignInGate made;
        made.SetPassword(true, "fuzz");
        return made;
    }();
    const std::span<const std::uint8_t> whole(data, size);
    (void)gate.Check(gate.NewChallenge(), whole.first(std::min(size, kSignInMessageSize)), "127.0.0.1");
    bool broken = false;
    (void)ReadGreeting(std::string_view(reinterpret_cast<const char*>(data), size), broken);

    CZM_TalvoLocalNetworkReceiver receiver;
    receiver.SetCallback([](std::unique_ptr<CZM_TalvoLocalNetworkCommand>) {});
    const std::span<const std::uint8_t> bytes(data, size);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t block = 1 + bytes[at] % 64;
        const std::size_t take = block < bytes.size() - at ? block : bytes.size() - at;
        receiver.Feed(bytes.subspan(at, take));
        at += take;
    }
    return 0;
}
