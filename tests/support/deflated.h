// Data deflated with zlib's defaults, as writers store streams, for tests and benchmarks that
// build such files.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace marlo::test {

/// The data deflated; empty when zlib refuses it.
inline std::string Deflated(std::string_view data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size()))
        != Z_OK)
        return {};
    out.resize(size);
    return out;
}

}  // namespace marlo::test
