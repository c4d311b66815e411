/*
 * Supplies what the option bar's sections share: start-up in a fixed order, the painted
 * background, word to the current tool, and the wiring of spin arrows. An arrow click is turned
 * into a call of OnFocusChange, so a section needs just one place to commit a field.
 */
#include "canvas/optionbar/footer_section_ui.h"

#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "workspace/workspace_ui.h"

#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_little_arrows.h"

#include <QBoxLayout>
#include <QPainter>
#include <QWidget>

CZM_TalvoFooterSectionUI::CZM_TalvoFooterSectionUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{ }

CZM_TalvoFooterSectionUI::~CZM_TalvoFooterSectionUI() = default;

bool CZM_TalvoFooterSectionUI::OnInitDialog()
{
    // Controls must be bound before InitValues fills them. Neither result is looked at, so a
    // section with a control that failed to bind still starts.
    InitControls();
    InitValues();
    return true;
}

void CZM_TalvoFooterSectionUI::NotifyCurrentTool() const
{
    // There may be no mat control or no current tool; then nobody is told.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        if (CZM_TalvoToolUI* tool = canvas->GetCurrentTool()) {
            tool->OnOptionsChanged();
        }
    }
}

bool CZM_TalvoFooterSectionUI::OnDrawPane()
{
    QWidget* view = GetPaneView();
    if (view == nullptr) {
        return true;
    }
    QPainter painter(view);
    const int w = view->width();
    const int h = view->height();
    painter.fillRect(0, 0, w, h, QColor::fromRgbF(0.8, 0.8, 0.8));
    painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));
    painter.drawLine(w - 2, 1, 1, 1);
    painter.drawLine(1, 1, 1, h - 1);
    painter.setPen(QColor::fromRgbF(0.2, 0.2, 0.2));
    painter.drawLine(1, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, w - 1, 1);
    return true;
}

void CZM_TalvoFooterSectionUI::KeepArrowsBesideField(CZM_ControlEditBox& field)
{
    QWidget* edit = field.GetWidget();
    // The arrows have to exist already, so AttachSpinArrows comes before this call; otherwise
    // nothing is moved.
    QWidget* arrows = field.Arrows() != nullptr ? field.Arrows()->GetWidget() : nullptr;
    // The cast yields null when the parent's layout is not a box layout, such as a grid, and the
    // arrows then stay where they are.
    auto* row = edit != nullptr && edit->parentWidget() != nullptr
        ? qobject_cast<QBoxLayout*>(edit->parentWidget()->layout())
        : nullptr;
    if (arrows == nullptr || row == nullptr) {
        return;
    }
    arrows->setFixedSize(13, 21);
    row->insertWidget(row->indexOf(edit) + 1, arrows);
}

void CZM_TalvoFooterSectionUI::OnSliderChanged(CZM_ControlEditBox* field)
{
    OnFocusChange(0, field != nullptr ? field->GetSignature() : 0);
}

void CZM_TalvoFooterSectionUI::CommitOnSteps(CZM_ControlEditBox& field)
{
    // The handler holds this section's address, so the field must not send steps after the section
    // is destroyed.
    field.StepEvent().Subscribe([this](CZM_ControlEditBox* stepped) { OnSliderChanged(stepped); });
}
