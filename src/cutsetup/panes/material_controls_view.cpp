/*
 * Hides controls by signature, each with the labels that have it as buddy, and applies this to a
 * table that ties groups of controls to the bits the cutter reports. A group whose condition is
 * false is hidden whole. Nothing here shows a widget again, so a view reused for a cutter with
 * more settings keeps what was hidden.
 */
#include "cutsetup/panes/material_controls_view.h"

#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"

#include <QLabel>

void HideControlAndLabel(QWidget* view, std::uint32_t signature, std::int32_t dialogNumber)
{
    // A null view and a signature not found both end in a quiet return, so the table may list
    // controls that a view lacks.
    QWidget* widget = view != nullptr ? FindControlWidget(view, signature, dialogNumber) : nullptr;
    if (widget == nullptr) {
        return;
    }
    widget->hide();
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->buddy() == widget) {
            label->hide();
        }
    }
}

void HideAbsentMaterialControls(QWidget* view, std::int32_t dialogNumber,
                                const CZM_TalvoCutSettingsMaterialControls4& controls,
                                std::initializer_list<std::string_view> alsoHidden)
{
    struct Group {
        bool present;
        std::initializer_list<std::string_view> signatures;
    };
    const std::uint32_t capabilities = controls.GetCapabilities();
    const std::uint8_t features = controls.GetFeatures();
    const auto has = [capabilities](std::uint32_t bit) { return (capabilities & bit) != 0; };
    const auto feature = [features](std::uint8_t bit) { return (features & bit) != 0; };
    namespace mc = material_capability;
    namespace mf = material_feature;
    // Where a setting has an edit and a list form, the shared control goes only if both are
    // missing: with kOffsetList alone, eBof is hidden while mBof and sBof stay. The last group is
    // never present, so the caller's extra signatures are hidden for every cutter.
    const Group groups[] = {
        {has(mc::kHolder), {"mHol", "mAut", "cPpx", "bAdH", "bRmH"}},
        {has(mc::kPasses), {"sMul", "mMul"}},
        {has(mc::kOffsetEdit), {"eBof"}},
        {has(mc::kOffsetList), {"mBof"}},
        {has(mc::kOffsetEdit) || has(mc::kOffsetList), {"sBof"}},
        {has(mc::kOvercutEdit), {"eOvr"}},
        {has(mc::kOvercutList), {"mOvr"}},
        {has(mc::kOvercutEdit) || has(mc::kOvercutList), {"sOvr"}},
        {has(mc::kQuality), {"sQul", "mQul"}},
        {feature(mf::kDepths), {"sPd1", "sPd2", "mPd1", "mPd2"}},
        {feature(mf::kPlungeLift), {"mPls", "mLfs"}},
        {feature(mf::kSpeedList), {"mSpd"}},
        {feature(mf::kMoveSpeedList), {"mSpu"}},
        {feature(mf::kMoveSpeedSlider), {"sUpL", "slUp", "sUpd"}},
        {false, alsoHidden},
    };
    for (const Group& group : groups) {
        if (group.present) {
            continue;
        }
        for (const std::string_view signature : group.signatures) {
            HideControlAndLabel(view, FourCharCodeFromText(signature), dialogNumber);
        }
    }
}
