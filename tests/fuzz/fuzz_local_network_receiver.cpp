// Feeds arbitrary bytes to the local-network receiver in blocks whose sizes the bytes choose, as
// a hostile peer on the network could, with a sign-in required so both gates are exercised.
// links: marlo_cutting
#include "cutting/network/talvo_local_network_receiver.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_TalvoLocalNetworkReceiver receiver;
    receiver.SetRequiredPassword(size % 2 == 0, "fuzz");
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
