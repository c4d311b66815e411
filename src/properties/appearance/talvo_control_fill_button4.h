// CZM_TalvoControlFillButton4: the fill swatch of the Appearance section. It shows a colour, a
// pattern image, a gradient, a "none" mark or, for a selection whose fills differ, the mixed mark.
// A click on a colour opens the colour picker; on a pattern or a gradient it asks the owner for the
// matching dialog. Either way the click then reaches the section as the button's hit, and the
// section applies the colour when the kind is a colour. Setters never notify.
#pragma once

#include "foundation/images/image.h"
#include "objects/object_codes.h"
#include "objects/styles/gradient.h"
#include "properties/appearance/swatch_button.h"

#include <cstdint>

class CZM_TalvoControlFillButton4 : public CZM_TalvoSwatchButton {
public:
    /// The owner is not owned and may be null (then pattern and gradient clicks do nothing more).
    explicit CZM_TalvoControlFillButton4(CZM_TalvoSwatchOwner* owner);
    ~CZM_TalvoControlFillButton4() override;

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
    const CZM_TalvoGradient& GetGradient() const { return gradient_; }

    /// The colour picker, or the owner's pattern or gradient dialog.
    void HandleClick() override;

private:
    void Draw();

    CZM_FillType kind_ = CZM_FillType::Color;
    CZM_TalvoGradient gradient_;
    CZM_Image image_;
};
