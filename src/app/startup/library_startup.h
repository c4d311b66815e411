// The design libraries of the running program: opened once the main window (which owns the font
// lists) exists, and closed before it goes.
#pragma once

#include <memory>

class CZM_AppFolders;
class CZM_DebugLog;
class CZM_FontLists;
class CZM_TalvoLibraries;

/// Builds the libraries over the folder set, the font lists' manager and the log (which may be
/// null), opens them (creating the databases at a first start), lets project files carry page
/// previews, and adds the fonts kept in the fonts library's folder, design files included, to the
/// font lists, which read that folder again on every reload through the libraries' font context.
/// The folders, the lists and the log must outlive the libraries; call the lists'
/// ForgetFontFolders before the libraries go.
[[nodiscard]] std::unique_ptr<CZM_TalvoLibraries> OpenLibraries(const CZM_AppFolders& folders,
                                                                CZM_FontLists& fonts, CZM_DebugLog* log);
