// The arch effect: outlines laid onto an ellipse. A point's horizontal distance from the
// selection's vertical center line becomes an arc length along the ellipse from its top point, and
// its height above the selection's bottom edge a distance along the ellipse's outward normal. The
// results gather in one new group centered where the selection was.
//
// The position list chooses where on the ellipse the design's centre goes (its top, bottom, left or
// right point); inside alignment hangs the design from the ellipse towards its centre, turned half
// round so it reads the same way; the offset (inches) moves it that much further from the ellipse.
#pragma once

#include "geometry/math/bezier_segment.h"
#include "operations/effects/fx.h"

#include <array>

class CZM_TalvoFxArchSettings : public CZM_TalvoFxSettings {
public:
    double GetXDiameter() const { return xDiameter_; }
    double GetYDiameter() const { return yDiameter_; }
    double GetOffset() const { return offset_; }
    int GetPosition() const { return position_; }
    int GetAlignment() const { return alignment_; }
    /// Inches, greater than 0.
    bool SetXDiameter(double inches);
    bool SetYDiameter(double inches);
    bool SetOffset(double inches);
    void SetPosition(int index) { position_ = index; }
    void SetAlignment(int index) { alignment_ = index; }

private:
    double xDiameter_ = 3.0;
    double yDiameter_ = 2.0;
    double offset_ = 0.0;
    int position_ = 0;
    int alignment_ = 0;
};

/// One quarter of the ellipse with its chord table, measured once per apply.
struct CZM_ArchQuarter {
    static constexpr int kChords = 50;
    CZM_TalvoBezierSegment curve;
    std::array<float, kChords> forward {};  // chord lengths walking from the start
    std::array<float, kChords> backward {};  // walking from the end
    float length = 0.0F;

    void Measure();
};

class CZM_TalvoFxArch;

class CZM_TalvoTranslateCurve_Arch : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_Arch(const CZM_TalvoFxArch& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

protected:
    /// The middle of the frame's bottom edge.
    void ComputeCenter() override;

private:
    const CZM_TalvoFxArch& effect_;
};

class CZM_TalvoFxArch : public CZM_TalvoFx {
public:
    CZM_TalvoFxArch();
    ~CZM_TalvoFxArch() override;
    CZM_TalvoFxArchSettings& Settings() { return settings_; }
    const CZM_TalvoFxArchSettings& Settings() const { return settings_; }
    bool Apply() override;
    /// The results where the mapping put them, and the ellipse; nothing filled.
    std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup() override;
    /// One group of all results at the top level of the page, centered on the selection.
    bool Commit() override;

private:
    friend class CZM_TalvoTranslateCurve_Arch;
    /// The point at arc length s from the top, walking clockwise (or counter-clockwise), and the
    /// outward normal there. False when s ends exactly on a full turn.
    bool PointAtArcLength(double s, bool clockwise, CZM_PointD& point, CZM_PointD& normal) const;
    /// The arc length, clockwise from the top, of the point the position list chose.
    double ArcLengthToPosition() const;

    CZM_TalvoFxArchSettings settings_;
    CZM_TalvoTranslateCurve_Arch rebuilder_;
    std::array<CZM_ArchQuarter, 4> quarters_;
    double perimeter_ = 0.0;
    double ry_ = 0.0;
    std::unique_ptr<CZM_TalvoPathList> guide_;
};
