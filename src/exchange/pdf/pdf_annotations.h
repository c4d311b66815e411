// The annotations a printed PDF page shows over its content: each one's normal appearance stream
// (picked by its appearance state where it has several), placed on the annotation's rectangle.
// Annotations marked hidden or not for printing, links and pop-up notes show nothing, and neither
// does an annotation without an appearance stream (form fields whose viewer would lay out their
// own appearance from their value included).
#pragma once

#include <array>
#include <vector>

namespace PoDoFo {
class PdfObject;
}  // namespace PoDoFo

class CZM_PdfObjects;

struct CZM_PdfAppearance {
    const PoDoFo::PdfObject* form = nullptr;  // a form stream, owned by the document
    /// Maps the form's space, after its own /Matrix, into the page's user space (a b c d e f).
    std::array<double, 6> placement {1, 0, 0, 1, 0, 0};
};

/// The appearances the page prints, in the order they are painted (the order of /Annots).
std::vector<CZM_PdfAppearance> PrintedAppearances(const CZM_PdfObjects& pdf, const PoDoFo::PdfObject& page);
