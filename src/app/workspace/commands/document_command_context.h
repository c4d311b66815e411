// CZM_DocumentCommandContext: what the document command families work on. The window fills it
// once and hands it to each family's Register function; the handlers keep references to it, so
// it lives as long as the window's command table.
#pragma once

#include <functional>

class CZM_DocumentSession;
class CZM_ViewHost;

struct CZM_DocumentCommandContext {
    CZM_DocumentSession& session;
    CZM_ViewHost& view;
    /// Lets the canvas's current tools finish their unfinished work (a pen path, a text being
    /// typed) before a command edits the page. Empty: there is nothing to release.
    std::function<void()> releaseCurrentTools;

    void ReleaseCurrentTools() const
    {
        if (releaseCurrentTools)
            releaseCurrentTools();
    }
};
