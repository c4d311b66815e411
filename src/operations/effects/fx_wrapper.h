// The cup wrapper effect: bends a flat design into the flat pattern of a label around a cup, a
// truncated cone given by its top and bottom diameters and its side length. The unrolled side is
// a band between two concentric arcs; the band's outline can be added as a cutting template.
// Equal diameters (a cylinder) give a straight rectangle. The result replaces the sources by one
// new group "<wrapper>" at the top level of the page.
#pragma once

#include "operations/effects/fx.h"

/// The forms a rim dimension is typed in.
enum class CZM_RimForm : int { Diameter = 0, Radius = 1, Circumference = 2 };

class CZM_TalvoFxWrapperSettings : public CZM_TalvoFxSettings {
public:
    /// Lengths are inches; each setter refuses a value not greater than 0.
    double GetTop(CZM_RimForm form) const { return InForm(top_, form); }
    double GetBottom(CZM_RimForm form) const { return InForm(bottom_, form); }
    bool SetTop(double value, CZM_RimForm form) { return FromForm(value, form, top_); }
    bool SetBottom(double value, CZM_RimForm form) { return FromForm(value, form, bottom_); }
    double GetTopDiameter() const { return top_; }
    double GetBottomDiameter() const { return bottom_; }
    double GetSideLength() const { return side_; }
    bool SetSideLength(double inches);
    /// The cup's height measured straight up; no number when the side is too short for the rims.
    double GetHeight() const;
    bool SetHeight(double inches);
    bool GetAddTemplate() const { return addTemplate_; }
    void SetAddTemplate(bool add) { addTemplate_ = add; }
    double GetHorizontalOffset() const { return offsetX_; }
    double GetVerticalOffset() const { return offsetY_; }
    bool SetHorizontalOffset(double inches);
    bool SetVerticalOffset(double inches);
    double GetHorizontalScale() const { return scaleX_; }
    double GetVerticalScale() const { return scaleY_; }
    /// Factors greater than 0; with keep proportions either sets both.
    bool SetHorizontalScale(double factor);
    bool SetVerticalScale(double factor);
    bool GetKeepProportions() const { return keepProportions_; }
    void SetKeepProportions(bool keep) { keepProportions_ = keep; }

private:
    static double InForm(double diameter, CZM_RimForm form);
    static bool FromForm(double value, CZM_RimForm form, double& diameter);
    double RadiusDifference() const;

    double top_ = 2.25;
    double bottom_ = 1.5;
    double side_ = 2.25;
    bool addTemplate_ = true;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool keepProportions_ = true;
};

/// The unrolled cone, inches and degrees.
struct CZM_WrapperCone {
    double height = 1.0;
    double apexHeight = 1.0;
    double sweep = 0.0;
    double outerRadius = 1.0;
    double innerRadius = 1.0;
};

class CZM_TalvoFxWrapper;

class CZM_TalvoTranslateCurve_Wrapper : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_Wrapper(const CZM_TalvoFxWrapper& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

private:
    const CZM_TalvoFxWrapper& effect_;
};

class CZM_TalvoFxWrapper : public CZM_TalvoFx {
public:
    static constexpr const char* kGroupName = "<wrapper>";

    CZM_TalvoFxWrapper();
    ~CZM_TalvoFxWrapper() override;
    CZM_TalvoFxWrapperSettings& Settings() { return settings_; }
    const CZM_TalvoFxWrapperSettings& Settings() const { return settings_; }
    const CZM_WrapperCone& Cone() const { return cone_; }
    /// False, with no results, when the side is not longer than the rims' radius difference: such
    /// a cup has no real height.
    bool Apply() override;
    std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup() override;
    bool Commit() override;
    /// The band's outline of the last apply, around the cone's apex; null after it was used.
    const CZM_TalvoPathList* GetTemplate() const { return template_.get(); }

private:
    bool ComputeCone();
    void BuildTemplate();

    CZM_TalvoFxWrapperSettings settings_;
    CZM_WrapperCone cone_;
    CZM_TalvoTranslateCurve_Wrapper rebuilder_;
    std::unique_ptr<CZM_TalvoPathList> template_;
};
