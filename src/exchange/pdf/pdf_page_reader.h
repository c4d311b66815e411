// CZM_PdfPageReader: interprets the content of one PDF page into objects. Paths become shapes in
// their fill and stroke colours with the line width, caps, joins and dashes of the graphics
// state; q/Q and cm nest the state; clipping paths become clip groups; form XObjects are read in
// place through their matrices and resources; pictures (image XObjects and inline images) become
// image objects; axial and radial shadings, painted by "sh" or as fill patterns, become gradient
// fills. Text comes in as the outlines of its glyphs, filled, stroked or clipping as its
// rendering mode says; text in a font that cannot be read is left out and the rest still comes in.
// Over the content come the appearances of the annotations a printout shows.
//
// Coordinates: the caller's base matrix maps PDF user space (points, y up) to internal units
// (1/96 inch, y down); the reader concatenates each cm and form matrix onto it.
#pragma once

#include "exchange/pdf/pdf_source.h"
#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"

class CZM_WorkLimit;

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfObject;
class PdfVecObjects;
}  // namespace PoDoFo

class CZM_TalvoObject;
class CZM_TalvoStrokeStyleList;

class CZM_PdfPageReader {
public:
    /// Bounds on what one page may make, so that forms drawing forms cannot multiply a small file
    /// into a hang: operators run, objects made, form nesting.
    static constexpr std::size_t kMaxOperators = 20'000'000;
    static constexpr std::size_t kMaxObjects = 250'000;
    static constexpr int kMaxFormDepth = 16;
    static constexpr int kMaxStateDepth = 256;
    /// Content steps (operands and operators) read between two looks at the work limit.
    static constexpr std::size_t kStepsPerLimitCheck = 1024;

    /// `file` is the file the objects were loaded from, when its streams may be read where they
    /// lie (see CZM_PdfObjects); empty, the library reads them.
    CZM_PdfPageReader(const PoDoFo::PdfVecObjects& objects, CZM_TalvoStrokeStyleList* strokeStyles,
                      CZM_PdfSource file = {});
    ~CZM_PdfPageReader();
    CZM_PdfPageReader(const CZM_PdfPageReader&) = delete;
    CZM_PdfPageReader& operator=(const CZM_PdfPageReader&) = delete;

    /// Reads the page's content streams with its resources into `root`, clipped to `frame` (the
    /// visible box in user space: left, top as the larger y, right, bottom). False (with what was
    /// read kept in `root`) when the page ran past the bounds above.
    [[nodiscard]] bool Read(const PoDoFo::PdfObject& page, const CZM_Matrix& base, const CZM_Bounds& frame,
                            CZM_TalvoObject& root);

    /// True when the page held text in a font that could not be read, which is left out.
    bool SkippedText() const { return skippedText_; }
    /// True when the page held pictures in JBIG2 or JPEG 2000 coding, which are left out.
    bool SkippedPictures() const { return skippedPictures_; }

    /// The time allowance and Cancel of the import the page belongs to, looked at between the
    /// content's steps; the caller keeps it alive while the page is read. Without one the page has
    /// no time limit, only the bounds above.
    void SetWorkLimit(const CZM_WorkLimit* limit);
    /// True when the last Read stopped because its work limit was reached.
    bool StoppedByWorkLimit() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool skippedText_ = false;
    bool skippedPictures_ = false;
};
