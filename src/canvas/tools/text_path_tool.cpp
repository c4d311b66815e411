/*
 * Extends the text tool's press so that text can start on an object's outline. A hit that stands
 * for a text goes to the base class; a single-path object gets a baseline whose start length is
 * set from the click, and becomes the only selected object. The insertion point and caret then go
 * to the point on that baseline, not to the raw click.
 */
#include "canvas/tools/text_path_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/path_text_group.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "objects/text/object_path.h"
#include "objects/text/text_format.h"
#include "string_ids/node_tools.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
// Three units are 3/96, or 0.03125 inch, allowed in both directions around the click.
constexpr double kHitTolerance = 3.0;  // 1/96 inch

}  // namespace

CZM_TalvoObject* CZM_TalvoToolUI_TextPath::TextOfHit(CZM_TalvoObject* hit)
{
    if (hit == nullptr) {
        return nullptr;
    }
    // An object of kind Text is left to the next test, which returns it as it is, even if it also
    // passes the group test.
    if (IsTextOnPathGroup(*hit) && hit->GetKind() != CZM_ObjectKind::Text) {
        return TextOfPathGroup(*hit);
    }
    if (hit->GetKind() == CZM_ObjectKind::Text) {
        return hit;
    }
    // The source object of a text on a path links to its text through its baseline.
    if (const CZM_TalvoObject* baseline = hit->GetLinkedPathObject()) {
        if (CZM_TalvoObject* text = baseline->GetPathLink()) {
            return text;
        }
    }
    return nullptr;
}

bool CZM_TalvoToolUI_TextPath::OnMouseDown(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    // A hidden or locked outline cannot take a text: it is not what the user clicked.
    CZM_TalvoObject* hit = page->HitTestTopObject(x, y, kHitTolerance, kHitTolerance);
    if (TextOfHit(hit) != nullptr) {
        // Texts are edited as with the text tool.
        return CZM_TalvoToolUI_Text::OnMouseDown(vx, vy, modifiers);
    }
    // The order matters: the path object is created only for a hit that is a single path, and the
    // code below relies on it having succeeded when it fetches the baseline.
    if (hit == nullptr || !hit->IsSinglePath() || !hit->CreatePathObject(false)) {
        (void)MessageBoxById(canvas.GetViewRef() != nullptr ? canvas.GetViewRef()->window() : nullptr,
                             strings::TextPathTitle, strings::TextPathNeedsPath);
        return false;
    }
    // The baseline starts the text where the click was nearest the outline.
    auto* baseline = static_cast<CZM_TalvoObjectPath*>(hit->GetLinkedPathObject());
    double length = 0.0;
    if (!baseline->MeasureToNearestPoint({x, y}, length)) {
        // If no nearest point can be measured, the text starts at the beginning of the path.
        length = 0.0;
    }
    baseline->SetStartLength(length);
    // Path points are in object units, hence the scaling here and the division by kUnits below.
    // Starting from the click leaves a usable position if the lookup does not set the point.
    CZM_PointD on {x * kUnits, y * kUnits};
    CZM_PointD segmentEnd;
    (void)baseline->GetPointAtLength(length, on, segmentEnd);

    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    selection.Add(hit, false, false);
    (void)workspace->OnSelectionChanged(&selection, 0);
    CZM_TalvoDocument* document = workspace->GetDocument();
    document->SetInsertionPoint(on.x / kUnits, on.y / kUnits);
    CZM_TalvoTextFormat& format = workspace->GetCurrentTextFormat();
    workspace->SetTextFont(format);
    canvas.Redraw(0);
    SetInsertionCaret(on.x / kUnits, on.y / kUnits, format.GetSize());
    // The blinking caret is also how FinishPendingWork and TypingUnderWay recognise that an edit
    // may be open.
    canvas.SetBlinkTimer(true);
    return false;
}
