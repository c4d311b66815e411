// CZM_BilevelMap: the black-and-white map that the outline tracer reads, in the tracing library's
// own layout (lines of machine words, leftmost pixel in the most significant bit, set = black),
// and the call that traces it. Line 0 is whatever row the
// caller puts there; coordinates come back in map pixels, y growing with the line number.
#pragma once

#include "imaging/trace/trace_settings.h"

#include <potracelib.h>

#include <cstdint>
#include <memory>
#include <vector>

struct ZM_PotraceStateDeleter {
    void operator()(potrace_state_t* state) const { potrace_state_free(state); }
};
/// A finished trace: its curve tree lives as long as this.
using ZM_PotraceState = std::unique_ptr<potrace_state_t, ZM_PotraceStateDeleter>;

class CZM_BilevelMap {
public:
    CZM_BilevelMap() = default;
    CZM_BilevelMap(const CZM_BilevelMap&) = delete;
    CZM_BilevelMap& operator=(const CZM_BilevelMap&) = delete;

    /// A cleared map of width × height pixels (0 × 0 is allowed). False when it cannot be had.
    [[nodiscard]] bool Allocate(int width, int height);
    int GetWidth() const { return bitmap_.w; }
    int GetHeight() const { return bitmap_.h; }

    bool IsBlack(int x, int y) const
    {
        return (bitmap_.map[static_cast<std::size_t>(y) * bitmap_.dy + static_cast<std::size_t>(x) / kBits]
                & TopBit >> (static_cast<unsigned>(x) % kBits))
            != 0;
    }
    void SetBlack(int x, int y)
    {
        bitmap_.map[static_cast<std::size_t>(y) * bitmap_.dy + static_cast<std::size_t>(x) / kBits]
            |= TopBit >> (static_cast<unsigned>(x) % kBits);
    }

    /// Line y from one byte a pixel (`width` of them), black where the byte is below 128: a word
    /// at a time, for the whole line.
    void SetLineBelowHalf(int y, const std::uint8_t* bytes);
    /// The same, black where the byte is not `reference`.
    void SetLineUnlike(int y, const std::uint8_t* bytes, std::uint8_t reference);

    /// Line y from one bit a pixel (`width` of them, the leftmost in the top bit of the first
    /// byte), black where the bit is 0 or 1 as the two flags say.
    void SetLineFromBits(int y, const std::uint8_t* bits, bool zeroIsBlack, bool oneIsBlack);

    /// Runs every tracing stage with the settings' turd size, turn policy, corner threshold and
    /// curve optimisation. Null when the library fails (it fails only when memory runs out).
    ZM_PotraceState Trace(const CZM_TraceSettings& settings) const;

private:
    static constexpr unsigned kBits = sizeof(potrace_word) * 8;
    static constexpr potrace_word TopBit = potrace_word {1} << (kBits - 1);

    std::vector<potrace_word> words_;
    potrace_bitmap_t bitmap_ {0, 0, 0, nullptr};
};
