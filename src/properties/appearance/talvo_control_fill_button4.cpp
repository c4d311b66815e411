#include "properties/appearance/talvo_control_fill_button4.h"

#include "properties/appearance/swatch_face.h"
#include "properties/appearance/swatch_pictures.h"
#include "properties/appearance/talvo_swatch_owner.h"
#include "ui/dialogs/dialog.h"

#include <QAbstractButton>
#include <QToolButton>

CZM_TalvoControlFillButton4::CZM_TalvoControlFillButton4(CZM_TalvoSwatchOwner* owner)
    : owner_(owner)
{ }

CZM_TalvoControlFillButton4::~CZM_TalvoControlFillButton4() = default;

bool CZM_TalvoControlFillButton4::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                         std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* button = new QToolButton;
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    button->setText(QString::fromUtf8(title.data(), qsizetype(title.size())));
    if (!BindCreated(dialog, signature, button)) {
        return false;
    }
    return OnAttach();
}

bool CZM_TalvoControlFillButton4::OnAttach()
{
    auto* button = WidgetAs<QAbstractButton>();
    if (button == nullptr) {
        return false;
    }
    // The click is handled first, then the hit goes on to the section (which reads the colour).
    QObject::disconnect(button, &QAbstractButton::clicked, button, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, button, [this, button] {
        if (clicksEnabled_) {
            HandleClick();
            CZM_Dialog::DeliverControlHit(button);
        }
    });
    mixed_ = false;
    Draw(Face::ColourOnly);
    return true;
}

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
    if (gradient != nullptr && gradient != &gradient_) {
        gradient_.CopyFrom(*gradient);
    }
    Draw();
}

void CZM_TalvoControlFillButton4::SetColorAndRedraw(std::uint32_t color, bool redraw)
{
    mixed_ = false;
    color_ = color;
    Draw(Face::ColourOnly);
    if (redraw) {
        swatch::ShowOn(GetWidget(), picture_, true);
    }
}

void CZM_TalvoControlFillButton4::HandleClick()
{
    switch (kind_) {
    case CZM_FillType::Color:
        if (const auto chosen = swatch::PickColor(GetWidget(), color_)) {
            SetColorAndRedraw(*chosen, true);
        }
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

void CZM_TalvoControlFillButton4::Draw(Face face)
{
    int width = 0;
    int height = 0;
    double scale = 1.0;
    swatch::FaceOf(GetWidget(), width, height, scale);
    if (face == Face::ColourOnly) {
        picture_ = swatch::Colour(width, height, scale, color_);
    } else if (mixed_) {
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
    swatch::ShowOn(GetWidget(), picture_, false);
}
