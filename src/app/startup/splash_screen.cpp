/*
 * Draws one picture for two dialogs: RenderSplashPicture composes the artwork, version lines and
 * product name, and each dialog puts the result into the label that PictureLabel finds in its
 * window. The splash keeps the image in picture_ and paints the newest status text over a copy,
 * while the about box renders it once and keeps only the label's pixmap. Start-up shows the splash
 * before the main event loop runs, so Open and SetStatusText process pending events themselves;
 * otherwise the window would not be redrawn between steps.
 */
#include "app/startup/splash_screen.h"

#include "foundation/strings/string.h"
#include "string_ids/shell.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/resources/interface_file.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kPictureWidth = 600;
constexpr int kPictureHeight = 400;

CZM_XAppSplashScreen*& CurrentSplash()
{
    static CZM_XAppSplashScreen* splash = nullptr;
    return splash;
}

QString Text(StringId id)
{
    return QString::fromStdString(UiText(id));
}

QLabel* PictureLabel(QWidget* window, std::int32_t dialogNumber)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->property(kSignatureProperty).toString() == "pSpl"
            && label->property(kDialogNumberProperty).toInt() == dialogNumber) {
            return label;
        }
    }
    return nullptr;
}

}  // namespace

std::string VersionLine(int major, int minor)
{
    const std::string format = UiText(strings::AboutVersionFormat);
    char text[64];
    // An empty table text falls back to the plain number, so 4 and 57 give "4.057". The table's
    // format has to take two ints, major first; a result over 63 characters is cut.
    std::snprintf(text, sizeof text, format.empty() ? "%d.%03d" : format.c_str(), major, minor);
    return text;
}

QImage RenderSplashPicture(const CZM_SplashSettings& settings, int width)
{
    const QIcon art = LoadNamedIcon("splash_marlo");
    if (art.isNull() || width <= 0) {
        return {};
    }
    // Multiplying first keeps the integer division exact enough: width 300 gives 120000 / 600 =
    // 200, where 400 / 600 alone would be 0.
    const int height = kPictureHeight * width / kPictureWidth;
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    art.paint(&painter, QRect(0, 0, width, height));

    QFont small = QApplication::font();
    small.setPointSize(10);
    painter.setFont(small);
    painter.setPen(Qt::black);
    const int x = settings.textX;
    const int y = settings.textDrop;
    painter.drawText(x, y, QString::fromStdString(VersionLine(settings.versionMajor, settings.versionMinor)));
    painter.drawText(x, y + 14, Text(strings::AboutTagline));
    painter.drawText(x, y + 28, Text(strings::AboutCopyright));

    QFont title = QApplication::font();
    // The title scales with the picture (400 / 6 = 66 pixels), unlike the version lines, whose
    // font size and offsets are fixed.
    title.setPixelSize(height / 6);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x2f, 0x4f, 0x7f));
    painter.drawText(QRect(x + 20, 0, width / 2, height), Qt::AlignVCenter | Qt::AlignLeft,
                     Text(strings::ProductName));
    return picture;
}

CZM_XAppSplashScreen::CZM_XAppSplashScreen(const CZM_SplashSettings& settings)
    : settings_(settings)
{
    CurrentSplash() = this;
}

CZM_XAppSplashScreen::~CZM_XAppSplashScreen()
{
    // A splash made later may have taken the slot, so only this object's own entry is cleared.
    if (CurrentSplash() == this) {
        CurrentSplash() = nullptr;
    }
    DestroyWindow();
}

bool CZM_XAppSplashScreen::Open(int versionMajor, int versionMinor)
{
    // Stored before the window is built, because OnInitDialog renders the version into picture_
    // once.
    settings_.versionMajor = versionMajor;
    settings_.versionMinor = versionMinor;
    if (!CreateModeless(kWindowName, nullptr, kDialogNumber)) {
        return false;
    }
    QWidget* window = GetWindowRef();
    window->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    (void)CenterOnMainScreen();
    // Changing the window flags hides a widget, so showing it has to come after.
    window->show();
    (void)CenterOnMainScreen();
    QApplication::processEvents();
    return true;
}

bool CZM_XAppSplashScreen::OnInitDialog()
{
    (void)SetClientSize(kPictureWidth, kPictureHeight);
    picture_ = RenderSplashPicture(settings_, kPictureWidth);
    Paint();
    return !picture_.isNull();
}

void CZM_XAppSplashScreen::SetStatusText(std::string_view text)
{
    status_ = std::string(text);
    Paint();
    // User input stays queued, so a click or key cannot run a handler in the middle of a start-up
    // step.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CZM_XAppSplashScreen::SetStatusTextById(StringId id)
{
    SetStatusText(UiText(id));
}

void CZM_XAppSplashScreen::Paint()
{
    QWidget* window = GetWindowRef();
    QLabel* label = window != nullptr ? PictureLabel(window, GetDialogNumber()) : nullptr;
    // Text set before the window exists is not lost: status_ keeps it, and the Paint in
    // OnInitDialog draws it.
    if (label == nullptr || picture_.isNull()) {
        return;
    }
    // The status line is drawn over a fresh copy of the picture, so the last line disappears.
    QImage shown = picture_;
    // Painting detaches the copy's shared pixels, so picture_ itself never carries a status line.
    if (!status_.empty()) {
        QPainter painter(&shown);
        QFont font = QApplication::font();
        font.setPointSize(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(8, shown.height() - 10, QString::fromStdString(status_));
    }
    label->setPixmap(QPixmap::fromImage(shown));
}

CZM_XAppAboutBox::CZM_XAppAboutBox(const CZM_SplashSettings& settings)
    : settings_(settings)
{ }

bool CZM_XAppAboutBox::OnInitDialog()
{
    (void)CenterOnMainScreen();
    SetTitleById(strings::AboutMarloItem);
    QLabel* label = PictureLabel(GetWindowRef(), GetDialogNumber());
    const QImage picture = RenderSplashPicture(settings_, kPictureWidth);
    if (label == nullptr || picture.isNull()) {
        return false;
    }
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

bool CZM_XAppAboutBox::OnCommand(std::uint32_t command)
{
    // Both commands end with the same result, as the box asks nothing.
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Ok);
        return true;
    }
    return false;
}

bool CZM_XAppAboutBox::OnMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/)
{
    EndDialog(DialogResult::Ok);
    return true;
}
