// CZM_SelectionMark: which selection a reader (a panel, the menus) read, and when, so that what it
// read can be kept while the mark still fits.
#pragma once

#include <cstdint>

class CZM_TalvoPage;
class CZM_TalvoSelection;

/// Which selection a reader read, and when: the selection, its membership revision and its page
/// tree's revision. A reader that keeps what it read compares its mark with the page's now.
struct CZM_SelectionMark {
    const CZM_TalvoSelection* selection = nullptr;
    std::uint64_t members = 0;
    std::uint64_t tree = 0;
    bool operator==(const CZM_SelectionMark&) const = default;

    /// The mark of the page's selection now.
    static CZM_SelectionMark Of(const CZM_TalvoPage& page);
    /// Whether `read`, taken before or after a move alone of this mark's objects since the tree
    /// had the revision `treeBefore`, is this mark's read: what was read of them besides where
    /// they lie still holds.
    bool AllowsReadThroughMove(const CZM_SelectionMark& read, std::uint64_t treeBefore) const
    {
        CZM_SelectionMark before = *this;
        before.tree = treeBefore;
        return read == *this || read == before;
    }
};
