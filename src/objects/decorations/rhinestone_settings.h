// CZM_TalvoRhinestoneSettings: what a rhinestone template asks of an object's outline: the stone
// diameter and spacing in millimetres, stones along the outline or filling the area in rows, and
// the stone picture drawn in every stone (an entry of a stone-shape set, which outlives it).
#pragma once

class CZM_TalvoRhinestoneShape;

struct CZM_TalvoRhinestoneSettings {
    double size = 1.5;  // stone diameter, millimetres
    double spacing = 2.0;  // millimetres: centres stay at least size + spacing / 2 apart
    bool fill = false;  // stones fill the enclosed area in rows instead of following the outline
    bool reservedA = false;  // kept, copied and compared as files carry it
    bool polygon = false;  // stone outlines as polylines; not compared
    const CZM_TalvoRhinestoneShape* stone = nullptr;  // no stone: neither outlines nor picture

    /// Size, spacing, fill, the reserved flag or the stone differ (an unordered number differs).
    bool Differs(const CZM_TalvoRhinestoneSettings& other) const
    {
        return !(size == other.size) || !(spacing == other.spacing) || fill != other.fill
            || reservedA != other.reservedA || stone != other.stone;
    }
};
