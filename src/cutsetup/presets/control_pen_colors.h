// CZM_TalvoControlPenColors: the list of the pens of one pen set, one 24-pixel row per pen with a
// swatch of its colour and its name; a click selects a pen. It lives in a scroll area of the pen
// colour dialog and grows with the set, so the area scrolls by itself.
#pragma once

#include "ui/controls/control.h"

#include <memory>

struct CZM_TalvoPenColor;
class CZM_TalvoPenSet;
class QObject;

class CZM_TalvoControlPenColors : public CZM_Control {
public:
    static constexpr int kRowHeight = 24;

    CZM_TalvoControlPenColors();
    ~CZM_TalvoControlPenColors() override;

    bool OnAttach() override;
    /// Shows the set (none: an empty list) with the pen of that id selected (0: none).
    void SetPenSet(const CZM_TalvoPenSet* set, int selectedPenId);
    /// The selected pen of the shown set, or null.
    CZM_TalvoPenColor* GetSelectedPen() const;
    /// Selects the pen at a point of the list (pixels); a point below the last row selects none.
    void SelectAt(int y);
    /// Redraws after the shown set changed.
    void Refresh() override;
    const CZM_TalvoPenSet* GetPenSet() const { return set_; }

private:
    friend class PenRowsPainter;
    void Paint() const;

    const CZM_TalvoPenSet* set_ = nullptr;  // not owned
    int selectedPenId_ = 0;
    std::unique_ptr<QObject> events_;
};
