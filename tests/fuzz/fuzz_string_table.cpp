// A language folder that a user picks is outside input: its tables must never crash the reader.
#include "foundation/strings/localization_bundle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_LocalizationBundle bundle;
    const std::size_t taken = bundle.AddTable(std::string_view(reinterpret_cast<const char*>(data), size));
    if (taken != bundle.GetTextCount()) {
        __builtin_trap();
    }
    return 0;
}
