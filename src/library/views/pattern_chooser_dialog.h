// CZM_TalvoMyPatternsDialog: the pattern-fill chooser's window (IDD_MY_PATTERNS). A tab strip
// switches between the pattern library and the user's pictures; under the views sit the
// settings of the tiling, the chosen pattern's picture and name, and Preview, Cancel and OK.
// The logic is CZM_TalvoMyPatternsUI's; this class binds it to the window.
//
// CZM_TalvoControlMyPatternsTabs is the tab strip: a click on tab i shows view i.
#pragma once

#include "library/views/pattern_chooser_ui.h"
#include "ui/controls/control.h"
#include "ui/controls/talvo_menu_button.h"
#include "ui/dialogs/dialog.h"

#include <QMenu>
#include <QPointer>

#include <string_view>

class QTabBar;

class CZM_TalvoControlMyPatternsTabs : public CZM_Control {
public:
    explicit CZM_TalvoControlMyPatternsTabs(CZM_TalvoMyPatternsUI& owner)
        : owner_(owner)
    { }
    /// Puts a tab bar into the bound frame.
    bool OnAttach() override;
    int AddTab(std::string_view title);
    /// Shows the tab as current without asking the owner.
    void SelectTab(int index);
    int GetSelectedTab() const;
    /// What a click on the tab does: the owner shows that view.
    void OnTabClicked(int index);

private:
    CZM_TalvoMyPatternsUI& owner_;
    QPointer<QTabBar> bar_;
};

class CZM_TalvoMyPatternsDialog : public CZM_TalvoMyPatternsUI, public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_MY_PATTERNS";
    static constexpr std::int32_t kDialogNumber = 2923;

    CZM_TalvoMyPatternsDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoSelection* selection,
                              CZM_TalvoPatternLibrary& library, std::unique_ptr<CZM_UndoAction_Talvo> action,
                              CZM_TalvoPatternChooserCaller caller);
    ~CZM_TalvoMyPatternsDialog() override;

    /// Runs the chooser over the workspace's window; its answer ("ok  " or "not!", -1 when the
    /// window could not be made).
    std::int32_t Run();

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnDropFile(const std::filesystem::path& file, int x, int y) override;
    bool InitControls() override;
    void Finish(std::int32_t result) override;
    bool ShowView(int index) override;
    void SelectPattern(CZM_TalvoFileEntry* entry) override;

protected:
    QWidget* MessageParent() const override { return GetWindowRef(); }

private:
    static bool OnMenuButton(CZM_TalvoMenuButton* button, void* dialog);

    CZM_TalvoControlMyPatternsTabs tabs_;
    CZM_TalvoMenuButton menuButton_;
    QPointer<QWidget> viewArea_;
    bool finished_ = false;
};
