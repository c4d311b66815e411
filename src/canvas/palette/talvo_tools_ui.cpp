/*
 * Keeps the palette's buttons in step with the current tool. InitControls ties the buttons to the
 * window's controls, then OnInitDialog shows the document's tool. From there a change comes in by
 * one of two ways: ActivateToolButton only shows a tool chosen elsewhere, while SetActiveButton
 * also tells the workspace. Both keep active_ pointing at an element of buttons_, or at nothing.
 */
#include "canvas/palette/talvo_tools_ui.h"

#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/workspace_ui.h"

namespace {

using K = CZM_ToolKind;

// Ties a tool kind to the signature of its control in the window and to the string number of its
// tip.
struct BoundButton {
    K kind;
    std::uint32_t signature;
    int tipId;
};

/// The buttons that have a control of their own, with their tool tips.
constexpr std::array<BoundButton, 17> kBound {{
    {K::Arrow, FourCharCode("bArw"), 2137},
    {K::ArrowNode, FourCharCode("bAro"), 2138},
    {K::Text, FourCharCode("bTxt"), 2139},
    {K::Zoom, FourCharCode("bZmi"), 2140},
    {K::Hand, FourCharCode("bHnd"), 2142},
    {K::DrawBezier, FourCharCode("bBez"), 2143},
    {K::Cut, FourCharCode("bKnf"), 2175},
    {K::Dropper, FourCharCode("bDrp"), 2177},
    {K::Freehand, FourCharCode("bFrh"), 2178},
    {K::Brush, FourCharCode("bBsh"), 2179},
    {K::Erase, FourCharCode("bEra"), 2180},
    {K::Lasso, FourCharCode("bLas"), 2181},
    {K::Ruler, FourCharCode("bRul"), 2183},
    {K::ShapeRect, FourCharCode("bShS"), 2184},
    {K::Distort, FourCharCode("bDst"), 2190},
    {K::Gradient, FourCharCode("bGra"), 2182},
    {K::Stencil, FourCharCode("bStn"), 2191},
}};

}  // namespace

// The order matters at the front: GetArrowButton and GetNodeButton return elements 0 and 1.
CZM_TalvoToolsUI::CZM_TalvoToolsUI(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , buttons_ {{{*this, K::Arrow},
                 {*this, K::ArrowNode},
                 {*this, K::Text},
                 {*this, K::Zoom},
                 {*this, K::ZoomOut},
                 {*this, K::Hand},
                 {*this, K::DrawBezier},
                 {*this, K::Cut},
                 {*this, K::Distort},
                 {*this, K::Dropper},
                 {*this, K::Gradient},
                 {*this, K::Freehand},
                 {*this, K::Brush},
                 {*this, K::Lasso},
                 {*this, K::Erase},
                 {*this, K::Ruler},
                 {*this, K::Crop},
                 {*this, K::Stencil},
                 {*this, K::ShapeRect}}}
{ }

CZM_TalvoToolsUI::~CZM_TalvoToolsUI() = default;

bool CZM_TalvoToolsUI::InitControls()
{
    bool all = true;
    for (const BoundButton& bound : kBound) {
        // Dereferenced below without a test, so each kind in kBound must also have an entry in
        // buttons_.
        CZM_TalvoToolsButton* button = FindButton(bound.kind);
        if (!AttachControl(bound.signature, *button)) {
            // A missing control spoils the result but does not stop the loop, so the remaining
            // buttons are still bound.
            all = false;
            continue;
        }
        SetControlHelpTag(*button, StringId {bound.tipId});
        // A button with no tool of the program's behind it is not shown.
        if (button->GetToolList().empty()) {
            button->Show(false);
        }
    }
    return all;
}

bool CZM_TalvoToolsUI::OnInitDialog()
{
    InitControls();
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    ActivateToolButton(document != nullptr ? document->GetToolData().currentTool : K::Arrow);
    return true;
}

// Matches the kind a button was built with. For Crop it finds the separate crop button, whereas
// GetButtonForTool gives the knife button.
CZM_TalvoToolsButton* CZM_TalvoToolsUI::FindButton(CZM_ToolKind kind)
{
    for (CZM_TalvoToolsButton& button : buttons_) {
        if (button.GetKind() == kind) {
            return &button;
        }
    }
    return nullptr;
}

CZM_TalvoToolsButton& CZM_TalvoToolsUI::GetButtonForTool(CZM_ToolKind kind)
{
    switch (kind) {
    case K::Text:
    case K::TextVertical:
    case K::TextPath:
    case K::TextArch:
        return *FindButton(K::Text);
    case K::ShapeRect:
    case K::ShapeCircle:
    case K::ShapeStar:
    case K::ShapeTriangle:
    case K::ShapeRoundRect:
    case K::ShapePolygon:
    case K::ShapeSpiral:
        return *FindButton(K::ShapeRect);
    // Crop has no control of its own: the knife button offers it as its second variant.
    case K::Crop:
        return *FindButton(K::Cut);
    default: {
        CZM_TalvoToolsButton* own = FindButton(kind);
        // A kind without a button falls back to the arrow, so the reference returned is valid for
        // any kind.
        return own != nullptr ? *own : *FindButton(K::Arrow);
    }
    }
}

void CZM_TalvoToolsUI::ActivateToolButton(CZM_ToolKind kind)
{
    // Deselecting comes first because old and new may be the same button, as when Text changes to
    // TextArch; the other order would leave it unselected.
    if (active_ != nullptr) {
        active_->SetSelected(false, active_->GetCurrentToolKind());
    }
    CZM_TalvoToolsButton& button = GetButtonForTool(kind);
    button.SetSelected(true, kind);
    active_ = &button;
}

void CZM_TalvoToolsUI::EnableButtons(bool enabled)
{
    for (CZM_TalvoToolsButton& button : buttons_) {
        button.Enable(enabled);
    }
}

// Null deselects the active button and leaves the workspace's tool alone. Pressing the button that
// is already active skips the deselection but still selects its tool in the workspace again.
void CZM_TalvoToolsUI::SetActiveButton(CZM_TalvoToolsButton* button)
{
    if (active_ != nullptr && active_ != button) {
        active_->SetSelected(false, active_->GetCurrentToolKind());
    }
    if (button != nullptr) {
        workspace_.SelectToolById(button->GetCurrentToolKind());
    }
    active_ = button;
    if (button != nullptr) {
        button->SetSelected(true, button->GetCurrentToolKind());
    }
}
