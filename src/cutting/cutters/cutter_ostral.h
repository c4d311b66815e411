// CZM_TalvoCutter_Ostral: the Ostral family of nineteen HPGL and DMPL models, each with its own
// settings. The origin lies in the bottom right corner of the mat.
#pragma once

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings_hpgl.h"

#include <memory>
#include <vector>

class CZM_TalvoCutter_Ostral final : public CZM_TalvoCutter {
public:
    static constexpr std::size_t kModelCount = 19;
    /// The model whose settings answer for an index outside the list.
    static constexpr std::uint32_t kFallbackModel = 1;

    CZM_TalvoCutter_Ostral();
    ~CZM_TalvoCutter_Ostral() override;

    OriginCorner GetOriginCorner() const override { return OriginCorner::BottomRight; }
    int GetOpenFlags() const override { return 1; }
    int GetMatFamily() const override { return 1; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override;
    CZM_TalvoCutterSettings* GetSettings() const override;
    std::string GetCompanyName() const override { return "Ostral"; }
    void GetSpeedRange(int& min, int& max) const override;
    void GetPressureRange(int& min, int& max) const override;
    std::string FormatSpeed(int value) const override;

private:
    std::vector<std::unique_ptr<CZM_TalvoCutterSettings>> settings_;
};
