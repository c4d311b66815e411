// CZM_TalvoToolUI_TextArch: the tool that types text along a circular arc. It places the caret
// and types as the horizontal text tool does; the first character typed makes a new arch text
// with the radius and position its option-bar section set last.
#pragma once

#include "canvas/tools/text_tool.h"

class CZM_TalvoToolUI_TextArch final : public CZM_TalvoToolUI_Text {
public:
    using CZM_TalvoToolUI_Text::CZM_TalvoToolUI_Text;
};
