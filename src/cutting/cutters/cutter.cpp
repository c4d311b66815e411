/*
 * Keeps the state shared by the models of one cutter family: which model is selected, the settings
 * object of each, and the prefs file that stores them. Preset, blade and margin queries go through
 * the current model's settings and yield null or a default where no settings exist. The coordinate
 * methods chain unit conversion, placement and mat mirroring to turn document points into device
 * steps. AddPluginSettings has to register models before a lookup by name can find them. A thread
 * can work on another model through a ThreadModel without touching the shared selection.
 */
#include "cutting/cutters/cutter.h"

#include "cutting/cutters/output_placement.h"
#include "cutting/cutters/xml_access.h"
#include "document/document.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

CZM_TalvoCutter::~CZM_TalvoCutter() = default;

// An unknown name leaves the selection as it was, and the result is true either way. Call HasModel
// first where the difference matters.
bool CZM_TalvoCutter::SelectModelByName(std::string_view name)
{
    const auto found = std::find(modelNames_.begin(), modelNames_.end(), name);
    if (found != modelNames_.end()) {
        currentModel_ = static_cast<std::uint32_t>(found - modelNames_.begin());
    }
    return true;
}

namespace {

/// The innermost ThreadModel this thread made that still lives.
thread_local const CZM_TalvoCutter::ThreadModel* threadModel = nullptr;

}  // namespace

// The new object becomes the head of this thread's chain and keeps the former head in outer_. It
// joins the chain even when the model name is unknown, so that the destructor can always unlink it
// in the same way.
CZM_TalvoCutter::ThreadModel::ThreadModel(const CZM_TalvoCutter& cutter, std::string_view model)
    : outer_(threadModel)
{
    const auto found = std::find(cutter.modelNames_.begin(), cutter.modelNames_.end(), model);
    if (found != cutter.modelNames_.end()) {
        cutter_ = &cutter;
        index_ = static_cast<std::uint32_t>(found - cutter.modelNames_.begin());
    }
    threadModel = this;
}

// Puts back the head seen at construction. Objects must therefore end on the thread that made
// them, in reverse order of creation, as scoped locals do; otherwise the chain would lead to a
// dead object.
CZM_TalvoCutter::ThreadModel::~ThreadModel()
{
    threadModel = outer_;
}

bool CZM_TalvoCutter::HasModel(std::string_view name) const
{
    return std::find(modelNames_.begin(), modelNames_.end(), name) != modelNames_.end();
}

// The innermost choice for this very cutter wins. Entries made for other cutters are passed over,
// so nested choices for two cutters do not disturb each other. With no match the shared selection
// applies.
std::uint32_t CZM_TalvoCutter::GetModelIndex() const
{
    for (const ThreadModel* chosen = threadModel; chosen != nullptr; chosen = chosen->outer_) {
        if (chosen->cutter_ == this) {
            return chosen->index_;
        }
    }
    return currentModel_;
}

// Only the first call counts until RestoreModelIndex. With model 2 selected, Remember, a switch to
// 5, Remember again and Restore lead back to 2.
void CZM_TalvoCutter::RememberModelIndex()
{
    if (!rememberedModel_) {
        rememberedModel_ = currentModel_;
    }
}

void CZM_TalvoCutter::RestoreModelIndex()
{
    // The exchange empties the remembered value, so a second restore does nothing and the next
    // RememberModelIndex records afresh.
    if (rememberedModel_) {
        currentModel_ = *std::exchange(rememberedModel_, std::nullopt);
    }
}

CZM_TalvoCutterSettings* CZM_TalvoCutter::FindSettingsByModelName(std::string_view name) const
{
    for (CZM_TalvoCutterSettings* settings : modelSettings_) {
        if (settings->GetModelName() == name) {
            return settings;
        }
    }
    return nullptr;
}

CZM_TalvoRegMarksBase* CZM_TalvoCutter::GetRegMarks() const
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    return settings != nullptr ? settings->GetRegMarks() : nullptr;
}

CZM_TalvoCutMaterialPresetManager* CZM_TalvoCutter::GetMaterialPresetManager() const
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    return settings != nullptr ? settings->GetMaterialList() : nullptr;
}

// Null has two causes: there is no preset store for the model, or the store's present mode does
// not list its current preset.
CZM_TalvoCutMaterialPreset* CZM_TalvoCutter::GetCurrentMaterialPreset() const
{
    const CZM_TalvoCutMaterialPresetManager* store = GetMaterialPresetManager();
    return store != nullptr ? store->GetCurrentPreset() : nullptr;
}

CZM_TalvoBladePresetManager* CZM_TalvoCutter::GetHolderPresetManager() const
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    return settings != nullptr ? settings->GetHolderPresetManager() : nullptr;
}

CZM_TalvoCutterMargins CZM_TalvoCutter::GetMargins() const
{
    return {marginLeft_, marginRight_, marginTop_, marginBottom_};
}

std::string CZM_TalvoCutter::GetModelName() const
{
    // Goes through GetModelIndex, so a ThreadModel on this thread changes the name returned. With
    // no models registered the index is out of range and the name is empty.
    const std::uint32_t model = GetModelIndex();
    return model < modelNames_.size() ? modelNames_[model] : std::string {};
}

void CZM_TalvoCutter::FillModelDropList(std::vector<std::string>& items) const
{
    items = modelNames_;
}

void CZM_TalvoCutter::FillBladeDropList(std::vector<std::string>& items) const
{
    // Cleared first, so that a cutter without settings leaves an empty list and not the caller's
    // old entries.
    items.clear();
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        settings->FillBladePresetList(items);
    }
}

void CZM_TalvoCutter::GetSpeedRange(int& min, int& max) const
{
    min = 1;
    max = 10;
}

void CZM_TalvoCutter::GetPressureRange(int& min, int& max) const
{
    min = 1;
    max = 10;
}

std::string CZM_TalvoCutter::FormatSpeed(int value) const
{
    return std::to_string(value);
}

std::string CZM_TalvoCutter::FormatPressure(int value) const
{
    return std::to_string(value);
}

void CZM_TalvoCutter::GetScale(double& x, double& y) const
{
    x = 1.0;
    y = 1.0;
}

// Needs current settings and a resolution other than zero. At 1000 steps and 96 units to the inch,
// 500 steps give 500 / 1000 * 96 = 48 units; DocumentToDeviceX turns 48 back into 500.
double CZM_TalvoCutter::DeviceToDocumentX(double steps) const
{
    return steps / GetSettings()->resolutionX * kDocumentUnitsPerInch;
}

double CZM_TalvoCutter::DeviceToDocumentY(double steps) const
{
    return steps / GetSettings()->resolutionY * kDocumentUnitsPerInch;
}

double CZM_TalvoCutter::DocumentToDeviceX(double units) const
{
    return units / kDocumentUnitsPerInch * GetSettings()->resolutionX;
}

double CZM_TalvoCutter::DocumentToDeviceY(double units) const
{
    return units / kDocumentUnitsPerInch * GetSettings()->resolutionY;
}

// Stretches and turns the point about the placement's centre, then shifts it by the offset. Centre
// and offset are held in inches and become steps through the resolution. With centre and offset 0,
// stretch 1 and rotation 90, a point at (100, 0) steps lands on (0, -100).
void CZM_TalvoCutter::TransformPoint(double x, double y, double& outX, double& outY) const
{
    const CZM_TalvoCutterSettings& settings = *GetSettings();
    const double rx = settings.resolutionX;
    const double ry = settings.resolutionY;
    const CZM_TalvoOutputPlacement& p = GetOutputPlacement();
    const double cx = rx * p.centreX;
    const double cy = ry * p.centreY;
    const double ox = rx * p.offsetX;
    const double oy = ry * p.offsetY;
    // Degrees to radians.
    const double theta = p.rotation * 0.017453292519943295;
    const double u = (DocumentToDeviceX(x) - cx) * p.stretchX;
    const double v = (DocumentToDeviceY(y) - cy) * p.stretchY;
    outX = u * std::cos(theta) + v * std::sin(theta) + cx + ox;
    outY = -u * std::sin(theta) + v * std::cos(theta) + cy + oy;
}

// Works in place on device steps, so it must follow TransformPoint. On a mat of 12 by 12 inches at
// 1000 steps per inch, (2000, 500) becomes (10000, 500), or (11500, 10000) when rotated.
void CZM_TalvoCutter::MirrorPoint(double& x, double& y) const
{
    const CZM_TalvoCutterSettings& settings = *GetSettings();
    const CZM_TalvoOutputPlacement& p = GetOutputPlacement();
    if (p.rotated != 0) {
        // x is overwritten before y is worked out, so its old value has to be kept.
        const double oldX = x;
        x = settings.resolutionX * p.matWidth - y;
        y = settings.resolutionY * p.matHeight - oldX;
    } else {
        x = settings.resolutionX * p.matWidth - x;
    }
}

CZM_PointD CZM_TalvoCutter::ToDevicePoint(CZM_PointD point) const
{
    CZM_PointD device;
    TransformPoint(point.x, point.y, device.x, device.y);
    MirrorPoint(device.x, device.y);
    return device;
}

// Taking the difference of two mapped points cancels centre, offset and mat size and leaves only
// direction. Placement rotation and mat rotation both count, so two quarter turns together leave
// the axes unturned. A tie counts as not turned.
bool CZM_TalvoCutter::TurnsAxes() const
{
    // One inch along the page's width, in device steps.
    const CZM_PointD origin = ToDevicePoint({0.0, 0.0});
    const CZM_PointD across = ToDevicePoint({96.0, 0.0});
    return std::abs(across.y - origin.y) > std::abs(across.x - origin.x);
}

// Mirror flags given for the page are swapped when the page's width runs along the device's y
// axis.
std::pair<bool, bool> CZM_TalvoCutter::DeviceMirror(bool vertical, bool horizontal) const
{
    return TurnsAxes() ? std::pair {horizontal, vertical} : std::pair {vertical, horizontal};
}

int CZM_TalvoCutter::GetToolPasses(int tool) const
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    // A stored count of 0 or less still gives one pass.
    return settings != nullptr ? std::max(1, settings->GetToolData(tool).passes) : 1;
}

bool CZM_TalvoCutter::LoadPresets(const std::filesystem::path& folder, bool allModels)
{
    // Failed loads are ignored on purpose: one model without preset files does not keep the others
    // from loading.
    const auto load = [&folder](CZM_TalvoCutterSettings* settings) {
        (void)settings->LoadBladePresets(folder);
        (void)settings->LoadMaterialPresets(folder);
    };
    if (allModels) {
        std::for_each(modelSettings_.begin(), modelSettings_.end(), load);
    } else if (CZM_TalvoCutterSettings* settings = GetSettings()) {
        load(settings);
    }
    return true;
}

std::filesystem::path CZM_TalvoCutter::GetPrefsFile(const std::filesystem::path& folder) const
{
    return folder / (fileName_ + ".dat");
}

bool CZM_TalvoCutter::SavePrefs(const std::filesystem::path& folder)
{
    // The file is rewritten whole from memory, so stored prefs not yet read are taken up first.
    // This may also change the selected model, whose name is written below.
    if (!prefsLoaded_) {
        (void)LoadPrefs(folder);
    }
    CZM_XmlWriter writer;
    if (!writer.Open(GetPrefsFile(folder), CZM_XmlWriterOptions {}, true)) {
        return false;
    }
    writer.WriteText("<cutter_prefs c=\"")
        .WriteEscaped(familyKey_, true)
        .WriteText("\" m=\"")
        .WriteEscaped(GetModelName(), true)
        .WriteText("\">\n");
    for (const CZM_TalvoCutterSettings* settings : modelSettings_) {
        if (!settings->WriteXmlModel(writer)) {
            return false;
        }
    }
    writer.WriteText("</cutter_prefs>");
    if (!writer.Close()) {
        return false;
    }
    // The file now holds what is in memory: a later save must not read it back over newer edits.
    prefsLoaded_ = true;
    return true;
}

bool CZM_TalvoCutter::LoadPrefs(const std::filesystem::path& folder)
{
    // A successful load happens once. Later calls leave the values in memory alone, while after a
    // failure the next call tries the file again.
    if (prefsLoaded_) {
        return true;
    }
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (!reader.LoadFile(GetPrefsFile(folder)) || !reader.GetRoot(root)) {
        return false;
    }
    cutter_xml::ForEachChild(root, [this](std::string_view name, const CZM_XmlNode& element) {
        // The walk over the children goes on after a match, so the flag makes later elements be
        // skipped once one has been read. An element of another family, or without a "c" value, is
        // passed over.
        if (prefsLoaded_ || name != "cutter_prefs") {
            return;
        }
        CZM_XmlAttributes attributes;
        if (!element.GetAttributes(attributes) || cutter_xml::Text(attributes, "c") != familyKey_) {
            return;
        }
        if (auto model = cutter_xml::Text(attributes, "m")) {
            SelectModelByName(*model);
        }
        prefsLoaded_ = ReadXml(element);
    });
    return prefsLoaded_;
}

// Each record finds its settings by model name, so the order in the file does not matter and
// records of unknown models are skipped. A model that fails to read does not stop the others.
bool CZM_TalvoCutter::ReadXml(const CZM_XmlNode& cutterPrefs)
{
    return cutter_xml::ForEachChild(cutterPrefs, [this](std::string_view name, const CZM_XmlNode& child) {
        CZM_XmlAttributes attributes;
        if (name != "model" || !child.GetAttributes(attributes)) {
            return;
        }
        if (auto model = cutter_xml::Text(attributes, "n")) {
            if (CZM_TalvoCutterSettings* settings = FindSettingsByModelName(*model)) {
                (void)settings->ReadXml(child);
            }
        }
    });
}

// Writes the current model alone, with its extra values, whereas SavePrefs writes every model. The
// element is written even without settings, and is then empty.
bool CZM_TalvoCutter::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteText("<cutter company=\"")
        .WriteEscaped(familyKey_, true)
        .WriteText("\" model=\"")
        .WriteEscaped(GetModelName(), true)
        .WriteText("\" >\n");
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        (void)settings->WriteXmlExtra(writer);
    }
    writer.WriteText("</cutter>\n");
    return true;
}

// The two lists run in parallel: one index serves both name and settings, so they must grow
// together. The pointer must not be null, and the cutter keeps it without deleting it, so the
// settings have to outlive their use here. Registering also resets them to defaults, so stored
// prefs must be loaded afterwards.
void CZM_TalvoCutter::AddPluginSettings(CZM_TalvoCutterSettings* settings)
{
    modelNames_.push_back(settings->GetModelName());
    modelSettings_.push_back(settings);
    settings->ResetDefaults(reset_flags::kAll);
}
