// The four image effects: black and white, greyscale, halftone, and brightness with contrast.
// Each owns its settings and runs one bitmap filter with them; every result keeps the source's
// transparency.
#pragma once

#include "imaging/effects/image_fx.h"

class CZM_TalvoImageFxBlackWhite : public CZM_TalvoImageFx {
public:
    CZM_TalvoImageFxBlackWhiteSettings& GetSettings() override { return settings_; }

protected:
    [[nodiscard]] bool RunFilter(const CZM_Image& source, CZM_Image& result) override;

private:
    CZM_TalvoImageFxBlackWhiteSettings settings_;
};

class CZM_TalvoImageFxGrayscale : public CZM_TalvoImageFx {
public:
    CZM_TalvoImageFxGrayscaleSettings& GetSettings() override { return settings_; }

protected:
    [[nodiscard]] bool RunFilter(const CZM_Image& source, CZM_Image& result) override;

private:
    CZM_TalvoImageFxGrayscaleSettings settings_;
};

/// Black and white dots: an ordered pattern (type 0) or error diffusion with the chosen kernel
/// (type 1), through the dithering pass at the middle grey.
class CZM_TalvoImageFxHalftone : public CZM_TalvoImageFx {
public:
    CZM_TalvoImageFxHalftoneSettings& GetSettings() override { return settings_; }

protected:
    [[nodiscard]] bool RunFilter(const CZM_Image& source, CZM_Image& result) override;

private:
    CZM_TalvoImageFxHalftoneSettings settings_;
};

class CZM_TalvoImageFxBrightness : public CZM_TalvoImageFx {
public:
    CZM_TalvoImageFxBrightnessSettings& GetSettings() override { return settings_; }

protected:
    [[nodiscard]] bool RunFilter(const CZM_Image& source, CZM_Image& result) override;

private:
    CZM_TalvoImageFxBrightnessSettings settings_;
};
