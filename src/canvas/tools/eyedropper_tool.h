// CZM_TalvoToolUI_EyeDropper: the eyedropper. While the button is held the properties panel
// previews the fill and stroke of the object under the tip of the cursor; on release they go to
// the selected objects as one undo step (none when nothing changed). Whether the fill, the stroke
// or both are taken is the preference the tool's option section sets. Escape shows the
// selection's own paint again and applies nothing.
//
// The tool only finds the object; the window's appearance section previews and applies.
#pragma once

#include "canvas/tools/tool_ui.h"
#include "geometry/math/point.h"

class CZM_TalvoObject;

class CZM_TalvoToolUI_EyeDropper : public CZM_TalvoToolUI {
public:
    /// The canvas's drag mode while the button is held.
    static constexpr int kModePick = 18;

    explicit CZM_TalvoToolUI_EyeDropper(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnCancel() override;

    /// Previews or (with `commit`) applies the paint of the object at (x, y) inches; false
    /// without a page.
    bool PickAt(double x, double y, bool commit);
    /// The object found by the last pick, or null; not owned.
    CZM_TalvoObject* GetPickedObject() const { return picked_; }

private:
    /// The document point under the cursor's tip; the canvas has added the tip's offset to every
    /// position it passes on.
    CZM_PointD TipOf(int x, int y) const;

    CZM_TalvoObject* picked_ = nullptr;
    CZM_PointD last_;  // inches, where the last preview sampled
};
