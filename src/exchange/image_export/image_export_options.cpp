/*
 * Moves export settings from the stored preferences into an editable record and from there into
 * the options the renderer reads. Borders and shadow measures pass through setters that share
 * SetChecked, which stores a value only when it is finite and within the setter's range. The other
 * fields are public and copied as they are.
 */
#include "exchange/image_export/image_export_options.h"

#include "foundation/preferences/preferences.h"

#include <cmath>

CZM_TalvoImageExportSettings CZM_TalvoImageExportSettings::FromPreferences(const CZM_Preferences& preferences)
{
    // The record starts with its class defaults and the setter results are ignored, so a refused
    // preference leaves the default in place: a stored opacity of 1.5 keeps 0.5.
    CZM_TalvoImageExportSettings settings;
    settings.resolution = preferences.exportDpi;
    settings.svgAt72Dpi = preferences.exportSvgDs;
    settings.registrationMarks = preferences.exportRegMarks;
    settings.selectionOnly = preferences.exportSelection;
    settings.transparentBackground = preferences.exportBackgroundTransparent;
    settings.backgroundColor = preferences.exportBackgroundColor;
    settings.crop = preferences.exportCrop;
    (void)settings.SetBorderX(preferences.exportCropBorderX);
    (void)settings.SetBorderY(preferences.exportCropBorderY);
    settings.dropShadow = preferences.exportDropShadow;
    settings.shadowPerObject = preferences.exportDropShadowLayers;
    settings.shadowColor = preferences.exportDropShadowColor;
    (void)settings.SetShadowOffsetX(preferences.exportDropShadowX);
    (void)settings.SetShadowOffsetY(preferences.exportDropShadowY);
    (void)settings.SetShadowBlur(preferences.exportDropShadowBlur);
    (void)settings.SetShadowOpacity(preferences.exportDropShadowOpacity);
    return settings;
}

void CZM_TalvoImageExportSettings::ToExportOptions(CZM_TalvoImageExportOptions& options) const
{
    // One resolution serves both axes. The fields not assigned here, markLayout and asFedToCutter,
    // keep what the caller put in options.
    options.resolutionX = resolution;
    options.resolutionY = resolution;
    options.registrationMarks = registrationMarks;
    options.selectionOnly = selectionOnly;
    options.transparentBackground = transparentBackground;
    options.crop = crop;
    options.borderX = borderX_;
    options.borderY = borderY_;
    options.backgroundColor = backgroundColor;
    options.dropShadow = dropShadow;
    options.shadowPerObject = shadowPerObject;
    options.shadowOffsetX = shadowOffsetX_;
    options.shadowOffsetY = shadowOffsetY_;
    options.shadowOpacity = shadowOpacity_;
    options.shadowBlur = shadowBlur_;
    options.shadowColor = shadowColor;
}

namespace {

/// Stores value when it is a finite number accepted by `accept`.
template <typename Accept> bool SetChecked(double& field, double value, Accept accept)
{
    // The finite test comes first, so even a setter that accepts Any refuses NaN and infinity, and
    // the field stays untouched.
    if (!std::isfinite(value) || !accept(value))
        return false;
    field = value;
    return true;
}

bool NotNegative(double value)
{
    return value >= 0.0;
}

bool Any(double)
{
    return true;
}

}  // namespace

bool CZM_TalvoImageExportSettings::SetBorderX(double inches)
{
    return SetChecked(borderX_, inches, NotNegative);
}

bool CZM_TalvoImageExportSettings::SetBorderY(double inches)
{
    return SetChecked(borderY_, inches, NotNegative);
}

bool CZM_TalvoImageExportSettings::SetShadowOffsetX(double inches)
{
    // Negative offsets are valid: here they throw the shadow left, and for Y they throw it up.
    return SetChecked(shadowOffsetX_, inches, Any);
}

bool CZM_TalvoImageExportSettings::SetShadowOffsetY(double inches)
{
    return SetChecked(shadowOffsetY_, inches, Any);
}

bool CZM_TalvoImageExportSettings::SetShadowOpacity(double opacity)
{
    return SetChecked(shadowOpacity_, opacity, [](double value) { return value >= 0.0 && value <= 1.0; });
}

bool CZM_TalvoImageExportSettings::SetShadowBlur(double pixels)
{
    return SetChecked(shadowBlur_, pixels, NotNegative);
}
