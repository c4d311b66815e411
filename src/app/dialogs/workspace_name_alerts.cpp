/*
 * Puts up the error messages and yes-or-no questions about workspace names; both questions go
 * through Ask, which turns the message box's result into a bool.
 */
#include "app/dialogs/workspace_name_alerts.h"

#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/framework.h"
#include "string_ids/panels.h"

namespace {

/// Shows a question and answers whether the user took its default (first) button.
bool Ask(QWidget* parent, std::uint32_t flags, StringId title, StringId text,
         std::initializer_list<std::string_view> arguments)
{
    // Starts as Cancel, so a box that goes away without reporting a result counts as a no.
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(parent, flags);
    // The callback writes into this function's local variable, so it must not be called once Ask
    // has returned.
    box->SetCallback([](std::int32_t result, void* into) { *static_cast<std::int32_t*>(into) = result; },
                     &answer);
    CZM_MessageBox::ShowById(std::move(box), title, text, arguments);
    return answer == DialogResult::Ok;
}

}  // namespace

void AlertEmptyWorkspaceName(QWidget* parent)
{
    MessageBoxById(parent, strings::AlertTitleError, strings::WorkspaceNameEmpty);
}

void AlertWorkspaceNameTaken(QWidget* parent)
{
    MessageBoxById(parent, strings::AlertTitleError, strings::WorkspaceNameTaken);
}

bool AskReplaceWorkspace(QWidget* parent)
{
    return Ask(parent, MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon, strings::AlertTitleWarning,
               strings::WorkspaceReplaceQuestion, {});
}

bool AskDeleteWorkspace(QWidget* parent, const char* name)
{
    // The name becomes a std::string_view, so it must be a terminated string and not null.
    return Ask(parent, MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon | MessageBoxFlag::Sheet,
               strings::WorkspaceDeleteTitle, strings::WorkspaceDeleteQuestion, {name});
}
