/*
 * Sets up the tool button and turns its clicks into swatch work. Create ends in OnAttach, which
 * links the click and draws the first face. Later colour changes go through SetColorAndRedraw,
 * which builds a new picture for the button's current size.
 */
#include "properties/appearance/swatch_button.h"

#include "properties/appearance/swatch_face.h"
#include "properties/appearance/swatch_pictures.h"
#include "ui/dialogs/dialog.h"

#include <QAbstractButton>
#include <QToolButton>

CZM_TalvoSwatchButton::CZM_TalvoSwatchButton(CZM_TalvoSwatchOwner* owner)
    : owner_(owner)
{ }

bool CZM_TalvoSwatchButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    // The dialog's widget tree takes the button over in BindCreated.
    auto* button = new QToolButton;  // NOLINT(cppcoreguidelines-owning-memory)
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    // A string_view need not end in a null character, so its length is passed along.
    button->setText(QString::fromUtf8(title.data(), qsizetype(title.size())));
    if (!BindCreated(dialog, signature, button)) {
        return false;
    }
    return OnAttach();
}

// May run again on the same button: the earlier click connection is dropped before the new one is
// made, so one click does not run HandleClick twice. Fails when the bound widget is not a button.
bool CZM_TalvoSwatchButton::OnAttach()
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
    ShowColour(false);
    return true;
}

void CZM_TalvoSwatchButton::SetColorAndRedraw(std::uint32_t color, bool redraw)
{
    mixed_ = false;
    color_ = color;
    ShowColour(redraw);
}

void CZM_TalvoSwatchButton::ShowColour(bool repaintNow)
{
    int width = 0;
    int height = 0;
    double scale = 1.0;
    swatch::FaceOf(GetWidget(), width, height, scale);
    picture_ = swatch::Colour(width, height, scale, color_);
    swatch::ShowOn(GetWidget(), picture_, repaintNow);
}

void CZM_TalvoSwatchButton::PickColour()
{
    // A cancelled picker returns no value, and then both the colour and the mixed mark stay as
    // they were.
    if (const auto chosen = swatch::PickColor(GetWidget(), color_)) {
        SetColorAndRedraw(*chosen, true);
    }
}
