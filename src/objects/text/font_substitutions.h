// CZM_FontSubstitutions: the fonts chosen to stand in for fonts a project names that are not
// installed, by the missing font's name.
#pragma once

#include <functional>
#include <map>
#include <string>

class CZM_TalvoFont;

/// Font names mapped to the fonts that replace them (the caller owns the fonts).
using CZM_FontSubstitutions = std::map<std::string, const CZM_TalvoFont*, std::less<>>;
