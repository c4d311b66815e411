// CZM_TalvoToolsButton: one button of the tools palette. A click makes its current tool the
// workspace's tool at once; holding it down for a quarter of a second opens the list of its
// variants next to it, and releasing the mouse over a row picks that variant. A release where
// the press was, the pointer never moved, leaves the list open for a click, as a held menu
// button does; it never picks the row that happened to open under the pointer. The button draws
// itself: the selected and hover faces, the current variant's icon, and a small marker when it
// has variants.
#pragma once

#include "canvas/palette/talvo_tools_button_ui.h"
#include "ui/controls/control_button.h"

#include <memory>

class CZM_TalvoToolsExtrasDialog;
class QObject;
class QPoint;

class CZM_TalvoToolsButton : public CZM_TalvoToolsButtonUI, public CZM_ControlButton {
public:
    /// How long a press is held before the variants open, in milliseconds.
    static constexpr int kHoldDelayMs = 250;

    CZM_TalvoToolsButton(CZM_TalvoToolsUI& palette, CZM_ToolKind kind);
    ~CZM_TalvoToolsButton() override;

    /// Takes over the control's drawing and mouse, adds the variants of the button's kind (the first
    /// becomes current), builds the variants list for a button with several and loads the overlay
    /// icons. False when the control cannot be taken over; the button then has no variants.
    bool OnAttach() override;

    void SetSelected(bool selected, CZM_ToolKind kind) override;
    /// Makes the first variant of the kind current and the button the palette's active one.
    bool FindToolByKey(CZM_ToolKind kind) override;
    void SetToolRecord(const ZM_TOOLVARIANT* variant) override;

    CZM_TalvoToolsExtrasDialog* GetExtras() const { return extras_.get(); }

    // A press as the user makes it: press, moves with the button down, release (global pixels).
    void OnPress(const QPoint& global);
    void OnDrag(const QPoint& global);
    void OnRelease(const QPoint& global);
    /// The hold delay ran out: the variants open when the button is still down.
    void OnHoldTimer();

    void SetHover(bool hover);

private:
    friend class ToolsButtonFilter;
    void AddVariantsOfKind();
    void Paint();

    std::unique_ptr<QObject> filter_;
    std::unique_ptr<CZM_TalvoToolsExtrasDialog> extras_;
    int pressX_ = 0;  // where the press was, global pixels
    int pressY_ = 0;
    bool moved_ = false;  // the pointer went further than a drag's start from the press
};
