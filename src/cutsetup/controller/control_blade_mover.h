// CZM_TalvoControlBladeMover: the frame of an on-screen jog pad, a small self-drawn control through
// which the user moves a cutter's head by hand. It paints what its subclass renders, with the
// desktop's focus mark while it has the focus, turns the presses and releases on it into pad calls
// in pad pixels (each click of a double click is a press), and keeps the pad's enabled state and
// its mode (what a subclass shows in its centre). The base moves nothing: every pad call answers
// "not handled".
#pragma once

#include "ui/controls/control.h"

#include <QImage>

#include <cstdint>
#include <memory>

class QObject;
class QPainter;

class CZM_TalvoControlBladeMover : public CZM_Control {
public:
    CZM_TalvoControlBladeMover();
    ~CZM_TalvoControlBladeMover() override;

    /// Takes over the widget's painting and mouse, then lays the pad out.
    bool OnAttach() override;

    /// Stores the flag and enables or disables the control.
    virtual void SetPadEnabled(bool enabled);
    bool IsPadEnabled() const { return enabled_; }
    /// Stores the mode; redraws only when it changed.
    void SetMode(int mode);

    /// Pad pixels; `modifiers` are the KeyModifier bits held. True when the pad took the event.
    virtual bool OnPadMouseDown(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnPadMouseUp(int /*x*/, int /*y*/) { return false; }
    /// Qt key codes and KeyModifier bits.
    virtual bool OnPadKeyDown(int /*key*/, std::uint32_t /*modifiers*/) { return false; }
    virtual bool OnPadKeyUp(int /*key*/) { return false; }

    /// The modifier keys held at this moment (Command is Ctrl).
    static bool IsCommandKeyDown();
    static bool IsShiftKeyDown();
    /// KeyModifier bits of Ctrl (Command) and Shift held now.
    static std::uint32_t HeldModifiers();

    /// The pad as it looks now, at the control's size.
    virtual QImage Render() const = 0;

protected:
    int GetModeValue() const { return mode_; }
    /// Paints the rendered pad.
    virtual void DrawContent(QPainter& painter) const;
    /// Asks for a repaint.
    void Redraw() { Invalidate(); }
    /// Sizes the control once its widget exists; true.
    virtual bool LayoutPad() { return true; }

private:
    friend class CZM_BladeMoverEvents;

    std::unique_ptr<QObject> events_;
    int mode_ = 0;
    bool enabled_ = true;
};
