// CZM_TalvoControlStencilBridgePreview: the placement area of the bridge line window. The scene
// (the selection and the stencil box) is fitted into the control so that a pixel stands for a
// point of the page, but only the dark background is painted, and while the button is held a
// guide: a vertical line at the pointer in a vertical mode; in a horizontal mode a line at the
// pointer across the width with two red lines half the bridge width above and below it. A press
// on a line takes it off the box; the release places a line of the window's mode there, so
// dragging a line moves it and a remove mode only deletes.
//
// Ownership: the objects and the box belong to the window; the preview reads and edits them only
// while attached.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/draw/preview_view.h"
#include "objects/object.h"
#include "ui/controls/control.h"

#include <memory>

class CZM_TalvoObjectStencilBox;
class CZM_TalvoStencilBridgeDialog;
class QObject;

class CZM_TalvoControlStencilBridgePreview : public CZM_Control {
public:
    static constexpr std::uint32_t kBackground = 0xFF303030;
    static constexpr std::uint32_t kGuideColor = 0xFFC8C8C8;  // light grey
    static constexpr std::uint32_t kWidthColor = 0xFF0000FF;  // red, 0x00BBGGRR

    enum class State { Idle, Tracking };

    explicit CZM_TalvoControlStencilBridgePreview(CZM_TalvoStencilBridgeDialog& owner);
    ~CZM_TalvoControlStencilBridgePreview() override;

    bool OnAttach() override;
    /// Gives the preview the objects and the box (not owned); nulls detach them.
    void SetContent(const CZM_ObjectList* objects, CZM_TalvoObjectStencilBox* box);
    /// Paints the picture again at the control's size and shows it.
    void Redraw();

    // The primary button, in control pixels.
    void OnPress(int x, int y);
    void OnDrag(int x, int y);
    void OnRelease(int x, int y);

    State GetState() const { return state_; }
    /// A control pixel as a point of the page in inches, and back, as the last picture fitted the
    /// scene.
    void PixelToDocument(int x, int y, double& inchX, double& inchY) const;
    void DocumentToPixel(double inchX, double inchY, int& x, int& y) const;
    const CZM_DrawContext& GetSurface() const { return surface_; }
    CZM_DrawContext& GetSurface() { return surface_; }

private:
    void Render();
    void DrawGuide();
    void PaintToScreen();

    CZM_TalvoStencilBridgeDialog& owner_;
    CZM_TalvoObjectStencilBox* box_ = nullptr;
    CZM_PreviewView view_;
    CZM_DrawContext surface_;
    std::unique_ptr<QObject> filter_;
    State state_ = State::Idle;
    int pointerX_ = 0;
    int pointerY_ = 0;
};
