// CZM_CanvasCommandActions: the document commands' view of the main window's canvas. It forwards
// each request to the canvas and turns the canvas's units into the ones the commands use.
#pragma once

#include "app/workspace/commands/canvas_actions.h"

class CZM_TalvoControlMatUI;
class CZM_TalvoDocument;
enum class CZM_MatLayoutFlags : std::uint32_t;

/// The layout flags of a mat of the document's orientation.
CZM_MatLayoutFlags MatLayoutFlagsOf(const CZM_TalvoDocument* document);

class CZM_CanvasCommandActions final : public CZM_CanvasActions {
public:
    /// The canvas is not owned and outlives this object.
    explicit CZM_CanvasCommandActions(CZM_TalvoControlMatUI& canvas);

    void ReleaseCurrentTools() override;
    std::optional<CZM_Bounds> ReleaseCurrentToolsBefore(const CZM_UndoAction* step, bool undo) override;
    CZM_ToolKind GetChosenToolKind() const override;
    bool IsChosenToolCurrent() const override;
    bool HasTemporaryTool() const override;
    void HoldViewThroughToolChoice(bool hold) override;
    bool ShowsPageAsItIs() const override;
    void RedrawArea(const CZM_Bounds& area) override;
    void RedrawSelectionChange() override;
    bool RedrawAdded(std::span<CZM_TalvoObject* const> added, std::uint64_t revisionBefore,
                     const CZM_UndoAction* step) override;
    bool RedrawRemoved(const CZM_Bounds& area, std::uint64_t revisionBefore,
                       const CZM_UndoAction* step) override;
    bool ArmPictureAcross(const CZM_UndoAction* step, bool undo) override;
    void PlacePictureAcross() override;
    bool ShowPictureAcross(const CZM_UndoAction* step, bool alone) override;
    bool PicturesPageAsItIs() const override;
    bool ShowPageMoved(CZM_PointD offset, std::size_t moved) override;
    void SelectAll() override;
    void DeselectAll() override;
    void DeleteThroughTool() override;
    CZM_PointD GetNewObjectPosition() const override;
    CZM_PointD GetVisibleMatCenter() const override;
    void ZoomAtPoint(double zoom, double x, double y) override;
    void ZoomAtPointBeforeRepaint(double zoom, double x, double y) override;
    double ZoomToFitMat() const override;
    void HoldFit() override;
    double ZoomToRect(double left, double top, double right, double bottom) override;
    void RelayoutMat(bool repaint) override;

    /// The canvas takes the mat's size (inches, the sides as the document keeps them) in the
    /// document's orientation; `repaint` paints the mat and redraws everything at once.
    void SetMatSizeView(double width, double height, bool repaint);
    /// The canvas takes the material's size (inches) in the document's orientation.
    void SetMaterialSizeView(double width, double height, bool repaint);

private:
    const CZM_TalvoDocument* CurrentDocument() const;

    CZM_TalvoControlMatUI& canvas_;
};
