// What the main window keeps between runs through the preferences: the last mat (size,
// orientation, units, zoom), and how the preferences are applied to a new document at start-up.
#pragma once

class CZM_Preferences;
class CZM_TalvoDocument;

/// Writes the document's mat, material, orientation, units and zoom into the preferences.
void StoreDocumentSettings(const CZM_TalvoDocument& document, CZM_Preferences& preferences);
/// With `remember_last_mat_size`: the document takes the last mat size, orientation and units
/// (pages are not turned). Returns whether anything was applied.
bool ApplyRememberedMat(CZM_TalvoDocument& document, const CZM_Preferences& preferences);

/// Pushes the settings that objects read globally (fill of closed paths only, default shadow,
/// kept proportions, the faded alpha of locked objects) to their owners, and the SVG reader's
/// units per inch for sizes without units.
void ApplyObjectSettings(const CZM_Preferences& preferences);
