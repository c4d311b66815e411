// CZM_TalvoImageFx: one image effect over the image objects of a selection, for as long as its
// dialog is open. It filters each object's stored picture into a result, shows every result as
// a preview object that no page holds, and on commit gives each image object its result as a new
// stored picture. Source objects are never changed except by Commit; undo of a commit is the
// dialog's whole-page snapshot, which keeps the old picture files alive.
#pragma once

#include "imaging/effects/image_fx_settings.h"

#include <memory>
#include <vector>

class CZM_DrawContext;
class CZM_Image;
class CZM_TalvoObject;
class CZM_TalvoObjectImage;
class CZM_TalvoSelection;

class CZM_TalvoImageFx {
public:
    /// The outputs for one source image object; both empty until an Apply succeeds for it.
    struct Entry {
        std::unique_ptr<CZM_Image> result;  // same size and depth as the stored picture
        std::unique_ptr<CZM_TalvoObjectImage> preview;  // shows `result` where the source lies
    };

    CZM_TalvoImageFx();
    virtual ~CZM_TalvoImageFx();
    CZM_TalvoImageFx(const CZM_TalvoImageFx&) = delete;
    CZM_TalvoImageFx& operator=(const CZM_TalvoImageFx&) = delete;

    /// Adds every selected object in selection order. Always true.
    virtual bool SetSource(const CZM_TalvoSelection& selection);
    /// An image object gets one entry (a second call for it changes nothing) and widens the
    /// bounds; any other object adds its children.
    void AddSource(CZM_TalvoObject& object);

    /// Filters every source anew; a picture that cannot be read or filtered keeps no outputs.
    /// Always true.
    virtual bool Apply();
    /// Gives each source with a result its result as a new stored picture, at the source's
    /// resolution. False when a picture could not be written; that object is left as it was.
    [[nodiscard]] virtual bool Commit();
    virtual CZM_TalvoImageFxSettings& GetSettings() = 0;

    /// Drops every result and preview.
    void ResetOutputs();
    /// Drops every entry with its outputs.
    void Clear();
    /// Each preview, or its source where there is none, in the context's current transform.
    void DrawEntries(CZM_DrawContext& context) const;

    int GetEntryCount() const { return static_cast<int>(entries_.size()); }
    /// The entry of a source object; null when the object is not a source.
    const Entry* FindEntry(const CZM_TalvoObject* object) const;
    /// Union of the sources' bounding boxes in inches; all 0 without sources.
    double GetMinX() const { return minX_; }
    double GetMinY() const { return minY_; }
    double GetMaxX() const { return maxX_; }
    double GetMaxY() const { return maxY_; }

protected:
    /// Reads the object's stored picture, filters it and fills the entry. False, entry empty,
    /// when the picture cannot be read or the filter fails.
    virtual bool ApplyToImage(CZM_TalvoObjectImage& object, Entry& entry);
    /// The kind's filter from the whole source into a result of the same size and depth.
    [[nodiscard]] virtual bool RunFilter(const CZM_Image& source, CZM_Image& result) = 0;

private:
    struct Source {
        CZM_TalvoObjectImage* object;  // not owned
        Entry entry;
    };
    std::vector<Source> entries_;  // in the order the sources were added
    double minX_ = 0.0;
    double minY_ = 0.0;
    double maxX_ = 0.0;
    double maxY_ = 0.0;
};
