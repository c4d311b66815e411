/*
 * Puts off recomputing a root's boxes while a run of edits lasts, so that it happens once at the
 * end. Deferrals nest by a depth count, and Defer lists each root once; the outermost deferral
 * then settles the listed roots through their first child. A CZM_RootChildrenEdit opens its own
 * deferral and hands its root the old boxes and the edits instead. The state is per thread.
 */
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

/// The root whose children a CZM_RootChildrenEdit edits on this thread, if one does.
const CZM_TalvoObject*& EditedRoot()
{
    thread_local const CZM_TalvoObject* root = nullptr;
    return root;
}

}  // namespace

CZM_RootUnionDeferral::CZM_RootUnionDeferral()
{
    ++Current().depth;
}

CZM_RootUnionDeferral::~CZM_RootUnionDeferral()
{
    // The depth drops before the roots are settled, so that Defer no longer holds back the unions
    // made here.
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
    // The list holds bare pointers, so a root destroyed while it waits has to be taken off first.
    std::erase(Current().waiting, &root);
}

std::vector<CZM_TalvoObject*> CZM_RootUnionDeferral::TakeWaiting()
{
    return std::exchange(Current().waiting, {});
}

CZM_RootChildrenEdit::CZM_RootChildrenEdit(CZM_TalvoObject& root)
    : root_(root)
{
    // Inside a running deferral this edit stays inert: deferral_ is empty, nothing is recorded,
    // and the outer deferral settles the root.
    if (CZM_RootUnionDeferral::Active())
        return;
    hull_ = root.GetHullBox();
    tight_ = root.GetTightBox();
    deferral_.emplace();
    EditedRoot() = &root;
}

CZM_RootChildrenEdit::~CZM_RootChildrenEdit()
{
    Finish();
}

void CZM_RootChildrenEdit::TakingOut(const CZM_TalvoObject& child)
{
    // The boxes are copied now, while the child is still in place; the null pointer marks a
    // removal.
    if (deferral_)
        edited_.push_back({nullptr, child.GetHullBox(), child.GetTightBox()});
}

void CZM_RootChildrenEdit::PutIn(const CZM_TalvoObject& child)
{
    if (deferral_)
        edited_.push_back({&child, {}, {}});
}

bool CZM_RootChildrenEdit::Covers(const CZM_TalvoObject& root)
{
    return EditedRoot() == &root;
}

void CZM_RootChildrenEdit::Finish()
{
    if (!deferral_)
        return;
    EditedRoot() = nullptr;
    // Only this edit's roots wait: no other deferral lived when it began.
    const std::vector<CZM_TalvoObject*> waiting = CZM_RootUnionDeferral::TakeWaiting();
    // The list is already empty, so ending the deferral settles nothing itself, and the unions
    // below run undeferred.
    deferral_.reset();
    for (CZM_TalvoObject* root : waiting) {
        if (root == &root_)
            root->UniteAfterEdits(hull_, tight_, edited_);
        else if (root->HasChildren())
            root->GetChild(0)->PropagateBoundsUp();
    }
}
