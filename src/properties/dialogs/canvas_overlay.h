// CZM_CanvasOverlay: where an object dialog shows its live preview, drawn over the page without
// being part of it. The window supplies one over its canvas; a dialog without one previews
// nothing and works alike otherwise.
#pragma once

#include <memory>

class CZM_TalvoObject;

class CZM_CanvasOverlay {
public:
    /// The overlay's three lists, drawn in this order over the page.
    enum class List : int { Front = 0, Behind = 1, Copies = 2 };

    virtual ~CZM_CanvasOverlay() = default;
    /// Takes the object and draws it in the list until the next Clear.
    virtual void Add(std::unique_ptr<CZM_TalvoObject> object, List list) = 0;
    /// Deletes every object of the three lists; the dialog redraws the canvas afterwards.
    virtual void Clear() = 0;
};
