// The settings of the two simplest decorations: a line fill (hatch lines inside an object's
// outline, which a cutter or pen follows in place of a fill) and pierce marks (points at a fixed
// spacing along the outline). The object owns one record of each kind it carries.
#pragma once

#include <cstdint>

struct CZM_TalvoLineFillSettings {
    double angle = 0.0;  // degrees: the direction of the first set of lines
    double spacing = 0.05;  // inches between neighbouring lines
    std::int32_t extraDirections = 0;  // further sets of lines, 180 / (n + 1) degrees apart
    bool alternate = true;  // every other line runs the opposite way
    bool keepOutline = false;  // the object's own outline joins the lines

    bool Differs(const CZM_TalvoLineFillSettings& other) const
    {
        return angle != other.angle || spacing != other.spacing || extraDirections != other.extraDirections
            || alternate != other.alternate || keepOutline != other.keepOutline;
    }
};

struct CZM_TalvoPierceSettings {
    double spacing = 0.05;  // inches between pierce points

    bool Differs(const CZM_TalvoPierceSettings& other) const { return spacing != other.spacing; }
};
