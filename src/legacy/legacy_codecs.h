// Installs the codecs of project versions 1 to 3 into the project file facades.
#pragma once

/// Called once at start-up, by the program and the probe alike.
void InstallLegacyDrelmCodecs();
