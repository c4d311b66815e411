// A cutter driven by a cut plug-in: one family per description file in the plug-in folder, with
// exactly the one model the file describes (its name, model, origin corner, plug-in bundle and
// connection kinds) and fixed settings of 404 steps per inch.
#pragma once

#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter.h"

#include <filesystem>

class CZM_TalvoCutterSettings_CutPlugin final : public CZM_TalvoCutterSettings {
public:
    using CZM_TalvoCutterSettings::CZM_TalvoCutterSettings;
    /// Always the plug-in defaults, whatever the flags.
    void ResetDefaults(std::uint32_t flags) override;
};

class CZM_TalvoCutter_CutPlugin final : public CZM_TalvoCutter {
public:
    CZM_TalvoCutter_CutPlugin();
    ~CZM_TalvoCutter_CutPlugin() override;

    /// Reads a description; false when it does not parse, has no `talvo_cut_plugin` element, or
    /// names the family or model with a path separator (both name files).
    bool ReadPluginXml(const std::filesystem::path& path);

    OriginCorner GetOriginCorner() const override { return originCorner_; }
    int GetOpenFlags() const override { return 10; }
    int GetMatFamily() const override { return 10; }
    void SetModelIndex(std::uint32_t /*index*/) override { }
    bool SelectModelByName(std::string_view /*name*/) override { return false; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override;
    CZM_TalvoCutterSettings* GetSettings() const override;
    CZM_TalvoCutMaterialPresetManager* GetMaterialPresetManager() const override;
    std::string GetCompanyName() const override { return fileName_; }
    void FillModelDropList(std::vector<std::string>& items) const override;
    void GetSpeedRange(int& min, int& max) const override;
    void GetPressureRange(int& min, int& max) const override;
    void MirrorPoint(double& x, double& y) const override;

    /// The preset object the plug-in device fills for each job.
    CZM_TalvoCutMaterialPreset& GetMaterialPreset() { return materialPreset_; }
    const std::filesystem::path& GetBundlePath() const { return bundlePath_; }

private:
    std::unique_ptr<CZM_TalvoCutterSettings_CutPlugin> settings_;
    std::unique_ptr<CZM_TalvoCutMaterialPresetManager> materialPresets_;
    CZM_TalvoCutMaterialPreset materialPreset_;
    std::string modelName_;
    std::filesystem::path bundlePath_;
    OriginCorner originCorner_ = OriginCorner::TopLeft;
};
