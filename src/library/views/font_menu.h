// CZM_TalvoFontMenu: a menu of every font of the list of all fonts, one item per font in list
// order, whose commands run from a first command on (first + index). With font previews in menus
// on, each item shows the font's name in its own letters, drawn the first time it is seen; fonts
// that cannot draw their name show it in the menu's own font.
//
// The menu fills itself each time it opens after the list of all fonts changed (a reload, added
// font files), so it never shows fonts that are gone. Choosing an item gives the selected texts
// and the settings of new text that font, as one undo step.
#pragma once

#include "objects/text/font_sample_list.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CZM_TalvoWorkspaceUI;
class QObject;
class QStyle;

class CZM_TalvoFontMenu {
public:
    /// Row height of an item that shows a sample, logical pixels.
    static constexpr int kSampleRowHeight = 24;

    /// `menu` (may be null) is the menu to fill; it belongs to its menu bar.
    CZM_TalvoFontMenu(CZM_TalvoWorkspaceUI& workspace, QMenu* menu, std::uint32_t firstCommand);
    ~CZM_TalvoFontMenu();
    CZM_TalvoFontMenu(const CZM_TalvoFontMenu&) = delete;
    CZM_TalvoFontMenu& operator=(const CZM_TalvoFontMenu&) = delete;

    /// Empties the menu and adds one item per font of the list, samples made anew.
    void Fill(const CZM_TalvoFontList& fonts);
    /// Fills the menu again when it does not show the current list of all fonts.
    void FillIfChanged();
    /// Whether the menu shows another list than the current list of all fonts.
    bool IsStale() const;
    /// Items in the menu.
    int GetCount() const { return static_cast<int>(shown_.size()); }
    /// Applies the font of the item at the index (nothing for a bad index or a stale menu).
    void Choose(int index);

    QMenu* GetMenu() const { return menu_.data(); }
    /// The item index of an item's text, or -1.
    int IndexOfText(const std::string& text) const;
    CZM_TalvoFontSampleList& Samples() { return samples_; }

private:
    CZM_TalvoWorkspaceUI& workspace_;
    QPointer<QMenu> menu_;
    std::uint32_t firstCommand_;
    std::vector<const CZM_TalvoFont*> shown_;  // the fonts of the items, in the list of all fonts
    CZM_TalvoFontSampleList samples_;
    std::unordered_map<std::string, int> rows_;  // item text -> index
    std::unique_ptr<QObject> guard_;  // ends the menu's connections with this object
    std::unique_ptr<QStyle> style_;  // draws the samples; set on the menu while previews are on
};
