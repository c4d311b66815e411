// CZM_TalvoProjectInfoDialog: the project information of the current document. Its first tab edits
// the project's title, author, e-mail, web site and notes, which OK writes back (marking the
// document changed when they differ); the other tabs report the fill colours, fonts and
// rhinestones the project uses, per page or over all pages. Cancel changes nothing.
#pragma once

#include "properties/dialogs/talvo_project_info_panes.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoDocument;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoProjectInfoDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PROJECT_INFO";
    static constexpr std::int32_t kDialogNumber = 2200;

    CZM_TalvoProjectInfoDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoDocument& document);
    ~CZM_TalvoProjectInfoDialog() override;

    /// Runs the dialog over the main window; returns its result.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override { return CreatePanes(); }
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    bool CreatePanes();
    void FillPanes();
    /// Stores every pane in tab order; false at the first that fails.
    bool StorePanes();
    void CloseWithResult(std::int32_t result);

    CZM_ControlTab& GetTabs() { return tabs_; }
    CZM_TalvoProjectInfoPane_Colors& GetColorsPane() { return *colors_; }
    CZM_TalvoProjectInfoPane_Fonts& GetFontsPane() { return *fonts_; }
    CZM_TalvoProjectInfoPane_Rhinestones& GetRhinestonesPane() { return *rhinestones_; }

private:
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoDocument& document_;
    CZM_ControlTab tabs_;
    std::unique_ptr<CZM_TalvoProjectInfoPane_Notes> notes_;
    std::unique_ptr<CZM_TalvoProjectInfoPane_Colors> colors_;
    std::unique_ptr<CZM_TalvoProjectInfoPane_Fonts> fonts_;
    std::unique_ptr<CZM_TalvoProjectInfoPane_Rhinestones> rhinestones_;
};
