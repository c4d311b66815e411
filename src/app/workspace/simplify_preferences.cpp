/*
 * Turns the simplify preferences into boolean flags and cut layout options, with one shared
 * conversion of the threshold.
 */
#include "app/workspace/simplify_preferences.h"

#include "cutting/layout/cut_layout.h"
#include "foundation/preferences/preferences.h"

CZM_BoolOpFlags BooleanFlags(const CZM_PreferenceSettings& preferences)
{
    return preferences.autoSimplify ? CZM_BoolOpFlags::Replace | CZM_BoolOpFlags::Smooth
                                    : CZM_BoolOpFlags::Replace;
}

double SimplifyThreshold(const CZM_PreferenceSettings& preferences)
{
    // Dividing by a double keeps the fraction: 25 gives 0.25.
    return preferences.autoSimplifyThreshold / 100.0;
}

void ApplySimplifyPreferences(const CZM_PreferenceSettings& preferences, CZM_TalvoCutLayoutOptions& options)
{
    options.weldSmooth = preferences.autoSimplify;
    // The tolerance is set even when smoothing is off.
    options.tolerance = SimplifyThreshold(preferences);
}
