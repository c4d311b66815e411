// The appearance libraries the program keeps for its run: the dash patterns in use (stroke-style
// list 0: the built-in patterns, then the user's from "custom_strokes.xml" in the "Line Styles"
// folder) and the gradient presets (list 0: the built-in presets, then the ".grad" files of the
// "Gradients" folder). Start-up loads both before any document is read, since documents point
// into the dash list.
#pragma once

#include <filesystem>

/// Makes and fills both lists when they do not exist yet; a missing folder or file leaves only
/// the built-in entries.
void LoadAppearanceLibraries(const std::filesystem::path& lineStylesFolder,
                             const std::filesystem::path& gradientsFolder);
