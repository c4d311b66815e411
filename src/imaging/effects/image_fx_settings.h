// The settings records of the image effects: plain values the effect panes edit and the effect
// hands to its filter. They are never saved; every opening of an effect starts from these defaults.
#pragma once

/// Base of every effect's settings.
struct CZM_TalvoImageFxSettings {
    CZM_TalvoImageFxSettings() = default;
    virtual ~CZM_TalvoImageFxSettings() = default;
    CZM_TalvoImageFxSettings(const CZM_TalvoImageFxSettings&) = default;
    CZM_TalvoImageFxSettings& operator=(const CZM_TalvoImageFxSettings&) = default;
};

/// The dithering choice of black and white and greyscale, with the values the dithering pass takes.
struct CZM_TalvoImageFxDitherBaseSettings : CZM_TalvoImageFxSettings {
    int method = 0;  // 0 none, 1 ordered, 2 Floyd, 3 Jarvis, 4 Stucki
    int matrixSize = 8;  // edge of the ordered pattern in cells: 2, 4 or 8
    int pattern = 1;  // 0 dot, 1 Bayer, 2 corner, 3 45 degrees
};

struct CZM_TalvoImageFxBlackWhiteSettings : CZM_TalvoImageFxDitherBaseSettings {
    int threshold = 128;  // an average of R, G and B at or below it is black
    /// False, unchanged, outside 0..255.
    [[nodiscard]] bool SetThreshold(int value);
};

struct CZM_TalvoImageFxGrayscaleSettings : CZM_TalvoImageFxDitherBaseSettings {
    int grayMethod = 0;  // CZM_GrayscaleMethod
    int shades = 255;  // grey levels
    /// False, unchanged, outside 2..255.
    [[nodiscard]] bool SetShades(int value);
};

struct CZM_TalvoImageFxHalftoneSettings : CZM_TalvoImageFxSettings {
    int type = 0;  // 0 an ordered pattern, 1 error diffusion
    int kernel = 0;  // error diffusion: 0 Floyd, 1 Stucki, 2 Jarvis
    int matrixSize = 8;
    int pattern = 1;
};

struct CZM_TalvoImageFxBrightnessSettings : CZM_TalvoImageFxSettings {
    int brightness = 0;  // -100..100
    int contrast = 0;  // -100..100
    /// False, unchanged, outside -100..100.
    [[nodiscard]] bool SetBrightness(int value);
    [[nodiscard]] bool SetContrast(int value);
};
