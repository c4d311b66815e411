/*
 * Holds pointers to items owned elsewhere and writes one edit through to each of them. Add
 * compares every new item with the first one and raises a mark per differing field; the setter of
 * such a field gives all items one value and so lowers its mark again. ApplyEdits runs those
 * setters for the filled optionals only. The items must outlive their stay in the list, because
 * the pointers are used unchecked.
 */
#include "online/publish/publish_selection.h"

#include "online/publish/publish_item.h"

#include <algorithm>

bool CZM_TalvoPublishEdits::IsEmpty() const
{
    // A field counts as edited once its optional holds a value, so a text cleared to empty or a
    // false switch is still an edit.
    return !title && !cutType && !category && !sku
        && std::ranges::none_of(keywords, [](const auto& k) { return k.has_value(); }) && !description
        && !individualPurchase && !price && !locked;
}

void CZM_TalvoPublishSelection::Reset()
{
    *this = CZM_TalvoPublishSelection();
}

void CZM_TalvoPublishSelection::Add(CZM_TalvoPublishItem* item)
{
    if (item == nullptr)
        return;
    // Comparing with the first item is enough: if all equal it, they equal one another. The marks
    // are only ever raised here, so prices 100, 250, 100 leave priceDiffers_ true although the
    // third matches.
    if (!items_.empty()) {
        const CZM_TalvoPublishItem& first = *items_.front();
        categoryDiffers_ |= first.GetCategory().str() != item->GetCategory().str();
        skuDiffers_ |= first.GetSku().str() != item->GetSku().str();
        for (int k = 0; k < 4; ++k)
            keywordDiffers_[static_cast<std::size_t>(k)]
                |= first.GetKeyword(k).str() != item->GetKeyword(k).str();
        descriptionDiffers_ |= first.GetDescription().str() != item->GetDescription().str();
        individualPurchaseDiffers_ |= first.GetIndividualPurchase() != item->GetIndividualPurchase();
        priceDiffers_ |= first.GetPrice() != item->GetPrice();
    }
    items_.push_back(item);
}

bool CZM_TalvoPublishSelection::ApplyEdits(const CZM_TalvoPublishEdits& edits)
{
    if (edits.cutType)
        SetCutType(*edits.cutType);
    if (edits.category)
        SetCategory(*edits.category);
    if (edits.sku)
        SetSku(*edits.sku);
    for (int k = 0; k < 4; ++k) {
        if (const auto& keyword = edits.keywords[static_cast<std::size_t>(k)])
            SetKeyword(k, *keyword);
    }
    if (edits.description)
        SetDescription(*edits.description);
    if (edits.individualPurchase)
        SetIndividualPurchase(*edits.individualPurchase);
    if (edits.price)
        SetPrice(*edits.price);
    if (edits.locked)
        SetLocked(*edits.locked);
    // The title comes last, so its refusal cannot hold back the other fields. Without a title the
    // result is true; with one, an empty selection gives false just as several items do.
    return !edits.title || SetTitle(*edits.title);
}

void CZM_TalvoPublishSelection::SetCutType(CZM_PublishCutType type)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetCutType(type);
}

void CZM_TalvoPublishSelection::SetCategory(const CZM_String& text)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetCategory(text);
    categoryDiffers_ = false;
}

void CZM_TalvoPublishSelection::SetSku(const CZM_String& text)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetSku(text);
    skuDiffers_ = false;
}

void CZM_TalvoPublishSelection::SetKeyword(int index, const CZM_String& text)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetKeyword(index, text);
    keywordDiffers_.at(static_cast<std::size_t>(index)) = false;
}

void CZM_TalvoPublishSelection::SetDescription(const CZM_String& text)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetDescription(text);
    descriptionDiffers_ = false;
}

void CZM_TalvoPublishSelection::SetIndividualPurchase(bool on)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetIndividualPurchase(on);
    individualPurchaseDiffers_ = false;
}

void CZM_TalvoPublishSelection::SetPrice(int cents)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetPrice(cents);
    priceDiffers_ = false;
}

// Has no differs mark to clear, like the cut type: Add does not compare either field.
void CZM_TalvoPublishSelection::SetLocked(bool on)
{
    for (CZM_TalvoPublishItem* item : items_)
        item->SetLocked(on);
}

bool CZM_TalvoPublishSelection::SetTitle(const CZM_String& text)
{
    if (items_.size() != 1)
        return false;
    items_.front()->SetTitle(text);
    return true;
}

CZM_TalvoPublishItem* CZM_TalvoPublishSelection::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

bool CZM_TalvoPublishSelection::MoveToFront(CZM_TalvoPublishItem* item)
{
    const auto found = std::ranges::find(items_, item);
    if (item == nullptr || found == items_.end())
        return false;
    // Rotating the range that ends just after the item shifts the earlier ones back by one: A, B,
    // C with C chosen becomes C, A, B. The differs marks stay valid, since whether all items agree
    // does not depend on their order.
    std::rotate(items_.begin(), found, found + 1);
    return true;
}

CZM_TalvoPublishItem* CZM_TalvoPublishSelection::GetSingleIndividual() const
{
    if (items_.size() == 1)
        return items_.front()->IsCollection() ? nullptr : items_.front();
    // The collection entry may stand in either place, so both orders are tried. Two individual
    // items, or three or more entries, give null.
    if (items_.size() == 2) {
        if (items_[0]->IsCollection() && !items_[1]->IsCollection())
            return items_[1];
        if (items_[1]->IsCollection() && !items_[0]->IsCollection())
            return items_[0];
    }
    return nullptr;
}
