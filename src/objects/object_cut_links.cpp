// The links by which the cut layout puts weld unions, crop pieces and dash objects in the place of
// the objects they were made from, and the one rule that reads them.
#include "objects/object.h"

namespace {

/// The object's dash object when it has one, else the object; with `takeDash` the dash object is
/// detached and handed to the caller.
CZM_TalvoObject* DashOrSelf(CZM_TalvoObject* object, std::unique_ptr<CZM_TalvoObject>* takeDash)
{
    CZM_TalvoObject* dash = object->GetDashObject();
    if (!dash)
        return object;
    if (takeDash)
        *takeDash = object->DetachDashObject();
    return dash;
}

}  // namespace

void CZM_TalvoObject::SetCutLayoutResult(CZM_TalvoObject* link, bool single)
{
    if (!rare_ && !link)
        return;
    RarePart& rare = EditRare();
    rare.weldLink = single ? nullptr : link;
    rare.singleLink = single ? link : nullptr;
}

void CZM_TalvoObject::SetCutLayoutReplacement(CZM_TalvoObject* link)
{
    if (rare_ || link)
        EditRare().cropLink = link;
}

void CZM_TalvoObject::ClearCutLinks()
{
    if (rare_)
        rare_->weldLink = rare_->singleLink = rare_->cropLink = nullptr;
    // A mark left from an earlier pass with cropping would hide the object from a pass without.
    outsideArea_ = false;
}

CZM_TalvoObject* CZM_TalvoObject::FindMappedObject(CZM_CutMapFlags flags,
                                                   std::unique_ptr<CZM_TalvoObject>* takeDash)
{
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    GetCutDrawType(type);
    if (Has(flags, CZM_CutMapFlags::SkipPrintOnly) && type == CZM_CutDrawType::PrintCutPrint)
        return nullptr;
    if (Has(flags, CZM_CutMapFlags::SkipPrintCutLines) && type == CZM_CutDrawType::PrintCutCut)
        return nullptr;
    const RarePart& links = Rare();
    if (outsideArea_)
        return links.cropLink ? DashOrSelf(links.cropLink, takeDash) : nullptr;
    if (weld_) {
        if (CZM_TalvoObject* weldLink = links.weldLink) {
            // A union that crosses the area is cut as its piece inside, never whole.
            CZM_TalvoObject* target = weldLink->IsOutsideArea() ? weldLink->Rare().cropLink : weldLink;
            return target ? DashOrSelf(target, takeDash) : nullptr;
        }
        return links.singleLink ? DashOrSelf(links.singleLink, takeDash) : nullptr;
    }
    return DashOrSelf(this, takeDash);
}
