// CZM_TalvoDeviceCutPlugin: the device of a cutter driven by a cut plug-in. For each job it loads
// the plug-in, finds and opens the cutter through it, records the geometry with the plug-in
// command builder and replays it as plug-in calls in inches from the cutter's origin corner. The
// plug-in is unloaded when the job closes, so every job finds and opens the cutter anew.
#pragma once

#include "cutting/devices/cut_plugin_library.h"
#include "cutting/devices/device.h"

class CZM_TalvoPluginCutCommandBuilder;

class CZM_TalvoDeviceCutPlugin final : public CZM_TalvoDevice {
public:
    /// Steps per inch of every plug-in cutter.
    static constexpr double kStepsPerInch = 404.0;

    CZM_TalvoDeviceCutPlugin();
    ~CZM_TalvoDeviceCutPlugin() override;

    /// Loads the current model's plug-in anew.
    bool LoadDriver() override;
    bool Close() override;
    bool OpenPort() override;
    bool ConnectForControl(CZM_TalvoCutter* /*cutter*/, CZM_TalvoProgress* /*progress*/) override
    {
        return true;
    }
    bool CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress) override;
    bool SendCommands(CZM_TalvoProgress* progress) override;

private:
    CZM_PointD ToInches(CZM_PointD steps) const;

    std::unique_ptr<CZM_TalvoCutPluginLibrary> library_;
};
