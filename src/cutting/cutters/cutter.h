// CZM_TalvoCutter: a cutter family: a named group of models that share one command language and
// one device class. It lists its model names, owns (through the subclass) one settings object
// per model, knows which model is current, converts document points into device steps for path
// output, and keeps all its models' settings in one file, "<file name>.dat".
#pragma once

#include "cutting/cutters/cutter_settings.h"
#include "geometry/paths/cut_point_mapper.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CZM_TalvoCutMaterialPreset;
struct CZM_TalvoCutterMargins;
class CZM_TalvoDevice;
class CZM_XmlNode;
class CZM_XmlWriter;

/// The corner of the mat where the cutter's origin lies.
enum class OriginCorner : std::int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

class CZM_TalvoCutter : public CZM_TalvoCutPointMapper {
public:
    /// Document units per inch.
    static constexpr double kDocumentUnitsPerInch = 96.0;

    CZM_TalvoCutter() = default;
    virtual ~CZM_TalvoCutter();
    CZM_TalvoCutter(const CZM_TalvoCutter&) = delete;
    CZM_TalvoCutter& operator=(const CZM_TalvoCutter&) = delete;

    virtual OriginCorner GetOriginCorner() const = 0;
    /// Stored into the document whenever this cutter becomes current.
    virtual int GetOpenFlags() const { return 0; }
    /// Where the blade cannot reach on the mat, inches from each edge; the document's cuttable
    /// area and the place of new objects follow it. All 0 unless the model sets them.
    CZM_TalvoCutterMargins GetMargins() const;
    /// Which mat the canvas pictures under this cutter: 0 the standard mat, 1 the reseller's, 10 a
    /// cut plug-in's. Stored into the document whenever this cutter becomes current.
    virtual int GetMatFamily() const { return 0; }
    /// Stores the current model without a check.
    virtual void SetModelIndex(std::uint32_t index) { currentModel_ = index; }
    /// Selects the model of exactly that name; an unknown name changes nothing. True.
    virtual bool SelectModelByName(std::string_view name);
    /// A new device object that talks to this family's cutters; the caller owns it.
    virtual std::unique_ptr<CZM_TalvoDevice> CreateDevice() = 0;
    /// The current model's settings.
    virtual CZM_TalvoCutterSettings* GetSettings() const = 0;
    CZM_TalvoCutterSettings* FindSettingsByModelName(std::string_view name) const;
    virtual CZM_TalvoRegMarksBase* GetRegMarks() const;
    virtual CZM_TalvoCutMaterialPresetManager* GetMaterialPresetManager() const;
    virtual CZM_TalvoCutMaterialPreset* GetCurrentMaterialPreset() const;
    virtual CZM_TalvoBladePresetManager* GetHolderPresetManager() const;
    /// The display name of the family's maker; empty in the base.
    virtual std::string GetCompanyName() const { return {}; }
    /// The current model's name; empty for an index outside the list.
    virtual std::string GetModelName() const;
    /// The labels of the model drop list.
    virtual void FillModelDropList(std::vector<std::string>& items) const;
    /// The labels of the blade drop list: the current model's blade presets; none without settings.
    void FillBladeDropList(std::vector<std::string>& items) const;
    virtual void GetSpeedRange(int& min, int& max) const;
    virtual void GetPressureRange(int& min, int& max) const;
    virtual int SpeedToDevice(int value) const { return value; }
    virtual int PressureToDevice(int value) const { return value; }
    virtual std::string FormatSpeed(int value) const;
    virtual std::string FormatPressure(int value) const;
    virtual void GetScale(double& x, double& y) const;

    double DeviceToDocumentX(double steps) const;
    double DeviceToDocumentY(double steps) const;
    double DocumentToDeviceX(double units) const;
    double DocumentToDeviceY(double units) const;
    /// A document point to device steps through the output placement.
    virtual void TransformPoint(double x, double y, double& outX, double& outY) const;
    /// Mirrors device steps for the cutter's mat and the output rotation.
    virtual void MirrorPoint(double& x, double& y) const;

    /// Blade and material presets of the current model, or of every model.
    virtual bool LoadPresets(const std::filesystem::path& folder, bool allModels);
    /// Writes folder/<file name>.dat. A family whose file was never read reads it first, so that
    /// saving never replaces stored settings with defaults.
    virtual bool SavePrefs(const std::filesystem::path& folder);
    /// Reads folder/<file name>.dat once; later calls do nothing and return true.
    virtual bool LoadPrefs(const std::filesystem::path& folder);
    /// Reads the `model` children of a `cutter_prefs` element.
    virtual bool ReadXml(const CZM_XmlNode& cutterPrefs);
    /// The `cutter` element that names the family and its current model.
    virtual bool WriteXml(CZM_XmlWriter& writer) const;
    /// Appends a model and applies the family's own defaults to its settings.
    virtual void AddPluginSettings(CZM_TalvoCutterSettings* settings);

    /// Keeps the current model while a cut job from the local network runs on a model of its own
    /// choosing. Only the first is kept until it is restored, so that jobs waiting in turn hand the
    /// user's own model back in the end.
    void RememberModelIndex();
    /// Selects the remembered model again and forgets it; nothing when none is remembered.
    void RestoreModelIndex();

    /// While one lives, the thread that made it, and no other, sees the named model as the
    /// cutter's current one: a check off the window's thread reaches through that model's
    /// connection while the window keeps the user's model. A name the cutter does not know (or
    /// an empty one) changes nothing.
    class ThreadModel {
    public:
        ThreadModel(const CZM_TalvoCutter& cutter, std::string_view model);
        ~ThreadModel();
        ThreadModel(const ThreadModel&) = delete;
        ThreadModel& operator=(const ThreadModel&) = delete;

    private:
        friend class CZM_TalvoCutter;
        const CZM_TalvoCutter* cutter_ = nullptr;  // null: changes nothing
        std::uint32_t index_ = 0;
        const ThreadModel* outer_ = nullptr;  // the one this thread made before, if it lives
    };
    /// Whether the family has a model of exactly that name.
    bool HasModel(std::string_view name) const;

    // Path output reaches the cutter through these.
    CZM_PointD ToDevicePoint(CZM_PointD point) const override;
    /// True when the cutter's first axis runs along the page's height, as on cutters that feed
    /// the mat lengthwise: a mirror asked for as the page shows it is the other one for the cutter.
    bool TurnsAxes() const;
    /// The page's mirror flags as the cutter's own (vertical, horizontal), swapped on a cutter that
    /// turns the axes, so that the cut and its preview mirror the way the page shows.
    std::pair<bool, bool> DeviceMirror(bool vertical, bool horizontal) const;
    int GetToolPasses(int tool) const override;

    std::int32_t GetFamilyNumber() const { return familyNumber_; }
    /// The current model, as the calling thread sees it (see ThreadModel).
    std::uint32_t GetModelIndex() const;
    /// The capability word: which settings the model has and which controls show them.
    std::uint32_t GetFeatureBits() const { return featureBits_; }
    /// Further settings of cutters with Z depths and extra speeds; none in this program's families.
    std::uint8_t GetFeatureByte() const { return featureByte_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetFamilyKey() const { return familyKey_; }
    const std::vector<std::string>& GetModelNames() const { return modelNames_; }
    std::filesystem::path GetPrefsFile(const std::filesystem::path& folder) const;

protected:
    std::int32_t familyNumber_ = 0;
    std::uint32_t currentModel_ = 0;
    std::uint32_t featureBits_ = 0;
    std::uint8_t featureByte_ = 0;
    double marginLeft_ = 0.0;  // inches
    double marginRight_ = 0.0;
    double marginTop_ = 0.0;
    double marginBottom_ = 0.0;
    bool prefsLoaded_ = false;
    std::string fileName_;
    std::string familyKey_;
    std::optional<std::uint32_t> rememberedModel_;
    std::vector<CZM_TalvoCutterSettings*> modelSettings_;  // owned by the subclass
    std::vector<std::string> modelNames_;
};
