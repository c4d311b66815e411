// A session with the document command families registered on a command table, dispatched by
// code as the window's menus do.
#pragma once

#include "app/workspace/commands/document_command_context.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "session_fixture.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"

#include <gtest/gtest.h>

namespace marlo::test {

// Registers no commands itself: the table starts empty, and a test passes table and context to the
// Register functions it needs before it sends a code. Tests derive from it, or make a local one
// where a case needs its own page and history.
class CommandFixture : public SessionFixture {
public:
    CommandFixture()
        : context {session, view, nullptr}
    { }

    // A failed ASSERT in a helper returns from the helper only, so the test carries on after it.
    void Send(std::string_view code) { ASSERT_TRUE(table.Dispatch(FourCharCodeFromText(code))) << code; }
    bool Enabled(std::string_view code) const
    {
        // A code the table has no state for reads as disabled here, and as unchecked below.
        const auto state = table.StateOf(FourCharCodeFromText(code));
        return state && state->enabled;
    }
    bool Checked(std::string_view code) const
    {
        const auto state = table.StateOf(FourCharCodeFromText(code));
        return state && state->checked;
    }
    int UndoSteps() const { return session.GetUndoManager()->GetPosition(); }
    int ObjectCount() const { return Page().GetRoot().GetChildCount(); }
    CZM_TalvoObject& ObjectAt(int index) const { return *Page().GetRoot().GetChild(index); }
    void Select(std::initializer_list<CZM_TalvoObject*> objects)
    {
        // Replaces the selection, so an empty list just clears it.
        Page().GetSelection().Clear();
        for (CZM_TalvoObject* object : objects)
            Page().GetSelection().Add(object, false, false);
    }

    CZM_CommandTable table;
    CZM_DocumentCommandContext context;
};

}  // namespace marlo::test
