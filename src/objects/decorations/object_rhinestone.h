// CZM_TalvoObjectRhinestone: the rhinestone template of an object: round stones laid along the
// owner's outline, or in rows filling the area it encloses, as a stencil to cut. Each stone is a
// square box round its centre; the object's own paths are one circle per stone, the paths that
// are drawn and cut, and a tinted copy of the settings' stone picture is drawn inside each.
//
// The layout works on a flattened copy of the owner's outline and keeps stone centres at least a
// stone's diameter apart anywhere, and at least size + spacing / 2 apart along a path or a row.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/object_shape.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CZM_TalvoObjectRhinestone : public CZM_TalvoObjectShape {
public:
    /// Stones beyond this many are not placed: a damaged size must not stall the layout.
    static constexpr int kMaxStones = 200000;

    CZM_TalvoObjectRhinestone();
    ~CZM_TalvoObjectRhinestone() override;

    /// Lays stones over the owner's outline by the settings. False without an owner or settings,
    /// or when the owner has no outline.
    bool Build(CZM_TalvoObject* owner, const CZM_TalvoRhinestoneSettings* settings);
    /// Lays the stones again from the outline copy, then their outlines and picture.
    void Layout();
    /// Places a stone centred on (x, y), document units, unless it comes too close to another.
    bool TryPlaceStone(double x, double y);
    int GetStoneCount() const { return static_cast<int>(stones_.size()); }
    const std::vector<CZM_Bounds>& GetStones() const { return stones_; }
    const CZM_TalvoObject* GetPicture() const { return picture_.get(); }

    /// On a rhinestone object that stands in the tree itself (read from a file): one stone at the
    /// object's place, of the settings' size. False for no settings.
    bool SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool generate) override;
    const CZM_TalvoRhinestoneSettings* GetRhinestoneSettings() const override { return &settings_; }
    /// A resized single stone takes its width as its new diameter.
    void RebuildRhinestone() override;
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;

private:
    void ClearStones();
    void LayoutAlongOutline();
    void LayoutFill();
    void BuildStoneOutlines();
    void AddStoneOutline(const CZM_Bounds& box);
    /// Document units of a length in millimetres.
    static double Units(double millimetres) { return millimetres / 2.54 / 10.0 * kUnitsPerInch; }
    std::int64_t CellKey(double x, double y) const;

    std::vector<CZM_Bounds> stones_;
    std::unordered_map<std::int64_t, std::vector<int>> grid_;  // stone indexes by cell, for the overlap test
    double minimumDistance_ = 0.0;  // document units
    CZM_TalvoRhinestoneSettings settings_;
    CZM_PointD pictureOffset_;  // inches from a stone outline's first point
    std::unique_ptr<CZM_TalvoObject> outline_;
    std::unique_ptr<CZM_TalvoObject> picture_;
    CZM_TalvoObject* owner_ = nullptr;
};
