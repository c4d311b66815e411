// CZM_TalvoObjectCanvas: the group of a mat template from the design library. It carries the
// canvas settings that place it (CZM_CanvasSettings) and places itself from them.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/preferences/canvas_settings.h"
#include "objects/groups/object_group.h"

class CZM_TalvoObjectCanvas : public CZM_TalvoObjectGroup {
public:
    CZM_TalvoObjectCanvas();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;

    /// Copies the settings into its own and places the canvas by them: proportions, size and
    /// position (inches), then the rotation (degrees). A rotation applied before is undone first,
    /// so rotations do not add up.
    virtual bool ApplyPlacement(const CZM_CanvasSettings& placement);
    const CZM_CanvasSettings& GetPlacement() const { return placement_; }
    double GetAppliedRotation() const { return appliedRotation_; }
    const CZM_FilePath& GetFile() const { return file_; }
    void SetFile(const CZM_FilePath& file) { file_ = file; }

private:
    CZM_FilePath file_;
    CZM_CanvasSettings placement_;
    double appliedRotation_ = 0.0;  // degrees
};
