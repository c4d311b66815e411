// CZM_TalvoControlCutPreview: the picture of the coming cut inside the cut dialogs: the cutter's
// mat as a white page on grey, the job's objects where the cutter will cut them (moved by the cut
// mode, mirrored, repeated as copies, exactly as the device steps them), rulers in the document's
// units, arrows along the feed edge and, for cutters that have one, a drawing of the machine
// around the mat. It zooms (fit the mat, fit the job, in, out), pans by dragging, and in target
// mode marks the cutter's head and reports clicks on the mat in document inches.
//
// It paints into its own surface only when something changes and copies that surface to the
// screen on each paint. One copy of the design is drawn into a cache at the current zoom; the
// copies of a repeated job are that cache placed and mirrored, and only those that meet the
// visible area are placed.
//
// Units: the page and the content extent are view pixels at zoom 1 (96 per inch); margins,
// ruler size and scroll origin are screen pixels. Ownership: the data, document and cutter are
// the dialog's; the machine hook and the surfaces are the preview's.
#pragma once

#include "cutsetup/preview/cut_preview_placement.h"
#include "foundation/events/event.h"
#include "geometry/math/point.h"
#include "objects/draw/draw_context.h"
#include "ui/controls/control_scroll_view.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_TalvoControlCutPreviewData;
class CZM_TalvoControlCutPreview_Cutter;
class CZM_TalvoCutter;
class CZM_TalvoDocument;
class QObject;

/// The scroll view that hosts a cut preview.
class CZM_TalvoControlCutPreviewScrollView : public CZM_ControlScrollView { };

class CZM_TalvoControlCutPreview : public CZM_ControlScrollViewContent {
public:
    enum class Mode : int { Normal = 0, Target = 1 };
    /// What Zoom and ComputeZoom fit or step.
    enum class ZoomKind : int { FitWidth = 0, FitJob = 1, FitMat = 2, In = 3, Out = 4, FitMachine = 5 };
    /// Update flags.
    static constexpr int kNewSurface = 2;  // recreate the surface at the control's size
    static constexpr int kRelayout = 4;  // lay out again, fit the mat and scroll to it
    static constexpr int kNoDisplay = 8;  // repaint without asking the screen to show it
    /// Paint flags.
    static constexpr int kKeepZoom = 2;
    /// Render flags of the objects.
    static constexpr std::uint32_t kRenderFlags = 0x5807;
    static constexpr std::uint32_t kSelectedOnlyFlag = 0x200000;
    /// Colours of objects drawn in the preview: blue outlines and fills (0x00BBGGRR).
    static constexpr std::uint32_t kObjectColor = 0xff0000;
    static constexpr std::uint32_t kBackgroundColor = 0x777777;
    static constexpr std::uint32_t kPageColor = 0xffffff;
    static constexpr std::uint32_t kRulerColor = 0xdddddd;
    static constexpr std::uint32_t kArrowColor = 0x98551e;
    static constexpr std::uint32_t kHeadColor = 0x0000ff;
    static constexpr double kPixelsPerInch = 96.0;
    static constexpr double kMinZoom = 0.1;

    /// The cutter decides the start corner, the feed arrows and the machine drawing; null for a
    /// document with no cutter chosen.
    CZM_TalvoControlCutPreview(const CZM_TalvoDocument& document, const CZM_TalvoCutter* cutter);
    ~CZM_TalvoControlCutPreview() override;

    // ---- Control
    /// Lays out and takes over the widget's painting and mouse.
    bool OnAttach() override;
    bool GetClientRect(ZM_RECT& rect) const override;
    void GetContentSize(int& width, int& height) const override;
    void SetScrollPosition(int x, int y) override;
    void OnScrollChanged(bool redraw) override;

    // ---- What the dialogs call
    /// Takes the mat from the document (or the job's media), fits it and scrolls to it.
    void Layout();
    /// Steps (kinds In and Out, by `step`) or fits the zoom and scrolls to match.
    void Zoom(ZoomKind kind, double step);
    /// The zoom a kind gives, and its scroll target (unchanged where the kind leaves it).
    double ComputeZoom(ZoomKind kind, int& scrollX, int& scrollY) const;
    /// After a settings change: kNewSurface, kRelayout, then a repaint; kNoDisplay holds the display.
    void Update(int flags);
    void SetMode(Mode mode);
    Mode GetMode() const { return mode_; }
    /// The data is the dialog's; null shows the bare mat.
    void SetPreviewData(const CZM_TalvoControlCutPreviewData* data, bool repaint);
    const CZM_TalvoControlCutPreviewData* GetPreviewData() const { return data_; }
    /// Fired in target mode with the clicked point in document inches.
    TZM_Event<CZM_PointD>& PointEvent() { return pointEvent_; }

    // ---- Painting
    void Paint(int flags);
    /// Where each copy of the job lands, document units, in cut order.
    const std::vector<CZM_CutPreviewCopy>& GetCopies() const { return copies_; }
    /// How many copies the last paint placed (the others lay outside the visible area).
    int GetPlacedCopyCount() const { return placedCopies_; }
    /// The painted picture (logical pixels of the control).
    const CZM_DrawContext& GetSurface() const { return surface_; }

    // ---- Geometry
    double GetZoom() const { return zoom_; }
    int GetStartCorner() const { return startCorner_; }
    int GetFeedArrows() const { return feedArrows_; }
    bool HasMachineDrawing() const { return hook_ != nullptr; }
    /// The page in view pixels at zoom 1.
    const ZM_RECT& GetPage() const { return page_; }
    /// A document point (units) to a control pixel at the current zoom and scroll.
    CZM_PointD DocumentToView(CZM_PointD point) const;
    /// A control pixel to the mat point under it, document inches.
    CZM_PointD ViewToDocument(int x, int y) const;

    // ---- Mouse (control pixels)
    /// True when handled as a target click.
    bool OnMouseDown(int x, int y);
    void OnMouseDragged(int x, int y);
    void OnMouseUp();
    bool WasDragged() const { return dragged_; }

private:
    friend class CutPreviewFilter;
    struct MatSize {
        double first = 0.0;  // the mat height (or media width)
        double second = 0.0;
    };
    MatSize CurrentMatSize() const;
    void SetPageSize(double first, double second);
    bool EnsureSurface();
    void ScrollOrigin(int& x, int& y) const;
    void ScrollToPosition(int x, int y);
    void RequestDisplay();
    void PaintToScreen();
    /// Page space: the translation and zoom of the page under the current scroll.
    void EnterPageSpace();
    void DrawPage();
    /// The feed arrows along the edge the media leaves by (bottom, or right when horizontal).
    void DrawFeedArrowsEnd();
    /// The feed arrows along the edge the media enters by (top, or left when horizontal).
    void DrawFeedArrowsStart();
    void DrawFeedArrowRow(bool end);
    /// The machine drawing's parts in front of the mat.
    void DrawMachineForeground();
    void DrawRulers(const ZM_RECT& client);
    void DrawHead();
    void ComputeCopies();
    void DrawCopies();
    /// Draws one copy of the design at the zoom into the cache; false when too large to cache.
    bool FillCopyCache();
    /// Every object of the data, drawn in the preview's colours.
    void DrawObjects(CZM_DrawContext& context, std::uint32_t flags) const;
    /// The design's box in document units; false without objects.
    bool DesignBox(CZM_Bounds& box) const;
    /// The flags the objects draw with; selection-only data adds the selected-only flag.
    std::uint32_t GetRenderFlags() const;
    bool IsHorizontal() const;

    const CZM_TalvoDocument& document_;
    const CZM_TalvoCutter* cutter_;
    const CZM_TalvoControlCutPreviewData* data_ = nullptr;
    std::unique_ptr<CZM_TalvoControlCutPreview_Cutter> hook_;
    std::unique_ptr<QObject> filter_;
    TZM_Event<CZM_PointD> pointEvent_;
    CZM_DrawContext surface_;
    CZM_DrawContext copyCache_;
    double cacheZoom_ = 0.0;
    bool cacheValid_ = false;
    CZM_Bounds cacheBox_;  // the design's box, document units, that the cache holds
    std::vector<CZM_CutPreviewCopy> copies_;
    int placedCopies_ = 0;

    Mode mode_ = Mode::Normal;
    int feedArrows_ = 0;  // bit 0: along the end edge, bit 1: along the start edge
    int startCorner_ = 3;
    double machineOffsetX_ = 3.5;  // inches
    double machineOffsetY_ = 3.0;
    int marginX_ = 20;
    int marginY_ = 20;
    int rulerSize_ = 16;
    int layoutMarginX_ = 20;
    int layoutMarginY_ = 20;
    double pageWidth_ = 0.0;  // inches, after the orientation swap
    double pageHeight_ = 0.0;
    ZM_RECT page_;
    ZM_RECT content_;
    double zoom_ = 1.0;
    // Drag: 0 idle, 1 pressed, 2 dragging; last position in control pixels.
    int dragState_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    bool dragged_ = false;
};
