// CZM_TalvoControlObjectPathPreview: the picture of the path details dialog: a light grey grid of
// 16 pixels with the objects' outlines and nodes fitted inside a margin, and over them, in red,
// the one drawing command chosen in the list with a marker at each of its ends.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/draw/preview_view.h"
#include "ui/controls/control.h"

#include <memory>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoPathCommand;
class QObject;

class CZM_TalvoControlObjectPathPreview : public CZM_Control {
public:
    static constexpr std::uint32_t kGridColor = 0xEEEEEE;

    CZM_TalvoControlObjectPathPreview();
    ~CZM_TalvoControlObjectPathPreview() override;

    bool OnAttach() override;
    /// Shows the objects (not owned); an empty list shows only the grid.
    void SetObjects(const std::vector<CZM_TalvoObject*>& objects);
    /// Draws the command in red over a clean picture of the objects; null shows them alone.
    void ShowCommand(const CZM_TalvoPathCommand* command);
    /// Draws grid and objects again at the control's present size.
    void Rebuild();
    const CZM_DrawContext& Surface() const { return surface_; }

private:
    friend class ObjectPathPreviewFilter;
    ZM_ImageRect ObjectsRect() const;
    void DrawBackground();
    void Paint();

    CZM_DrawContext surface_;
    CZM_DrawContext clean_;  // grid and objects without a command, for the next highlight
    CZM_PreviewView view_;
    const CZM_TalvoPathCommand* command_ = nullptr;
    std::unique_ptr<QObject> filter_;
};
