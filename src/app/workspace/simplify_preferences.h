// What the user's simplify preference ("auto_simplify", "auto_simplify_thresh") asks of the
// path booleans and of the cut layout behind the cut preview and the cut.
//
// Units: the preference holds the threshold in hundredths of a storage unit (1/96 inch), so its
// default of 10 gives the booleans' long-standing fit tolerance of 0.1 units (about 0.03 mm).
#pragma once

#include "document/operations/object_utils_bool_op.h"

struct CZM_PreferenceSettings;
struct CZM_TalvoCutLayoutOptions;

/// The booleans' flags: the result replaces the inputs, and is smoothed when the preference is on.
CZM_BoolOpFlags BooleanFlags(const CZM_PreferenceSettings& preferences);
/// How far a smoothed boolean result may stray from the exact one, storage units.
double SimplifyThreshold(const CZM_PreferenceSettings& preferences);
/// Simplify on and its threshold for the layout of a preview or a cut; the rest stays.
void ApplySimplifyPreferences(const CZM_PreferenceSettings& preferences, CZM_TalvoCutLayoutOptions& options);
