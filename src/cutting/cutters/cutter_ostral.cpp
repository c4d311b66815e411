/*
 * Builds one settings object per row of a fixed model table and answers for whichever model is
 * selected. The constructor turns each row into the settings subclass its profile calls for, keeps
 * ownership in settings_ and hands plain pointers to AddPluginSettings. GetSettings then uses the
 * model index as a position in that list, so table order, list order and index must agree.
 */
#include "cutting/cutters/cutter_ostral.h"

#include "cutting/devices/device_ostral.h"

namespace {

enum class Profile { Hpgl, Dmpl, KestraCom, KestraPrinter, LunorV3, PradiV6 };

struct Model {
    std::string_view name;
    Profile profile;
};

// The row position is the model index, so moving a row changes which settings an index selects.
// Row 1, the generic HPGL model, has to stay there because kFallbackModel points at it. With a row
// too few the table still compiles, and the last entry gets an empty name and the Hpgl profile.
constexpr Model kModels[CZM_TalvoCutter_Ostral::kModelCount] = {
    {"Ostral-Generic DMPL", Profile::Dmpl},  {"Ostral-Generic HPGL", Profile::Hpgl},
    {"Kestra K-12", Profile::KestraPrinter}, {"Kestra K-24", Profile::KestraPrinter},
    {"Kestra K-26", Profile::KestraCom},     {"Kestra K-34", Profile::KestraPrinter},
    {"Kestra K-36", Profile::KestraCom},     {"Kestra K-42", Profile::KestraCom},
    {"Kestra K-44", Profile::KestraPrinter}, {"Kestra K-52", Profile::KestraCom},
    {"Kestra K-54", Profile::KestraPrinter}, {"Lunor L3-14", Profile::LunorV3},
    {"Lunor L3-24", Profile::LunorV3},       {"Lunor L3-34", Profile::LunorV3},
    {"Lunor L3-42", Profile::LunorV3},       {"Lunor L3-52", Profile::LunorV3},
    {"Pradi P6-28", Profile::PradiV6},       {"Pradi P6-48", Profile::PradiV6},
    {"Pradi P6-58", Profile::PradiV6},
};

std::unique_ptr<CZM_TalvoCutterSettings> MakeSettings(CZM_TalvoCutter* owner, const Model& model)
{
    switch (model.profile) {
    case Profile::Hpgl:
        return std::make_unique<CZM_TalvoCutterSettings_OstralHpgl>(owner, model.name);
    case Profile::Dmpl:
        return std::make_unique<CZM_TalvoCutterSettings_OstralDmpl>(owner, model.name);
    case Profile::KestraCom:
        return std::make_unique<CZM_TalvoCutterSettings_OstralKestraCom>(owner, model.name);
    case Profile::KestraPrinter:
        return std::make_unique<CZM_TalvoCutterSettings_OstralKestraPrinter>(owner, model.name);
    case Profile::LunorV3:
        return std::make_unique<CZM_TalvoCutterSettings_OstralLunorV3>(owner, model.name);
    case Profile::PradiV6:
        return std::make_unique<CZM_TalvoCutterSettings_OstralPradiV6>(owner, model.name);
    }
    // Reached only by a profile value outside the enumeration, since each enumerator returns
    // above.
    return nullptr;
}

// Bits 0-6, 8, 10, 11, 13, 15-19, 21 and 28.
constexpr std::uint32_t kFeatureBits
    = 0x7fu | (1u << 8) | (1u << 10) | (1u << 11) | (1u << 13) | (0x1fu << 15) | (1u << 21) | (1u << 28);

}  // namespace

CZM_TalvoCutter_Ostral::CZM_TalvoCutter_Ostral()
{
    for (const Model& model : kModels) {
        settings_.push_back(MakeSettings(this, model));
    }
    familyNumber_ = 2;
    fileName_ = "Ostral";
    familyKey_ = "ostral";
    for (const auto& settings : settings_) {
        AddPluginSettings(settings.get());
    }
    featureBits_ = kFeatureBits;
}

CZM_TalvoCutter_Ostral::~CZM_TalvoCutter_Ostral() = default;

CZM_TalvoCutterSettings* CZM_TalvoCutter_Ostral::GetSettings() const
{
    const std::uint32_t model = GetModelIndex();
    // Index 18 is the last one in the list; 19 or more gives entry 1 instead of reading past the
    // end.
    const std::uint32_t index = model < settings_.size() ? model : kFallbackModel;
    return settings_[index].get();
}

void CZM_TalvoCutter_Ostral::GetSpeedRange(int& min, int& max) const
{
    min = 0;
    max = 200;
}

void CZM_TalvoCutter_Ostral::GetPressureRange(int& min, int& max) const
{
    min = 1;
    max = 255;
}

std::string CZM_TalvoCutter_Ostral::FormatSpeed(int value) const
{
    // The text shows the value after SpeedToDevice, not the raw setting.
    return std::to_string(SpeedToDevice(value));
}

std::unique_ptr<CZM_TalvoDevice> CZM_TalvoCutter_Ostral::CreateDevice()
{
    auto device = std::make_unique<CZM_TalvoDeviceOstral>();
    // The caller owns the device, which is told its cutter before it is handed out.
    device->SetCutter(this);
    return device;
}
