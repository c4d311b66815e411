/*
 * Places the layers logic in a section of the properties panel. It attaches the controls by their
 * four-character codes, ties the list to its scroll view and the menu button to its menu, and
 * turns layout, show and resize events into refreshes. Button codes go to the inherited layers
 * logic, whose edits come back through the refresh methods overridden here.
 */
#include "app/panels/talvo_properties_section_ui4_layers.h"

#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/workspace_ui.h"

#include "string_ids/panels.h"

namespace {

constexpr std::uint32_t kList = FourCharCode("uLyv");
constexpr std::uint32_t kScroll = FourCharCode("uLys");
constexpr std::uint32_t kHeader = FourCharCode("uLhr");
constexpr std::uint32_t kDelete = FourCharCode("bLtr");
constexpr std::uint32_t kNewLayer = FourCharCode("bLnw");
constexpr std::uint32_t kNewFolder = FourCharCode("bLfl");
constexpr std::uint32_t kMenu = FourCharCode("bMnu");

bool PrepareLayerMenu(CZM_TalvoMenuButton* /*button*/, void* context)
{
    // The context must be a CZM_TalvoLayersUI pointer, exactly the type CreateControls turned into
    // void*.
    static_cast<CZM_TalvoLayersUI*>(context)->UpdateMenu();
    return false;
}

}  // namespace

CZM_TalvoPropertiesSectionUI4Layers::CZM_TalvoPropertiesSectionUI4Layers(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Layers, kWindowName, kDialogNumber, 100)
    , CZM_TalvoLayersUI(panel.GetWorkspace())
    , list_(panel.GetWorkspace())
{ }

CZM_TalvoPropertiesSectionUI4Layers::~CZM_TalvoPropertiesSectionUI4Layers() = default;

bool CZM_TalvoPropertiesSectionUI4Layers::CreateControls()
{
    bool all = AttachControl(kScroll, scroll_);
    // The call stands left of the && so that each control is still attached after an earlier one
    // failed; all then stays false.
    all = AttachControl(kList, list_) && all;
    list_.SetScrollView(&scroll_);
    scroll_.SetLineHeight(CZM_TalvoControlLayersUI::kRowHeight);
    all = AttachControl(kHeader, header_) && all;
    all = AttachControl(kDelete, deleteButton_) && all;
    all = AttachControl(kNewLayer, newLayerButton_) && all;
    all = AttachControl(kNewFolder, newFolderButton_) && all;
    all = AttachControl(kMenu, menuButton_) && all;
    // This class has two bases, and the layers part may lie at another address than this. Without
    // the cast the handler would read the wrong address as a CZM_TalvoLayersUI.
    menuButton_.SetMenuHandler(&PrepareLayerMenu, static_cast<CZM_TalvoLayersUI*>(this));
    SetControlHelpTag(deleteButton_, strings::LayersDeleteTip);
    SetControlHelpTag(newFolderButton_, strings::LayersNewFolderTip);
    SetControlHelpTag(menuButton_, strings::LayersMenuTip);
    // A menu that fails to load does not change the result, which covers only the attached
    // controls.
    if (menu_.LoadFromNib("IDR_MENU_LAYERS")) {
        menuButton_.SetMenu(menu_, false);
        UpdateMenu();
    }
    return all;
}

bool CZM_TalvoPropertiesSectionUI4Layers::LayoutControls()
{
    // A section that fills its band asks for the height it was drawn with.
    if (const QWidget* pane = GetPaneView()) {
        SetContentHeight(pane->height());
    }
    UpdateScrollRange();
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnShow()
{
    OnLayersChanged();
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnCommand(std::uint32_t command)
{
    // The qualified name reaches the base version; a plain call would come back to this override
    // forever.
    return CZM_TalvoLayersUI::OnCommand(command);
}

bool CZM_TalvoPropertiesSectionUI4Layers::OnSize(int /*width*/, int /*height*/)
{
    UpdateScrollRange();
    return true;
}

// The inherited version refreshes only the list; the header is added here so that both follow an
// edit.
void CZM_TalvoPropertiesSectionUI4Layers::RefreshPanel()
{
    list_.Refresh(false);
    header_.Refresh();
}

void CZM_TalvoPropertiesSectionUI4Layers::UpdateScrollRange()
{
    // The rows are counted anew before the list refreshes, so that it works with the current
    // number.
    list_.CountRowsAfter(0, true);
    list_.Refresh(true);
}

void CZM_TalvoPropertiesSectionUI4Layers::OnLayersChanged()
{
    // The rows follow the page, and the scroll bar their number.
    list_.Refresh(true);
}
