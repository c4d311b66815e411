// CZM_TalvoFooterSectionUI: one section of the option bar below the mat, the options of the
// current tool family, cut out of a named window as a pane. A section keeps no settings of its
// own: it shows and edits values of the preferences or the current document, and after a change
// tells the current tool, so that a shape being drawn follows at once.
//
// Ownership: the workspace is not owned; the option bar that holds the section owns it and names
// itself with SetBar (a section made on its own, as in a test, has no bar).
#pragma once

#include "ui/dialogs/dialog.h"

class CZM_ControlEditBox;
class CZM_TalvoFooterUI;
class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoFooterSectionUI : public CZM_Dialog {
public:
    explicit CZM_TalvoFooterSectionUI(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI() override;

    /// Binds the controls, then fills them.
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t) override { return false; }
    /// A raised light grey strip, one pixel bevel inside the edge.
    bool OnDrawPane() override;

    /// Fills the controls from the current values.
    virtual void UpdateFromDocument() { }
    virtual bool IsAvailable() const { return true; }
    /// The page selection after a change (text sections follow it).
    virtual void OnTextOptionChanged(CZM_TalvoSelection*) { }
    /// Called with true after the section entered the bar, with false before it leaves.
    virtual void OnShow(bool) { }
    virtual bool CanShow() const { return true; }

    void SetBar(CZM_TalvoFooterUI* bar) { bar_ = bar; }
    CZM_TalvoFooterUI* GetBar() const { return bar_; }

protected:
    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }
    /// The current tool hears that an option changed.
    void NotifyCurrentTool() const;
    /// The field's spin arrows take the place right after the field in its row, so the row's
    /// layout keeps them beside it at any width.
    static void KeepArrowsBesideField(CZM_ControlEditBox& field);
    /// A click on a field's spin arrows commits the field as leaving it would: OnFocusChange with
    /// the field as the control left.
    void OnSliderChanged(CZM_ControlEditBox* field);
    /// Routes the field's arrow clicks to OnSliderChanged.
    void CommitOnSteps(CZM_ControlEditBox& field);

private:
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoFooterUI* bar_ = nullptr;  // not owned
};
