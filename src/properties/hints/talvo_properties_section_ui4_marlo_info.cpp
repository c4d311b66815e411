/*
 * Shows one fixed page, with no translated names, in a view that is bound when the section is
 * first shown. LoadHome serves both that first showing and the home button, while back and forward
 * go to the view's own history.
 */
#include "properties/hints/talvo_properties_section_ui4_marlo_info.h"

#include "properties/hints/hint_pages_folder.h"
#include "ui/base/four_char_code.h"

namespace {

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
    return buttons_.Attach(*this);
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::LayoutControls()
{
    buttons_.SetIcons();
    return true;
}

void CZM_TalvoPropertiesSectionUI4MarloInfo::LoadHome()
{
    // LayoutControls leaves the view's folder alone, so it is passed on here before LoadFile joins
    // it with the name.
    view_.SetFolder(folder_);
    (void)view_.LoadFile(kPageFile);
}

bool CZM_TalvoPropertiesSectionUI4MarloInfo::OnShow()
{
    // Once bound, the view is not loaded again, so its page and history survive hiding.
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
    // History commands are tried first; after them only home is handled, and other commands return
    // false to the caller.
    if (CZM_PageViewButtons::GoInHistory(command, view_)) {
        return true;
    }
    if (command != CZM_PageViewButtons::kHome) {
        return false;
    }
    LoadHome();
    return true;
}
