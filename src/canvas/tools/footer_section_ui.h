// CZM_TalvoFooterSectionUI: one section of the option bar below the mat, the options of the
// current tool family, cut out of a named window as a pane. A section keeps no settings of its
// own: it shows and edits values of the preferences or the current document, and after a change
// tells the current tool, so that a shape being drawn follows at once.
//
// Ownership: the workspace is not owned; the option bar that holds the section owns it.
#pragma once

#include "ui/dialogs/dialog.h"

class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoFooterSectionUI : public CZM_Dialog {
public:
    explicit CZM_TalvoFooterSectionUI(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI() override;

    /// Binds the controls, then fills them.
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t) override { return false; }

    /// Fills the controls from the current values.
    virtual void UpdateFromDocument() { }
    virtual bool IsAvailable() const { return true; }
    /// The page selection after a change (text sections follow it).
    virtual void OnTextOptionChanged(CZM_TalvoSelection*) { }
    /// Called with true after the section entered the bar, with false before it leaves.
    virtual void OnShow(bool) { }
    virtual bool CanShow() const { return true; }

protected:
    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }
    /// The current tool hears that an option changed.
    void NotifyCurrentTool() const;

private:
    CZM_TalvoWorkspaceUI& workspace_;
};
