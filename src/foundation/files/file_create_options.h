// CZM_FileCreateOptions: how a new file is made. Type and creator codes travel with the record for
// callers that keep them; on this platform only the two flags have an effect.
#pragma once

#include <cstdint>

struct CZM_FileCreateOptions {
    static constexpr std::uint32_t kUnknownCode = 0x3F3F3F3F;  // "????"

    std::uint32_t fileType = kUnknownCode;
    std::uint32_t fileCreator = kUnknownCode;
    /// Lists the file in its folder's ".hidden" file, which desktop file managers honour.
    bool makeInvisible = false;
    /// Takes away every write permission of the file once it is written.
    bool lock = false;
};
