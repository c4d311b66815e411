// CZM_TalvoObjectPattern: the generated object behind a pattern fill. The filled object owns it;
// it holds a copy of the fill's description and its owner, and renders the tiles once into a
// surface of its own, which painting composites inside the owner's outline until the
// description, the owner's size or its fill opacity changes. It is never cut.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "objects/styles/pattern_fill.h"

class CZM_TalvoObjectPattern : public CZM_TalvoObject {
public:
    CZM_TalvoObjectPattern();
    ~CZM_TalvoObjectPattern() override;

    using CZM_TalvoObject::SetPatternFill;
    /// Takes a copy of the description and the owner; the outline becomes one tile's rectangle.
    bool SetPatternFill(const CZM_TalvoPatternFill& fill, const CZM_TalvoObject* owner);
    const CZM_TalvoPatternFill& GetFill() const { return fill_; }
    const CZM_TalvoObject* GetOwner() const { return owner_; }

    /// Screen painting: the display copy's tiles, rendered once and kept, at the object's position.
    void DrawPattern(CZM_DrawContext& context);
    /// Output painting: the full stored picture's tiles, rendered afresh at the render resolution.
    void DrawPatternForOutput(CZM_DrawContext& context);

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    bool CanBeCut() const override { return false; }
    void DrawPatternFill(CZM_DrawContext& context, bool forOutput) override;

private:
    CZM_TalvoPatternFill fill_;
    CZM_DrawContext tiles_;
    const CZM_TalvoObject* owner_ = nullptr;
};
