// CZM_TalvoToolUI_TextPath: the tool that writes text along the outline of an object. A click on
// an object made of one path places the insertion point on the outline, at the point nearest the
// click; the first character typed then makes the text and its path one group, the text starting
// there. A click on a text (or on the path of a text on a path) edits that text as the text tool
// does. A click elsewhere says what the tool needs.
#pragma once

#include "canvas/tools/text_tool.h"

class CZM_TalvoToolUI_TextPath final : public CZM_TalvoToolUI_Text {
public:
    using CZM_TalvoToolUI_Text::CZM_TalvoToolUI_Text;

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

private:
    /// The text a hit stands for: a text, the text of a text-and-path group, or the text that
    /// follows a baseline; null for anything else.
    static CZM_TalvoObject* TextOfHit(CZM_TalvoObject* hit);
};
