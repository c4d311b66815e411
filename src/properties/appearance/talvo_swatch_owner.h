// CZM_TalvoSwatchOwner: what the fill and stroke swatch buttons ask of the panel section they sit
// in when the user clicks a swatch that no colour picker can edit: a pattern, a gradient or a pen.
#pragma once

class CZM_TalvoUndoRecorder;

class CZM_TalvoSwatchOwner {
public:
    virtual ~CZM_TalvoSwatchOwner() = default;

    /// Opens the pattern chooser; `undo` is the step it finishes, `restoreKind` asks it to put
    /// the fill kind back when cancelled.
    virtual void ShowPatternDialog(CZM_TalvoUndoRecorder* undo, bool restoreKind) = 0;
    virtual void ShowGradientDialog() = 0;
    virtual void ShowPenColorDialog() = 0;
};
