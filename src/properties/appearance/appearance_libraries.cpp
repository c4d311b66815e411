/*
 * Fills list 0 of the stroke styles and list 0 of the gradient presets, each behind its own null
 * check, so a list that already exists is left untouched.
 */
#include "properties/appearance/appearance_libraries.h"

#include "objects/styles/stroke_style.h"
#include "properties/appearance/talvo_gradient_preset_list.h"

void LoadAppearanceLibraries(const std::filesystem::path& lineStylesFolder,
                             const std::filesystem::path& gradientsFolder)
{
    if (GetStrokeStyleList(0) == nullptr) {
        CZM_TalvoStrokeStyleList* styles = CreateStrokeStyleList(0);
        (void)styles->AddDefaultStyles();
        // The folder must be set first, since LoadCustomStyles is given no path.
        styles->SetFolder(lineStylesFolder);
        // A first run has no file yet; the built-in patterns are enough.
        (void)styles->LoadCustomStyles();
    }
    if (FindGradientPresetList(0) == nullptr) {
        CZM_TalvoGradientPresetList* presets = CreateGradientPresetList(0);
        presets->Reset();
        (void)presets->LoadFolder(gradientsFolder);
    }
}
