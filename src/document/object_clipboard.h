// CZM_TalvoObjectClipboard: the program's own clipboard of drawing objects. Copy keeps clones of
// the selected objects as they stand on the page; every paste adds fresh clones of them to a page
// as new layers and selects them. The workspace owns one for copy and paste; a temporary one
// moves or copies a selection to another page; its objects are also the pattern that fills an
// area with copies.
//
// Ownership: the held clones belong to the clipboard and to no page. Units: inches.
#pragma once

#include "geometry/math/point.h"
#include "objects/object.h"

#include <memory>
#include <vector>

class CZM_TalvoPage;
class CZM_TalvoSelection;
class CZM_TalvoUndoRecorder;

/// What FillAreaWithCopies fills, inches. Spacing is the gap between copies and the margin at
/// the area's left and top edges.
struct CZM_TalvoFillRequest {
    double width = 0.0;
    double height = 0.0;
    double areaLeft = 0.0;
    double areaRight = 0.0;
    double areaTop = 0.0;
    double areaBottom = 0.0;
    double spacingX = 0.0;
    double spacingY = 0.0;
};

/// How a paste names its clones: a paste series numbers every clone, "Star (1)", "Star (2)"; a
/// move or copy onto another page keeps each name the page does not already hold.
enum class CZM_PasteNames { Numbered, KeepFree };

class CZM_TalvoObjectClipboard {
public:
    static constexpr double kPasteStep = 0.25;  // inches each shifted paste adds

    CZM_TalvoObjectClipboard() = default;
    CZM_TalvoObjectClipboard(const CZM_TalvoObjectClipboard&) = delete;
    CZM_TalvoObjectClipboard& operator=(const CZM_TalvoObjectClipboard&) = delete;

    int GetCount() const { return static_cast<int>(held_.size()); }
    /// The held objects' joint size (one object: its own size).
    CZM_PointD GetHeldSize() const;
    /// Replaces the held objects by clones of the selection, last selected first; starts a new
    /// series of pastes. Null: false.
    bool Copy(const CZM_TalvoSelection* selection);
    /// Adds clones of the held objects to the page as new layers and selects them; a shifted
    /// paste moves each series a step further down and right. Null page: false.
    bool Paste(CZM_TalvoPage* page, bool shifted, CZM_TalvoUndoRecorder* undo,
               CZM_PasteNames names = CZM_PasteNames::Numbered);
    /// Fills the area with a grid of copies of the held objects inside a new "<Fill>" layer
    /// folder. Null page: false.
    bool FillAreaWithCopies(CZM_TalvoPage* page, const CZM_TalvoFillRequest& request) const;

private:
    std::vector<std::unique_ptr<CZM_TalvoObject>> held_;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    int pasteCounter_ = 0;
};
