// The Page menu and the view's zoom commands: deleting, choosing and moving pages, and zooming
// in, out, to the actual size, to the mat and to the selection.
#pragma once

#include "app/workspace/commands/document_command_context.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_CommandTable;
class CZM_DocumentWindowServices;
class CZM_TalvoDocument;
class CZM_TalvoPage;
class CZM_TalvoPageDialog;
class CZM_TalvoWorkspaceUI;

/// One item of a menu the window builds from the document: its command and its text.
struct CZM_DocumentMenuItem {
    std::uint32_t command;
    std::string text;
    friend bool operator==(const CZM_DocumentMenuItem&, const CZM_DocumentMenuItem&) = default;
};

namespace CZM_PageCommands {

/// Zoom In multiplies the zoom by this, Zoom Out divides by it: the same step as one notch of
/// Ctrl+wheel, so a press goes as far at 400 % as at 40 %.
inline constexpr double kZoomFactor = 1.2;
inline constexpr double kMinMenuZoom = 0.1;  // Zoom Out stops here
inline constexpr double kSelectionMargin = 48.0;  // 1/96 inch around a zoomed selection

/// Asks, then deletes the current page as one undo step; the last page is replaced by an empty
/// one.
bool DeleteCurrentPage(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window);
/// Makes page `index` current (commands 6500 + index); out of range changes nothing.
bool SelectPage(const CZM_DocumentCommandContext& context, int index);
/// Moves the page at `from` before the page that stood at gap `to` (0..count). The move makes
/// no undo step but marks the document changed.
bool MovePage(const CZM_DocumentCommandContext& context, int from, int to);
/// Zooms to `zoom` around (x, y) inches; a zoom the document refuses keeps the current one.
void ApplyZoom(const CZM_DocumentCommandContext& context, double zoom, double x, double y);

inline constexpr std::uint32_t kFirstPageCommand = 6500;
inline constexpr std::uint32_t kFirstCustomMatCommand = 6900;

/// The page menu's page items: each page's name, commands 6500 + index, in page order, for the
/// first hundred pages.
std::vector<CZM_DocumentMenuItem> PageMenuItems(const CZM_TalvoDocument& document);

/// The page dialog for `page`, or for a new page of the current document when null.
std::unique_ptr<CZM_TalvoPageDialog> NewPageDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage* page);
/// Runs the dialog modally over the main window; answers its result.
std::int32_t ShowPageDialog(CZM_TalvoWorkspaceUI& workspace, std::unique_ptr<CZM_TalvoPageDialog> dialog);
/// Asks for a new page (command 'mPgn'); nothing without a document.
std::int32_t NewPage(CZM_TalvoWorkspaceUI& workspace);
/// Renames and recolours the current page (command 'mPgp'); nothing without one.
std::int32_t EditCurrentPage(CZM_TalvoWorkspaceUI& workspace);

}  // namespace CZM_PageCommands

/// Registers 'mPgd', 'mZmi', 'mZmo', 'mZma', 'mZmf' and 'mZms'.
void RegisterPageCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                          CZM_DocumentWindowServices& window);

/// Registers 'mPgn' and 'mPgp', the commands that open the page dialog.
[[nodiscard]] bool RegisterPageDialogCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace);
