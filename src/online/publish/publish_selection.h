// CZM_TalvoPublishSelection: the items selected in the publish window's list, through which the
// info pane edits several items at once. While items are added it notes which fields differ
// between them, so the pane can show those fields empty; ApplyEdits then changes only the fields
// the user actually edited, and a differing value nobody touched stays as each item has it.
#pragma once

#include "foundation/strings/string.h"
#include "online/publish/publish_codes.h"

#include <array>
#include <optional>
#include <vector>

class CZM_TalvoPublishItem;

/// The fields a user changed in the info pane; an empty optional is a field left alone.
struct CZM_TalvoPublishEdits {
    std::optional<CZM_String> title;  // applied only when one item is selected
    std::optional<CZM_PublishCutType> cutType;
    std::optional<CZM_String> category;
    std::optional<CZM_String> sku;
    std::array<std::optional<CZM_String>, 4> keywords;
    std::optional<CZM_String> description;
    std::optional<bool> individualPurchase;
    std::optional<int> price;  // US cents, -1 for no price
    std::optional<bool> locked;

    bool IsEmpty() const;
};

class CZM_TalvoPublishSelection {
public:
    /// No items, no field differs.
    void Reset();
    void CopyFrom(const CZM_TalvoPublishSelection& other) { *this = other; }
    /// Appends the item and marks the fields in which it differs from the first item.
    void Add(CZM_TalvoPublishItem* item);

    /// Applies the edited fields to every selected item (the title only to a single item) and
    /// clears the differs mark of each field applied. False when a title was given for several
    /// items (everything else is still applied).
    bool ApplyEdits(const CZM_TalvoPublishEdits& edits);

    // ---- One field on every selected item
    void SetCutType(CZM_PublishCutType type);
    void SetCategory(const CZM_String& text);
    void SetSku(const CZM_String& text);
    void SetKeyword(int index, const CZM_String& text);
    void SetDescription(const CZM_String& text);
    void SetIndividualPurchase(bool on);
    void SetPrice(int cents);
    void SetLocked(bool on);
    /// Only with exactly one item selected; false otherwise.
    bool SetTitle(const CZM_String& text);

    CZM_TalvoPublishItem* GetAt(int index) const;
    CZM_TalvoPublishItem* GetFirst() const { return items_.empty() ? nullptr : items_.front(); }
    int GetCount() const { return static_cast<int>(items_.size()); }
    const std::vector<CZM_TalvoPublishItem*>& GetItems() const { return items_; }
    /// The item becomes the first entry, the others keeping their order; false when absent.
    bool MoveToFront(CZM_TalvoPublishItem* item);
    /// The one individual item of the selection: alone, or beside the collection entry; else null.
    CZM_TalvoPublishItem* GetSingleIndividual() const;

    bool CategoryDiffers() const { return categoryDiffers_; }
    bool SkuDiffers() const { return skuDiffers_; }
    /// index 0 to 3.
    bool KeywordDiffers(int index) const { return keywordDiffers_.at(static_cast<std::size_t>(index)); }
    bool DescriptionDiffers() const { return descriptionDiffers_; }
    bool IndividualPurchaseDiffers() const { return individualPurchaseDiffers_; }
    bool PriceDiffers() const { return priceDiffers_; }

private:
    std::vector<CZM_TalvoPublishItem*> items_;  // not owned
    bool categoryDiffers_ = false;
    bool skuDiffers_ = false;
    std::array<bool, 4> keywordDiffers_ {};
    bool descriptionDiffers_ = false;
    bool individualPurchaseDiffers_ = false;
    bool priceDiffers_ = false;
};
