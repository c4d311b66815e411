// The enabled states that many command families share, so that each family asks the same way.
#pragma once

#include "workspace/command_table.h"

class CZM_DocumentHost;

/// Enabled while the host's current page has a selection; the host must outlive the table.
CZM_CommandTable::StateQuery WhenSomethingIsSelected(const CZM_DocumentHost& host);
