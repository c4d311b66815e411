// The document computes its cuttable area and the place of new objects from the current cutter's
// margins, but sits below the cutter registry; start-up hands it the way to ask.
#pragma once

/// From now on, documents take their margins from the current cutter of the user's cutter list
/// (none, so no margins, when the list has no current cutter).
void InstallCutterMargins();
