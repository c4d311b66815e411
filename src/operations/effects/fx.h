// CZM_TalvoFx: one shape effect. It captures the selected leaf objects and their outlines, runs
// its rebuilder over them on demand, offers the results as a preview group and finally puts new
// shapes in the place of the sources. Each effect subclasses it with its settings and rebuilder.
//
// Ownership: the effect owns its records, their flattened copies and results; it never owns the
// source objects, which stay in the document until Commit replaces them. Records are kept in the
// drawing order of their sources, so every walk (apply, refit, preview, commit) stacks results as
// the sources stood.
#pragma once

#include "operations/effects/translate_curve.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoObjectGroup;
class CZM_TalvoObjectShape;
class CZM_TalvoPage;
class CZM_TalvoPathList;
class CZM_TalvoSelection;

/// The base of the effects' parameter records. Each setter of a subclass answers false, leaving
/// the value, when the value lies outside its domain.
class CZM_TalvoFxSettings {
public:
    virtual ~CZM_TalvoFxSettings() = default;
};

/// One captured leaf.
struct CZM_TalvoFxSource {
    CZM_TalvoObject* object = nullptr;  // not owned
    std::unique_ptr<CZM_TalvoPathList> flattened;  // the copy the mapping reads, or null
    const CZM_TalvoPathList* paths = nullptr;  // the flattened copy, or the object's own outline
    std::unique_ptr<CZM_TalvoPathList> result;  // of the last apply, or null
    /// The captured clip groups the object lies in, outermost first (not owned): their clip
    /// outlines clip it, so its result goes into copies of them.
    std::vector<const CZM_TalvoObject*> clipGroups;

    CZM_TalvoFxSource();
    CZM_TalvoFxSource(CZM_TalvoFxSource&&) noexcept;
    CZM_TalvoFxSource& operator=(CZM_TalvoFxSource&&) noexcept;
    ~CZM_TalvoFxSource();
};

class CZM_TalvoFx {
public:
    static constexpr double kFlattenTolerance = 0.03;  // storage units
    /// What SetSource takes.
    enum class Capture { Outline, Flattened };

    CZM_TalvoFx();
    virtual ~CZM_TalvoFx();
    CZM_TalvoFx(const CZM_TalvoFx&) = delete;
    CZM_TalvoFx& operator=(const CZM_TalvoFx&) = delete;

    /// Stores the selection's box (inches) as the frame and captures every selected object in
    /// drawing order.
    bool SetSource(const CZM_TalvoSelection& selection, Capture capture);
    /// The same for a list of objects and a frame given by the caller.
    bool SetSource(std::span<CZM_TalvoObject* const> objects, const CZM_FxFrame& frame, Capture capture);

    /// Recomputes every record's result. False when some record has no finite image under the
    /// current settings, or the settings describe no geometry: such results are never committed.
    /// The same sources and settings give the same results until DrawNewNumbers.
    virtual bool Apply();
    /// A new preview is about to be made: an effect that draws random numbers draws a new set,
    /// which every Apply until the next call uses again, so that the commit makes what the preview
    /// showed.
    virtual void DrawNewNumbers() { }
    /// Refits every path of every result with cubics.
    bool RefitResults();
    /// The preview: a new group of shapes holding copies of the results, in record order, inside
    /// copies of the clip groups their sources lie in, so that it shows what the sources show.
    virtual std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup();
    /// Replaces the sources in the document by result shapes. False, and the document unchanged,
    /// when there is nothing to commit.
    virtual bool Commit();
    /// Applied to each new shape before it enters the document.
    virtual void PostProcessShape(CZM_TalvoObjectShape& /*shape*/) { }
    /// Called once at the end of the base commit with the first source's page (or null).
    virtual void Finish(CZM_TalvoPage* /*page*/) { }

    /// Removes the object when it is an emptied container, and then its emptied ancestors.
    static void PruneEmptyGroup(CZM_TalvoObject* object);
    void ClearResults();

    const CZM_FxFrame& GetFrame() const { return frame_; }
    const std::vector<CZM_TalvoFxSource>& Records() const { return records_; }

protected:
    /// The standard apply: each record's result is the rebuilder's run over its source.
    bool ApplyWith(CZM_TalvoTranslateCurve& rebuilder);
    /// A new shape for the record's result, carrying the source's properties and pattern images;
    /// a clip outline stays one.
    std::unique_ptr<CZM_TalvoObjectShape> MakeResultShape(const CZM_TalvoFxSource& record) const;
    /// Moves the object by the results' shift to the frame's center.
    void CenterOnFrame(CZM_TalvoObject& object) const;
    /// Moves the object by the reference's shift to the frame's center.
    void CenterOn(CZM_TalvoObject& object, const CZM_TalvoPathList& reference) const;
    /// How far (inches) the center of the results' box lies from the frame's center; none
    /// without results.
    std::optional<CZM_PointD> ResultsShiftToFrameCenter() const;
    /// The commit of the effects that gather every result into one new group at the top level of
    /// the page: each source is removed (its emptied containers too when `prune`), the group is
    /// centered on the frame and appended to the first source's page root.
    bool CommitIntoGroup(std::unique_ptr<CZM_TalvoObjectGroup> group, bool prune,
                         const CZM_TalvoPathList* extra);
    bool HasSources() const { return !records_.empty(); }

private:
    void CaptureObject(CZM_TalvoObject* object, Capture capture,
                       std::vector<const CZM_TalvoObject*>& clipGroups);

    std::vector<CZM_TalvoFxSource> records_;
    CZM_FxFrame frame_;
};
