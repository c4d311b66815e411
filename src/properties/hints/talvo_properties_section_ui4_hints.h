// CZM_TalvoPropertiesSectionUI4Hints: the Hints section of the properties panel: short help pages
// with home, back and forward buttons. The window turns to the page that fits what the user does:
// the page of the tool just picked, or the import page after an import. Pages come in the
// interface's language when a translation exists ("weld_DE.html"), else in English ("weld.html").
#pragma once

#include "properties/hints/page_view_buttons.h"
#include "properties/hints/talvo_control_page_view.h"
#include "properties/panel/talvo_properties_section_ui4.h"

#include <array>
#include <string>

class CZM_TalvoPropertiesSectionUI4Hints : public CZM_TalvoPropertiesSectionUI4 {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_HINTS2";
    static constexpr std::int32_t kPaneNumber = 5007;
    static constexpr int kPageCount = 12;
    enum Page {
        kIndex = 0,
        kSelectObjects = 1,
        kEditShapes = 2,
        kDrawing = 3,
        kAddText = 4,
        kZoomIn = 5,
        kZoomOut = 6,
        kHandTool = 7,
        kTransformObjects = 8,
        kWeld = 9,
        kImport = 10,
        kTraceImage = 11,
    };

    explicit CZM_TalvoPropertiesSectionUI4Hints(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Hints() override;

    bool CreateControls() override;
    /// Icons, the pages folder and the page names in the language chosen at start-up.
    bool LayoutControls() override;
    /// The first showing binds the view and shows the index page; later ones keep the page.
    bool OnShow() override;
    bool OnHide() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the page (0 to 11; others are ignored) in the interface's language, else in English.
    void ShowPage(int page, bool forced);
    /// Shows a file of the pages folder; false when there is none of that name.
    bool LoadPageFile(const std::string& fileName);
    void BuildPageNames();
    /// The base name with "_" and the language code unless the code is empty or "EN".
    static std::string LocalizedPageName(std::string_view baseName, std::string_view languageCode);

    /// Where the pages are; the installed hints folder unless a test says otherwise.
    void SetPagesFolder(const std::filesystem::path& folder);
    int GetCurrentPage() const { return currentPage_; }
    CZM_TalvoControlPageView& GetPageView() { return view_; }

private:
    CZM_PageViewButtons buttons_;
    CZM_TalvoControlPageView view_;
    std::array<std::string, kPageCount> localizedPages_;
    std::array<std::string, kPageCount> plainPages_;
    std::filesystem::path folder_;
    int currentPage_ = 0;
};
