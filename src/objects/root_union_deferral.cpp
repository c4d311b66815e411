#include "objects/root_union_deferral.h"

#include "objects/object.h"

#include <algorithm>
#include <utility>

namespace {

struct Deferral {
    int depth = 0;
    std::vector<CZM_TalvoObject*> waiting;
};

Deferral& Current()
{
    thread_local Deferral deferral;
    return deferral;
}

}  // namespace

CZM_RootUnionDeferral::CZM_RootUnionDeferral()
{
    ++Current().depth;
}

CZM_RootUnionDeferral::~CZM_RootUnionDeferral()
{
    if (--Current().depth > 0)
        return;
    for (CZM_TalvoObject* root : TakeWaiting()) {
        if (root->HasChildren())
            root->GetChild(0)->PropagateBoundsUp();
    }
}

bool CZM_RootUnionDeferral::Active()
{
    return Current().depth > 0;
}

bool CZM_RootUnionDeferral::Defer(CZM_TalvoObject& root)
{
    Deferral& deferral = Current();
    if (deferral.depth == 0)
        return false;
    if (std::find(deferral.waiting.begin(), deferral.waiting.end(), &root) == deferral.waiting.end())
        deferral.waiting.push_back(&root);
    return true;
}

void CZM_RootUnionDeferral::Forget(const CZM_TalvoObject& root)
{
    std::erase(Current().waiting, &root);
}

std::vector<CZM_TalvoObject*> CZM_RootUnionDeferral::TakeWaiting()
{
    return std::exchange(Current().waiting, {});
}
