// CZM_TextTyping: the window's text settings and typing, shared by every workspace. It keeps the
// current text format and builds a glyph for each typed character, which the page adds to the
// text being edited (or to a new text at the document's insertion point).
#pragma once

#include "geometry/math/point.h"
#include "objects/text/text_format.h"
#include "workspace/text_host.h"

#include <functional>
#include <string>
#include <string_view>

class CZM_TalvoUndoRecorder;
class CZM_TalvoWorkspaceUI;

class CZM_TextTyping {
public:
    explicit CZM_TextTyping(CZM_TalvoWorkspaceUI& workspace)
        : workspace_(workspace)
    { }

    /// Before a new text starts, the window may move the insertion point into view.
    void SetInsertionPointCheck(std::function<void(CZM_PointD&)> check)
    {
        insertionCheck_ = std::move(check);
    }

    CZM_TalvoTextFormat& GetFormat() { return format_; }
    bool IsFormatPending() const { return pending_; }
    void SetFormatPending(bool pending) { pending_ = pending; }
    void SetFont(const CZM_TalvoFont& font);
    void SetFormat(const CZM_TalvoTextFormat& format);
    void SetSize(double size);

    bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind);
    bool DeleteTextCharacter(bool backward);
    bool GetSelectedText(std::string& out) const;
    bool SetSelectedText(std::u16string_view text);

private:
    /// Builds the glyph and hands it to the page; false when the font lacks the character or the
    /// page refused it.
    bool AddGlyph(std::uint16_t character, CZM_ToolKind toolKind, CZM_TalvoUndoRecorder* undo);
    /// Moves a new text's insertion point below the mat's top edge and into view.
    void PrepareInsertionPoint();

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoTextFormat format_;
    bool pending_ = false;
    std::function<void(CZM_PointD&)> insertionCheck_;
};
