// The colours of DXF entities: the 255 indexed colours of the format, true colours, and the
// colour an entity takes from its layer (ByLayer) or from the block reference that places it
// (ByBlock). Index 7 draws black on the white mat, as it does on a light background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What an entity says about its colour: groups 62 (index), 420 (true colour) and 8 (layer).
struct CZM_DxfColourChoice {
    static constexpr int kByBlock = 0;
    static constexpr int kByLayer = 256;

    int index = kByLayer;
    std::optional<std::uint32_t> rgb;  // 0xRRGGBB
    std::string layer = "0";
};

/// The packed colour of an index from 1 to 255; black for 7 and for any index outside the range.
std::uint32_t DxfIndexedColour(int index);

/// The packed colour of 0xRRGGBB.
std::uint32_t DxfTrueColour(std::uint32_t rgb);
