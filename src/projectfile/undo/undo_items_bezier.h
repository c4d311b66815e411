// The undo items of the Bezier drawing tool: each drawing step keeps the path the pen draws on
// (the object's first, or the one of several whose end the pen took up) before the step and,
// once the action is written, the same path after it. Undo and redo put the stored path back in
// its place, leaving the object's other paths alone, and hand the object to the drawing tool,
// which goes on drawing from the path's end. The pen draws on only at a path's last node, so a
// path taken up at its first node is turned round; the step keeps it the way it ran before, and
// its undo hands it back to the pen at that same first node.
//
// Points text: the nodes as "M", " L" and " C" commands, each with the kind letter of its anchor
// ("p" cusp, "c" corner, "s" smooth, "y" symmetric), a colon and x,y pairs in storage units, then
// " Z;" for a closed path or " ;" for an open one.
#pragma once

#include "projectfile/undo/undo_item.h"

#include <memory>
#include <string>
#include <string_view>

class CZM_PenStepTool;
class CZM_TalvoObject;
class CZM_TalvoPath;

/// Kind 16; the edit item (kind 17) behaves the same.
class CZM_UndoActionItem_Talvo_DrawBezierPath : public CZM_UndoActionItem_Talvo {
public:
    /// The drawing tool the undone or redone step offers its object to (not owned; null: none).
    /// Installed by the canvas.
    static void SetPenTool(CZM_PenStepTool* tool);
    static CZM_PenStepTool* GetPenTool();

    CZM_UndoActionItem_Talvo_DrawBezierPath();
    /// Before the step: copies the object's path at `pathIndex`, the one the pen draws on.
    /// `takenUpAtStart`: the pen took the path up at its first node and turned it round to draw
    /// on; the copy is turned back, so that undo gives the path back in its own direction.
    explicit CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_TalvoObject& object, int pathIndex = 0,
                                                     bool takenUpAtStart = false);
    ~CZM_UndoActionItem_Talvo_DrawBezierPath() override;

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_, takenUpAtStart_); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_, false); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

    static std::string FormatPoints(const CZM_TalvoPath& path);
    /// The path of a points text; null when the text is malformed.
    static std::unique_ptr<CZM_TalvoPath> ParsePoints(std::string_view text);

protected:
    CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind kind, CZM_TalvoObject* object, int pathIndex);

private:
    /// `atStart`: the drawing tool takes the path up at its first node rather than its last.
    void Apply(CZM_UndoApplyContext& context, std::unique_ptr<CZM_TalvoPath>& path, bool atStart);

    CZM_TalvoObject* object_ = nullptr;
    int objectId_ = -1;
    int pathIndex_ = 0;
    bool takenUpAtStart_ = false;
    std::unique_ptr<CZM_TalvoPath> after_;
    std::unique_ptr<CZM_TalvoPath> before_;
};

class CZM_UndoActionItem_Talvo_DrawBezierPathEdit : public CZM_UndoActionItem_Talvo_DrawBezierPath {
public:
    CZM_UndoActionItem_Talvo_DrawBezierPathEdit();
    explicit CZM_UndoActionItem_Talvo_DrawBezierPathEdit(CZM_TalvoObject& object);
};
