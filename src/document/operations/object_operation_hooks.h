// CZM_TalvoObjectOperations: the group, ungroup and erase services the page calls, installed
// once at start-up (and by tests that need them).
#pragma once

#include "document/page_hooks.h"

class CZM_TalvoObjectOperations : public CZM_TalvoObjectOperationHooks {
public:
    /// Makes the one instance the page's operations and answers it.
    static CZM_TalvoObjectOperations& Install();

    std::unique_ptr<CZM_TalvoObject> GroupObjectList(const CZM_ObjectList& objects,
                                                     CZM_GroupKind kind) override;
    bool UngroupObjectList(const CZM_ObjectList& objects) override;
    /// The eraser is the first operand; the others are cut in place.
    void Erase(const CZM_ObjectList& operands, int operationFlags, double tolerance) override;
};
