/*
 * Holds a kind, a mixed flag and a stored colour, image and gradient, and draws the content the
 * kind selects unless the mixed flag overrides it. The Set methods change kind and flag, the Show
 * methods replace only content, and both end in Draw. Image and gradient are copied in, so the
 * caller's objects need not outlive the call.
 */
#include "properties/appearance/talvo_control_fill_button4.h"

#include "properties/appearance/swatch_face.h"
#include "properties/appearance/swatch_pictures.h"
#include "properties/appearance/talvo_swatch_owner.h"

CZM_TalvoControlFillButton4::CZM_TalvoControlFillButton4(CZM_TalvoSwatchOwner* owner)
    : CZM_TalvoSwatchButton(owner)
{ }

CZM_TalvoControlFillButton4::~CZM_TalvoControlFillButton4() = default;

void CZM_TalvoControlFillButton4::SetNone(bool mixed)
{
    kind_ = CZM_FillType::None;
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlFillButton4::SetColor(std::uint32_t color, bool mixed)
{
    kind_ = CZM_FillType::Color;
    color_ = color;
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlFillButton4::SetImage(const CZM_Image& image, bool mixed)
{
    kind_ = CZM_FillType::Pattern;
    mixed_ = mixed;
    ShowImage(image);
}

void CZM_TalvoControlFillButton4::ShowImage(const CZM_Image& image)
{
    // The button's own image may be passed in; it is then redrawn without being copied onto
    // itself.
    if (&image != &image_) {
        image_.CopyFrom(image);
    }
    Draw();
}

void CZM_TalvoControlFillButton4::SetGradient(const CZM_TalvoGradient* gradient, bool mixed)
{
    kind_ = CZM_FillType::Gradient;
    mixed_ = mixed;
    ShowGradient(gradient);
}

void CZM_TalvoControlFillButton4::ShowGradient(const CZM_TalvoGradient* gradient)
{
    // GetGradient hands out a reference to the held gradient, so a caller can pass that same
    // object back; the copy is then skipped and only the redraw happens.
    if (gradient != nullptr && gradient != &gradient_) {
        gradient_.CopyFrom(*gradient);
    }
    Draw();
}

// Goes by the kind and ignores the mixed flag, so a mixed selection of kind Color still opens the
// picker. With None nothing opens, yet the hit still reaches the section.
void CZM_TalvoControlFillButton4::HandleClick()
{
    switch (kind_) {
    case CZM_FillType::Color:
        PickColour();
        break;
    case CZM_FillType::Pattern:
        if (owner_ != nullptr) {
            owner_->ShowPatternDialog(nullptr, false);
        }
        break;
    case CZM_FillType::Gradient:
        if (owner_ != nullptr) {
            owner_->ShowGradientDialog();
        }
        break;
    default:
        break;
    }
}

void CZM_TalvoControlFillButton4::Draw()
{
    int width = 0;
    int height = 0;
    double scale = 1.0;
    swatch::FaceOf(GetWidget(), width, height, scale);
    if (mixed_) {
        picture_ = swatch::Mixed(width, height, scale);
    } else {
        switch (kind_) {
        case CZM_FillType::None:
            picture_ = swatch::None(width, height, scale);
            break;
        case CZM_FillType::Pattern:
            picture_ = swatch::Pattern(width, height, scale, image_);
            break;
        case CZM_FillType::Gradient:
            picture_ = swatch::Gradient(width, height, scale, gradient_);
            break;
        default:
            picture_ = swatch::Colour(width, height, scale, color_);
            break;
        }
    }
    // No immediate repaint is asked for; setting the icon makes Qt schedule one.
    swatch::ShowOn(GetWidget(), picture_, false);
}
