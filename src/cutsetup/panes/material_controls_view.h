// Every window that shows the material, tool and blade controls holds all of them; the controls
// bind only what the cutter has. These helpers take the others out of sight, with their labels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class CZM_TalvoCutSettingsMaterialControls4;
class QWidget;

/// Hides the widget {signature, dialog number} below the view and every label naming it (its buddy).
void HideControlAndLabel(QWidget* view, std::uint32_t signature, std::int32_t dialogNumber);

/// Hides the material controls of settings the cutter does not have, and the ones listed.
void HideAbsentMaterialControls(QWidget* view, std::int32_t dialogNumber,
                                const CZM_TalvoCutSettingsMaterialControls4& controls,
                                std::initializer_list<std::string_view> alsoHidden = {});
