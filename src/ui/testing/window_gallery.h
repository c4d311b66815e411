// The window gallery: opens every window of the program through its real class, as a user meets
// it, saves a picture of each, and reports every missing control, string or icon, every text laid
// into a window file instead of naming a string id, and every window too big for a 1366 x 768
// screen. `probe gallery DIR` runs it; so does a test of the ui layer.
//
// A window's class registers how a user opens it, from a file of the probe tool
// (tools/probe/gallery_AREA.cpp) or, for the framework's own windows, here:
//
//     static const bool registered = RegisterGalleryWindow({"IDD_CUT", [] {
//         CZM_TalvoCutDialog dialog(SampleJob());
//         dialog.DoModal(...);
//     }});
//
// The gallery captures and closes the window once it shows (its close box), so `open` returns.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct CZM_GalleryWindow {
    std::string name;  // the window file's name, IDD_NAME
    std::function<void()> open;
};

bool RegisterGalleryWindow(CZM_GalleryWindow window);

struct CZM_GalleryReport {
    std::vector<std::string> pictures;  // one PNG per window shown
    std::vector<std::string> failures;  // "IDD_NAME: what is wrong"
    std::vector<std::string> notes;  // windows that have no class registered yet
};

/// Opens every window (and reads every menu), saving IDD_NAME.png files into the folder.
CZM_GalleryReport RunWindowGallery(const std::filesystem::path& folder);
