// The gallery's way into the preset windows: saving the blade and the material settings now set
// for the reseller's cutter as a user preset, as the buttons beside the two lists open them.
#include "cutsetup/presets/cut_add_blade_preset4_dialog.h"
#include "cutsetup/presets/cut_add_preset4_dialog.h"
#include "cutsetup/presets/cutter_settings_dialog.h"
#include "cutsetup/presets/install_usb_driver_dialog.h"
#include "cutsetup/presets/pen_color_dialog.h"
#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set.h"
#include "objects/pens/pen_set_group.h"
#include "ui/testing/window_gallery.h"

#include <QMenu>

#include <memory>
#include <string>

namespace {

using B = CZM_TalvoBladePreset;
using M = CZM_TalvoCutMaterialPreset;

// The bool exists only to give its initialiser somewhere to live: the registration call runs while
// the program's static objects are set up, so no other code has to name this window. Cutter,
// preset and dialog are locals of the lambda, so nothing carries over from one showing to another.
const bool bladeRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutAddBladePreset4Dialog::kWindowName), [] {
         // Declared first so that it is destroyed last: the store below is a reference reached
         // through this cutter's settings, and the dialog is handed both.
         CZM_TalvoCutter_Ostral cutter;
         CZM_TalvoBladePresetManager& store = cutter.GetSettings()->GetBladePresetManager();
         auto preset
             = std::make_unique<B>("Deep cut", 18, 40, B::kHasOffset | B::kHasOvercut, PresetKind::Cut);
         // The preset is handed over with std::move, so the local pointer must not be used after
         // this line.
         CZM_TalvoCutAddBladePreset4Dialog dialog(nullptr, cutter, store, std::move(preset));
         (void)dialog.Run(nullptr);
     }});

const bool materialRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutAddPreset4Dialog::kWindowName), [] {
         CZM_TalvoCutter_Ostral cutter;
         // Must come before the holder is chosen below, because GetDefaultCutPreset looks in this
         // same cutter's blade presets.
         cutter.GetSettings()->AddDefaultBladePresets();
         CZM_TalvoCutMaterialPresetManager& store = cutter.GetSettings()->GetMaterialPresetManager();
         auto preset = std::make_unique<M>("Glitter vinyl", 6, 120, PresetKind::Cut);
         preset->SetHolder(cutter.GetSettings()->GetBladePresetManager().GetDefaultCutPreset(), true);
         // Each Set call names a field twice, by its bit and by its member pointer, and the two
         // must agree: kOffset goes with &M::offset, here given 12. A mismatched pair of the same
         // type would still compile.
         preset->Set(M::kOffset, &M::offset, 12, true);
         preset->Set(M::kOvercut, &M::overcut, 40, true);
         preset->Set(M::kPasses, &M::passes, 2, true);
         // A plain assignment, so it replaces the whole mask. A field added to this preset above
         // needs its bit here as well; holder, offset, overcut and passes are all listed.
         preset->offeredFields
             = M::kSpeed | M::kPressure | M::kHolder | M::kOffset | M::kOvercut | M::kPasses;
         CZM_TalvoCutAddPreset4Dialog dialog(nullptr, cutter, store, std::move(preset));
         (void)dialog.Run(nullptr);
     }});

/// The settings button of the cut dialog, for a model of the reseller's cutter.
const bool settingsRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoCutterSettingsDialog::WindowName(2)), [] {
         CZM_TalvoCutter_Ostral cutter;
         CZM_TalvoCutterSettingsDialog dialog(cutter, cutter.GetSettings()->optionBits);
         (void)dialog.Run(nullptr);
     }});

/// Cutter > Install USB Driver.
const bool usbRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoInstallUsbDriverDialog::kWindowName), [] {
                                 CZM_TalvoInstallUsbDriverDialog dialog;
                                 (void)dialog.Run(nullptr);
                             }});

/// The stroke section's pen button, over a pen set of four pens with the second one chosen.
const bool penRegistered = RegisterGalleryWindow({std::string(CZM_TalvoPenColorDialog::kWindowName), [] {
                                                      CZM_TalvoPenSetGroup group(-1);
                                                      auto set = std::make_unique<CZM_TalvoPenSet>();
                                                      set->SetName("Fineliners");
                                                      // The colour bytes run alpha, blue, green, red from
                                                      // the top: 0xFF2040D0 has blue 20, green 40 and red
                                                      // D0, hence the red pen, and 0xFFC05020 has blue C0.
                                                      const std::pair<std::uint32_t, const char*> pens[]
                                                          = {{0xFF000000, "Black 0.3"},
                                                             {0xFF2040D0, "Red 0.5"},
                                                             {0xFFC05020, "Blue 0.5"},
                                                             {0xFF30A040, "Green 0.7"}};
                                                      for (const auto& [color, name] : pens) {
                                                          auto pen = std::make_unique<CZM_TalvoPenColor>();
                                                          pen->SetColorAndName(color, name);
                                                          set->AddPen(std::move(pen));
                                                      }
                                                      // Pens are counted from 0 in the order added, so
                                                      // PenAt(1) is "Red 0.5". It is copied here because
                                                      // the next line moves the set away and leaves the
                                                      // pointer null. The dialog receives the address of
                                                      // this copy, which is declared before the dialog and
                                                      // so outlives it.
                                                      const CZM_TalvoPenColor chosen = *set->PenAt(1);
                                                      group.AddSet(std::move(set));
                                                      CZM_TalvoPenColorDialog dialog(group, &chosen, {});
                                                      (void)dialog.Run(nullptr);
                                                  }});

}  // namespace
