#include "exchange/pdf/pdf_annotations.h"

#include "exchange/pdf/pdf_objects.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using PoDoFo::PdfObject;

namespace {

/// Bits of an annotation's /F.
constexpr long kHiddenFlag = 1 << 1;
constexpr long kPrintFlag = 1 << 2;

struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
};

/// A rectangle array in any corner order; nothing unless it holds four finite numbers.
std::optional<Box> ReadBox(const CZM_PdfObjects& pdf, const PdfObject* array)
{
    if (pdf.ArraySize(array) != 4)
        return std::nullopt;
    double v[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto number = pdf.Number(pdf.Item(array, i));
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        v[i] = *number;
    }
    return Box {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

/// The form's /Matrix, identity when it has none or an unsound one.
std::array<double, 6> FormMatrix(const CZM_PdfObjects& pdf, const PdfObject& form)
{
    const PdfObject* matrix = pdf.Key(&form, "Matrix");
    std::array<double, 6> m {1, 0, 0, 1, 0, 0};
    if (pdf.ArraySize(matrix) != 6)
        return m;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto number = pdf.Number(pdf.Item(matrix, i));
        if (!number || !std::isfinite(*number))
            return {1, 0, 0, 1, 0, 0};
        m[i] = *number;
    }
    return m;
}

/// The box the form's /Matrix turns its /BBox into.
Box MappedBox(const Box& box, const std::array<double, 6>& m)
{
    const double xs[4] = {box.left, box.right, box.right, box.left};
    const double ys[4] = {box.bottom, box.bottom, box.top, box.top};
    Box out {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        const double x = m[0] * xs[i] + m[2] * ys[i] + m[4];
        const double y = m[1] * xs[i] + m[3] * ys[i] + m[5];
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.bottom = std::min(out.bottom, y);
        out.top = std::max(out.top, y);
    }
    return out;
}

/// The normal appearance stream: /AP /N itself, or the entry of /N that /AS names.
const PdfObject* NormalAppearance(const CZM_PdfObjects& pdf, const PdfObject& annotation)
{
    const PdfObject* normal = pdf.Key(pdf.Key(&annotation, "AP"), "N");
    if (normal == nullptr)
        return nullptr;
    if (!normal->HasStream()) {
        const std::string state = pdf.Name(pdf.Key(&annotation, "AS"));
        if (state.empty())
            return nullptr;
        normal = pdf.Key(normal, state.c_str());
    }
    return normal != nullptr && normal->HasStream() ? normal : nullptr;
}

/// Where the appearance of one annotation goes, or nothing when it prints nothing.
std::optional<CZM_PdfAppearance> Appearance(const CZM_PdfObjects& pdf, const PdfObject& annotation)
{
    const std::string subtype = pdf.Name(pdf.Key(&annotation, "Subtype"));
    if (subtype == "Link" || subtype == "Popup")
        return std::nullopt;
    const long flags = static_cast<long>(pdf.NumberOr(pdf.Key(&annotation, "F"), 0.0));
    if ((flags & kHiddenFlag) != 0 || (flags & kPrintFlag) == 0)
        return std::nullopt;
    const PdfObject* form = NormalAppearance(pdf, annotation);
    const auto rect = ReadBox(pdf, pdf.Key(&annotation, "Rect"));
    const auto bbox = form != nullptr ? ReadBox(pdf, pdf.Key(form, "BBox")) : std::nullopt;
    if (!rect || !bbox)
        return std::nullopt;
    // The form's box, as its matrix maps it, is fitted onto the rectangle: moved and scaled.
    const Box mapped = MappedBox(*bbox, FormMatrix(pdf, *form));
    const double width = mapped.right - mapped.left;
    const double height = mapped.top - mapped.bottom;
    const double sx = width > 0 ? (rect->right - rect->left) / width : 1.0;
    const double sy = height > 0 ? (rect->top - rect->bottom) / height : 1.0;
    CZM_PdfAppearance appearance;
    appearance.form = form;
    appearance.placement = {sx, 0, 0, sy, rect->left - sx * mapped.left, rect->bottom - sy * mapped.bottom};
    if (!std::all_of(appearance.placement.begin(), appearance.placement.end(),
                     [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return appearance;
}

}  // namespace

std::vector<CZM_PdfAppearance> PrintedAppearances(const CZM_PdfObjects& pdf, const PdfObject& page)
{
    std::vector<CZM_PdfAppearance> appearances;
    const PdfObject* annotations = pdf.Key(&page, "Annots");
    for (std::size_t i = 0; i < pdf.ArraySize(annotations); ++i) {
        try {
            if (const PdfObject* annotation = pdf.Item(annotations, i)) {
                if (auto appearance = Appearance(pdf, *annotation))
                    appearances.push_back(*appearance);
            }
        } catch (const PoDoFo::PdfError&) {
            // A damaged annotation is left out; the others still print.
        }
    }
    return appearances;
}
