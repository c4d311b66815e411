// CZM_TalvoToolsButtonUI: what every button of the tools palette knows, apart from its control:
// the palette it belongs to, the tool kind it stands for, its variants (the tools it can switch
// between, such as the text kinds or the basic shapes) and which of them is current, and the
// selected, hover and pressed flags its drawing follows.
#pragma once

#include "document/tool_data.h"
#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"
#include "ui/resources/icon.h"

#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoToolsUI;

/// One variant of a tools-palette button: the tool, its icon and its name in the variants list.
struct ZM_TOOLVARIANT {
    CZM_ToolKind kind = CZM_ToolKind::Arrow;
    CZM_Icon icon {1};
    CZM_String name;  // empty for a variant without a name
};

class CZM_TalvoToolsButtonUI {
public:
    using VariantList = std::vector<std::unique_ptr<ZM_TOOLVARIANT>>;

    CZM_TalvoToolsButtonUI(CZM_TalvoToolsUI& palette, CZM_ToolKind kind);
    virtual ~CZM_TalvoToolsButtonUI();
    CZM_TalvoToolsButtonUI(const CZM_TalvoToolsButtonUI&) = delete;
    CZM_TalvoToolsButtonUI& operator=(const CZM_TalvoToolsButtonUI&) = delete;

    /// The selected flag.
    bool GetToolRecord() const { return selected_; }
    /// Stores the flag; when it is set on a button with variants, the variant of `kind` becomes
    /// current.
    virtual void SetSelected(bool selected, CZM_ToolKind kind);
    /// Makes the first variant of `kind` current; false when the button has none.
    virtual bool FindToolByKey(CZM_ToolKind kind);
    /// The current variant's kind; the first variant's without a current one; the button's own
    /// kind without variants.
    virtual CZM_ToolKind GetCurrentToolKind() const;
    const VariantList& GetToolList() const { return variants_; }
    /// True for more than one variant.
    virtual bool HasVariants() const { return variants_.size() > 1; }
    /// Makes the variant (one of this button's) current.
    virtual void SetToolRecord(const ZM_TOOLVARIANT* variant);
    /// Appends a variant whose icon is the numbered resource icon; a name id of 0 means no name.
    ZM_TOOLVARIANT& AddVariant(CZM_ToolKind kind, int iconResource, StringId nameId);
    /// Appends a variant whose icon is an icon file of resources/icons.
    ZM_TOOLVARIANT& AddVariantWithIcon(CZM_ToolKind kind, std::string_view iconFile, StringId nameId);

    CZM_ToolKind GetKind() const { return kind_; }
    CZM_TalvoToolsUI& GetPalette() const { return palette_; }
    bool IsHovered() const { return hover_; }
    bool IsPressed() const { return pressed_; }

protected:
    CZM_TalvoToolsUI& palette_;
    CZM_ToolKind kind_;
    VariantList variants_;
    const ZM_TOOLVARIANT* current_ = nullptr;
    CZM_Icon hoverIcon_ {2};
    CZM_Icon selectedIcon_ {2};
    CZM_Icon extrasIcon_ {0};
    bool selected_ = false;
    bool hover_ = false;
    bool pressed_ = false;
};
