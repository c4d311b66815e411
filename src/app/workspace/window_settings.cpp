/*
 * Carries the mat settings between a document and the preferences, and hands the object
 * preferences to the static setters that hold them. Storing and applying mirror each other: sizes
 * are kept as hundredths of an inch, the orientation as a flag that is true for horizontal, and
 * the units as a cast enum value. The material size and the zoom are stored here but not applied
 * by ApplyRememberedMat.
 */
#include "app/workspace/window_settings.h"

#include "document/document.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"

void StoreDocumentSettings(const CZM_TalvoDocument& document, CZM_Preferences& preferences)
{
    const auto mat = document.GetMatSizeInches();
    // A mat 12.5 inches wide is stored as 1250 and read back as 12.5.
    preferences.lastMatWidth = DoubleTimes100(mat.first);
    preferences.lastMatHeight = DoubleTimes100(mat.second);
    const auto material = document.GetMaterialSizeMilli();
    preferences.lastMaterialWidth = material.first;
    preferences.lastMaterialHeight = material.second;
    preferences.lastMatOrientation = document.GetMatOrientation() != CZM_MatOrientation::Vertical;
    preferences.lastMatUnits = static_cast<MatUnits>(document.GetUnits());
    preferences.lastMatZoom = document.GetZoom();
}

bool ApplyRememberedMat(CZM_TalvoDocument& document, const CZM_Preferences& preferences)
{
    if (!preferences.rememberLastMatSize) {
        return false;
    }
    // A stored size outside the mat limits leaves the new document's own mat.
    const double width = HundredthsToDouble(preferences.lastMatWidth);
    const double height = HundredthsToDouble(preferences.lastMatHeight);
    // The limits work in thousandths of an inch, so a stored 1200 becomes 12.0 inches and is
    // tested as 12000. A refused size skips only the size; orientation and units still follow and
    // the result is still true.
    if (TheMatSizeLimits().Allows(CZM_TalvoDocument::InchesToThousandths(width),
                                  CZM_TalvoDocument::InchesToThousandths(height))) {
        (void)document.SetMatSizeInches(width, height);
    }
    document.SetMatOrientation(preferences.lastMatOrientation ? CZM_MatOrientation::Horizontal
                                                              : CZM_MatOrientation::Vertical,
                               false);
    document.SetUnits(static_cast<CZM_DisplayUnits>(preferences.lastMatUnits));
    return true;
}

void ApplyObjectSettings(const CZM_Preferences& preferences)
{
    CZM_TalvoObject::SetFillClosedOnly(preferences.fillClosedOnly);
    CZM_TalvoObject::SetDefaultShadowSize(preferences.defaultShadowSize);
    CZM_TalvoObject::SetDefaultKeepAspectRatio(preferences.keepProportionsByDefault);
    // The preference is a percentage: 40 gives an alpha of 0.4.
    CZM_TalvoObject::SetFadedAlpha(preferences.workspaceAlphaFill / 100.0);
    SetSvgImportDpi(preferences.GetSvgImportResolution());
}
