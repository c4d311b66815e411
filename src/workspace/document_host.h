// CZM_DocumentHost: what the main window offers everything that edits the document: the current
// document and page, the undo steps around an edit, and the one way new objects reach the page.
// Tools, panels, dialogs and commands reach it through the workspace; tests supply their own.
#pragma once

#include "geometry/paths/path_flags.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_String;
class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_UndoAction_Talvo;
class CZM_UndoManager_Talvo;

/// How PlaceObject treats the object it adds. Only one of the position flags (AtOrigin,
/// AtNewObjectPosition, AtPoint, NextToBox) takes effect, tested in that order; without one the
/// object keeps its position.
enum class CZM_PlaceFlags : std::uint32_t {
    None = 0,
    Clone = 0x1,
    KeepPosition = 0x10,
    AtOrigin = 0x20,
    AtNewObjectPosition = 0x40,
    NoUndo = 0x80,
    AtPoint = 0x100,  // at (x, y), starting the placement box
    NextToBox = 0x200,  // right of the placement box, which grows to hold it
    NoRedraw = 0x400,  // nor a selection notice
    // With NoUndo: the caller's open step records the object, so placing it is no change
    // outside undo (the recovery files keep the page's other objects as they are written).
    InStep = 0x800,
};

template <> struct CZM_IsFlagSet<CZM_PlaceFlags> : std::true_type { };

class CZM_DocumentHost {
public:
    virtual ~CZM_DocumentHost() = default;

    /// The current document; null when none is open.
    virtual CZM_TalvoDocument* GetDocument() const = 0;
    /// The current document's current page; null without a document or page.
    virtual CZM_TalvoPage* GetCurrentPage() const = 0;
    /// The current document's undo stack; null without a document.
    virtual CZM_UndoManager_Talvo* GetUndoManager() const = 0;

    /// A new undo step named `name` for the current document, owned by the caller until it is
    /// handed to AddUndoAction; null without a document. `flags` are kept for the creator.
    virtual std::unique_ptr<CZM_UndoAction_Talvo> NewUndoAction(const CZM_String& name, int flags) = 0;
    /// Puts a finished step on the current document's undo stack, marks the document changed and
    /// updates the Undo and Redo titles.
    virtual void AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action) = 0;
    /// Shows the names of the next undo and redo steps in the Edit menu.
    virtual void UpdateUndoRedoTitles() = 0;
    /// Marks the current document as changed for edits that make no undo step (hide, lock,
    /// moving a page, the mat size), so closing it asks to save.
    virtual void SetDocumentModified() = 0;

    /// Positions the object by the flags, adds it to the current page as a layer, selects it and
    /// records the addition as one undo step. False without an object or a current page.
    virtual bool PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                             double y)
        = 0;
    /// Places whole drawings (no glyphs) side by side as one undo step: the first where `flags`
    /// put it, as PlaceObject does, each further one `gap` inches right of the one before with
    /// the tops level. A drawing nested deeper than a page holds is left out, the user told once,
    /// and the step holds only what was placed. The last one placed ends selected; the canvas is
    /// drawn and the selection told once. The number placed.
    virtual int PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags flags,
                         double gap)
        = 0;
    /// Removes the selected top-level objects of the current page as one undo step.
    virtual bool DeleteSelection() = 0;
};
