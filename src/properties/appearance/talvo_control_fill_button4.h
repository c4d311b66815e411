// CZM_TalvoControlFillButton4: the fill swatch of the Appearance section. It shows a colour, a
// pattern image, a gradient, a "none" mark or, for a selection whose fills differ, the mixed mark.
// A click on a colour opens the colour picker; on a pattern or a gradient it asks the owner for the
// matching dialog. Either way the click then reaches the section as the button's hit, and the
// section applies the colour when the kind is a colour. Setters never notify.
#pragma once

#include "foundation/images/image.h"
#include "objects/object_codes.h"
#include "objects/styles/gradient.h"
#include "ui/controls/control.h"

#include <QImage>

#include <cstdint>

class CZM_TalvoSwatchOwner;

class CZM_TalvoControlFillButton4 : public CZM_Control {
public:
    /// The owner is not owned and may be null (then pattern and gradient clicks do nothing more).
    explicit CZM_TalvoControlFillButton4(CZM_TalvoSwatchOwner* owner);
    ~CZM_TalvoControlFillButton4() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    /// Clears the mixed mark and shows the colour swatch.
    bool OnAttach() override;

    void SetNone(bool mixed);
    void SetColor(std::uint32_t color, bool mixed);
    void SetImage(const CZM_Image& image, bool mixed);
    /// Shows the image; the kind and the mixed flag stay as they are.
    void ShowImage(const CZM_Image& image);
    /// Null keeps the gradient the button holds.
    void SetGradient(const CZM_TalvoGradient* gradient, bool mixed);
    /// Shows the gradient; the kind and the mixed flag stay as they are.
    void ShowGradient(const CZM_TalvoGradient* gradient);
    /// Stores the kind only.
    void SetKind(CZM_FillType kind) { kind_ = kind; }
    CZM_FillType GetKind() const { return kind_; }
    std::uint32_t GetColor() const { return color_; }
    /// Clears the mixed flag, stores the colour and shows it whatever the kind; with redraw the
    /// button is repainted at once when it is visible.
    void SetColorAndRedraw(std::uint32_t color, bool redraw);
    bool IsMixed() const { return mixed_; }
    const CZM_TalvoGradient& GetGradient() const { return gradient_; }
    void EnableClicks(bool enabled) { clicksEnabled_ = enabled; }

    /// The face shown now (for the window gallery and tests).
    const QImage& GetPicture() const { return picture_; }
    /// What a click does before the hit reaches the section (the picker, or the owner's dialog).
    void HandleClick();

private:
    enum class Face { Content, ColourOnly };
    void Draw(Face face = Face::Content);

    CZM_TalvoSwatchOwner* owner_;
    CZM_FillType kind_ = CZM_FillType::Color;
    CZM_TalvoGradient gradient_;
    CZM_Image image_;
    std::uint32_t color_ = 0;
    bool clicksEnabled_ = true;
    bool mixed_ = false;
    QImage picture_;
};
