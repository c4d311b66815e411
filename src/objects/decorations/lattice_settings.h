// CZM_TalvoLatticeSettings: a lattice decoration: the object's area filled with a mesh of straight
// strips, keeping the strips inside the object or cutting them out of it as slots. The object
// keeps the record and the generated shape and rebuilds the shape when it changes.
#pragma once

#include <cstdint>
#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectShape;

struct CZM_TalvoLatticeSettings {
    /// The strip families of `directions`.
    static constexpr std::int32_t kHorizontal = 1;
    static constexpr std::int32_t kVertical = 2;
    /// More strips than this per family are refused: a damaged width or gap must not stall.
    static constexpr double kMaxStrips = 5000.0;

    double width = 0.1;  // strip width, inches
    double gap = 0.3;  // inches between neighbouring strips
    double angle = 30.0;  // degrees: the extra turn of the vertical family
    double rotation = 0.0;  // degrees: the turn of both families
    bool invert = false;  // cut the strips out of the object instead of keeping them inside
    std::int32_t directions = kHorizontal | kVertical;

    void CopyFrom(const CZM_TalvoLatticeSettings& other) { *this = other; }
    bool Differs(const CZM_TalvoLatticeSettings& other) const
    {
        return width != other.width || gap != other.gap || angle != other.angle || rotation != other.rotation
            || invert != other.invert || directions != other.directions;
    }

    /// The decoration of the object by these settings, with the object's fill, stroke and pattern
    /// ids; null without an object, without a strip family, for a width or gap that makes no
    /// strips, or when clipping fails.
    std::unique_ptr<CZM_TalvoObjectShape> BuildDecoration(CZM_TalvoObject* object) const;
    /// One strip family over the area (inches), turned; null for strips that cannot be laid.
    std::unique_ptr<CZM_TalvoObjectShape> BuildStrips(double x, double y, double w, double h,
                                                      bool vertical) const;
    /// The family when its direction bit is set, else null.
    std::unique_ptr<CZM_TalvoObjectShape> BuildVerticalStrips(double x, double y, double w, double h) const;
    std::unique_ptr<CZM_TalvoObjectShape> BuildHorizontalStrips(double x, double y, double w, double h) const;
};
