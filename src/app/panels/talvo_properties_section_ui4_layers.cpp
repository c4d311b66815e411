#include "app/panels/talvo_properties_section_ui4_layers.h"

#include "ui/base/four_char_code.h"
#include "ui/controls/control_placeholder.h"
#include "ui/resources/cursor.h"
#include "workspace/workspace_ui.h"

#include "string_ids/panels.h"

namespace {

constexpr std::uint32_t kPane = FourCharCode("vLay");
constexpr std::uint32_t kPlaceholder = FourCharCode("vhLy");
constexpr std::uint32_t kList = FourCharCode("uLyv");
constexpr std::uint32_t kScroll = FourCharCode("uLys");
constexpr std::uint32_t kHeader = FourCharCode("uLhr");
constexpr std::uint32_t kDelete = FourCharCode("bLtr");
constexpr std::uint32_t kNewLayer = FourCharCode("bLnw");
constexpr std::uint32_t kNewFolder = FourCharCode("bLfl");
constexpr std::uint32_t kMenu = FourCharCode("bMnu");

bool PrepareLayerMenu(CZM_TalvoMenuButton* /*button*/, void* context)
{
    static_cast<CZM_TalvoLayersUI*>(context)->UpdateMenu();
    return false;
}

}  // namespace

CZM_TalvoPropertiesSectionUI4Layers::CZM_TalvoPropertiesSectionUI4Layers(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoLayersUI(workspace)
    , list_(workspace)
{ }

CZM_TalvoPropertiesSectionUI4Layers::~CZM_TalvoPropertiesSectionUI4Layers() = default;

bool CZM_TalvoPropertiesSectionUI4Layers::CreateDetached()
{
    return CreatePaneDetached(kWindowName, kPane, kDialogNumber);
}

bool CZM_TalvoPropertiesSectionUI4Layers::Embed()
{
    CZM_ControlPlaceholder placeholder;
    if (!placeholder.AttachInWindow(kPlaceholder, workspace_.GetWindowRef(), workspace_.GetDialogNumber())) {
        return false;
    }
    return CreateDetached() && placeholder.ReplaceWith(GetPaneView());
}

bool CZM_TalvoPropertiesSectionUI4Layers::InitControls()
{
    bool all = AttachControl(kScroll, scroll_);
    all = AttachControl(kList, list_) && all;
    list_.SetScrollView(&scroll_);
    scroll_.SetLineHeight(CZM_TalvoControlLayersUI::kRowHeight);
    all = AttachControl(kHeader, header_) && all;
    all = AttachControl(kDelete, deleteButton_) && all;
    all = AttachControl(kNewLayer, newLayerButton_) && all;
    all = AttachControl(kNewFolder, newFolderButton_) && all;
    all = AttachControl(kMenu, menuButton_) && all;
    menuButton_.SetMenuHandler(&PrepareLayerMenu, static_cast<CZM_TalvoLayersUI*>(this));
    SetControlHelpTag(deleteButton_, strings::LayersDeleteTip);
    SetControlHelpTag(newFolderButton_, strings::LayersNewFolderTip);
    SetControlHelpTag(menuButton_, strings::LayersMenuTip);
    if (menu_.LoadFromNib("IDR_MENU_LAYERS")) {
        menuButton_.SetMenu(menu_, false);
        UpdateMenu();
    }
    return all;
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnInitDialog()
{
    InitControls();
    UpdateScrollRange();
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnCommand(std::uint32_t command)
{
    return CZM_TalvoLayersUI::OnCommand(command);
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnSize(int /*width*/, int /*height*/)
{
    UpdateScrollRange();
    return true;
}

void CZM_TalvoPropertiesSectionUI4Layers::RefreshPanel()
{
    list_.Refresh(false);
    header_.Refresh();
}

void CZM_TalvoPropertiesSectionUI4Layers::UpdateScrollRange()
{
    list_.CountRowsAfter(0, true);
    list_.Refresh(true);
}

void CZM_TalvoPropertiesSectionUI4Layers::OnLayersChanged()
{
    list_.MarkRowsStale();
    list_.Refresh(false);
}
