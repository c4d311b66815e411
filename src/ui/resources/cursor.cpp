/*
 * Sets mouse cursors and tool tips on Qt widgets. A CZM_Cursor is first given an image, a theme id
 * or both, and Apply then puts one of them on a widget, preferring the image. Loading an image
 * leaves the theme id alone, so after a failed load Apply falls back to the theme cursor.
 */
#include "ui/resources/cursor.h"

#include "foundation/strings/localization.h"
#include "ui/base/localized_text.h"
#include "ui/controls/control.h"
#include "ui/resources/interface_file.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace {

bool SetShape(QWidget* widget, Qt::CursorShape shape)
{
    if (widget == nullptr) {
        return false;
    }
    widget->setCursor(shape);
    return true;
}

}  // namespace

Qt::CursorShape ThemeCursorShape(int id)
{
    switch (id) {
    case ThemeCursor::CopyArrow:
        return Qt::DragCopyCursor;
    case ThemeCursor::AliasArrow:
        return Qt::DragLinkCursor;
    case ThemeCursor::IBeam:
        return Qt::IBeamCursor;
    case ThemeCursor::Cross:
        return Qt::CrossCursor;
    case ThemeCursor::Watch:
        return Qt::WaitCursor;
    case ThemeCursor::PointingHand:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool SetArrowCursor(QWidget* widget)
{
    return SetShape(widget, Qt::ArrowCursor);
}

bool SetPointingHandCursor(QWidget* widget)
{
    return SetShape(widget, Qt::PointingHandCursor);
}

bool CZM_Cursor::LoadFromImage(std::string_view fileName, int hotSpotX, int hotSpotY)
{
    hotSpotX_ = hotSpotX;
    hotSpotY_ = hotSpotY;
    // Dropped before the lookup, so a failed load cannot leave the previous image in use.
    image_.reset();
    const QString path = FindIconFile(fileName);
    if (path.isEmpty()) {
        return false;
    }
    const QPixmap picture(path);
    if (picture.isNull()) {
        return false;
    }
    image_.emplace(picture, hotSpotX, hotSpotY);
    return true;
}

bool CZM_Cursor::SetThemeCursorId(int id)
{
    theme_ = id;
    return true;
}

void CZM_Cursor::Apply(QWidget* widget) const
{
    if (widget == nullptr) {
        return;
    }
    // With no image and theme id 0 the widget keeps the cursor it already has. To put the plain
    // arrow back on a widget, use SetArrowCursor.
    if (image_) {
        widget->setCursor(*image_);
    } else if (theme_ != ThemeCursor::Arrow) {
        widget->setCursor(ThemeCursorShape(theme_));
    }
}

void CZM_Cursor::Release()
{
    theme_ = ThemeCursor::Arrow;
    image_.reset();
}

bool SetControlHelpTag(CZM_Control& control, StringId id)
{
    // A control may have no widget yet; the tag is then not stored for later, and the caller has
    // to set it again.
    QWidget* widget = control.GetWidget();
    if (widget == nullptr) {
        return false;
    }
    const std::string text = FindUiText(id).value_or(StringIdKey(id));
    widget->setToolTip(QString::fromStdString(text));
    return true;
}
