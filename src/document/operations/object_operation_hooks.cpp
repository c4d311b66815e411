/*
 * Connects the page's group, ungroup and erase hooks to the path and boolean utilities, keeping no
 * state of its own between calls.
 */
#include "document/operations/object_operation_hooks.h"

#include "document/operations/object_utils_bool_op.h"
#include "document/operations/object_utils_path.h"
#include "document/page.h"

CZM_TalvoObjectOperations& CZM_TalvoObjectOperations::Install()
{
    // Built on the first call and kept until the program ends, so the page's pointer outlasts this
    // function; later calls install the same instance.
    static CZM_TalvoObjectOperations operations;
    CZM_TalvoPage::SetOperationHooks(&operations);
    return operations;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectOperations::GroupObjectList(const CZM_ObjectList& objects,
                                                                            CZM_GroupKind kind)
{
    return CZM_TalvoObjectUtilsPath::MakeGroup(objects, kind == CZM_GroupKind::OnPath);
}

bool CZM_TalvoObjectOperations::UngroupObjectList(const CZM_ObjectList& objects)
{
    CZM_TalvoObjectUtilsPath utility;
    return utility.UngroupObjects(objects);
}

void CZM_TalvoObjectOperations::Erase(const CZM_ObjectList& operands, int operationFlags,
                                      double /*tolerance*/)
{
    // List order matters: the first operand added is the one subtracted from the others.
    CZM_TalvoObjectUtilsBoolOp utility;
    for (CZM_TalvoObject* operand : operands)
        utility.AddObject(operand, CZM_LeafFilter::All);
    (void)utility.SubtractFirstFromOthers(static_cast<CZM_BoolOpFlags>(operationFlags));
}
