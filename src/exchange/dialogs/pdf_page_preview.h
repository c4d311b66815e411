// CZM_PdfPagePreview: one page of a PDF file as a sheet on a grey ground, fitted into the control,
// with the page's artwork where the page puts it. The picture is rendered once per page into a
// surface of the control's size (at the screen's pixel density); painting only copies it.
#pragma once

#include "objects/draw/draw_context.h"
#include "ui/controls/control.h"

#include <memory>

class CZM_TalvoObject;
class QObject;

/// Paints a page of `width` × `height` inches as a sheet on a grey ground, fitted into the context
/// with `margin` logical pixels around it, and the artwork (may be null) on the sheet. A width of 0
/// leaves the ground empty.
void DrawPdfPageSheet(CZM_DrawContext& context, CZM_TalvoObject* artwork, double width, double height,
                      double margin);

class CZM_PdfPagePreview : public CZM_Control {
public:
    CZM_PdfPagePreview();
    ~CZM_PdfPagePreview() override;

    bool OnAttach() override;
    /// Shows a page of `width` × `height` inches holding the artwork (not owned; null for an empty
    /// sheet), placed with the page's top-left corner at the origin. `width` 0 shows nothing.
    void SetPage(CZM_TalvoObject* artwork, double width, double height);

    /// The rendered picture, for tests.
    const CZM_DrawContext& Picture() const { return context_; }

private:
    void Render();
    void Paint();

    CZM_DrawContext context_;
    std::unique_ptr<QObject> filter_;
    CZM_TalvoObject* artwork_ = nullptr;  // painting needs the object's caches
    double pageWidth_ = 0.0;
    double pageHeight_ = 0.0;
};
