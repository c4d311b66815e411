// CZM_MenuState: which menu items of the main window are enabled and checked right now, read from
// the current document, its selection and the preferences. The menu bar asks it for every item
// after the command table: a rule here can only narrow what the item's own family allows, and
// supplies the check marks of the choices (align and distribute references, mat size, view
// toggles).
//
// A pass over the menus reads the selection once: Rules() takes what the rules ask of it (how
// many objects, their paths, kinds and decorations) when the pass begins, so that the hundred
// items of the bar cost one walk of a selection of 100,000, not one each.
#pragma once

#include "document/selection/selection_mark.h"
#include "foundation/preferences/install_settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class CZM_DocumentHost;
class CZM_Preferences;
class CZM_TalvoSelection;

/// What a rule says of an item; an empty field leaves the item's own state.
struct CZM_MenuRule {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<std::string> label;  // an item that names a length, in the document's units
};

class CZM_MenuState {
public:
    /// What the rules read of the document and its selection, taken at one moment.
    struct Facts {
        bool editable = false;  // a current document with a current page
        int selected = 0;  // GetSelectionCount up to 3: the rules tell apart 0, 1, 2 and more
        bool listed = false;  // the selection lists anything, an empty layer folder too
        bool severalPaths = false;  // the selected objects hold more than one path between them
        bool pathsToMerge = false;  // and not all in one shape: merge has something to join
        bool singleConvertible = false;
        bool breakable = false;  // break apart has something to break among the selected objects
        bool decorations = false;
        bool allTexts = false;
        bool severalPages = false;
    };

    CZM_MenuState(const CZM_DocumentHost& host, const CZM_Preferences& preferences);

    /// The rule for the item's command; an empty rule for items no rule covers.
    CZM_MenuRule RuleFor(std::uint32_t command) const { return RuleFor(command, TakeFacts()); }
    CZM_MenuRule RuleFor(std::uint32_t command, const Facts& facts) const;
    /// The rules of one pass over a menu: the facts are taken now, once, and every item reads
    /// them. Valid while the menu state lives; take new rules after the document changes.
    std::function<CZM_MenuRule(std::uint32_t)> Rules() const;
    Facts TakeFacts() const;
    /// Since the current page's tree had the revision `treeRevisionBefore`, the selection's
    /// objects moved and nothing else changed. When the facts last taken were of this selection
    /// at that revision, they hold now: the passes after this one take them again instead of
    /// reading the selection, until EndCarry or until the selection or the tree changes.
    void CarryFactsThroughMove(std::uint64_t treeRevisionBefore);
    /// The passes read the selection again.
    void EndCarry() { carried_ = false; }

    /// Items this window never offers, whatever their command's family says.
    static bool IsRemoved(std::uint32_t command, InstallBundle bundle);
    /// Selected objects of the current page, the leaves of layer folders counted one by one; 0
    /// without a document or page.
    int GetSelectionCount() const;

private:
    /// There is a current document with a current page.
    bool IsEditable() const;
    /// The facts, read from the document and the selection now.
    Facts ReadFacts() const;
    const CZM_TalvoSelection* Selection() const;
    static std::optional<bool> ObjectRule(std::uint32_t command, const Facts& facts);
    static std::optional<bool> PathRule(std::uint32_t command, const Facts& facts);
    static std::optional<bool> LayerRule(std::uint32_t command, const Facts& facts);
    std::optional<bool> CheckRule(std::uint32_t command) const;
    std::optional<std::string> LabelRule(std::uint32_t command) const;

    /// Whom the facts were taken of: the selection when, and the document's page count.
    struct Mark {
        CZM_SelectionMark selection;
        int pages = 0;
        bool operator==(const Mark&) const = default;
    };
    std::optional<Mark> CurrentMark() const;

    const CZM_DocumentHost& host_;
    const CZM_Preferences& preferences_;
    // The facts last taken and whom of; read again only while carried_ and the mark still fits.
    mutable std::optional<std::pair<Facts, Mark>> last_;
    mutable bool carried_ = false;
};
