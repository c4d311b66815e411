// CZM_MenuState: which menu items of the main window are enabled and checked right now, read from
// the current document, its selection and the preferences. The menu bar asks it for every item
// after the command table: a rule here can only narrow what the item's own family allows, and
// supplies the check marks of the choices (align and distribute references, mat size, view
// toggles).
#pragma once

#include "foundation/preferences/install_settings.h"

#include <cstdint>
#include <optional>

class CZM_DocumentHost;
class CZM_Preferences;
class CZM_TalvoSelection;

/// What a rule says of an item; an empty field leaves the item's own state.
struct CZM_MenuRule {
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

class CZM_MenuState {
public:
    CZM_MenuState(const CZM_DocumentHost& host, const CZM_Preferences& preferences);

    /// The rule for the item's command; an empty rule for items no rule covers.
    CZM_MenuRule RuleFor(std::uint32_t command) const;

    /// Items this window never offers, whatever their command's family says.
    static bool IsRemoved(std::uint32_t command, InstallBundle bundle);
    /// Selected objects of the current page, the leaves of layer folders counted one by one; 0
    /// without a document or page.
    int GetSelectionCount() const;

private:
    /// There is a current document with a current page.
    bool IsEditable() const;
    const CZM_TalvoSelection* Selection() const;
    std::optional<bool> ObjectRule(std::uint32_t command) const;
    std::optional<bool> PathRule(std::uint32_t command) const;
    std::optional<bool> LayerRule(std::uint32_t command) const;
    std::optional<bool> CheckRule(std::uint32_t command) const;

    const CZM_DocumentHost& host_;
    const CZM_Preferences& preferences_;
};
