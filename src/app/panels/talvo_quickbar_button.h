// CZM_TalvoQuickbarButton: one icon button of the quick bar. It draws its own face: the picture,
// a hover face while the pointer is over it, a selected face when asked, and for the disabled
// state a picture of its own or the normal one dimmed.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/resources/icon.h"

#include <memory>
#include <string_view>

class CZM_TalvoQuickbarUI;
class QObject;

class CZM_TalvoQuickbarButton : public CZM_ControlButton {
public:
    explicit CZM_TalvoQuickbarButton(CZM_TalvoQuickbarUI& owner);
    ~CZM_TalvoQuickbarButton() override;

    /// Takes over the button's drawing and hover, and loads the hover and selected faces.
    bool OnAttach() override;
    bool Enable(bool enabled) override;

    bool SetIconFromFile(std::string_view name, std::uint32_t id);
    bool SetDisabledIconFromFile(std::string_view name, std::uint32_t id);

    void SetHover(bool hover);
    bool IsHovered() const { return hover_; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    const CZM_Icon& DisabledIcon() const { return disabled_; }
    /// The quick bar the button belongs to.
    CZM_TalvoQuickbarUI& GetOwner() const { return owner_; }

private:
    void Paint();

    CZM_TalvoQuickbarUI& owner_;
    CZM_Icon hoverIcon_ {1};
    CZM_Icon selectedIcon_ {1};
    CZM_Icon normal_ {3};
    CZM_Icon disabled_ {1};
    bool hover_ = false;
    bool selected_ = false;
    std::unique_ptr<QObject> filter_;
};
