// The measure field's unit that shows lengths in the document's units, for windows whose fields
// follow the document.
#pragma once

enum class CZM_DisplayUnits : int;

/// MeasureUnit::Inch, Millimetre or Centimetre.
int MeasureUnitOf(CZM_DisplayUnits units);
