#include "ui/resources/font.h"

#include <QFontDatabase>
#include <QGuiApplication>

CZM_Font::CZM_Font()
{
    const QFont system
        = qGuiApp != nullptr ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont("Sans Serif");
    name_ = system.family().toStdString();
    // Family names are at most 254 bytes; a longer one is not a usable name.
    if (name_.empty() || name_.size() > 254) {
        name_ = "Sans Serif";
    }
}
