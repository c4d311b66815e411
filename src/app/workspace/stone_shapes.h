// The stone pictures of rhinestone templates: every SVG drawing of the installed "rhinestones"
// folder, read once at start-up into stone-shape set 0.
#pragma once

#include <filesystem>

/// Makes set 0 and fills it from the folder, unless set 0 exists already. A missing folder
/// leaves the set empty: templates then lay out stones without pictures or outlines.
void LoadStoneShapes(const std::filesystem::path& folder);
