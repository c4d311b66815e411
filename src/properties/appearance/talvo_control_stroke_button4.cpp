/*
 * Keeps what the stroke swatch stands for (kind, colour, mixed flag) and builds its picture from
 * that. Each setter stores the new state before calling Draw, and HandleClick acts on the kind
 * that was set last.
 */
#include "properties/appearance/talvo_control_stroke_button4.h"

#include "objects/pens/pen_color.h"
#include "properties/appearance/swatch_face.h"
#include "properties/appearance/swatch_pictures.h"
#include "properties/appearance/talvo_swatch_owner.h"

CZM_TalvoControlStrokeButton4::CZM_TalvoControlStrokeButton4(CZM_TalvoSwatchOwner* owner)
    : CZM_TalvoSwatchButton(owner)
{ }

CZM_TalvoControlStrokeButton4::~CZM_TalvoControlStrokeButton4() = default;

void CZM_TalvoControlStrokeButton4::SetNone(bool mixed)
{
    kind_ = CZM_StrokeType::None;
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlStrokeButton4::SetColor(std::uint32_t color, bool mixed)
{
    kind_ = CZM_StrokeType::Color;
    color_ = color;
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlStrokeButton4::SetPen(const CZM_TalvoPenColor* pen, bool mixed)
{
    if (pen == nullptr) {
        return;
    }
    kind_ = CZM_StrokeType::Pen;
    // The colour is copied, so a later change to the pen shows only after another SetPen.
    color_ = pen->GetColor();
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlStrokeButton4::HandleClick()
{
    // The mixed flag is not consulted, so a swatch showing the mixed mark still acts by its kind.
    // For None a click does nothing here.
    if (kind_ == CZM_StrokeType::Color) {
        PickColour();
    } else if (kind_ == CZM_StrokeType::Pen && owner_ != nullptr) {
        owner_->ShowPenColorDialog();
    }
}

void CZM_TalvoControlStrokeButton4::Draw()
{
    int width = 0;
    int height = 0;
    double scale = 1.0;
    swatch::FaceOf(GetWidget(), width, height, scale);
    // Mixed is tested first and so hides any kind, even None.
    if (mixed_) {
        picture_ = swatch::Mixed(width, height, scale);
    } else if (kind_ == CZM_StrokeType::None) {
        picture_ = swatch::None(width, height, scale);
    } else {
        picture_ = swatch::Colour(width, height, scale, color_);
    }
    swatch::ShowOn(GetWidget(), picture_, false);
}
