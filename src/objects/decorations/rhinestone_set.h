// The stone-shape sets: small drawings read once at start-up from the SVG files of an installed
// folder, drawn inside every stone of a rhinestone template. Set 0 is the one the program fills;
// rhinestone settings point at its entries, which live (and stay where they are) until exit.
#pragma once

#include "foundation/files/file_path.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoObject;
struct ZM_ImageRect;

/// One stone picture: the drawing of one file, named after the file ("Stone Sq.svg").
class CZM_TalvoRhinestoneShape {
public:
    explicit CZM_TalvoRhinestoneShape(std::unique_ptr<CZM_TalvoObject> object);
    ~CZM_TalvoRhinestoneShape();
    CZM_TalvoRhinestoneShape(const CZM_TalvoRhinestoneShape&) = delete;
    CZM_TalvoRhinestoneShape& operator=(const CZM_TalvoRhinestoneShape&) = delete;

    /// The drawing; callers clone it before they change anything (drawing it only refreshes its
    /// caches).
    CZM_TalvoObject* GetObject() const { return object_.get(); }

private:
    std::unique_ptr<CZM_TalvoObject> object_;
};

/// Reads one SVG file into a root group named after the file; null for a file it rejects.
using CZM_StoneImporter = std::function<std::unique_ptr<CZM_TalvoObject>(const CZM_FilePath& file)>;

class CZM_TalvoRhinestoneSet {
public:
    explicit CZM_TalvoRhinestoneSet(int key)
        : key_(key)
    { }

    int GetKey() const { return key_; }
    int GetCount() const { return static_cast<int>(shapes_.size()); }
    /// Null for a negative index or one past the end.
    const CZM_TalvoRhinestoneShape* GetShape(int index) const;
    /// The first entry whose drawing has exactly this name, or null.
    const CZM_TalvoRhinestoneShape* FindShapeByName(std::string_view name) const;
    /// Appends one entry per SVG file of the folder, in name order; files the importer rejects
    /// are skipped. A drawing of one element becomes that element, named after the file.
    bool LoadFromFolder(const CZM_FilePath& folder, const CZM_StoneImporter& importer);
    /// Appends an entry for the drawing.
    const CZM_TalvoRhinestoneShape* AddShape(std::unique_ptr<CZM_TalvoObject> object);

private:
    int key_;
    std::vector<std::unique_ptr<CZM_TalvoRhinestoneShape>> shapes_;
};

/// Null when a set with the key exists; else a new empty set with it (main thread only).
CZM_TalvoRhinestoneSet* CreateRhinestoneSet(int key);
/// The set with the key, or null.
CZM_TalvoRhinestoneSet* FindRhinestoneSet(int key);
/// Draws the entry's drawing fitted into the rectangle.
void DrawStoneEntryFitted(const CZM_TalvoRhinestoneShape* shape, CZM_DrawContext& context,
                          const ZM_ImageRect& rect);
