/*
 * Binds the buttons and turns back and forward commands into moves through a page view's history;
 * home returns false, leaving the section to open its own page.
 */
#include "properties/hints/page_view_buttons.h"

#include "properties/hints/talvo_control_page_view.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/cursor.h"

#include "string_ids/properties.h"

bool CZM_PageViewButtons::Attach(CZM_Dialog& pane)
{
    bool all = pane.AttachControl(kHome, home_);
    // The call stands before && so that it runs even after an earlier button failed.
    all = pane.AttachControl(kBack, back_) && all;
    all = pane.AttachControl(kForward, forward_) && all;
    (void)SetControlHelpTag(home_, strings::HintsHomeTip);
    (void)SetControlHelpTag(back_, strings::HintsBackTip);
    (void)SetControlHelpTag(forward_, strings::HintsForwardTip);
    return all;
}

void CZM_PageViewButtons::SetIcons()
{
    (void)home_.SetIcon("browser_home", 0);
    (void)back_.SetIcon("browser_back", 0);
    (void)forward_.SetIcon("browser_forward", 0);
}

bool CZM_PageViewButtons::GoInHistory(std::uint32_t command, CZM_TalvoControlPageView& view)
{
    if (command == kBack) {
        (void)view.GoBack();
        // Handled even when the history has no earlier page.
        return true;
    }
    if (command == kForward) {
        (void)view.GoForward();
        return true;
    }
    return false;
}
