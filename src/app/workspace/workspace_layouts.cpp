/*
 * Arranges the main window and the library window through the layout target, either from a
 * built-in arrangement computed for the display or from a saved record in the preferences. The
 * number in preferences_.currentWorkspace ties the methods together: applying a built-in layout
 * writes it, ApplyCurrent reads it to choose what to apply, and Remove and ForgetMissingCurrent
 * correct it when the saved list gets shorter. ApplyWorkspace leaves that number as it was. Each
 * successful apply places both windows first and then calls OnLayoutApplied.
 */
#include "app/workspace/workspace_layouts.h"

#include "app/workspace/command_ranges.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "library/views/library_dialog.h"
#include "ui/system/work_area.h"

#include <algorithm>

CZM_WorkspaceLayouts::CZM_WorkspaceLayouts(CZM_LayoutTarget& target, CZM_Preferences& preferences)
    : target_(target)
    , preferences_(preferences)
{ }

void CZM_WorkspaceLayouts::ApplyBuiltinLayoutA()
{
    ApplyBuiltin(kLayoutA);
}

void CZM_WorkspaceLayouts::ApplyBuiltinLayoutB()
{
    ApplyBuiltin(kLayoutB);
}

// Subtracting the truncated half rounds the half up, so a display 1367 wide gives 684. The outer
// min caps the result at the display's width even when the panes ask for more.
CZM_WindowFrame CZM_WorkspaceLayouts::BuiltinLibraryFrame(const CZM_WindowFrame& display,
                                                          const std::optional<CZM_WindowFrame>& page)
{
    // Half the display, but never so narrow that the fonts pane's samples are cut off.
    const std::int32_t width
        = std::min(display.width,
                   std::max(display.width - display.width / 2, CZM_TalvoMyLibraryDialog::kWholePanesWidth));
    const std::int32_t right = display.x + display.width;
    std::int32_t left = right - width;
    // The work on the page matters more than the samples: the window gives way to the page
    // where the room beside it still lays the panes out.
    if (page && page->width > 0) {
        const std::int32_t clear = page->x + page->width + kPageGap;
        // With a display 1920 wide at x 0, a window starting at 960 and a page ending at 1000,
        // clear is 1008 and 912 pixels remain. If the narrowest width fits in 912, left moves to
        // 1008; otherwise the window stays at 960 and overlaps the page.
        if (clear > left && right - clear >= CZM_TalvoMyLibraryDialog::kNarrowestWidth) {
            left = clear;
        }
    }
    // The right edge stays at the display's edge, so moving left only narrows the window.
    return {left, display.y + display.height - kBuiltinLibraryHeight, right - left, kBuiltinLibraryHeight};
}

void CZM_WorkspaceLayouts::PlaceLibraryBesidePage()
{
    const std::int32_t current = preferences_.currentWorkspace;
    if (current != kLayoutA && current != kLayoutB) {
        return;
    }
    // The frame is computed afresh, not from the window's present place, and the window is shown
    // even if it was hidden. It does not take the keyboard, unlike when layout A is applied.
    target_.SetLibraryWindow(BuiltinLibraryFrame(target_.DisplayArea(), target_.PageArea()), true, false);
}

void CZM_WorkspaceLayouts::ApplyBuiltin(std::int32_t which)
{
    // Set before the target is called, so OnLayoutApplied already finds the new number.
    preferences_.currentWorkspace = which;
    // Without a document the windows are still arranged.
    if (CZM_TalvoDocument* document = target_.LayoutDocument()) {
        document->SetUnits(CZM_DisplayUnits::Inches);
        document->SetMatOrientation(CZM_MatOrientation::Vertical, false);
    }
    const CZM_WindowFrame display = target_.DisplayArea();
    // Maximised: the window manager fits it to the work area, title bar included.
    target_.SetMainFrame(display, true);
    // After the main window, so that the library window lies over it.
    target_.SetLibraryWindow(BuiltinLibraryFrame(display, target_.PageArea()), true, which == kLayoutA);
    target_.OnLayoutApplied();
}

bool CZM_WorkspaceLayouts::ApplyWorkspace(int index)
{
    const CZM_WorkspaceLayout* layout = preferences_.GetWorkspaceLayout(index);
    if (layout == nullptr) {
        return false;
    }
    target_.SetMainFrame(layout->mainFrame, layout->mainMaximised);
    // The shown state is passed twice: a library window that is shown also becomes active, a
    // hidden one does not.
    target_.SetLibraryWindow(layout->shapesFrame, layout->shapesVisible, layout->shapesVisible);
    target_.OnLayoutApplied();
    return true;
}

bool CZM_WorkspaceLayouts::ApplyCurrent()
{
    const std::int32_t current = preferences_.currentWorkspace;
    if (current == kLayoutB) {
        ApplyBuiltinLayoutB();
        return true;
    }
    // 102 applies saved layout 2. The result is false on this success, because it tells built-in
    // from saved and not success from failure. A number that names no layout, such as 50, falls
    // through to layout A, which also overwrites it with 1.
    if (current != kLayoutA && current >= kFirstSaved && ApplyWorkspace(current - kFirstSaved)) {
        return false;
    }
    ApplyBuiltinLayoutA();
    return true;
}

std::unique_ptr<CZM_WorkspaceLayout> CZM_WorkspaceLayouts::CaptureWorkspaceLayout() const
{
    auto layout = std::make_unique<CZM_WorkspaceLayout>();
    // Without a document the mat fields keep the record's defaults.
    if (const CZM_TalvoDocument* document = target_.LayoutDocument()) {
        layout->matUnits = static_cast<MatUnits>(document->GetUnits());
        layout->matOrientation = static_cast<MatOrientation>(document->GetMatOrientation());
        const auto size = document->GetMatSizeInches();
        layout->matWidth = DoubleTimes100(size.first);
        layout->matHeight = DoubleTimes100(size.second);
    }
    layout->shapesFrame = target_.LibraryFrame();
    layout->shapesVisible = target_.IsLibraryShown();
    layout->mainFrame = target_.MainFrame();
    layout->mainMaximised = target_.IsMainMaximised();
    layout->sectionIds.clear();
    layout->sectionHeights.clear();
    target_.CaptureSideBar(*layout);
    return layout;
}

// Takes ownership in any case: a record refused for lack of a name is destroyed on return.
bool CZM_WorkspaceLayouts::Add(std::unique_ptr<CZM_WorkspaceLayout> layout)
{
    if (!layout || layout->name.IsEmpty()) {
        return false;
    }
    layout->savedByUser = true;
    return preferences_.AddWorkspaceLayout(std::move(layout));
}

void CZM_WorkspaceLayouts::ForgetMissingCurrent()
{
    // A reference, so the assignment below changes the preferences directly. With three saved
    // layouts the valid numbers are 100 to 102, and 103 becomes layout A. No window moves here.
    std::int32_t& current = preferences_.currentWorkspace;
    if (current >= kFirstSaved && current - kFirstSaved >= Count()) {
        current = kLayoutA;
    }
}

bool CZM_WorkspaceLayouts::Remove(int index)
{
    const CZM_WorkspaceLayout* layout = preferences_.GetWorkspaceLayout(index);
    if (layout == nullptr || !preferences_.RemoveWorkspaceLayout(layout)) {
        return false;
    }
    std::int32_t& current = preferences_.currentWorkspace;
    // With 103 current, removing index 1 gives 102, which still names the same layout; removing
    // index 3 gives layout A, and removing index 5 changes nothing. The built-in numbers lie below
    // kFirstSaved and stay as they are.
    if (current == kFirstSaved + index) {
        current = kLayoutA;
    } else if (current > kFirstSaved + index) {
        --current;
    }
    return true;
}

int CZM_WorkspaceLayouts::Count() const
{
    return static_cast<int>(preferences_.workspaceLayouts.size());
}

std::vector<std::pair<std::uint32_t, std::string>> CZM_WorkspaceLayouts::MenuItems() const
{
    std::vector<std::pair<std::uint32_t, std::string>> items;
    items.reserve(static_cast<std::size_t>(std::max(Count(), 0)));
    for (int i = 0; i < Count(); ++i) {
        // The offset from the base is the layout's position in the list, so the items go out of
        // step once a layout is removed and must then be built again.
        items.emplace_back(CZM_CommandRanges::kSavedWorkspaces + static_cast<std::uint32_t>(i),
                           preferences_.workspaceLayouts[static_cast<std::size_t>(i)]->name.str());
    }
    return items;
}

CZM_WindowFrame KeepOnDisplay(CZM_WindowFrame frame, std::int32_t minimumWidth, std::int32_t minimumHeight,
                              const CZM_WindowFrame& display)
{
    const QRect fitted = FitFrameToArea({frame.x, frame.y, frame.width, frame.height},
                                        {display.x, display.y, display.width, display.height},
                                        {minimumWidth, minimumHeight});
    // Uses the size, not QRect's right() and bottom(), which lie one pixel short of x + width and
    // y + height.
    return {fitted.x(), fitted.y(), fitted.width(), fitted.height()};
}
