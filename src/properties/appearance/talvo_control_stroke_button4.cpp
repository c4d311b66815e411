#include "properties/appearance/talvo_control_stroke_button4.h"

#include "objects/pens/pen_color.h"
#include "properties/appearance/swatch_face.h"
#include "properties/appearance/swatch_pictures.h"
#include "properties/appearance/talvo_swatch_owner.h"
#include "ui/dialogs/dialog.h"

#include <QAbstractButton>
#include <QToolButton>

CZM_TalvoControlStrokeButton4::CZM_TalvoControlStrokeButton4(CZM_TalvoSwatchOwner* owner)
    : owner_(owner)
{ }

CZM_TalvoControlStrokeButton4::~CZM_TalvoControlStrokeButton4() = default;

bool CZM_TalvoControlStrokeButton4::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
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

bool CZM_TalvoControlStrokeButton4::OnAttach()
{
    auto* button = WidgetAs<QAbstractButton>();
    if (button == nullptr) {
        return false;
    }
    QObject::disconnect(button, &QAbstractButton::clicked, button, nullptr);
    QObject::connect(button, &QAbstractButton::clicked, button, [this, button] {
        if (clicksEnabled_) {
            HandleClick();
            CZM_Dialog::DeliverControlHit(button);
        }
    });
    mixed_ = false;
    const CZM_StrokeType kind = kind_;
    kind_ = CZM_StrokeType::Color;
    Draw();
    kind_ = kind;
    return true;
}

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
    color_ = pen->GetColor();
    mixed_ = mixed;
    Draw();
}

void CZM_TalvoControlStrokeButton4::SetColorAndRedraw(std::uint32_t color, bool redraw)
{
    mixed_ = false;
    color_ = color;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    swatch::FaceOf(GetWidget(), width, height, scale);
    picture_ = swatch::Colour(width, height, scale, color_);
    swatch::ShowOn(GetWidget(), picture_, redraw);
}

void CZM_TalvoControlStrokeButton4::HandleClick()
{
    if (kind_ == CZM_StrokeType::Color) {
        if (const auto chosen = swatch::PickColor(GetWidget(), color_)) {
            SetColorAndRedraw(*chosen, true);
        }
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
    if (mixed_) {
        picture_ = swatch::Mixed(width, height, scale);
    } else if (kind_ == CZM_StrokeType::None) {
        picture_ = swatch::None(width, height, scale);
    } else {
        picture_ = swatch::Colour(width, height, scale, color_);
    }
    swatch::ShowOn(GetWidget(), picture_, false);
}
