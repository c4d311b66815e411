// The Page menu and the view's zoom commands: deleting, choosing and moving pages, and zooming
// in, out, to the actual size, to the mat and to the selection.
#pragma once

#include "app/workspace/commands/document_command_context.h"

class CZM_CommandTable;
class CZM_DocumentWindowServices;

namespace CZM_PageCommands {

inline constexpr double kZoomStep = 0.1;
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

}  // namespace CZM_PageCommands

/// Registers 'mPgd', 'mZmi', 'mZmo', 'mZma', 'mZmf' and 'mZms'.
void RegisterPageCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                          CZM_DocumentWindowServices& window);
