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
    void SelectAll() override;
    void DeselectAll() override;
    void DeleteThroughTool() override;
    CZM_PointD GetNewObjectPosition() const override;
    CZM_PointD GetVisibleMatCenter() const override;
    void ZoomAtPoint(double zoom, double x, double y) override;
    double ZoomToFitMat() const override;
    double ZoomToRect(double left, double top, double right, double bottom) override;
    void RelayoutMat() override;

private:
    CZM_TalvoControlMatUI& canvas_;
};
