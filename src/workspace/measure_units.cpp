/*
 * Turns a document's display units into the unit number a measure field takes; inches and a value
 * outside the list give inches.
 */
#include "workspace/measure_units.h"

#include "document/document.h"
#include "ui/controls/control_edit_box_measure.h"

int MeasureUnitOf(CZM_DisplayUnits units)
{
    switch (units) {
    case CZM_DisplayUnits::Millimetres:
        return MeasureUnit::Millimetre;
    case CZM_DisplayUnits::Centimetres:
        return MeasureUnit::Centimetre;
    case CZM_DisplayUnits::Inches:
        break;
    }
    return MeasureUnit::Inch;
}
