/*
 * Keeps a palette button's variants and tracks which one is current. The list owns each record
 * through its own pointer, so current_ and the references returned by the add methods stay valid
 * as the list grows. Adding a variant does not make it current; until something does,
 * GetCurrentToolKind falls back to the first one.
 */
#include "canvas/palette/talvo_tools_button_ui.h"

CZM_TalvoToolsButtonUI::CZM_TalvoToolsButtonUI(CZM_TalvoToolsUI& palette, CZM_ToolKind kind)
    : palette_(palette)
    , kind_(kind)
{ }

CZM_TalvoToolsButtonUI::~CZM_TalvoToolsButtonUI() = default;

void CZM_TalvoToolsButtonUI::SetSelected(bool selected, CZM_ToolKind kind)
{
    selected_ = selected;
    // Deselecting leaves current_ alone, so the button remembers its last variant. A kind not in
    // the list also changes nothing.
    if (selected && HasVariants()) {
        for (const auto& variant : variants_) {
            if (variant->kind == kind) {
                current_ = variant.get();
                break;
            }
        }
    }
}

bool CZM_TalvoToolsButtonUI::FindToolByKey(CZM_ToolKind kind)
{
    for (const auto& variant : variants_) {
        if (variant->kind == kind) {
            current_ = variant.get();
            return true;
        }
    }
    return false;
}

CZM_ToolKind CZM_TalvoToolsButtonUI::GetCurrentToolKind() const
{
    if (current_ != nullptr) {
        return current_->kind;
    }
    return variants_.empty() ? kind_ : variants_.front()->kind;
}

void CZM_TalvoToolsButtonUI::SetToolRecord(const ZM_TOOLVARIANT* variant)
{
    // Compares addresses, not kinds, so null or another button's record is ignored and current_
    // can only point into this list.
    for (const auto& own : variants_) {
        if (own.get() == variant) {
            current_ = variant;
            return;
        }
    }
}

ZM_TOOLVARIANT& CZM_TalvoToolsButtonUI::AddVariant(CZM_ToolKind kind, int iconResource, StringId nameId)
{
    auto variant = std::make_unique<ZM_TOOLVARIANT>();
    variant->kind = kind;
    variant->icon.LoadFromBundle(iconResource, 0);
    if (IdNumber(nameId) > 0) {
        variant->name = CZM_String(nameId);
    }
    variants_.push_back(std::move(variant));
    return *variants_.back();
}

ZM_TOOLVARIANT& CZM_TalvoToolsButtonUI::AddVariantWithIcon(CZM_ToolKind kind, std::string_view iconFile,
                                                           StringId nameId)
{
    auto variant = std::make_unique<ZM_TOOLVARIANT>();
    variant->kind = kind;
    variant->icon.LoadFromFile(iconFile, 0);
    if (IdNumber(nameId) > 0) {
        variant->name = CZM_String(nameId);
    }
    variants_.push_back(std::move(variant));
    return *variants_.back();
}
