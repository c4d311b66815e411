// CZM_XAppSplashScreen: the picture shown while the program starts, with the version and a line of
// start-up progress. CZM_XAppAboutBox: the same picture with the version, shown by the About
// command until a click or a key closes it.
#pragma once

#include "foundation/strings/string_id.h"
#include "ui/dialogs/dialog.h"

#include <QImage>

#include <cstdint>
#include <string_view>

/// What the splash and the about box draw: the version and where its text goes.
struct CZM_SplashSettings {
    int versionMajor = 4;
    int versionMinor = 57;
    int textX = 10;  // left edge of the version text, pixels
    int textDrop = 20;  // baseline of the version text below the picture's top, pixels
    int statusCentre = 400;  // vertical centre of the status band, pixels
};

/// The splash picture with the version lines drawn on it, `width` pixels wide (the height keeps
/// the picture's proportions). A null image when the picture is missing.
QImage RenderSplashPicture(const CZM_SplashSettings& settings, int width);
/// "Version 4.057": the minor number always has three digits.
std::string VersionLine(int major, int minor);

class CZM_XAppSplashScreen : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_SPLASH";
    static constexpr std::int32_t kDialogNumber = 1100;

    explicit CZM_XAppSplashScreen(const CZM_SplashSettings& settings = {});
    ~CZM_XAppSplashScreen() override;

    /// Builds the window, shows it and paints it at once.
    bool Open(int versionMajor, int versionMinor);

    bool OnInitDialog() override;
    /// The splash goes away only when start-up destroys it.
    bool Close() override { return false; }

    /// Writes a progress line into the status band, erasing the previous one.
    void SetStatusText(std::string_view text);
    void SetStatusTextById(StringId id);

private:
    void Paint();

    CZM_SplashSettings settings_;
    QImage picture_;
    std::string status_;
};

class CZM_XAppAboutBox : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_ABOUT_BIG";
    static constexpr std::int32_t kDialogNumber = 1101;

    explicit CZM_XAppAboutBox(const CZM_SplashSettings& settings = {});

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

private:
    CZM_SplashSettings settings_;
};
