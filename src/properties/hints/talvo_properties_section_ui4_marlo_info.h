// CZM_TalvoPropertiesSectionUI4MarloInfo: the edition information section, the first section the
// panel shows: the program's own page about this edition, what it does and where to start, with
// home, back and forward buttons.
#pragma once

#include "properties/hints/page_view_buttons.h"
#include "properties/hints/talvo_control_page_view.h"
#include "properties/panel/talvo_properties_section_ui4.h"

class CZM_TalvoPropertiesSectionUI4MarloInfo : public CZM_TalvoPropertiesSectionUI4 {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_MARLO2";
    static constexpr std::int32_t kPaneNumber = 5010;
    /// The page, in the hints folder.
    static constexpr const char* kPageFile = "edition.html";

    explicit CZM_TalvoPropertiesSectionUI4MarloInfo(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4MarloInfo() override;

    bool CreateControls() override;
    bool LayoutControls() override;
    /// The first showing binds the view and loads the page; later ones keep what the user opened.
    bool OnShow() override;
    bool OnHide() override;
    bool OnCommand(std::uint32_t command) override;

    void SetPagesFolder(const std::filesystem::path& folder);
    CZM_TalvoControlPageView& GetPageView() { return view_; }

private:
    void LoadHome();

    CZM_PageViewButtons buttons_;
    CZM_TalvoControlPageView view_;
    std::filesystem::path folder_;
};
