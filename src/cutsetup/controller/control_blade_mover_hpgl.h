// CZM_TalvoControlBladeMoverHpgl: the on-screen jog pad of the cutter-control dialogs. Four arrow
// buttons move the head one step (the step depends on Ctrl and Shift), the centre button confirms
// the position (it shows OK or a blade once the dialog allows it). Arrow keys work as the buttons.
// The pad is drawn from nine pictures; a button is hit where its pressed picture is not
// transparent.
//
// The axes follow the cutter: the left button moves along +Y, right along -Y, up along +X and
// down along -X.
#pragma once

#include "cutsetup/controller/control_blade_mover.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>

class CZM_TalvoDeviceHpgl;

class CZM_TalvoControlBladeMoverHpgl : public CZM_TalvoControlBladeMover {
public:
    /// The part under a press.
    enum class Part : std::uint8_t { None = 0, Up = 1, Down = 2, Right = 3, Left = 4, Centre = 5 };
    /// What the centre shows and whether it confirms: nothing, a blade (cut), or OK.
    enum class Mode : std::uint8_t { Plain = 0, Cut = 1, Ok = 2 };
    /// Receives the head position (device steps) when the centre is pressed.
    using Confirm = std::function<void(int x, int y)>;

    static constexpr int kSize = 160;  // pixels

    /// The device is not owned; null gives a pad that moves nothing.
    explicit CZM_TalvoControlBladeMoverHpgl(CZM_TalvoDeviceHpgl* device);

    void SetConfirmCallback(Confirm confirm) { confirm_ = std::move(confirm); }
    void SetMode(Mode mode) { CZM_TalvoControlBladeMover::SetMode(static_cast<int>(mode)); }
    Mode GetMode() const { return static_cast<Mode>(GetModeValue()); }
    Part GetPressedPart() const { return pressed_; }
    /// Calls the confirm callback with the head position, outside plain mode.
    void FireConfirm();

    /// Pad pixels; the step kind comes from the modifiers held (KeyModifier bits).
    bool OnPadMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnPadMouseUp(int x, int y) override;
    /// Qt key codes and KeyModifier bits. True when the key was the pad's.
    bool OnPadKeyDown(int key, std::uint32_t modifiers) override;
    bool OnPadKeyUp(int key) override;

    /// Step kind of the held keys: 0 Ctrl and Shift, 1 Ctrl, 2 none, 3 Shift.
    static int StepKind(std::uint32_t modifiers);
    /// Draws the pad as it is now into a picture of the pad's size.
    QImage Render() const override;

protected:
    /// A fixed square of kSize; the pad starts plain and unpressed.
    bool LayoutPad() override;

private:
    enum Picture { kPad, kCut, kCutPressed, kOk, kOkPressed, kUp, kDown, kLeft, kRight, kPictureCount };

    void LoadPadImages();
    void Press(Part part, int stepKind);
    static bool Hits(const QImage& picture, int x, int y);

    CZM_TalvoDeviceHpgl* device_;  // not owned
    std::array<QImage, kPictureCount> pictures_;
    Confirm confirm_;
    Part pressed_ = Part::None;
};
