// The company and model texts by which older program versions named a cutter, derived from a
// family's number and its current model index. Project files record them; the cutter list stores
// the model text.
#pragma once

#include <string>

class CZM_TalvoCutter;

/// Empties `model`, then fills both texts from the family number and model index. Family 11 has
/// no company and leaves `company` as it was; numbers outside the table empty it.
void GetLegacyCutterCompanyModel(const CZM_TalvoCutter& cutter, std::string& company, std::string& model);
/// The same by number and index.
void GetLegacyCutterCompanyModel(int familyNumber, unsigned modelIndex, std::string& company,
                                 std::string& model);
