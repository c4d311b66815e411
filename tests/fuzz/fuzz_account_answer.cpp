// Reads arbitrary bytes as the design store's answer, as a broken or hostile store would send it:
// the answer lines and the positions of a title check.
// links: marlo_online
#include "online/account_protocol.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto answer = ParseAccountAnswer(std::span(data, size));
    if (answer) {
        (void)ParseDuplicatePositions(answer->Get("duplicates"), 1000);
    }
    return 0;
}
