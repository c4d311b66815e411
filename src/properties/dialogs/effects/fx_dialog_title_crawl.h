// CZM_TalvoFxDialog_TitleCrawl: the tilt angle and the eye's distance of the title crawl.
#pragma once

#include "operations/effects/fx_title_crawl.h"
#include "properties/dialogs/effects/fx_dialog_angle_length.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"

// Supplies the shared angle-and-length dialog with the effect's angle and distance, so the length
// that the base class edits is the distance here. Lengths cross this interface in inches, whatever
// unit is shown.
class CZM_TalvoFxDialog_TitleCrawl : public CZM_TalvoFxDialogAngleLength {
public:
    explicit CZM_TalvoFxDialog_TitleCrawl(CZM_TalvoWorkspaceUI& workspace,
                                          CZM_CanvasOverlay* overlay = nullptr)
        : CZM_TalvoFxDialogAngleLength(workspace, overlay, CZM_FxKind::TitleCrawl, FourCharCode("eHei"))
    { }

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    double GetAngle() const override { return effect_.Settings().GetAngle(); }
    bool SetAngle(double degrees) override { return effect_.Settings().SetAngle(degrees); }
    double GetLength() const override { return effect_.Settings().GetDistance(); }
    bool SetLength(double inches) override { return effect_.Settings().SetDistance(inches); }
    // 75 mm is 75 / 25.4, about 2.953 inches, so a distance kept in inches starts as a round one
    // in millimetres.
    void StartFromMetricValues() override { (void)SetLength(InchesOfMillimetres(75.0)); }

private:
    CZM_TalvoFxTitleCrawl effect_;
};
