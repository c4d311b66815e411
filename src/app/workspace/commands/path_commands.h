// The Path menu's commands on the selected outlines: the booleans, merge, break apart, joining
// path ends, splitting at selected nodes, stroke to path, convert to path, reversing and closing
// paths, turning the selected nodes into corner, line, smooth or symmetric nodes, and removing the
// decorations the selected objects generate. Each is one undo step of the page.
#pragma once

#include "app/workspace/commands/document_command_context.h"

class CZM_CommandTable;

/// Registers 'mNun', 'mNin', 'mNex', 'mNab', 'mNba', 'mOmg', 'mO2P', 'mNtx', 'mObb', 'mNjn',
/// 'mNsj', 'mNst', 'mNsp', 'mNrv', 'mNcl', 'mN2C', 'mN2P', 'mN2S', 'mN2E' and 'mOrx'.
void RegisterPathCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context);
