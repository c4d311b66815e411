// The alerts and questions of the workspace naming dialogs.
#pragma once

#include <cstdint>

class QWidget;

/// Tells the user a workspace needs a name.
void AlertEmptyWorkspaceName(QWidget* parent);
/// Tells the user the name is taken.
void AlertWorkspaceNameTaken(QWidget* parent);
/// Asks whether to replace the workspace of that name; true for yes.
bool AskReplaceWorkspace(QWidget* parent);
/// Asks whether to delete the named workspace; true for yes.
bool AskDeleteWorkspace(QWidget* parent, const char* name);
