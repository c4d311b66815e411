// CZM_TalvoCutPluginLibrary: one loaded cut plug-in: its code, its entry points and the handle of
// the plug-in's state. Unloading deallocates the plug-in and releases the code.
#pragma once

#include "cutting/devices/cut_plugin_api.h"

#include <filesystem>

class CZM_TalvoCutPluginLibrary {
public:
    CZM_TalvoCutPluginLibrary() = default;
    ~CZM_TalvoCutPluginLibrary() { Unload(); }
    CZM_TalvoCutPluginLibrary(const CZM_TalvoCutPluginLibrary&) = delete;
    CZM_TalvoCutPluginLibrary& operator=(const CZM_TalvoCutPluginLibrary&) = delete;

    /// Loads the code, resolves every entry point and starts the plug-in with its folder. False
    /// when the code does not load, an entry point is missing or the plug-in does not start.
    bool Load(const std::filesystem::path& path);
    bool Unload();

    bool FindDevice() const;
    bool OpenDevice() const;
    void Begin() const;
    void End() const;
    void MoveTo(double x, double y) const;
    void LineTo(double x, double y) const;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) const;

    bool IsLoaded() const { return library_ != nullptr; }

private:
    struct EntryPoints {
        decltype(&QDP_AllocatePlugin) allocate = nullptr;
        decltype(&QDP_DeallocatePlugin) deallocate = nullptr;
        decltype(&QDP_GetCapabilities) capabilities = nullptr;
        decltype(&QDP_FindDevice) findDevice = nullptr;
        decltype(&QDP_OpenDevice) openDevice = nullptr;
        decltype(&QDP_CloseDevice) closeDevice = nullptr;
        decltype(&QDP_Cutting_Begin) begin = nullptr;
        decltype(&QDP_Cutting_End) end = nullptr;
        decltype(&QDP_Cutting_MoveTo) moveTo = nullptr;
        decltype(&QDP_Cutting_LineTo) lineTo = nullptr;
        decltype(&QDP_Cutting_CurveTo) curveTo = nullptr;
    };

    void* library_ = nullptr;  // from dlopen; released by Unload
    EntryPoints entry_;
    QDP_Handle plugin_ = 0;
};
