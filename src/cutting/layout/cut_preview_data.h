// CZM_TalvoControlCutPreviewData: what a cut preview shows: the objects, where the cut mode puts
// them, and the cut job and device they belong to. The dialog that shows the preview embeds it;
// the preview reads the mirror and selection flags through it from the job, so what it shows is
// what the job cuts.
//
// Ownership: only the list; the objects, job and device are the dialog's.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <optional>

class CZM_TalvoCutJob;
class CZM_TalvoDevice;

/// Where the cut mode places the design: as drawn, at the origin, or centred.
enum class CZM_CutPreviewMode : int { Wysiwyg = 0, Origin = 1, Center = 2 };

class CZM_TalvoControlCutPreviewData {
public:
    /// False for null.
    bool AddObject(CZM_TalvoObject* object);
    /// False for an empty list.
    bool AddObjects(std::span<CZM_TalvoObject* const> objects);
    void ClearObjects() { objects_.clear(); }
    const CZM_ObjectList& GetObjects() const { return objects_; }
    /// The objects' bounds in inches (the selected ones under selection-only); false when none.
    bool GetBounds(CZM_Bounds& out) const;

    void SetCutMode(CZM_CutPreviewMode mode) { mode_ = mode; }

    /// The whole design's box, inches, when the objects are one part of it (one colour's job): the
    /// copies step by it, as the cut steps each part's copies. None: by the objects' own box.
    void SetCopiesDesign(std::optional<CZM_Bounds> inches) { copiesDesign_ = inches; }
    const std::optional<CZM_Bounds>& GetCopiesDesign() const { return copiesDesign_; }

    /// The job's flags; nothing (false) without a job. SetSelectionOnly tells whether the job was
    /// prepared again (CZM_TalvoCutJob::SetSelectedOnly): the objects given here are then gone.
    bool SetSelectionOnly(bool on);
    bool IsSelectionOnly() const;
    void SetMirrorHorizontal(bool on);
    bool IsMirrorHorizontal() const;
    void SetMirrorVertical(bool on);
    bool IsMirrorVertical() const;

    /// Drop objects by their own cut-draw type or tool (not a substitute's).
    void RemoveDrawObjects();
    void RemoveCutObjects();
    void KeepTool(int tool);

    void SetCutJob(CZM_TalvoCutJob* job) { job_ = job; }
    CZM_TalvoCutJob* GetCutJob() const { return job_; }
    void SetDevice(CZM_TalvoDevice* device) { device_ = device; }
    CZM_TalvoDevice* GetDevice() const { return device_; }

private:
    CZM_ObjectList objects_;
    CZM_CutPreviewMode mode_ = CZM_CutPreviewMode::Wysiwyg;
    CZM_TalvoCutJob* job_ = nullptr;
    CZM_TalvoDevice* device_ = nullptr;
    std::optional<CZM_Bounds> copiesDesign_;
};
