/*
 * Chooses which help page the view shows and in which language. LayoutControls builds two lists of
 * file names from the language preference, and ShowPage picks from them by page number, trying the
 * translated file before the plain one. The buttons are bound when the pane is created, the view
 * only when the section is first shown. Home reloads the index page, while back and forward move
 * in the view alone and leave currentPage_ as it was.
 */
#include "properties/hints/talvo_properties_section_ui4_hints.h"

#include "foundation/preferences/preferences.h"
#include "properties/hints/hint_pages_folder.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::uint32_t kView = FourCharCode("uHlp");

// The order must match the Page enum, since ShowPage uses the page number as the index: 9 gives
// "weld".
constexpr std::array<std::string_view, CZM_TalvoPropertiesSectionUI4Hints::kPageCount> kBaseNames {
    "index",    "select_objects", "edit_shapes",       "drawing", "add_text", "zoom_in",
    "zoom_out", "hand_tool",      "transform_objects", "weld",    "import",   "trace_image",
};

}  // namespace

CZM_TalvoPropertiesSectionUI4Hints::CZM_TalvoPropertiesSectionUI4Hints(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Hints, kWindowName, kPaneNumber, 100)
    , folder_(HintPagesFolder())
{ }

CZM_TalvoPropertiesSectionUI4Hints::~CZM_TalvoPropertiesSectionUI4Hints() = default;

void CZM_TalvoPropertiesSectionUI4Hints::SetPagesFolder(const std::filesystem::path& folder)
{
    folder_ = folder;
    view_.SetFolder(folder);
}

bool CZM_TalvoPropertiesSectionUI4Hints::CreateControls()
{
    // Replaces the height of 100 given to the base, before OnInitDialog reads the content height
    // back.
    SetContentHeight(GetClientHeight());
    return buttons_.Attach(*this);
}

bool CZM_TalvoPropertiesSectionUI4Hints::LayoutControls()
{
    buttons_.SetIcons();
    view_.SetFolder(folder_);
    BuildPageNames();
    currentPage_ = kIndex;
    return true;
}

std::string CZM_TalvoPropertiesSectionUI4Hints::LocalizedPageName(std::string_view baseName,
                                                                  std::string_view languageCode)
{
    std::string name(baseName);
    // Exactly "EN" is English; any other code, letter case as it is, names a translation.
    if (!languageCode.empty() && languageCode != "EN") {
        name += "_";
        name += languageCode;
    }
    return name + ".html";
}

void CZM_TalvoPropertiesSectionUI4Hints::BuildPageNames()
{
    // The names keep this language until BuildPageNames runs again.
    const std::string_view code = ThePreferences().languageCode;
    for (std::size_t i = 0; i < kBaseNames.size(); ++i) {
        localizedPages_[i] = LocalizedPageName(kBaseNames[i], code);
        plainPages_[i] = std::string(kBaseNames[i]) + ".html";
    }
}

bool CZM_TalvoPropertiesSectionUI4Hints::LoadPageFile(const std::string& fileName)
{
    return view_.LoadFile(fileName);
}

void CZM_TalvoPropertiesSectionUI4Hints::ShowPage(int page, bool forced)
{
    if (page < 0 || page >= kPageCount) {
        return;
    }
    // Recorded before the check below, so the number changes even when no file gets loaded.
    currentPage_ = page;
    if (!forced && !IsActive()) {
        return;
    }
    const auto index = static_cast<std::size_t>(page);
    // With the code "DE", page 9 tries "weld_DE.html" and then "weld.html"; when both fail, the
    // view keeps its page.
    if (!LoadPageFile(localizedPages_[index])) {
        (void)LoadPageFile(plainPages_[index]);
    }
}

bool CZM_TalvoPropertiesSectionUI4Hints::OnShow()
{
    if (view_.IsUnbound()) {
        if (AttachControl(kView, view_)) {
            view_.SetFolder(folder_);
            // The index is loaded here whatever page was asked for before the view was bound.
            ShowPage(kIndex, true);
        }
    }
    (void)view_.Show(true);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Hints::OnHide()
{
    (void)view_.Show(false);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Hints::OnCommand(std::uint32_t command)
{
    if (CZM_PageViewButtons::GoInHistory(command, view_)) {
        return true;
    }
    if (command != CZM_PageViewButtons::kHome) {
        return false;
    }
    ShowPage(kIndex, true);
    return true;
}
