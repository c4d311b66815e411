// CZM_TalvoObjectPierce: the pierce marks of an object's outline, one open path per contour with
// a point every so many inches. Its paths carry the pierce flag, so the cutter output brackets
// them as pierce paths; on screen every point is marked with a small cross.
#pragma once

#include "objects/decorations/line_fill_settings.h"
#include "objects/object_shape.h"

class CZM_TalvoObjectPierce : public CZM_TalvoObjectShape {
public:
    CZM_TalvoObjectPierce();
    ~CZM_TalvoObjectPierce() override;

    /// Replaces the paths by pierce paths along what the source would cut: its first decoration,
    /// else its shadow outline, else its own outline. False without a source or for a spacing
    /// that is not a positive finite number.
    bool Generate(const CZM_TalvoObject* source, const CZM_TalvoPierceSettings* settings);
    const CZM_TalvoPierceSettings& GetSettings() const { return settings_; }
    const CZM_TalvoObject* GetSource() const { return source_; }

    /// Scales by one factor in both directions: whichever of the two lies farther from 1 (sy
    /// when they lie equally far).
    void ScaleUniform(double sx, double sy);

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    void RebuildPierce() override { }

private:
    CZM_TalvoPierceSettings settings_;
    const CZM_TalvoObject* source_ = nullptr;
};
