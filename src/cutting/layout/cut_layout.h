// CZM_TalvoCutLayout: turns a page's objects into the flat list of what is actually cut, drawn or
// previewed. One preparation pass welds the objects marked for welding, crops what crosses the cut
// area, and cuts dashed outlines into dash objects; then it gathers for every source object the
// one object that stands in for it.
//
// The page is never changed for good: replacements are kept in lists the layout owns and are
// reached through the cut links of the source objects (CZM_TalvoObject::FindMappedObject). The
// next preparation, Clear and the destructor undo the links.
//
// Units: the cut area is in inches; object geometry is in storage units (1/96 inch).
// Ownership: the caller owns the layout; the layout never deletes a source object. Source objects
// must outlive the layout's use of them (Clear forgets them).
#pragma once

#include "objects/object.h"

#include <memory>
#include <vector>

class CZM_TalvoPage;

struct CZM_TalvoCutLayoutOptions {
    double areaLeft = 0.0;  // inches
    double areaRight = 12.0;
    double areaTop = 0.0;
    double areaBottom = 12.0;
    /// The user's simplify threshold (storage units, as the path booleans take it), carried for
    /// the callers; preparation does not read it.
    double tolerance = 0.2;
    /// Simplify: the union of welded objects is refitted into curves; off, it stays the exact
    /// outline of straight segments.
    bool weldSmooth = false;
    bool weld = true;
    /// A cut of the selection only: a selected object is welded with selected ones alone, so
    /// that no shape left out of the cut joins its outline.
    bool selectedOnly = false;
    bool crop = true;
    bool dash = true;
    /// The cut job adds the page's image objects too.
    bool includeImages = false;

    void Reset() { *this = CZM_TalvoCutLayoutOptions {}; }
    bool operator==(const CZM_TalvoCutLayoutOptions&) const = default;
};

/// What CollectCutObjects leaves out; visible objects only, always.
enum class CZM_CutFilter : std::uint32_t {
    None = 0,
    SkipImages = 1,
    SkipPrintCutLines = 2,
    SkipPrintOnly = 4,
    SelectedOnly = 8,
};
template <> struct CZM_IsFlagSet<CZM_CutFilter> : std::true_type { };

class CZM_TalvoCutLayout {
public:
    CZM_TalvoCutLayout() = default;
    ~CZM_TalvoCutLayout();
    CZM_TalvoCutLayout(const CZM_TalvoCutLayout&) = delete;
    CZM_TalvoCutLayout& operator=(const CZM_TalvoCutLayout&) = delete;

    /// The page's cuttable objects go in front of the source objects; when there were some
    /// already, neighbouring repeats are dropped. Null adds nothing.
    void AddObjects(CZM_TalvoPage* page);
    /// The same with the page's printable objects.
    void AddPrintableObjects(CZM_TalvoPage* page);
    /// AddObjects, and the page's images in front of the image objects likewise.
    void AddObjectsAndImages(CZM_TalvoPage* page);
    /// Adds objects that do not sit on a page (a drawing being imported), at the end.
    void AddSourceObjects(std::span<CZM_TalvoObject* const> objects);
    /// Forgets every source, cut and image object, undoes their links and deletes what it made.
    void Clear();
    /// The preparation pass; preparing twice with the same options gives the same cut objects.
    void Prepare(const CZM_TalvoCutLayoutOptions& options);

    const CZM_ObjectList& GetSourceObjects() const { return sources_; }
    /// For each source object in order the object that stands in for it; objects that stand for
    /// nothing (outside the area, welded into another's union) have no entry.
    const CZM_ObjectList& GetCutObjects() const { return cutObjects_; }
    const CZM_ObjectList& GetImageObjects() const { return images_; }
    const CZM_TalvoCutLayoutOptions& GetOptions() const { return options_; }
    /// The objects (source objects or welded unions) that the last preparation cropped at the
    /// edge of the cut area: each is cut only in part, or not at all. Empty without cropping.
    const CZM_ObjectList& GetCroppedObjects() const { return cropped_; }

private:
    using Owned = std::vector<std::unique_ptr<CZM_TalvoObject>>;

    void WeldStep();
    void CropStep();
    void DashStep();
    void Gather();
    void ClearLinks();

    CZM_ObjectList sources_;
    CZM_ObjectList cutObjects_;
    CZM_ObjectList images_;
    Owned weldResults_;
    Owned cropResults_;
    Owned dashCopies_;
    Owned takenDashes_;
    CZM_ObjectList cropped_;
    CZM_ObjectList weldRestore_;  // lone welded objects, their mark cleared during the pass
    CZM_TalvoCutLayoutOptions options_;
};

/// Appends the layout's cut objects that pass the filter.
void CollectCutObjects(const CZM_TalvoCutLayout& layout, CZM_ObjectList& out, CZM_CutFilter filter);
/// The same, then the visible image objects (selected ones only under SelectedOnly).
void CollectCutObjectsAndImages(const CZM_TalvoCutLayout& layout, CZM_ObjectList& out, CZM_CutFilter filter);
