#include "cutting/cutters/cutter_cut_plugin.h"

#include "cutting/devices/device_cut_plugin.h"

#include "cutting/cutters/output_placement.h"
#include "cutting/cutters/xml_access.h"
#include "foundation/xml/xml_reader.h"

namespace {

constexpr std::string_view kOriginWords[] = {"TL", "TR", "BL", "BR"};

// Bits 0, 1, 3-6, 8 and 17-19.
constexpr std::uint32_t kFeatureBits = 0x3u | (0xfu << 3) | (1u << 8) | (0x7u << 17);

bool HasPathSeparator(std::string_view name)
{
    return name.find_first_of("/\\") != std::string_view::npos;
}

}  // namespace

void CZM_TalvoCutterSettings_CutPlugin::ResetDefaults(std::uint32_t /*flags*/)
{
    defaultLaserOffsetX = defaultLaserOffsetY = 0;
    laserOffsetX = laserOffsetY = 0;
    baseResolution = resolutionX = resolutionY = 404;
    softwareSpeedForce = false;
    cutMode = CUTMODE_TYPE::Wysiwyg;
    bladeWidthCompensation = 0;
    compensationMinAngle = 0;
    originOffsetX = originOffsetY = 0;
    GetToolData(0).bladeOffset = 0.0;
    GetToolData(0).overcut = 0.0;
    connectionMask = connection_mask::kUsb;
    lastConnection = ConnectionKind::Usb;
    ResetCommonPorts();
    serial.flowControl = 4;
    serial.lineSpeed = 200000;
    serial.dataBits = 8;
    serial.parity = 0;
    serial.xonChar = 17;
    serial.xoffChar = 19;
}

CZM_TalvoCutter_CutPlugin::CZM_TalvoCutter_CutPlugin()
    : settings_(std::make_unique<CZM_TalvoCutterSettings_CutPlugin>(this, "Plugin"))
    , materialPresets_(std::make_unique<CZM_TalvoCutMaterialPresetManager>("Plugin"))
{
    familyNumber_ = 56;
    fileName_ = "Plugin";
    familyKey_ = "plugin";
    // The one model is described by the file, so no model name is listed.
    modelSettings_.push_back(settings_.get());
    settings_->ResetDefaults(reset_flags::kAll);
    featureBits_ = kFeatureBits;
}

CZM_TalvoCutter_CutPlugin::~CZM_TalvoCutter_CutPlugin() = default;

bool CZM_TalvoCutter_CutPlugin::ReadPluginXml(const std::filesystem::path& path)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (!reader.LoadFile(path) || !reader.GetRoot(root)) {
        return false;
    }
    bool found = false;
    bool refused = false;
    cutter_xml::ForEachChild(root, [&](std::string_view name, const CZM_XmlNode& element) {
        CZM_XmlAttributes attributes;
        if (found || name != "talvo_cut_plugin" || !element.GetAttributes(attributes)) {
            return;
        }
        found = true;
        const std::string family = cutter_xml::Text(attributes, "name").value_or("Plugin");
        const std::string model = cutter_xml::Text(attributes, "model").value_or("");
        if (HasPathSeparator(family) || HasPathSeparator(model)) {
            refused = true;
            return;
        }
        if (cutter_xml::Text(attributes, "name")) {
            fileName_ = family;
            familyKey_ = family;
        }
        modelName_ = model;
        originCorner_ = OriginCorner::TopLeft;
        if (auto origin = cutter_xml::Text(attributes, "origin")) {
            if (auto index = cutter_xml::WordIndex(kOriginWords, *origin)) {
                originCorner_ = static_cast<OriginCorner>(*index);
            }
        }
        bundlePath_ = path.parent_path() / cutter_xml::Text(attributes, "dll").value_or("");
        settings_->SetModelName(modelName_);
        materialPresets_->SetName(modelName_);
        cutter_xml::ForEachChild(element, [this](std::string_view childName, const CZM_XmlNode& child) {
            CZM_XmlAttributes connection;
            if (childName != "connection" || !child.GetAttributes(connection)) {
                return;
            }
            const std::string type = cutter_xml::Text(connection, "type").value_or("");
            if (type == "usb") {
                settings_->connectionMask |= connection_mask::kUsb;
            } else if (type == "serial") {
                settings_->connectionMask |= connection_mask::kSerial;
            } else if (type == "parallel") {
                settings_->connectionMask |= connection_mask::kParallel;
            } else if (type == "printer") {
                settings_->connectionMask |= connection_mask::kPrinterQueue;
            }
        });
    });
    return found && !refused;
}

CZM_TalvoCutterSettings* CZM_TalvoCutter_CutPlugin::GetSettings() const
{
    return settings_.get();
}

CZM_TalvoCutMaterialPresetManager* CZM_TalvoCutter_CutPlugin::GetMaterialPresetManager() const
{
    return materialPresets_.get();
}

void CZM_TalvoCutter_CutPlugin::FillModelDropList(std::vector<std::string>& items) const
{
    items.assign(1, modelName_);
}

void CZM_TalvoCutter_CutPlugin::GetSpeedRange(int& min, int& max) const
{
    min = 1;
    max = 10;
}

void CZM_TalvoCutter_CutPlugin::GetPressureRange(int& min, int& max) const
{
    min = 1;
    max = 33;
}

void CZM_TalvoCutter_CutPlugin::MirrorPoint(double& x, double& y) const
{
    const CZM_TalvoOutputPlacement& p = GetOutputPlacement();
    if (p.rotated == 0) {
        const double oldX = x;
        x = settings_->resolutionY * p.matHeight - y;
        y = oldX;
    }
}

std::unique_ptr<CZM_TalvoDevice> CZM_TalvoCutter_CutPlugin::CreateDevice()
{
    auto device = std::make_unique<CZM_TalvoDeviceCutPlugin>();
    device->SetCutter(this);
    return device;
}
