// What the canvas's cut preview needs of a cut job, of the registration marks and of the printer.
// The cut layout of the cutting layer answers CZM_CutPreviewJob; the application supplies a
// CZM_CutPreviewHost over the current cutter's registration-mark layout and the printer. The
// canvas only reads through them and never owns what they return.
#pragma once

#include "foundation/strings/string.h"
#include "objects/object.h"

#include <optional>
#include <span>

class CZM_DrawContext;
class CZM_TalvoDocument;
class CZM_TalvoPage;

/// One job of a cut as the preview shows it.
class CZM_CutPreviewJob {
public:
    virtual ~CZM_CutPreviewJob() = default;

    /// The job's own objects; those welded or lying outside the cuttable area are shown faint.
    virtual std::span<CZM_TalvoObject* const> GetObjects() const = 0;
    /// The objects the job sends to the cutter, in order.
    virtual CZM_ObjectList CollectObjectsToCut() const = 0;
};

/// The printer's page, inches. Orientation: 0 portrait, 1 landscape, 2 reverse portrait,
/// 3 reverse landscape.
struct CZM_PreviewPrinterPage {
    double paperWidth = 0.0;
    double paperHeight = 0.0;
    double marginLeft = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    int orientation = 0;
    CZM_String printerName;
};

class CZM_CutPreviewHost {
public:
    virtual ~CZM_CutPreviewHost() = default;

    /// Draws the current cutter's registration marks for the document and page into the context
    /// (already in document pixels); false when the cutter has no mark layout.
    virtual bool DrawRegistrationMarks(CZM_DrawContext& context, const CZM_TalvoDocument& document,
                                       const CZM_TalvoPage* page)
        = 0;
    /// The page of the chosen printer; nothing without a printer.
    virtual std::optional<CZM_PreviewPrinterPage> GetPrinterPage() const = 0;
};
