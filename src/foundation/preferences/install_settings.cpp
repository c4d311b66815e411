/*
 * Reads the installer's XML file into a settings record, by default the one shared by the process.
 * ReadInstallSettings passes each matching child of the root to ApplyInstallElement, which looks
 * the attribute texts up in two tables and writes only what it finds there. A later element
 * therefore overrides an earlier one attribute by attribute.
 */
#include "foundation/preferences/install_settings.h"

#include "foundation/xml/xml_reader.h"

#include <string_view>

namespace {

struct BundleName {
    InstallBundle bundle;
    std::string_view name;
};
// No text stands for InstallBundle::None, so an element cannot take back a bundle set by an
// earlier one.
constexpr BundleName kBundles[] = {{InstallBundle::Vantor, "vantor"},
                                   {InstallBundle::Ferrow, "ferrow"},
                                   {InstallBundle::Tessin, "tessin"},
                                   {InstallBundle::Quillon, "quillon"},
                                   {InstallBundle::Marlo, "marlo"}};

struct UnitName {
    MatUnits units;
    std::string_view name;
};
constexpr UnitName kUnits[]
    = {{MatUnits::Inch, "in"}, {MatUnits::Millimetre, "mm"}, {MatUnits::Centimetre, "cm"}};

// The two attributes are independent: an unknown bundle beside units="cm" still sets centimetres.
void ApplyInstallElement(const CZM_XmlNode& element, CZM_InstallSettings& settings)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes)) {
        return;
    }
    CZM_XmlNode value;
    if (attributes.Get("bundle", value)) {
        const std::string text = value.GetTextString();
        for (const auto& entry : kBundles) {
            if (entry.name == text) {
                settings.bundle = entry.bundle;
            }
        }
    }
    CZM_XmlNode units;
    if (attributes.Get("units", units)) {
        const std::string text = units.GetTextString();
        for (const auto& entry : kUnits) {
            if (entry.name == text) {
                settings.units = entry.units;
            }
        }
    }
}

}  // namespace

CZM_InstallSettings& TheInstallSettings()
{
    static CZM_InstallSettings settings;
    return settings;
}

bool ReadInstallSettings(const std::filesystem::path& file, CZM_InstallSettings& settings)
{
    // Comes before the checks, so a failed read also ends with no bundle. The units are not reset
    // and keep the value they had.
    settings.bundle = InstallBundle::None;
    std::error_code error;
    // With the error code argument a failing file query does not throw; it counts as a missing
    // file.
    if (!std::filesystem::exists(file, error)) {
        return false;
    }
    CZM_XmlReader reader;
    CZM_XmlNode root;
    CZM_XmlNodeList children;
    if (!reader.LoadFile(file) || !reader.GetRoot(root) || !root.GetChildren(children)) {
        return false;
    }
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        CZM_String name;
        if (children.GetItem(i, child) && child.GetName(name) && name.str() == "talvo_install") {
            ApplyInstallElement(child, settings);
        }
    }
    // Also true when no child matched; the bundle is then None.
    return true;
}
