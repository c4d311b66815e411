/*
 * Builds a query that asks the host for its current page at each call, so the answer follows page
 * changes.
 */
#include "workspace/command_states.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/document_host.h"

CZM_CommandTable::StateQuery WhenSomethingIsSelected(const CZM_DocumentHost& host)
{
    return [&host] {
        const CZM_TalvoPage* page = host.GetCurrentPage();
        return CZM_CommandState {page != nullptr && !page->GetSelection().IsEmpty(), false};
    };
}
