// Controls that carry a number within a range: the slider, the live scroll bar. (The stepper
// beside edit fields is CZM_ControlLittleArrows.)
#pragma once

#include "foundation/events/event.h"
#include "ui/controls/control.h"

#include <memory>
#include <string_view>

class CZM_ControlEditBox;
class CZM_ControlStaticText;
class QObject;

/// A slider, 0 to 100 when made in code. It can mirror its value as text in a companion field or
/// label that its dialog chooses.
class CZM_ControlSlider : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    /// A slider redraws itself as its value moves.
    void Refresh() override { }

    bool SetValue(int value, bool refresh);
    int GetValue() const { return GetControlValue(); }
    bool SetRange(int minimum, int maximum, bool refresh);

    /// Shows the text in the companion field (preferred) or label; nothing without one.
    void SetCompanionText(std::string_view text);
    CZM_ControlEditBox* companionField = nullptr;  // not owned
    CZM_ControlStaticText* companionText = nullptr;  // not owned
};

/// A scroll bar that reports every position the user gives it through its value event.
class CZM_ControlScrollBar2 : public CZM_Control {
public:
    static constexpr int kUpArrow = 20;
    static constexpr int kDownArrow = 21;
    static constexpr int kPageUp = 22;
    static constexpr int kPageDown = 23;
    static constexpr int kThumb = 129;

    CZM_ControlScrollBar2();
    ~CZM_ControlScrollBar2() override;
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool OnAttach() override;

    /// False, nothing changed, for a value outside the range.
    bool SetValueChecked(int value, bool refresh);
    bool SetRange(int minimum, int maximum, bool refresh);
    /// Moves by delta within the range; returns the change applied.
    int ScrollBy(int delta);
    /// What a click on a part does: a line or a page (the bar's height / page divisor) either way.
    void StepPart(int part);
    TZM_Event<long>& ValueEvent() { return valueEvent_; }

private:
    std::unique_ptr<QObject> tracker_;
    TZM_Event<long> valueEvent_;
    int trackingStart_ = 0;
    int lineStep_ = 1;
    int pageDivisor_ = 1;
};
