// Titles as file and folder names. A title is the user's text (or a manifest's); before it names
// anything on disk it is made into a single plain name that stays inside its folder.
#pragma once

#include <string>
#include <string_view>

/// The title as one file name: "/", "\" and control characters become "_", leading dots become
/// "_" (so ".." and hidden names cannot arise), and an empty result is "_". UTF-8 stays.
std::string PublishFileTitle(std::string_view title);
