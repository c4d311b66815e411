#include "properties/panel/talvo_properties_section_ui4.h"

#include "properties/panel/talvo_properties_ui4.h"
#include "workspace/workspace_ui.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

CZM_TalvoPropertiesSectionUI4::CZM_TalvoPropertiesSectionUI4(CZM_TalvoPropertiesUI4& panel,
                                                             CZM_PropertiesEntryKind kind,
                                                             std::string_view windowName,
                                                             std::int32_t paneNumber, int contentHeight)
    : panel_(panel)
    , kind_(kind)
    , windowName_(windowName)
    , paneNumber_(paneNumber)
    , contentHeight_(contentHeight)
{ }

CZM_TalvoPropertiesSectionUI4::~CZM_TalvoPropertiesSectionUI4() = default;

bool CZM_TalvoPropertiesSectionUI4::Create()
{
    return CreatePaneDetached(windowName_, kPaneSignature, paneNumber_);
}

bool CZM_TalvoPropertiesSectionUI4::OnInitDialog()
{
    (void)CreateControls();
    (void)LayoutControls();
    contentHeight_ = GetContentHeight();
    return true;
}

CZM_TalvoWorkspaceUI& CZM_TalvoPropertiesSectionUI4::GetWorkspace() const
{
    return panel_.GetWorkspace();
}

void ReleaseKeyboardWithin(QWidget* view)
{
    QWidget* focused = QApplication::focusWidget();
    if (view != nullptr && focused != nullptr && (focused == view || view->isAncestorOf(focused))) {
        // The window itself takes the keyboard, where the canvas's keys and the menus' shortcuts
        // reach it. Held by nothing, it would go at the window's next activation (a chooser
        // closing) to the first field of the window's tab order, the zoom, which takes Ctrl+E.
        if (QWidget* window = focused->window(); window != nullptr && window != focused)
            window->setFocus(Qt::OtherFocusReason);
        else
            focused->clearFocus();
    }
}
