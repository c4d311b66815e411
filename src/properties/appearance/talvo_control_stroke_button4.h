// CZM_TalvoControlStrokeButton4: the stroke swatch of the Appearance section: a colour (also the
// colour of a plotter pen), a "none" mark or the mixed mark. A click on a colour opens the colour
// picker, on a pen the owner's pen dialog; the click then reaches the section as the button's hit.
#pragma once

#include "objects/object_codes.h"
#include "ui/controls/control.h"

#include <QImage>

#include <cstdint>

class CZM_TalvoSwatchOwner;
struct CZM_TalvoPenColor;

class CZM_TalvoControlStrokeButton4 : public CZM_Control {
public:
    explicit CZM_TalvoControlStrokeButton4(CZM_TalvoSwatchOwner* owner);
    ~CZM_TalvoControlStrokeButton4() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool OnAttach() override;

    void SetNone(bool mixed);
    void SetColor(std::uint32_t color, bool mixed);
    /// Shows the pen's colour; null changes nothing.
    void SetPen(const CZM_TalvoPenColor* pen, bool mixed);
    CZM_StrokeType GetKind() const { return kind_; }
    std::uint32_t GetColor() const { return color_; }
    void SetColorAndRedraw(std::uint32_t color, bool redraw);
    bool IsMixed() const { return mixed_; }
    void EnableClicks(bool enabled) { clicksEnabled_ = enabled; }

    const QImage& GetPicture() const { return picture_; }
    void HandleClick();

private:
    void Draw();

    CZM_StrokeType kind_ = CZM_StrokeType::Color;
    std::uint32_t color_ = 0;
    bool clicksEnabled_ = true;
    bool mixed_ = false;
    CZM_TalvoSwatchOwner* owner_;
    QImage picture_;
};
