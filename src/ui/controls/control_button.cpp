/*
 * Creates push and bevel buttons, sets their titles and keeps track of the icon each one has
 * registered. Creation runs the base check first, then builds the Qt widget and hands it to
 * BindCreated, which takes ownership. An icon id of 0 means no registration is held; SetIcon and
 * the destructor release the old one otherwise.
 */
#include "ui/controls/control_button.h"

#include "ui/base/localized_text.h"
#include "ui/resources/icon.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

CZM_ControlButton::~CZM_ControlButton()
{
    if (iconId_ != 0) {
        UnregisterIcon(iconId_, icon_);
    }
}

bool CZM_ControlButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                               std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    QAbstractButton* button = nullptr;
    // Only the sticky style is checkable, which is what lets SetValue and GetValue work on it.
    if (style_ == kSticky) {
        auto* bevel = new QToolButton;
        bevel->setCheckable(true);
        bevel->setText(FromUtf8(title));
        button = bevel;
    } else {
        button = new QPushButton(FromUtf8(title));
        // In a QDialog a push button is auto-default unless told otherwise, and Enter would then
        // press it when it has the focus.
        static_cast<QPushButton*>(button)->setAutoDefault(false);
    }
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, button);
}

bool CZM_ControlButton::CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                          StringId stringId)
{
    return Create(dialog, signature, bounds, UiText(stringId));
}

bool CZM_ControlButton::SetTitleById(StringId stringId, bool redraw)
{
    auto* button = WidgetAs<QAbstractButton>();
    const std::optional<std::string> text = FindUiText(stringId);
    // An unknown string id leaves the present title alone instead of blanking it.
    if (button == nullptr || !text) {
        return false;
    }
    button->setText(QString::fromStdString(*text));
    if (redraw) {
        Refresh();
    }
    return true;
}

bool CZM_ControlButton::ShowIcon(const QIcon& icon)
{
    auto* button = WidgetAs<QAbstractButton>();
    if (button == nullptr) {
        return false;
    }
    button->setIcon(icon);
    return true;
}

bool CZM_ControlButton::SetIcon(std::string_view fileName, std::uint32_t id)
{
    QIcon icon;
    // The new icon is registered before the old one is released, so a failure keeps the old icon
    // and id intact.
    if (!RegisterIconFile(fileName, id, icon)) {
        return false;
    }
    // When the id is unchanged it now names the new icon, so unregistering it here would hit the
    // registration just made.
    if (iconId_ != 0 && iconId_ != id) {
        UnregisterIcon(iconId_, icon_);  // the replaced registration goes at once
    }
    iconId_ = id;
    icon_ = icon;
    return ShowIcon(icon_);
}

// Has no effect on a button that is not checkable. Qt does not emit clicked for setChecked, so a
// change made here is not taken for a click.
void CZM_ControlButton::SetValue(int value)
{
    if (auto* button = WidgetAs<QAbstractButton>(); button != nullptr && button->isCheckable()) {
        button->setChecked(value != 0);
    }
}

int CZM_ControlButton::GetValue() const
{
    auto* button = WidgetAs<QAbstractButton>();
    return button != nullptr && button->isChecked() ? 1 : 0;
}

bool CZM_ControlBevelButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                    std::string_view title)
{
    // The bevel makes its own tool button below: the plain button's widget is not wanted.
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {  // NOLINT(bugprone-parent-virtual-call)
        return false;
    }
    auto* bevel = new QToolButton;
    bevel->setText(FromUtf8(title));
    // An empty title reserves no room for text; otherwise the text stands to the right of the
    // icon.
    bevel->setToolButtonStyle(title.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    bevel->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, bevel);
}
