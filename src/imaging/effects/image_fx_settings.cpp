/*
 * Range-checked setters: each hands its field and inclusive limits to StoreInRange, which rejects
 * rather than clamps. A brightness of 100 is stored, while 101 returns false and leaves the old
 * value in place.
 */
#include "imaging/effects/image_fx_settings.h"

namespace {

bool StoreInRange(int& field, int value, int low, int high)
{
    if (value < low || value > high) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

bool CZM_TalvoImageFxBlackWhiteSettings::SetThreshold(int value)
{
    return StoreInRange(threshold, value, 0, 255);
}

bool CZM_TalvoImageFxGrayscaleSettings::SetShades(int value)
{
    return StoreInRange(shades, value, 2, 255);
}

bool CZM_TalvoImageFxBrightnessSettings::SetBrightness(int value)
{
    return StoreInRange(brightness, value, -100, 100);
}

bool CZM_TalvoImageFxBrightnessSettings::SetContrast(int value)
{
    return StoreInRange(contrast, value, -100, 100);
}
