/*
 * Holds the one settings record, built on the first call.
 */
#include "geometry/paths/drawing_settings.h"

CZM_DrawingSettings& DrawingSettings()
{
    static CZM_DrawingSettings settings;
    return settings;
}
