// CZM_TalvoTranslateCurve_Extrude: sweeps every edge of an outline along an offset vector (or
// towards a vanishing point) into a four-sided side face, collects the outline itself as the front,
// and paints both into a bitmap for tracing: side faces black, the front red, on white, one pixel
// per storage unit with a 50-pixel margin.
#pragma once

#include "operations/effects/translate_curve.h"

#include <memory>

class CZM_Image;
class CZM_TalvoObject;
class CZM_TalvoPath;
class CZM_TalvoPathList;

class CZM_TalvoTranslateCurve_Extrude : public CZM_TalvoTranslateCurve {
public:
    /// The largest bitmap rendered, in pixels: a side of 8192 units is 85 inches.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 32LL * 1024 * 1024;

    CZM_TalvoTranslateCurve_Extrude();
    ~CZM_TalvoTranslateCurve_Extrude() override;

    /// Storage units: the extrusion vector (the vanishing point in perspective mode) and its length
    /// as a multiple of it.
    double dx = 0.0;
    double dy = 0.0;
    double depth = 20.0;
    /// Kept for the caller; the geometry does not use it.
    double z = 100.0;
    bool perspective = false;

    /// Walks the object's outline into side faces and front paths; false for a null object.
    bool TranslateOutline(const CZM_TalvoObject* object);
    const CZM_TalvoPathList& GetFront() const { return *front_; }
    /// The bitmap of the last walk, and where its top-left pixel lies (storage units). Null without
    /// side faces, or when the bitmap would exceed the limits above.
    std::unique_ptr<CZM_Image> Render(int& originX, int& originY) const;

protected:
    void MoveTo(CZM_PointD p) override;
    void LineTo(CZM_PointD p) override;
    void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override;
    bool Finish() override;
    void EmitMoveTo(CZM_PointD p) override;
    void EmitLineTo(CZM_PointD p) override;
    void EmitCurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) override;

private:
    CZM_PointD Back(CZM_PointD p) const;
    void CloseFrontPath();

    std::unique_ptr<CZM_TalvoPathList> front_;
    std::unique_ptr<CZM_TalvoPath> frontPath_;  // under construction
    std::unique_ptr<CZM_TalvoPathList> sides_;
    CZM_PointD previous_;
};
