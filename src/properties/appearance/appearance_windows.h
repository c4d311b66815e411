// CZM_AppearanceWindows: the windows the Appearance section opens that live beside the properties
// panel, in layers this one does not use: the cut setup's pen colour window and the design
// library's pattern chooser. The main window implements it.
#pragma once

#include <memory>

class CZM_TalvoPenColor;
class CZM_TalvoPropertiesSectionUI4Appearance;
class CZM_UndoAction_Talvo;

class CZM_AppearanceWindows {
public:
    virtual ~CZM_AppearanceWindows() = default;

    /// Opens the pen colour window on `current`, the selection's common pen (null when they
    /// differ or have none).
    virtual void OpenPenColor(const CZM_TalvoPenColor* current) = 0;
    /// Runs the pattern chooser on the current page's selection, finishing `action` (the step the
    /// section opened, or null for one of the chooser's own). The chooser shows its pattern on
    /// the section's swatch; with `restore` its Cancel calls the section's RestoreFillKind.
    virtual void OpenPatternChooser(CZM_TalvoPropertiesSectionUI4Appearance& section,
                                    std::unique_ptr<CZM_UndoAction_Talvo> action, bool restore)
        = 0;
};
