// Project files record the user's current cutter by the company and model texts that older
// versions of the program named cutters by. The project writer sits below the cutter registry, so
// start-up hands it the way to ask.
#pragma once

/// From now on, saved projects name the current cutter of the user's cutter list (none when the
/// list has no current cutter).
void InstallProjectCutterNames();
