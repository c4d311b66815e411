// The real main window over a fresh untitled document, its settings in a folder of its own.
#pragma once

#include "app/workspace/workspace_dialog.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace marlo::test {

struct WindowFixture {
    WindowFixture()
    {
        setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        ThePreferences().SetDefaults();
        ThePreferences().recentProjects.Clear();  // what earlier windows of this run saved
        EXPECT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                          CZM_TalvoWorkspaceDialog::kDialogNumber));
    }

    TempDir temp;
    CZM_TalvoWorkspaceDialog window {{SourcePath("resources"), temp / "Desktop", temp / "Marlo"}};
};

}  // namespace marlo::test
