#include "cutting/cutters/cutter_settings_hpgl.h"

#include "cutting/layout/reg_marks.h"

#include <utility>

namespace {

namespace mask = connection_mask;
constexpr std::uint32_t kRtsCts = static_cast<std::uint32_t>(SerialFlow::RtsCts);
constexpr std::uint32_t kRtsCtsXon = kRtsCts | static_cast<std::uint32_t>(SerialFlow::XonXoff);

constexpr CZM_TalvoOstralProfile kGenericHpgl {
    1000, 0, 0, mask::kUsb | mask::kSerial, kRtsCtsXon, 9600, false, CommandLanguage::Hpgl, 1};
constexpr CZM_TalvoOstralProfile kGenericDmpl {
    1000, 0, 0, mask::kUsb | mask::kSerial, kRtsCtsXon, 9600, false, CommandLanguage::Dmpl, 1};
constexpr CZM_TalvoOstralProfile kKestraCom {
    1000, 0, 0, mask::kUsb | mask::kSerial, kRtsCtsXon, 9600, false, CommandLanguage::Hpgl, 1};
constexpr CZM_TalvoOstralProfile kKestraPrinter {
    1000, 0, 0, mask::kUsb | mask::kPrinterQueue, kRtsCtsXon, 38400, false, CommandLanguage::Hpgl, 1};
constexpr CZM_TalvoOstralProfile kLunorV3 {
    1016, 0, 0, mask::kUsb | mask::kPrinterQueue, kRtsCts, 38400, false, CommandLanguage::Hpgl, 1};
// The scanning models read their registration marks before the job: cut-flow kind 2.
constexpr CZM_TalvoOstralProfile kPradiV6 {1016,       682,   972,  mask::kUsb | mask::kSerial | mask::kTcp,
                                           kRtsCtsXon, 38400, true, CommandLanguage::Hpgl,
                                           2};

void ResetSerialLine(CZM_SerialSettings& serial, std::uint32_t flow, std::uint32_t speed)
{
    serial.flowControl = flow;
    serial.lineSpeed = speed;
    serial.dataBits = 8;
    serial.parity = 0;
    serial.xonChar = 17;
    serial.xoffChar = 19;
}

}  // namespace

void CZM_TalvoCutterSettings_Hpgl::ResetDefaults(std::uint32_t flags)
{
    using namespace reset_flags;
    CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    defaultLaserOffsetX = 952;
    defaultLaserOffsetY = 572;
    if (flags & kLaser) {
        laserOffsetX = 572;
        laserOffsetY = 952;
    }
    if (flags & kResolution) {
        baseResolution = resolutionX = resolutionY = 1016;
    }
    if (flags & kOrigin) {
        originOffsetX = originOffsetY = 0;
    }
    if (flags & kBlade) {
        bladeWidthCompensation = 28;
        compensationMinAngle = 33;
        tool.bladeOffset = 12.0;
        tool.overcut = 40.0;
    }
    if (flags & kCutOptions) {
        softwareSpeedForce = false;
    }
    if (flags & kCutMode) {
        cutMode = CUTMODE_TYPE::Wysiwyg;
    }
    if (flags & kPorts) {
        ResetCommonPorts();
    }
    if (flags & kSerial) {
        ResetSerialLine(serial, 4, 9600);
    }
}

CZM_TalvoCutterSettings_Ostral::CZM_TalvoCutterSettings_Ostral(CZM_TalvoCutter* owner,
                                                               std::string_view modelName,
                                                               const CZM_TalvoOstralProfile& profile)
    : CZM_TalvoCutterSettings_Hpgl(owner, modelName)
    , profile_(profile)
{
    optionBits |= kOptionBits;
    familyNumber = 2;
    commandLanguage = profile.language;
    SetRegMarks(std::make_unique<CZM_TalvoRegMarksFerrow>(owner));
}

CZM_TalvoCutterSettings_Ostral::~CZM_TalvoCutterSettings_Ostral() = default;

void CZM_TalvoCutterSettings_Ostral::SetRegMarks(std::unique_ptr<CZM_TalvoRegMarksBase> marks)
{
    regMarks_ = std::move(marks);
    regMarks_->ResetDefaults();
}

void CZM_TalvoCutterSettings_Ostral::ResetDefaults(std::uint32_t flags)
{
    using namespace reset_flags;
    CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    defaultLaserOffsetX = profile_.laserX;
    defaultLaserOffsetY = profile_.laserY;
    if (flags & kLaser) {
        laserOffsetX = profile_.laserX;
        laserOffsetY = profile_.laserY;
    }
    if (flags & kResolution) {
        baseResolution = resolutionX = resolutionY = profile_.resolution;
    }
    if (flags & kOrigin) {
        originOffsetX = originOffsetY = 0;
    }
    if (flags & kBlade) {
        bladeWidthCompensation = 28;
        compensationMinAngle = 33;
        tool.bladeOffset = 12.0;
        tool.overcut = 40.0;
    }
    if (flags & kCutOptions) {
        softwareSpeedForce = true;
    }
    if (flags & kCutMode) {
        cutMode = CUTMODE_TYPE::Wysiwyg;
    }
    if (flags & kPrintAndCut) {
        printAndCutMarks = 1;
    }
    connectionMask = profile_.connectionMask;
    lastConnection = ConnectionKind::Usb;
    if (flags & kPorts) {
        ResetCommonPorts();
        if (profile_.tcp) {
            GetPortRecord(ConnectionKind::Tcp).Reset(static_cast<std::int32_t>(ConnectionKind::Tcp));
        }
    }
    if (flags & kSerial) {
        ResetSerialLine(serial, profile_.flowControl, profile_.lineSpeed);
        if (profile_.tcp) {
            serial.tcpPort = kTcpPort;
        }
    }
}

void CZM_TalvoCutterSettings_Ostral::AddDefaultBladePresets()
{
    constexpr std::uint32_t both = CZM_TalvoBladePreset::kHasOffset | CZM_TalvoBladePreset::kHasOvercut;
    CZM_TalvoBladePresetManager& store = GetBladePresetManager();
    store.AddPreset(std::make_unique<CZM_TalvoBladePreset>("Blade", 12, 40, both, PresetKind::Cut), true);
    store.AddPreset(std::make_unique<CZM_TalvoBladePreset>("Pen", 0, 0, both, PresetKind::Draw), false);
}

void CZM_TalvoCutterSettings_Ostral::BeforeLoadMaterialPresets()
{
    CZM_TalvoCutMaterialPreset& custom = GetMaterialPresetManager().GetCustomPreset();
    custom.speed = 67;
    custom.pressure = 50;
    custom.flags |= CZM_TalvoCutMaterialPreset::kSpeed | CZM_TalvoCutMaterialPreset::kPressure;
}

CZM_TalvoCutterSettings_OstralHpgl::CZM_TalvoCutterSettings_OstralHpgl(CZM_TalvoCutter* owner,
                                                                       std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kGenericHpgl)
{ }

CZM_TalvoCutterSettings_OstralDmpl::CZM_TalvoCutterSettings_OstralDmpl(CZM_TalvoCutter* owner,
                                                                       std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kGenericDmpl)
{ }

CZM_TalvoCutterSettings_OstralKestraCom::CZM_TalvoCutterSettings_OstralKestraCom(CZM_TalvoCutter* owner,
                                                                                 std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kKestraCom)
{ }

CZM_TalvoCutterSettings_OstralKestraPrinter::CZM_TalvoCutterSettings_OstralKestraPrinter(
    CZM_TalvoCutter* owner, std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kKestraPrinter)
{ }

CZM_TalvoCutterSettings_OstralLunorV3::CZM_TalvoCutterSettings_OstralLunorV3(CZM_TalvoCutter* owner,
                                                                             std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kLunorV3)
{ }

CZM_TalvoCutterSettings_OstralPradiV6::CZM_TalvoCutterSettings_OstralPradiV6(CZM_TalvoCutter* owner,
                                                                             std::string_view modelName)
    : CZM_TalvoCutterSettings_Ostral(owner, modelName, kPradiV6)
{
    // These models scan the marks themselves.
    SetRegMarks(std::make_unique<CZM_TalvoRegMarks_AutoScan>(owner));
}
