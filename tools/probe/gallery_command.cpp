// probe gallery DIR: opens every window of the program through its real class, saves a PNG of
// each into DIR, and fails on a missing control, string or icon.
#include "foundation/files/file_path.h"
#include "foundation/strings/localization.h"
#include "probe_command.h"
#include "probe_input.h"
#include "ui/testing/window_gallery.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

int RunGallery(std::span<const std::string> arguments)
{
    // A folder name that starts like an option is taken for a mistyped option, not created.
    if (arguments.size() != 1 || arguments[0].starts_with('-')) {
        std::fprintf(stderr, "usage: probe gallery DIR\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int argc = 1;
    static char name[] = "probe";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CZM_FilePath resources;
    resources.SetToResourcesFolder();
    if (!OpenDefaultLocalization(resources.GetFsPath())) {
        std::fprintf(stderr, "probe gallery: no string tables in %s\n", resources.GetCText());
        return 1;
    }
    // The rhinestone windows show the installed stone pictures, as they do in the program.
    LoadInstalledStones();
    const CZM_GalleryReport report = RunWindowGallery(arguments[0]);
    for (const std::string& note : report.notes) {
        std::printf("note: %s\n", note.c_str());
    }
    for (const std::string& picture : report.pictures) {
        std::printf("%s\n", picture.c_str());
    }
    for (const std::string& failure : report.failures) {
        std::fprintf(stderr, "probe gallery: %s\n", failure.c_str());
    }
    std::printf("%zu windows shown, %zu faults\n", report.pictures.size(), report.failures.size());
    return report.failures.empty() ? 0 : 1;
}

const bool registered = RegisterProbeCommand(
    {"gallery", "DIR", "opens every window as a user meets it and saves a PNG of each", &RunGallery});

}  // namespace
