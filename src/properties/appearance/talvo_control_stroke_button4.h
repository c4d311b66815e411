// CZM_TalvoControlStrokeButton4: the stroke swatch of the Appearance section: a colour (also the
// colour of a plotter pen), a "none" mark or the mixed mark. A click on a colour opens the colour
// picker, on a pen the owner's pen dialog; the click then reaches the section as the button's hit.
#pragma once

#include "objects/object_codes.h"
#include "properties/appearance/swatch_button.h"

#include <cstdint>

struct CZM_TalvoPenColor;

class CZM_TalvoControlStrokeButton4 : public CZM_TalvoSwatchButton {
public:
    explicit CZM_TalvoControlStrokeButton4(CZM_TalvoSwatchOwner* owner);
    ~CZM_TalvoControlStrokeButton4() override;

    void SetNone(bool mixed);
    void SetColor(std::uint32_t color, bool mixed);
    /// Shows the pen's colour; null changes nothing.
    void SetPen(const CZM_TalvoPenColor* pen, bool mixed);
    CZM_StrokeType GetKind() const { return kind_; }

    /// The colour picker, or the owner's pen dialog.
    void HandleClick() override;

private:
    void Draw();

    CZM_StrokeType kind_ = CZM_StrokeType::Color;
};
