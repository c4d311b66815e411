#include "cutting/cutters/cutter_settings_tool_data.h"

#include "cutting/cutters/cut_material_preset_manager.h"

#include <cmath>

void CZM_TalvoCutterSettingsToolData::CopyFrom(const CZM_TalvoCutterSettingsToolData& other)
{
    CZM_TalvoCutterSettings* const owner = owner_;
    holder = other.holder;
    forceCutDraw = other.forceCutDraw;
    promptBladeOrPen = other.promptBladeOrPen;
    flagByte = other.flagByte;
    holderOption = other.holderOption;
    bladeFlag = other.bladeFlag;
    bladeOffset = other.bladeOffset;
    overcut = other.overcut;
    speed = other.speed;
    pressure = other.pressure;
    quality = other.quality;
    offsetIndex = other.offsetIndex;
    overcutIndex = other.overcutIndex;
    passes = other.passes;
    startDepth = other.startDepth;
    endDepth = other.endDepth;
    moveSpeed = other.moveSpeed;
    plungeSpeed = other.plungeSpeed;
    liftSpeed = other.liftSpeed;
    trailingFlag = other.trailingFlag;
    materialPreset_ = other.materialPreset_;
    bladePreset_ = other.bladePreset_;
    owner_ = owner;
}

void CZM_TalvoCutterSettingsToolData::ApplyMaterialPreset(const CZM_TalvoCutMaterialPreset* preset)
{
    if (preset == nullptr) {
        return;
    }
    using P = CZM_TalvoCutMaterialPreset;
    if (preset->Has(P::kOffset)) {
        bladeOffset = preset->offset;
    } else if (preset->Has(P::kOffsetIndex)) {
        offsetIndex = preset->offsetIndex;
    }
    if (preset->Has(P::kOvercut)) {
        overcut = preset->overcut;
    } else if (preset->Has(P::kOvercutIndex)) {
        overcutIndex = preset->overcutIndex;
    }
    const auto take = [&](std::uint32_t bit, std::int32_t& field, std::int32_t value) {
        if (preset->Has(bit)) {
            field = value;
        }
    };
    take(P::kPasses, passes, preset->passes);
    take(P::kSpeed, speed, preset->speed);
    take(P::kPressure, pressure, preset->pressure);
    take(P::kQuality, quality, preset->quality);
    take(P::kMoveSpeed, moveSpeed, preset->moveSpeed);
    take(P::kLiftSpeed, liftSpeed, preset->liftSpeed);
    take(P::kPlungeSpeed, plungeSpeed, preset->plungeSpeed);
    take(P::kStartDepth, startDepth, preset->startDepth);
    take(P::kEndDepth, endDepth, preset->endDepth);
}

void CZM_TalvoCutterSettingsToolData::StoreToMaterialPreset(CZM_TalvoCutMaterialPreset* preset) const
{
    if (preset == nullptr) {
        return;
    }
    using P = CZM_TalvoCutMaterialPreset;
    const auto put = [&](std::uint32_t bit, std::int32_t& field, std::int32_t value) {
        if (preset->Has(bit)) {
            field = value;
        }
    };
    put(P::kOffset, preset->offset, static_cast<std::int32_t>(std::trunc(bladeOffset)));
    put(P::kOffsetIndex, preset->offsetIndex, offsetIndex);
    put(P::kOvercut, preset->overcut, static_cast<std::int32_t>(std::trunc(overcut)));
    put(P::kOvercutIndex, preset->overcutIndex, overcutIndex);
    put(P::kPasses, preset->passes, passes);
    put(P::kSpeed, preset->speed, speed);
    put(P::kPressure, preset->pressure, pressure);
    put(P::kQuality, preset->quality, quality);
    put(P::kMoveSpeed, preset->moveSpeed, moveSpeed);
    put(P::kLiftSpeed, preset->liftSpeed, liftSpeed);
    put(P::kPlungeSpeed, preset->plungeSpeed, plungeSpeed);
    put(P::kStartDepth, preset->startDepth, startDepth);
    put(P::kEndDepth, preset->endDepth, endDepth);
}

void CZM_TalvoCutterSettingsToolData::ApplyBladePreset(const CZM_TalvoBladePreset* preset)
{
    if (preset == nullptr) {
        return;
    }
    using B = CZM_TalvoBladePreset;
    holder = preset->kind == PresetKind::Draw ? HolderKind::Pen : HolderKind::Blade;
    if (preset->Has(B::kHasOffset)) {
        bladeOffset = preset->offset;
    } else if (preset->Has(B::kOffsetIsIndex)) {
        offsetIndex = preset->offsetIndex;
    }
    if (preset->Has(B::kHasOvercut)) {
        overcut = preset->overcut;
    } else if (preset->Has(B::kOvercutIsIndex)) {
        overcutIndex = preset->overcutIndex;
    }
    bladeFlag = preset->Has(0x40);
}
