/*
 * Sets up the default record and copies one record over another while two of the target's own
 * members survive.
 */
#include "foundation/preferences/canvas_settings.h"

CZM_CanvasSettings::CZM_CanvasSettings()
{
    color.SetRGB(0.9, 0.9, 0.9);
}

CZM_CanvasSettings& CZM_CanvasSettings::CopyFrom(const CZM_CanvasSettings& source)
{
    // The whole-object assignment below overwrites both members, so they are saved first.
    const bool ownKeepProportions = keepProportions;
    const std::int32_t ownChangeCount = changeCount;
    *this = source;
    keepProportions = ownKeepProportions;
    changeCount = ownChangeCount + 1;
    return *this;
}
