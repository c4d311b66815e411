// Drawings mixed into what lies beneath them (blend modes): the model paints every object over
// what is beneath it, so a mixed object comes in with its outlines as they are and, over them, a
// picture of its area as the mix prints, made here.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

class CZM_TalvoObject;

/// How an object's colours mix with those beneath it.
enum class CZM_BlendMode {
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

/// The mode a file names, as style sheets write it ("color-dodge") or as PDF does
/// ("ColorDodge"); nothing for the normal mode and for names it does not know, which paint over
/// what lies beneath.
std::optional<CZM_BlendMode> BlendModeNamed(std::string_view name);

/// A picture of the area `layer` paints (its drawn box, internal units) as printed: `backdrop`
/// painted (on white paper, unless `isolated`: then on nothing, as an isolated group starts),
/// and `layer` mixed into it by `mode`. The picture is printed and never cut. Null when the
/// layer paints nothing, when its area would make a picture too large, or when the picture
/// cannot be stored.
std::unique_ptr<CZM_TalvoObject> NewBlendPicture(CZM_TalvoObject& layer, CZM_TalvoObject& backdrop,
                                                 CZM_BlendMode mode, bool isolated);
