// A cutter family of one model whose capability word the test chooses, so that the preset
// controls can be tried with the settings no shipped family offers (speed and pressure sliders,
// the list forms of offset and overcut, several tools).
#pragma once

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"

#include <cstdint>
#include <memory>

namespace marlo::test {

class TestCutterSettings : public CZM_TalvoCutterSettings {
public:
    using CZM_TalvoCutterSettings::CZM_TalvoCutterSettings;
    void SetToolCount(int count) { toolCount_ = count; }
};

class TestCutter final : public CZM_TalvoCutter {
public:
    explicit TestCutter(std::uint32_t capabilities, std::uint8_t features = 0)
    {
        featureBits_ = capabilities;
        featureByte_ = features;
        modelNames_ = {"Test Cutter"};
        settings_ = std::make_unique<TestCutterSettings>(this, "Test Cutter");
        modelSettings_ = {settings_.get()};
        settings_->AddDefaultBladePresets();
    }

    OriginCorner GetOriginCorner() const override { return OriginCorner::TopLeft; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override { return nullptr; }
    CZM_TalvoCutterSettings* GetSettings() const override { return settings_.get(); }
    TestCutterSettings& Settings() const { return *settings_; }

private:
    std::unique_ptr<TestCutterSettings> settings_;
};

}  // namespace marlo::test
