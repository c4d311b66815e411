/*
 * Loads a cut plug-in with dlopen, looks up its C functions by name and passes the cutting calls
 * on to them. Load has to succeed before the other calls reach the plug-in: they test the handle
 * that its allocate function returned, and while that is 0 they do nothing or answer false.
 * Loading again first unloads whatever was held.
 */
#include "cutting/devices/cut_plugin_library.h"

#include <dlfcn.h>
#include <utf8.h>

#include <string>

namespace {

/// The entry point's address, or false when the plug-in lacks it.
template <typename Function> bool Resolve(void* library, const char* name, Function& function)
{
    // The signature comes from the variable passed in, since dlsym returns only an untyped
    // address.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

bool CZM_TalvoCutPluginLibrary::Load(const std::filesystem::path& path)
{
    Unload();
    library_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library_ == nullptr) {
        return false;
    }
    // Filled as a local copy, so that entry_ never holds a partly resolved set; the && chain stops
    // at the first missing name.
    EntryPoints e;
    const bool complete = Resolve(library_, "QDP_AllocatePlugin", e.allocate)
        && Resolve(library_, "QDP_DeallocatePlugin", e.deallocate)
        && Resolve(library_, "QDP_GetCapabilities", e.capabilities)
        && Resolve(library_, "QDP_FindDevice", e.findDevice)
        && Resolve(library_, "QDP_OpenDevice", e.openDevice)
        && Resolve(library_, "QDP_CloseDevice", e.closeDevice)
        && Resolve(library_, "QDP_Cutting_Begin", e.begin) && Resolve(library_, "QDP_Cutting_End", e.end)
        && Resolve(library_, "QDP_Cutting_MoveTo", e.moveTo)
        && Resolve(library_, "QDP_Cutting_LineTo", e.lineTo)
        && Resolve(library_, "QDP_Cutting_CurveTo", e.curveTo);
    if (!complete) {
        return false;
    }
    entry_ = e;
    const std::string folder = path.parent_path().string();
    std::string valid;
    // The interface promises UTF-8, but a path here may hold other bytes: each invalid sequence
    // becomes U+FFFD, and the text passed on then differs from the folder's real name.
    utf8::replace_invalid(folder.begin(), folder.end(), std::back_inserter(valid));
    plugin_ = entry_.allocate(valid.c_str());
    return plugin_ != 0;
}

bool CZM_TalvoCutPluginLibrary::Unload()
{
    // The plug-in's own code frees its state, so this has to come before dlclose, which may unmap
    // that code.
    if (plugin_ != 0 && entry_.deallocate != nullptr) {
        entry_.deallocate(plugin_);
    }
    plugin_ = 0;
    entry_ = {};
    if (library_ != nullptr) {
        dlclose(library_);
        library_ = nullptr;
    }
    return true;
}

bool CZM_TalvoCutPluginLibrary::FindDevice() const
{
    return plugin_ != 0 && entry_.findDevice(plugin_) != 0;
}

bool CZM_TalvoCutPluginLibrary::OpenDevice() const
{
    return plugin_ != 0 && entry_.openDevice(plugin_) != 0;
}

void CZM_TalvoCutPluginLibrary::Begin() const
{
    if (plugin_ != 0) {
        entry_.begin(plugin_);
    }
}

void CZM_TalvoCutPluginLibrary::End() const
{
    if (plugin_ != 0) {
        entry_.end(plugin_);
    }
}

void CZM_TalvoCutPluginLibrary::MoveTo(double x, double y) const
{
    if (plugin_ != 0) {
        entry_.moveTo(plugin_, x, y);
    }
}

void CZM_TalvoCutPluginLibrary::LineTo(double x, double y) const
{
    if (plugin_ != 0) {
        entry_.lineTo(plugin_, x, y);
    }
}

void CZM_TalvoCutPluginLibrary::CurveTo(double x1, double y1, double x2, double y2, double x3,
                                        double y3) const
{
    if (plugin_ != 0) {
        entry_.curveTo(plugin_, x1, y1, x2, y2, x3, y3);
    }
}
