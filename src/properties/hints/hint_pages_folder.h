// Where the program's own pages are: the "hints" folder of the installed data.
#pragma once

#include <filesystem>

std::filesystem::path HintPagesFolder();
