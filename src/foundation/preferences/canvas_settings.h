// CZM_CanvasSettings: the placement of a mat template's canvas object: two texts, position and
// size in inches, rotation, flags and a colour. The canvas object keeps one, and applies another
// by copying it in and then placing itself from the copy; the texts, numbers and flags whose
// names say nothing more belong to that object's own reading.
#pragma once

#include "foundation/color/color.h"
#include "foundation/strings/string.h"

#include <cstdint>

class CZM_CanvasSettings {
public:
    /// Empty texts, at the origin, 1 x 1 inch, not rotated, light grey.
    CZM_CanvasSettings();

    /// Takes every value of the source except its keep-proportions flag and its change count,
    /// and counts one change of this record.
    CZM_CanvasSettings& CopyFrom(const CZM_CanvasSettings& source);

    CZM_String firstText;
    CZM_String secondText;
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
    double rotation = 0.0;  // degrees
    double fifthValue = 0.0;
    std::int32_t firstNumber = 0;
    std::int32_t secondNumber = 0;
    bool keepProportions = false;
    bool firstFlag = false;
    bool secondFlag = false;
    bool thirdFlag = true;
    CZM_Color color;
    std::int32_t changeCount = 0;
};
