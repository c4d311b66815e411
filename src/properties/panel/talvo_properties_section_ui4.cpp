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
        focused->clearFocus();
    }
}
