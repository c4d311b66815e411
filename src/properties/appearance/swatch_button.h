// CZM_TalvoSwatchButton: what the Appearance section's fill and stroke swatches share: a tool button
// that shows a picture of the swatch, and a click that first does the swatch's own work (the
// colour picker or an owner's dialog) and then reaches the section as the button's hit.
#pragma once

#include "ui/controls/control.h"

#include <QImage>

#include <cstdint>

class CZM_TalvoSwatchOwner;

class CZM_TalvoSwatchButton : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    /// Clears the mixed mark and shows the colour swatch.
    bool OnAttach() override;

    std::uint32_t GetColor() const { return color_; }
    /// Clears the mixed flag, stores the colour and shows it whatever the kind; with redraw the
    /// button is repainted at once when it is visible.
    void SetColorAndRedraw(std::uint32_t color, bool redraw);
    bool IsMixed() const { return mixed_; }

    /// The face shown now (for the window gallery and tests).
    const QImage& GetPicture() const { return picture_; }
    /// What a click does before the hit reaches the section.
    virtual void HandleClick() = 0;

protected:
    /// The owner is not owned and may be null.
    explicit CZM_TalvoSwatchButton(CZM_TalvoSwatchOwner* owner);

    /// Runs the colour picker; a chosen colour clears the mixed mark and shows at once.
    void PickColour();

    CZM_TalvoSwatchOwner* owner_;
    std::uint32_t color_ = 0;
    bool mixed_ = false;
    QImage picture_;

private:
    void ShowColour(bool repaintNow);

    bool clicksEnabled_ = true;
};
