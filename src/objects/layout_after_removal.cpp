/*
 * Keeps one container pointer per thread, set by the constructor and put back by the destructor,
 * so nested instances must end innermost first.
 */
#include "objects/layout_after_removal.h"

namespace {

const CZM_TalvoObject*& Named()
{
    thread_local const CZM_TalvoObject* container = nullptr;
    return container;
}

}  // namespace

CZM_LayoutAfterRemoval::CZM_LayoutAfterRemoval(const CZM_TalvoObject& container)
    : outer_(Named())
{
    Named() = &container;
}

CZM_LayoutAfterRemoval::~CZM_LayoutAfterRemoval()
{
    Named() = outer_;
}

bool CZM_LayoutAfterRemoval::Covers(const CZM_TalvoObject& container)
{
    return Named() == &container;
}
