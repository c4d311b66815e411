// Lists of text items in a pop-up: the drop list (choose one item) and the combo box (an edit
// field whose pop-up fills in the text of a chosen item). A choice reaches the dialog as a control
// hit; the dialog then reads the selection. Positions are 0-based, -1 for none.
#pragma once

#include "foundation/strings/string.h"
#include "ui/controls/control_edit_box.h"

#include <string_view>

class QComboBox;

class CZM_ControlDropList : public CZM_Control {
public:
    /// Appends an item; a custom-drawn item is painted by the list's owner (font previews, line
    /// styles). Returns the item count, -1 when unbound.
    int AddItem(std::string_view text, bool customDrawn = false);
    int AddItemById(StringId id, bool customDrawn = false);
    int AddSeparator();
    /// Inserts before the item at the position, clamped to 0..count; returns the clamped position.
    int InsertItem(std::string_view text, int position);
    /// Removes the item at the index; a negative index removes the first, one past the end the last.
    /// Returns the new count.
    int RemoveItem(int index);
    bool RemoveLast();
    bool RemoveAll();
    int GetCount() const;
    /// Selects the item; a negative index selects the first, one past the end the last.
    void SetCurSel(int index);
    /// The selected position, or -1; the text of the selected item when asked for.
    int GetCurSel(CZM_String* text = nullptr) const;
    /// True when the item was made custom-drawn.
    bool IsCustomDrawn(int index) const;
    QComboBox* GetMenuHandle() const;
    void EndUpdate() { }
};

class CZM_ControlComboBox : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool OnAttach() override;

    int AddItem(std::string_view text);
    int AddItemById(StringId id);
    bool RemoveAll();
    int GetCurSel() const;
    bool SetText(std::string_view text) { return field_.SetText(text, true); }
    /// False when the field's text cannot be read.
    bool GetInt(int& value) const;
    bool Hide() { return Show(false); }
    /// The text part, a complete edit field: input type, Tab notification and all.
    CZM_ControlEditBox& Field() { return field_; }

private:
    CZM_ControlEditBox field_;
};
