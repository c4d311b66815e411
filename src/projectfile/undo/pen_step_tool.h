// CZM_PenStepTool: the drawing tool as the undo of a pen step sees it. Undoing or redoing a step
// of the pen offers the object back to the tool, which may go on drawing on the path; the canvas
// installs its tool with CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool.
#pragma once

class CZM_TalvoObject;
class CZM_TalvoPath;

class CZM_PenStepTool {
public:
    virtual ~CZM_PenStepTool() = default;

    /// Offers the object to go on editing `path`, the one of its paths the step gave back; true
    /// when the tool took it up.
    virtual bool TakeUpPath(CZM_TalvoObject& object, const CZM_TalvoPath& path) = 0;
};
