// CZM_DocumentCommandContext: what the document command families work on. The window fills it
// once and hands it to each family's Register function; the handlers keep references to it, so
// it lives as long as the window's command table.
#pragma once

#include "app/workspace/commands/canvas_actions.h"

class CZM_DocumentSession;
class CZM_ViewHost;

struct CZM_DocumentCommandContext {
    CZM_DocumentSession& session;
    CZM_ViewHost& view;
    /// The canvas (not owned); null without one.
    CZM_CanvasActions* canvas = nullptr;

    void ReleaseCurrentTools() const
    {
        if (canvas)
            canvas->ReleaseCurrentTools();
    }
};
