/*
 * Turns mouse and key input on the pad into device jogs and centre confirmations, and draws the
 * result. Mouse and arrow keys meet in Press, which records the part, asks for a redraw and sends
 * one jog; the centre goes to FireConfirm instead. pressed_ and the mode are the state that the
 * input side and Render share. The pressed pictures serve twice, as the hit areas for the mouse
 * and as the overlays Render lays on the pad.
 */
#include "cutsetup/controller/control_blade_mover_hpgl.h"

#include "cutting/devices/hpgl_device.h"
#include "ui/dialogs/dialog.h"

#include <QPainter>
#include <QWidget>

namespace {

// The order must match the Picture enum, since LoadPadImages uses one index for both: entry 4,
// jogpad_okon.png, becomes kOkPressed.
constexpr const char* kPictureFiles[] = {
    ":/icons/jogpad.png",      ":/icons/jogpad_cut.png",  ":/icons/jogpad_cuton.png",
    ":/icons/jogpad_ok.png",   ":/icons/jogpad_okon.png", ":/icons/jogpad_up.png",
    ":/icons/jogpad_down.png", ":/icons/jogpad_left.png", ":/icons/jogpad_right.png",
};
constexpr QRgb kBackground = qRgb(218, 216, 197);

}  // namespace

CZM_TalvoControlBladeMoverHpgl::CZM_TalvoControlBladeMoverHpgl(CZM_TalvoDeviceHpgl* device)
    : device_(device)
{
    LoadPadImages();
}

void CZM_TalvoControlBladeMoverHpgl::LoadPadImages()
{
    for (int i = 0; i < kPictureCount; ++i) {
        // A picture that fails to load has no alpha channel either, so it is stored as a null
        // image: Hits refuses it and drawing it does nothing.
        QImage picture(kPictureFiles[i]);
        // The hit test reads alpha: only a picture with it can be hit.
        pictures_[static_cast<std::size_t>(i)]
            = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32) : QImage();
    }
}

bool CZM_TalvoControlBladeMoverHpgl::LayoutPad()
{
    // Hits and Render use pad pixels as picture pixels with no scaling, so the widget has to stay
    // at kSize.
    GetWidget()->setFixedSize(kSize, kSize);
    SetMode(Mode::Plain);
    pressed_ = Part::None;
    return true;
}

int CZM_TalvoControlBladeMoverHpgl::StepKind(std::uint32_t modifiers)
{
    const bool command = (modifiers & KeyModifier::Command) != 0;
    const bool shift = (modifiers & KeyModifier::Shift) != 0;
    if (command) {
        return shift ? 0 : 1;
    }
    return shift ? 3 : 2;
}

bool CZM_TalvoControlBladeMoverHpgl::Hits(const QImage& picture, int x, int y)
{
    // The tests run in this order because pixel() may only be asked for a point inside a loaded
    // image. Faint edge pixels count as part of the button, since alpha need only differ from 0.
    return !picture.isNull() && picture.valid(x, y) && qAlpha(picture.pixel(x, y)) != 0;
}

void CZM_TalvoControlBladeMoverHpgl::FireConfirm()
{
    if (GetMode() != Mode::Plain && confirm_) {
        // Without a device the callback still runs and receives (0, 0).
        const int x = device_ != nullptr ? device_->GetHeadStepsX() : 0;
        const int y = device_ != nullptr ? device_->GetHeadStepsY() : 0;
        confirm_(x, y);
    }
}

void CZM_TalvoControlBladeMoverHpgl::Press(Part part, int stepKind)
{
    // The press is recorded before the device check, so a pad without a device still shows which
    // button is down.
    pressed_ = part;
    Redraw();
    if (device_ == nullptr) {
        return;
    }
    // The device's jog names are a quarter turn away from the pad's: Left calls JogDown, which is
    // +Y. Pairing them by name would move the head along the other axis.
    switch (part) {
    case Part::Left:
        device_->JogDown(stepKind);  // +Y
        break;
    case Part::Right:
        device_->JogUp(stepKind);  // -Y
        break;
    case Part::Down:
        device_->JogLeft(stepKind);  // -X
        break;
    case Part::Up:
        device_->JogRight(stepKind);  // +X
        break;
    default:
        break;
    }
}

bool CZM_TalvoControlBladeMoverHpgl::OnPadMouseDown(int x, int y, std::uint32_t modifiers)
{
    const int kind = StepKind(modifiers);
    // The centre is tested first and wins where pictures overlap. The kOkPressed shape is its hit
    // area in Cut mode too; in Plain mode the click is taken but does nothing.
    if (Hits(pictures_[kOkPressed], x, y)) {
        if (GetMode() != Mode::Plain) {
            pressed_ = Part::Centre;
            Redraw();
            FireConfirm();
        }
        return true;
    }
    const std::pair<Picture, Part> arrows[]
        = {{kLeft, Part::Left}, {kUp, Part::Up}, {kRight, Part::Right}, {kDown, Part::Down}};
    // The first arrow hit ends the search, so one click sends at most one jog.
    for (const auto& [picture, part] : arrows) {
        if (Hits(pictures_[picture], x, y)) {
            Press(part, kind);
            return true;
        }
    }
    return true;
}

bool CZM_TalvoControlBladeMoverHpgl::OnPadMouseUp(int /*x*/, int /*y*/)
{
    if (pressed_ != Part::None) {
        pressed_ = Part::None;
        Redraw();
    }
    return true;
}

bool CZM_TalvoControlBladeMoverHpgl::OnPadKeyDown(int key, std::uint32_t modifiers)
{
    if (!IsPadEnabled()) {
        // The arrows wait for the pad rather than move the focus; Escape and Return go on to the
        // window, which cancels or goes on.
        return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    }
    const int kind = StepKind(modifiers);
    switch (key) {
    case Qt::Key_Left:
        Press(Part::Left, kind);
        return true;
    case Qt::Key_Right:
        Press(Part::Right, kind);
        return true;
    case Qt::Key_Down:
        Press(Part::Down, kind);
        return true;
    case Qt::Key_Up:
        Press(Part::Up, kind);
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoControlBladeMoverHpgl::OnPadKeyUp(int /*key*/)
{
    if (!IsPadEnabled()) {
        return true;
    }
    // A key release leaves a centre press alone; that one came from the mouse and ends in
    // OnPadMouseUp.
    if (pressed_ != Part::None && pressed_ != Part::Centre) {
        pressed_ = Part::None;
        Redraw();
    }
    return false;
}

QImage CZM_TalvoControlBladeMoverHpgl::Render() const
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter painter(&image);
    const Mode mode = GetMode();
    const Picture face = mode == Mode::Cut ? kCut : mode == Mode::Ok ? kOk : kPad;
    painter.drawImage(0, 0, pictures_[face]);
    switch (pressed_) {
    case Part::Up:
        painter.drawImage(0, 0, pictures_[kUp]);
        break;
    case Part::Down:
        painter.drawImage(0, 0, pictures_[kDown]);
        break;
    case Part::Right:
        painter.drawImage(0, 0, pictures_[kRight]);
        break;
    case Part::Left:
        painter.drawImage(0, 0, pictures_[kLeft]);
        break;
    case Part::Centre:
        // The confirm callback can change the mode while the centre is still held, so the overlay
        // follows the mode at drawing time.
        if (GetMode() != Mode::Plain) {
            painter.drawImage(0, 0, pictures_[mode == Mode::Cut ? kCutPressed : kOkPressed]);
        }
        break;
    case Part::None:
        break;
    }
    if (!IsPadEnabled()) {
        // Drawn last so that the veil, white at 110 of 255 or about 43 percent, pales the face and
        // the pressed button together.
        painter.fillRect(image.rect(), QColor(255, 255, 255, 110));
    }
    return image;
}
