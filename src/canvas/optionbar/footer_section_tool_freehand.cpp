#include "canvas/optionbar/footer_section_tool_freehand.h"

#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

/// The whole number the text holds, spaces around it allowed; none for anything else.
std::optional<int> WholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

CZM_TalvoFooterSectionUI_ToolFreehand::CZM_TalvoFooterSectionUI_ToolFreehand(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolFreehand::InitControls()
{
    return AttachControl(kSmoothness, smoothness_);
}

bool CZM_TalvoFooterSectionUI_ToolFreehand::InitValues()
{
    smoothness_.SetInputType(EditInputType::UnsignedInteger);
    smoothness_.SetTabNotify(*this, 0);
    smoothness_.AttachSpinArrows(0.0, kMaxSmoothness, 1.0);
    KeepArrowsBesideField(smoothness_);
    smoothness_.StepEvent().Subscribe([this](CZM_ControlEditBox*) { OnFocusChange(0, kSmoothness); });
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolFreehand::UpdateFromDocument()
{
    smoothness_.SetInt(static_cast<int>(ThePreferences().freehandSmooth), true);
}

void CZM_TalvoFooterSectionUI_ToolFreehand::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != kSmoothness) {
        return;
    }
    CZM_String text;
    smoothness_.GetText(text);
    const std::optional<int> value = WholeNumber(text);
    if (value && *value >= 0 && *value <= kMaxSmoothness) {
        ThePreferences().freehandSmooth = *value;
    } else {
        UpdateFromDocument();
    }
}
