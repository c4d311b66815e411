#include "cutting/cutters/legacy_cutter_kinds.h"

#include "cutting/cutters/cutter.h"

#include <string_view>
#include <utility>

namespace {

using Models = std::initializer_list<std::pair<unsigned, std::string_view>>;

struct Row {
    int family;
    const char* company;  // null: the row names no company
    std::string_view everyIndex;  // the model of every index, when the row has one
    Models models;
};

const Row kRows[] = {
    {1, "Cricut", {}, {}},
    {4, "Black Cat", {}, {{0, "Cougar"}, {1, "Lynx"}, {3, "Cougar Pro"}}},
    {6, "CraftRobo", {}, {{0, "CC100-20"}}},
    {7, "Morvane", "Corvel", {}},
    {9, "Boss Kut", "Gazelle", {}},
    {10,
     "Vantor",
     {},
     {{1, "Vantor V-15"},
      {2, "Vantor V-20"},
      {3, "Vantor V-24"},
      {4, "Vantor V-30"},
      {5, "Vantor V-36"},
      {11, "Vantor S-12"},
      {12, "Vantor S-15"},
      {13, "Vantor S-24"},
      {16, "Vantor Pro 24"},
      {17, "Vantor Pro 36"},
      {20, "Vantor Pro 48"},
      {22, "Vantor Mini"},
      {23, "Vantor Mini II"},
      {24, "Vantor Studio"}}},
    {11,
     nullptr,
     {},
     {{0, "C180II"},
      {1, "Mercury III"},
      {2, "MG380Hybrid"},
      {3, "Spirit"},
      {4, "Spirit GLS"},
      {6, "Spirit LS"},
      {7, "S290LS HHS"},
      {8, "S290LS LRM"},
      {9, "S290LS RMZ"},
      {10, "S290LS SHS"},
      {11, "T500"},
      {12, "Venus II"},
      {13, "X252"},
      {14, "X380"},
      {15, "X500 III"},
      {16, "Polar Digicut"}}},
    {14, "Graphtec", {}, {}},
    {22, "KNK", {}, {{0, "Groove-E"}, {1, "Maxx"}, {2, "Maxx Air"}, {3, "XL"}, {4, "Zing"}, {5, "Zing Air"}}},
    {25, "Ferrow", {}, {{0, "Ferrow F-1"}, {1, "Ferrow F-2"}}},
    {29, "Vadivez", {}, {{0, "Inspiration"}, {1, "Pro"}}},
    {38, "Roland", {}, {}},
    {40, "Seiki", {}, {{0, "T Series"}}},
    {41, "Silhouette", {}, {{0, "SD"}, {1, "CAMEO"}, {2, "Portrait"}}},
    {44, "Harlow", "Brisa", {}},
    {47, "Silver Bullet", {}, {{0, "Professional"}, {1, "Platinum"}}},
    {51,
     "Quillon",
     {},
     {{0, "Quillon Q-1"},
      {1, "Quillon Q-2"},
      {2, "Quillon Q-3"},
      {3, "Quillon Q-4"},
      {4, "Quillon Q-5"},
      {5, "Quillon Q-6"},
      {8, "Quillon Q-9"},
      {11, "Quillon Q-12"}}},
    {52, "Xyron", "Wishblade", {}},
    {53, "Vinyl Express", {}, {{1, "R31"}, {2, "QE60"}}},
    {54, "HPGL Generic", {}, {}},
    {55, "ZG", {}, {}},
};

}  // namespace

void GetLegacyCutterCompanyModel(int familyNumber, unsigned modelIndex, std::string& company,
                                 std::string& model)
{
    model.clear();
    for (const Row& row : kRows) {
        if (row.family != familyNumber) {
            continue;
        }
        if (row.company != nullptr) {
            company = row.company;
        }
        if (!row.everyIndex.empty()) {
            model = row.everyIndex;
        }
        for (const auto& [index, name] : row.models) {
            if (index == modelIndex) {
                model = name;
            }
        }
        return;
    }
    company.clear();
}

void GetLegacyCutterCompanyModel(const CZM_TalvoCutter& cutter, std::string& company, std::string& model)
{
    GetLegacyCutterCompanyModel(cutter.GetFamilyNumber(), cutter.GetModelIndex(), company, model);
}
