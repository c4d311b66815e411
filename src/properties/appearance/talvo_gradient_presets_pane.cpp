/*
 * Shows the gradient presets and deletes the chosen one on Remove. The command takes the preset
 * from the list control, deletes its file, then drops it from the shared preset list and clears
 * the selection. The pane keeps only a reference to that preset list, so the list must outlive it.
 */
#include "properties/appearance/talvo_gradient_presets_pane.h"

#include "objects/styles/gradient.h"
#include "properties/appearance/talvo_gradient_preset_list.h"
#include "ui/base/four_char_code.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr std::uint32_t kScroll = FourCharCode("uPts");
constexpr std::uint32_t kList = FourCharCode("uPtv");
constexpr std::uint32_t kRemove = FourCharCode("bRem");

}  // namespace

CZM_TalvoGradientPresetsPane::CZM_TalvoGradientPresetsPane(CZM_TalvoGradientPresetList& presets,
                                                           std::function<void(CZM_TalvoGradient*)> onPick)
    : presets_(presets)
    , list_(presets, std::move(onPick))
{ }

bool CZM_TalvoGradientPresetsPane::InitControls()
{
    AttachControl(kScroll, scroll_);
    AttachControl(kList, list_);
    AttachControl(kRemove, remove_);
    list_.SetScrollView(&scroll_);
    list_.Refresh(true);
    return true;
}

bool CZM_TalvoGradientPresetsPane::InitValues()
{
    remove_.Enable(false);
    return true;
}

bool CZM_TalvoGradientPresetsPane::OnInitDialog()
{
    InitControls();
    InitValues();
    return true;
}

bool CZM_TalvoGradientPresetsPane::OnCommand(std::uint32_t command)
{
    if (command != kRemove) {
        return false;
    }
    const CZM_TalvoGradient* preset = list_.GetSelected();
    // True means the command was handled, even if nothing was removed.
    if (preset == nullptr || preset->IsBuiltIn()) {
        return true;
    }
    // The preset goes only with its file, so it does not come back at the next start.
    std::error_code error;
    const std::filesystem::path file = preset->GetFile();
    // Tested left to right: a missing file or a failed deletion leaves the preset in the list.
    if (file.empty() || !std::filesystem::exists(file, error) || !std::filesystem::remove(file, error)) {
        return true;
    }
    // The serial is read before the gradient is deleted; afterwards `preset` dangles, so the
    // selection is dropped at once.
    if (presets_.RemoveById(preset->GetSerial())) {
        list_.Select(nullptr);
        remove_.Enable(false);
    }
    return true;
}
