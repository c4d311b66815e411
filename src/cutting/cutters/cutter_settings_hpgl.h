// Settings of the HPGL family and the Ostral profiles built on them. The HPGL settings only set
// the HPGL defaults; each Ostral profile carries its models' resolution, connections, serial line
// and command language, and the built-in blade and pen presets.
#pragma once

#include "cutting/cutters/cutter_settings.h"

#include <memory>

class CZM_TalvoCutterSettings_Hpgl : public CZM_TalvoCutterSettings {
public:
    using CZM_TalvoCutterSettings::CZM_TalvoCutterSettings;
    void ResetDefaults(std::uint32_t flags) override;
};

/// What one Ostral profile sets on a reset.
struct CZM_TalvoOstralProfile {
    std::int32_t resolution;  // steps per inch
    std::int32_t laserX;  // steps; also the default laser offsets
    std::int32_t laserY;
    std::int32_t connectionMask;
    std::uint32_t flowControl;  // SerialFlow bits
    std::uint32_t lineSpeed;
    bool tcp;  // offers TCP on port 9100
    CommandLanguage language;
    int cutFlowKind;  // 2: the cut flow scans registration marks before the job
};

/// The behaviour the six Ostral profiles share.
class CZM_TalvoCutterSettings_Ostral : public CZM_TalvoCutterSettings_Hpgl {
public:
    /// Option bits the cut-settings dialog reads for these models.
    static constexpr std::uint32_t kOptionBits = 0x8007;
    static constexpr std::int32_t kTcpPort = 9100;

    CZM_TalvoCutterSettings_Ostral(CZM_TalvoCutter* owner, std::string_view modelName,
                                   const CZM_TalvoOstralProfile& profile);

    ~CZM_TalvoCutterSettings_Ostral() override;

    void ResetDefaults(std::uint32_t flags) override;
    int GetCutFlowKind() const override { return profile_.cutFlowKind; }
    CZM_TalvoRegMarksBase* GetRegMarks() const override { return regMarks_.get(); }
    void AddDefaultBladePresets() override;
    void BeforeLoadMaterialPresets() override;

protected:
    /// Takes the profile's registration marks and resets them.
    void SetRegMarks(std::unique_ptr<CZM_TalvoRegMarksBase> marks);

private:
    const CZM_TalvoOstralProfile& profile_;
    std::unique_ptr<CZM_TalvoRegMarksBase> regMarks_;
};

class CZM_TalvoCutterSettings_OstralHpgl final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralHpgl(CZM_TalvoCutter* owner, std::string_view modelName);
};
class CZM_TalvoCutterSettings_OstralDmpl final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralDmpl(CZM_TalvoCutter* owner, std::string_view modelName);
};
class CZM_TalvoCutterSettings_OstralKestraCom final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralKestraCom(CZM_TalvoCutter* owner, std::string_view modelName);
};
class CZM_TalvoCutterSettings_OstralKestraPrinter final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralKestraPrinter(CZM_TalvoCutter* owner, std::string_view modelName);
};
class CZM_TalvoCutterSettings_OstralLunorV3 final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralLunorV3(CZM_TalvoCutter* owner, std::string_view modelName);
};
class CZM_TalvoCutterSettings_OstralPradiV6 final : public CZM_TalvoCutterSettings_Ostral {
public:
    CZM_TalvoCutterSettings_OstralPradiV6(CZM_TalvoCutter* owner, std::string_view modelName);
};
