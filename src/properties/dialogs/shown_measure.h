// CZM_ShownMeasure: the exact length behind a measure field's rounded text. A field shows a
// position or a size with a few decimals; while it still shows the text it was loaded with, it
// stands for the exact value, so OK on an untouched field leaves the selection where, and as
// large as, it was instead of moving it to the rounding.
#pragma once

#include <string>

class CZM_ControlEditBoxMeasure;

class CZM_ShownMeasure {
public:
    /// Remembers what `box` shows now as standing for `inches`.
    void Load(const CZM_ControlEditBoxMeasure& box, double inches);
    /// The field's length in inches: the loaded value while the text is unchanged, else the typed
    /// number divided by `unitFactor` (field units per inch). False when the field does not read.
    [[nodiscard]] bool Read(const CZM_ControlEditBoxMeasure& box, double unitFactor, double& inches) const;

private:
    std::string shown_;
    double inches_ = 0.0;
    bool loaded_ = false;
};
