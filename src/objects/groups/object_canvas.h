// CZM_TalvoObjectCanvas: the group of a mat template from the design library. It carries a
// placement record and places itself from it.
#pragma once

#include "foundation/color/color.h"
#include "foundation/files/file_path.h"
#include "objects/groups/object_group.h"

/// Where a mat template sits on the mat: inches and degrees.
struct CZM_TalvoCanvasPlacement {
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
    double rotation = 0.0;
    bool keepAspectRatio = false;
    CZM_Color color = LightGrey();

    static CZM_Color LightGrey()
    {
        CZM_Color grey;
        grey.SetRGB(0.9, 0.9, 0.9);
        return grey;
    }
};

class CZM_TalvoObjectCanvas : public CZM_TalvoObjectGroup {
public:
    CZM_TalvoObjectCanvas();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;

    /// Takes the record and places the canvas by it; a rotation applied before is undone first,
    /// so rotations do not add up.
    virtual bool ApplyPlacement(const CZM_TalvoCanvasPlacement& placement);
    const CZM_TalvoCanvasPlacement& GetPlacement() const { return placement_; }
    double GetAppliedRotation() const { return appliedRotation_; }
    const CZM_FilePath& GetFile() const { return file_; }
    void SetFile(const CZM_FilePath& file) { file_ = file; }

private:
    CZM_FilePath file_;
    CZM_TalvoCanvasPlacement placement_;
    double appliedRotation_ = 0.0;  // degrees
};
