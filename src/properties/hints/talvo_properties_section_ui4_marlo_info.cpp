#include "properties/hints/talvo_properties_section_ui4_marlo_info.h"

#include "properties/hints/hint_pages_folder.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"

#include "string_ids/properties.h"

namespace {

constexpr std::uint32_t kHome = FourCharCode("bHom");
constexpr std::uint32_t kBack = FourCharCode("bBak");
constexpr std::uint32_t kForward = FourCharCode("bFor");
constexpr std::uint32_t kView = FourCharCode("uHlp");

}  // namespace

CZM_TalvoPropertiesSectionUI4MarloInfo::CZM_TalvoPropertiesSectionUI4MarloInfo(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::EditionInfo, kWindowName, kPaneNumber,
                                    100)
    , folder_(HintPagesFolder())
{ }

CZM_TalvoPropertiesSectionUI4MarloInfo::~CZM_TalvoPropertiesSectionUI4MarloInfo() = default;

void CZM_TalvoPropertiesSectionUI4MarloInfo::SetPagesFolder(const std::filesystem::path& folder)
{
    folder_ = folder;
    view_.SetFolder(folder);
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::CreateControls()
{
    SetContentHeight(GetClientHeight());
    bool all = AttachControl(kHome, homeButton_);
    all = AttachControl(kBack, backButton_) && all;
    all = AttachControl(kForward, forwardButton_) && all;
    (void)SetControlHelpTag(homeButton_, strings::HintsHomeTip);
    (void)SetControlHelpTag(backButton_, strings::HintsBackTip);
    (void)SetControlHelpTag(forwardButton_, strings::HintsForwardTip);
    return all;
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::LayoutControls()
{
    (void)homeButton_.SetIcon("browser_home", 0);
    (void)backButton_.SetIcon("browser_back", 0);
    (void)forwardButton_.SetIcon("browser_forward", 0);
    return true;
}

void CZM_TalvoPropertiesSectionUI4MarloInfo::LoadHome()
{
    view_.SetFolder(folder_);
    (void)view_.LoadFile(kPageFile);
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::OnShow()
{
    if (view_.IsUnbound() && AttachControl(kView, view_)) {
        LoadHome();
    }
    (void)view_.Show(true);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::OnHide()
{
    (void)view_.Show(false);
    return true;
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kBack:
        (void)view_.GoBack();
        return true;
    case kForward:
        (void)view_.GoForward();
        return true;
    case kHome:
        LoadHome();
        return true;
    default:
        return false;
    }
}
