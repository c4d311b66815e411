/*
 * Shows a colour as a swatch on a button and lets a click change it through Qt's colour dialog.
 * OnAttach takes over the button's clicked signal, Clicked runs the picker and stores the result
 * through SetColor, and only then is the hit delivered to the dialog. Colours are packed with red
 * in the lowest byte, then green, then blue.
 */
#include "ui/controls/control_color_button.h"

#include "ui/dialogs/dialog.h"

#include <QColorDialog>
#include <QPixmap>
#include <QToolButton>

bool CZM_ControlColorButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                    std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* button = new QToolButton;
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, button)) {
        return false;
    }
    return OnAttach();
}

bool CZM_ControlColorButton::OnAttach()
{
    auto* button = WidgetAs<QAbstractButton>();
    if (button == nullptr) {
        return false;
    }
    // The picker runs before the dialog hears the hit, so the dialog reads the chosen colour.
    QObject::disconnect(button, &QAbstractButton::clicked, button, nullptr);
    // The disconnect above also removes this connection when OnAttach runs again, so one click
    // never opens the picker twice.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] { Clicked(); });
    // Paints the stored colour, which may have been set before a widget was bound.
    SetColor(color_, false);
    return true;
}

void CZM_ControlColorButton::SetColor(std::uint32_t color, bool redraw)
{
    color_ = color;
    auto* button = WidgetAs<QAbstractButton>();
    if (button == nullptr) {
        return;
    }
    // Leaves 4 pixels on each side but never goes below 4 by 4: a 40 by 20 button gets a 32 by 12
    // swatch, a 10 by 10 one gets 4 by 4.
    const QSize face = (button->size() - QSize(8, 8)).expandedTo(QSize(4, 4));
    QPixmap swatch(face);
    // The top byte is ignored: 0x00FF8040 paints red 64, green 128, blue 255.
    swatch.fill(QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    button->setIconSize(face);
    button->setIcon(QIcon(swatch));
    if (redraw && button->isVisible()) {
        button->repaint();
    }
}

void CZM_ControlColorButton::Clicked()
{
    QWidget* button = GetWidget();
    if (button == nullptr) {
        return;
    }
    if (pickerEnabled_ && !pickerSuppressed_) {
        const QColor current(int(color_ & 0xFF), int((color_ >> 8) & 0xFF), int((color_ >> 16) & 0xFF));
        const QColor chosen = QColorDialog::getColor(current, button->window(), "Choose a color");
        // Cancelling returns an invalid colour, which keeps the old one; the hit below is still
        // delivered.
        if (chosen.isValid()) {
            SetColor(std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8)
                         | (std::uint32_t(chosen.blue()) << 16) | 0xFF000000u,
                     true);
        }
    }
    CZM_Dialog::DeliverControlHit(button);
}
