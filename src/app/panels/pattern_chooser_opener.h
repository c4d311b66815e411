// The pattern chooser of the Appearance section. The section lives beside the design library and
// cannot open the chooser itself; the main window installs this opener, which runs the chooser
// over the libraries it keeps and tells the section the outcome.
#pragma once

#include <functional>

class CZM_TalvoLibraries;
class CZM_TalvoPropertiesUI4;
class CZM_TalvoWorkspaceUI;

/// Gives the panel's Appearance section its pattern chooser. `libraries` answers the main
/// window's libraries (null before they are open: the chooser then does not open).
void InstallPatternChooser(CZM_TalvoPropertiesUI4& panel, CZM_TalvoWorkspaceUI& workspace,
                           std::function<CZM_TalvoLibraries*()> libraries);
