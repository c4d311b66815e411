/*
 * Shows how far along its path the selected text starts and writes an edited length back as one
 * undoable change. The stored offset becomes inches through kUnits and then the document's display
 * unit through unitFactor_, so UpdateFromDocument sets the factor before it shows a value. Leaving
 * the field and clicking its arrows both reach OnFocusChange, which runs Commit.
 */
#include "canvas/optionbar/footer_section_tool_text_path.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "string_ids/framework.h"
#include "string_ids/node_tools.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr std::uint32_t kOffset = FourCharCode("eOff");
constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

}  // namespace

CZM_TalvoFooterSectionUI_ToolTextPath::CZM_TalvoFooterSectionUI_ToolTextPath(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolTextPath::~CZM_TalvoFooterSectionUI_ToolTextPath() = default;

bool CZM_TalvoFooterSectionUI_ToolTextPath::InitControls()
{
    return AttachControl(kOffset, offset_);
}

bool CZM_TalvoFooterSectionUI_ToolTextPath::InitValues()
{
    offset_.SetInputType(EditInputType::SignedDecimal);
    offset_.SetTabNotify(*this, 0xFFFF);
    (void)offset_.AttachSpinArrows(0, 99999, 0.25);
    KeepArrowsBesideField(offset_);
    CommitOnSteps(offset_);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolTextPath::UpdateFromDocument()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    // The factor and the field's unit change together, because Commit divides by the same factor
    // to read the field back. Without a document the field works in inches.
    switch (document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches) {
    case CZM_DisplayUnits::Millimetres:
        unitFactor_ = 25.4;
        offset_.SetUnit(MeasureUnit::Millimetre, false);
        break;
    case CZM_DisplayUnits::Centimetres:
        unitFactor_ = 2.54;
        offset_.SetUnit(MeasureUnit::Centimetre, false);
        break;
    default:
        unitFactor_ = 1.0;
        offset_.SetUnit(MeasureUnit::Inch, false);
        break;
    }
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    // Comes last, since showing the offset multiplies it by the factor chosen above.
    OnTextOptionChanged(page != nullptr ? &page->GetSelection() : nullptr);
}

void CZM_TalvoFooterSectionUI_ToolTextPath::OnTextOptionChanged(CZM_TalvoSelection* selection)
{
    // No page means no selection, shown as 0. An offset of half of kUnits is 0.5 inch and shows as
    // 12.7 in a millimetre document.
    const double offset = selection != nullptr ? selection->GetTextPathOffset() : 0.0;
    (void)offset_.SetDouble(offset / kUnits * unitFactor_, 0, 3, true);
}

void CZM_TalvoFooterSectionUI_ToolTextPath::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl == kOffset) {
        Commit();
    }
}

void CZM_TalvoFooterSectionUI_ToolTextPath::Commit()
{
    CZM_TalvoPage* page = Workspace().GetCurrentPage();
    double value = 0.0;
    // An empty or unreadable field ends here, before an undo bracket is opened and without a
    // message.
    if (page == nullptr || offset_.GetFullText().empty() || !offset_.GetDoubleChecked(value)) {
        return;
    }
    // The reverse of OnTextOptionChanged: 12.7 mm / 25.4 gives 0.5 inch, then times kUnits.
    const double units = value / unitFactor_ * kUnits;
    CZM_UndoBracket undo(Workspace(), CZM_String(strings::UndoTextPathOffset));
    // Written as a negated comparison so that NaN is refused along with negative lengths. The test
    // runs first, so neither reaches the selection.
    if (!(units >= 0.0) || !page->GetSelection().SetTextPathOffset(units, undo.Recorder())) {
        // The bracket is cancelled and the selection's own offset put back before the message box
        // opens.
        undo.Cancel();
        OnTextOptionChanged(&page->GetSelection());
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::TextPathOffsetRefused);
        return;
    }
    if (undo.Commit()) {
        Workspace().RedrawCanvas(false);
        Workspace().RefreshProperties(false);
    }
    // Also runs when Commit returned false, so the field ends up showing the selection's offset
    // and not the typed text.
    OnTextOptionChanged(&page->GetSelection());
}
