// The document unit of a dialog's length fields: the factor from inches and the measure unit the
// fields show.
#pragma once

#include "ui/controls/control_edit_box_measure.h"

struct CZM_LengthUnit {
    double factor = 1.0;  // field value per inch
    int measureUnit = MeasureUnit::Inch;
};

/// Document units 0 inches, 1 millimetres, 2 centimetres; anything else is inches.
inline CZM_LengthUnit LengthUnitFor(int documentUnits)
{
    if (documentUnits == 1)
        return {25.4, MeasureUnit::Millimetre};
    if (documentUnits == 2)
        return {2.54, MeasureUnit::Centimetre};
    return {};
}

/// One value per document unit (inches, millimetres, centimetres); anything else takes inches'.
template <typename T> T PerUnit(int documentUnits, T inches, T millimetres, T centimetres)
{
    return documentUnits == 1 ? millimetres : documentUnits == 2 ? centimetres : inches;
}

/// Inches of a length given in millimetres: the round metric lengths a window starts with.
constexpr double InchesOfMillimetres(double millimetres)
{
    return millimetres / 25.4;
}
