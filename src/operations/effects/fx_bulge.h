// The bulge effect: the four sides of the selection's box bend outwards or inwards along cubic
// guide curves, and every point is dragged along, each axis on its own, in proportion to its
// distance from the box's center. The preview shows the four guides.
#pragma once

#include "geometry/math/bezier_segment.h"
#include "operations/effects/fx.h"

/// How the second side of a pair follows the first.
enum class CZM_BulgeLink : int { Independent = 0, Mirrored = 1, Same = 2 };

class CZM_TalvoFxBulgeSettings : public CZM_TalvoFxSettings {
public:
    /// Amounts are inches (positive bulges away from the box); tangents percent of the side,
    /// clamped to 0..100. Setting the first side of a linked pair sets the second too.
    void SetTopAmount(double inches);
    void SetTopTangent(double percent);
    void SetBottomAmount(double inches) { bottomAmount_ = inches; }
    void SetBottomTangent(double percent) { bottomTangent_ = Clamp(percent); }
    void SetLeftAmount(double inches);
    void SetLeftTangent(double percent);
    void SetRightAmount(double inches) { rightAmount_ = inches; }
    void SetRightTangent(double percent) { rightTangent_ = Clamp(percent); }
    /// Stores the mode and copies the first side onto the second at once.
    void SetTopBottomLink(CZM_BulgeLink link);
    void SetLeftRightLink(CZM_BulgeLink link);

    double GetTopAmount() const { return topAmount_; }
    double GetTopTangent() const { return topTangent_; }
    double GetBottomAmount() const { return bottomAmount_; }
    double GetBottomTangent() const { return bottomTangent_; }
    double GetLeftAmount() const { return leftAmount_; }
    double GetLeftTangent() const { return leftTangent_; }
    double GetRightAmount() const { return rightAmount_; }
    double GetRightTangent() const { return rightTangent_; }
    CZM_BulgeLink GetTopBottomLink() const { return topBottomLink_; }
    CZM_BulgeLink GetLeftRightLink() const { return leftRightLink_; }

private:
    static double Clamp(double percent);
    static void Follow(CZM_BulgeLink link, double amount, double tangent, double& otherAmount,
                       double& otherTangent);

    double topAmount_ = 0.0;
    double topTangent_ = 0.0;
    double bottomAmount_ = 0.0;
    double bottomTangent_ = 0.0;
    double leftAmount_ = 0.0;
    double leftTangent_ = 0.0;
    double rightAmount_ = 0.0;
    double rightTangent_ = 0.0;
    CZM_BulgeLink topBottomLink_ = CZM_BulgeLink::Independent;
    CZM_BulgeLink leftRightLink_ = CZM_BulgeLink::Independent;
};

class CZM_TalvoFxBulge;

class CZM_TalvoTranslateCurve_Bulge : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_Bulge(const CZM_TalvoFxBulge& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

private:
    const CZM_TalvoFxBulge& effect_;
};

class CZM_TalvoFxBulge : public CZM_TalvoFx {
public:
    CZM_TalvoFxBulge();
    ~CZM_TalvoFxBulge() override;
    CZM_TalvoFxBulgeSettings& Settings() { return settings_; }
    const CZM_TalvoFxBulgeSettings& Settings() const { return settings_; }
    bool Apply() override;
    /// The results and the four guide curves.
    std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup() override;

private:
    friend class CZM_TalvoTranslateCurve_Bulge;
    void BuildGuide();

    CZM_TalvoFxBulgeSettings settings_;
    CZM_TalvoTranslateCurve_Bulge rebuilder_;
    CZM_TalvoBezierSegment top_;
    CZM_TalvoBezierSegment bottom_;
    CZM_TalvoBezierSegment right_;
    CZM_TalvoBezierSegment left_;
    double x1_ = 0.0;  // the box, storage units
    double y1_ = 0.0;
    double x2_ = 0.0;
    double y2_ = 0.0;
    double halfWidth_ = 0.0;
    double halfHeight_ = 0.0;
    CZM_PointD center_;
    std::unique_ptr<CZM_TalvoPathList> guide_;
};
