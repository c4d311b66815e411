// CZM_TalvoControlGradientPresets: the list of gradient presets in the gradient editor, one row of
// 32 pixels per preset: its ramp in a small swatch and its name. The rows scroll in a scroll view
// by whole rows. A click on a row picks the preset and loads it into the editor.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <functional>
#include <memory>

class CZM_TalvoGradient;
class CZM_TalvoGradientPresetList;
class QObject;

class CZM_TalvoControlGradientPresets : public CZM_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 32;

    /// The presets of the list (not owned); `onPick` hears the preset a click chose.
    CZM_TalvoControlGradientPresets(CZM_TalvoGradientPresetList& presets,
                                    std::function<void(CZM_TalvoGradient*)> onPick);
    ~CZM_TalvoControlGradientPresets() override;

    bool OnAttach() override;
    /// The row width in pixels and the number of presets (rows).
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    void Render();
    using CZM_ControlScrollViewContent::Refresh;
    /// Renders again; `notify` also has the scroll view read the sizes again.
    void Refresh(bool notify);
    /// The selected preset (shown in light blue), or null; the editor's gradient is not touched.
    void Select(const CZM_TalvoGradient* preset);
    const CZM_TalvoGradient* GetSelected() const { return selected_; }
    /// Picks the row under the pointer at (x, y), control pixels; false when no preset is there.
    bool SelectAtPointer(int x, int y);
    /// Rows shown whole in a control of that height (a partly shown row does not count).
    static int VisibleRows(int height);

private:
    friend class PresetsFilter;
    void Paint();
    int FirstRow() const;

    CZM_TalvoGradientPresetList& presets_;
    std::function<void(CZM_TalvoGradient*)> onPick_;
    const CZM_TalvoGradient* selected_ = nullptr;
    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
};
