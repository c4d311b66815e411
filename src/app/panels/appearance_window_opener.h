// CZM_AppearanceWindowOpener: the windows of the Appearance section as the main window opens them.
// The section lives beside the cut setup and the design library and cannot open their windows
// itself: this runs the pen colour window over the main window, and the pattern chooser over the
// libraries the window keeps, and tells the section the outcome.
#pragma once

#include "properties/appearance/appearance_windows.h"

#include <memory>

class CZM_TalvoWorkspaceDialog;

class CZM_AppearanceWindowOpener final : public CZM_AppearanceWindows {
public:
    /// `window` outlives the opener.
    explicit CZM_AppearanceWindowOpener(CZM_TalvoWorkspaceDialog& window);
    ~CZM_AppearanceWindowOpener() override;
    CZM_AppearanceWindowOpener(const CZM_AppearanceWindowOpener&) = delete;
    CZM_AppearanceWindowOpener& operator=(const CZM_AppearanceWindowOpener&) = delete;

    void OpenPenColor(const CZM_TalvoPenColor* current) override;
    /// Without a page or the libraries (not yet open) nothing opens, and what the section
    /// switched for the chooser is taken back.
    void OpenPatternChooser(CZM_TalvoPropertiesSectionUI4Appearance& section,
                            std::unique_ptr<CZM_UndoAction_Talvo> action, bool restore) override;

private:
    class PatternLibraryCache;

    CZM_TalvoWorkspaceDialog& window_;
    std::unique_ptr<PatternLibraryCache> patterns_;
};
