// The large selection of the properties panel benchmarks: many small squares, all selected.
#pragma once

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"

#include <functional>

/// `count` squares a twentieth of an inch wide in rows of 100, a tenth of an inch apart, added as
/// layers of the page and all selected. `paint`, when given, styles each square by its index.
inline void AddSelectedSquares(CZM_TalvoPage& page, int count,
                               const std::function<void(CZM_TalvoObjectShape&, int)>& paint = {})
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 0.1 * k;
        const double y = (i / 100) * 0.1 * k;
        auto shape = marlo::test::MakeRect(x, y, x + 0.05 * k, y + 0.05 * k);
        if (paint) {
            paint(*shape, i);
        }
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject& root = page.GetRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        selection.Add(root.GetChild(i), false, false);
    }
}
