/*
 * Holds one record, built on first call and shared by reference.
 */
#include "properties/dialogs/object_dialog_memory.h"

CZM_ObjectDialogMemory& TheObjectDialogMemory()
{
    static CZM_ObjectDialogMemory memory;
    return memory;
}
