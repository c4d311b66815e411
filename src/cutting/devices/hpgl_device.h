// CZM_TalvoDeviceHpgl: the device of cutters that speak an HPGL-family text language. It builds
// the job with the HPGL command builder, places it on the cutter (origin, copies, mirroring),
// renders the command list into pen-up and pen-down moves and an end-of-page command, and hands
// the text to Flush one command at a time. Flush here writes nothing: the subclasses give the
// text forms of their language and write to their connection.
#pragma once

#include "cutting/devices/device.h"

#include <string>
#include <string_view>

class CZM_TalvoHpglCommandBuilder;

class CZM_TalvoDeviceHpgl : public CZM_TalvoDevice {
public:
    /// The last pen-down point after a pen-up: none.
    static constexpr int kNoPenDown = -999999;

    CZM_TalvoDeviceHpgl();
    ~CZM_TalvoDeviceHpgl() override;

    std::unique_ptr<CZM_TalvoCommandBuilderBase> CreateCommandBuilder() override;
    bool SendMediaSize(const CZM_TalvoRegMarkSpans& /*spans*/, int /*matOrientation*/) override
    {
        return false;
    }
    /// Renders the job (RenderJob), then gives the cutter two seconds to take it in.
    bool SendCommands(CZM_TalvoProgress* progress) override;

    virtual void JogDown(int /*stepKind*/) { }
    virtual void JogUp(int /*stepKind*/) { }
    virtual void JogRight(int /*stepKind*/) { }
    virtual void JogLeft(int /*stepKind*/) { }
    virtual void MoveToPoint(int /*x*/, int /*y*/) { }
    virtual void MoveToWithPointerOffset(int /*x*/, int /*y*/) { }
    virtual double GetStepsPerInch() const { return 1016.0; }
    /// Builds the command list of the request's sub-job and places it.
    virtual void BeginJob();
    virtual void ComputeOrigin();
    virtual void ComputeOffsets();
    /// A box on the page, inches, as the cutter's frame bounds it, device steps.
    CZM_Bounds DeviceBox(const CZM_Bounds& inches) const;
    virtual void SetSpeedAndPressure(int /*speed*/, int /*speed2*/, int /*pressure*/) { }
    virtual void SelectTool(int /*tool*/) { }
    virtual void PenUp(int x, int y);
    virtual void PenDown(int x, int y);
    virtual void Flush() { }
    virtual void FeedPage();
    /// Ends the job by the after-cut action, then feeds the page.
    virtual void EndJob();
    /// A reply "!?:a,b;" gives a and b; false for any other form.
    virtual bool ParseStatusReply(std::string_view text, int& a, int& b) const;
    /// Kinds 0-4: the jog range low and high, the normal and fast jog steps, the jog resolution.
    virtual int GetToolParameter(int kind) const;
    virtual void ApplyMirror();

    const std::string& GetText() const { return text_; }

protected:
    CZM_TalvoHpglCommandBuilder* Builder() const;
    /// Hands the whole job to Flush: the prepared blocks as they are, or every copy of the
    /// command list and then the ending. Cancel ends the walk early; the ending still follows.
    void RenderJob();
    /// Renders the command list once, at the present copy offset.
    void RenderPass();
    void WidenExtent(int x, int y);

    int lastPenDownX_ = kNoPenDown;
    int lastPenDownY_ = kNoPenDown;
    int penDownCount_ = 0;
    bool pierce_ = false;  // rendering a pierce stroke: every point is a dot
    std::string text_;  // command text waiting for Flush
};
