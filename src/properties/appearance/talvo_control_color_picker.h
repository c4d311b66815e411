// The fill and stroke kind pickers: small adapters between the Appearance section and its fill
// kind and stroke kind lists, whose item index is the kind (the last item, while the selection is
// mixed, is the mixed marker). They bind no widget of their own.
#pragma once

class CZM_ControlDropList;

class CZM_TalvoControlColorPicker {
public:
    void SetList(CZM_ControlDropList* list) { list_ = list; }
    /// Selects the item of that index when a list is linked.
    void SetKind(int kind);

private:
    CZM_ControlDropList* list_ = nullptr;  // not owned
};

/// Linked to the fill kind list.
class CZM_TalvoControlColorPickerFill : public CZM_TalvoControlColorPicker { };
/// Linked to the stroke kind list.
class CZM_TalvoControlColorPickerStroke : public CZM_TalvoControlColorPicker { };
