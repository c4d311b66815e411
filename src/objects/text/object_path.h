// CZM_TalvoObjectPath: the baseline a text on a path follows, a flattened copy of one outline of
// a source object, and the group on a path that keeps the text and its source object together.
//
// The baseline is its source object's linked path object (CZM_TalvoObject::CreatePathObject):
// the source owns it. Its start length (internal units) is how far along it the text starts.
// The links between baseline, source and text are not owned.
#pragma once

#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

class CZM_TalvoObjectGroupTextPath;

class CZM_TalvoObjectPath : public CZM_TalvoObjectShape {
public:
    /// Length of the line pieces that replace curves (internal units).
    static constexpr double kPieceLength = 5.0;

    CZM_TalvoObjectPath();
    /// The text that followed this baseline forgets it.
    ~CZM_TalvoObjectPath() override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    /// A baseline is never cut, printed or painted.
    bool CanBeCut() const override { return false; }
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    void NotifyPathGroup() override { }
    void SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build = false) override;

    CZM_TalvoObjectGroupTextPath* GetTextGroup() const { return textGroup_; }
    void SetTextGroup(CZM_TalvoObjectGroupTextPath* text) { textGroup_ = text; }
    CZM_TalvoObject* GetSourceObject() const { return source_; }
    double GetStartLength() const { return startLength_; }
    void SetStartLength(double length) { startLength_ = length; }

    /// Copies the source's single outline, curves cut into pieces; the linked text lays itself
    /// out again. False without a source or when its outline is not one path.
    bool BuildFromObject(CZM_TalvoObject* source);
    /// The length along the baseline to the point (inches) nearest it; false when the point is
    /// not within 4 internal units of the baseline.
    bool MeasureToNearestPoint(CZM_PointD point, double& length) const;
    /// The point at the length (internal units) and the end of the segment that holds it; past
    /// the end, one unit before the last node on the last segment. False unless the baseline is
    /// one path of at least two nodes.
    bool GetPointAtLength(double length, CZM_PointD& point, CZM_PointD& segmentEnd) const;

private:
    double startLength_ = 0.0;
    CZM_TalvoObjectGroupTextPath* textGroup_ = nullptr;
    CZM_TalvoObject* source_ = nullptr;
};

/// The pair of a text on a path and the object whose outline it follows: the path child first
/// (drawn first), then the text.
class CZM_TalvoObjectGroupPath : public CZM_TalvoObjectGroup {
public:
    CZM_TalvoObjectGroupPath();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    void RestoreTransform() override;
    void OnTransformReset() override;
    /// The text re-fits itself when the path child changed.
    void RefitTextToPath() override;

    /// With exactly two children: the one that is not a text, else null.
    CZM_TalvoObject* GetPathObject() const;
    /// With exactly two children: the text, else null.
    CZM_TalvoObjectGroupTextPath* GetTextObject() const;
    /// Links the text to the other child's baseline (made when missing), with the start length,
    /// and lays the text's glyphs along it. False unless the children are a text and another.
    bool RelinkChildren(double startLength);
};
