// A cutter device that records what the control dialogs ask of it and moves its head by the
// jog steps of its settings, so that tests can follow the head without a cutter.
#pragma once

#include "cutting/devices/hpgl_device.h"

#include <string>
#include <vector>

namespace marlo::test {

// Keeps two kinds of record: an ordered log of calls as text, and the head position held by the
// base class. Tests can check the order of steps and where the head ended up.
class RecordingDevice final : public CZM_TalvoDeviceHpgl {
public:
    // Steps moved per jog kind, so kind must lie in 0 to 3; the jog methods index it unchecked.
    static constexpr int kSteps[] = {2, 10, 50, 300};

    explicit RecordingDevice(bool reachable = true)
        : reachable_(reachable)
    { }

    bool ConnectForControl(CZM_TalvoCutter* /*cutter*/, CZM_TalvoProgress* /*progress*/) override
    {
        calls.push_back(reachable_ ? "connect" : "connect failed");
        return reachable_;
    }
    void InitializeCutter() override { calls.push_back("initialize"); }
    void FinishCutter(bool goHome) override
    {
        calls.push_back(goHome ? "finish home" : "finish here");
        // Going home puts the recorded head at 0,0 too, so later jogs count from there.
        if (goHome) {
            SetHeadPosition(0, 0);
        }
    }
    bool Close() override
    {
        calls.push_back("close");
        return CZM_TalvoDeviceHpgl::Close();
    }
    // Down is positive y: from 0,0, JogDown(2) leads to 0,50 and JogUp(2) back.
    void JogDown(int kind) override { Move(0, kSteps[kind]); }
    void JogUp(int kind) override { Move(0, -kSteps[kind]); }
    void JogRight(int kind) override { Move(kSteps[kind], 0); }
    void JogLeft(int kind) override { Move(-kSteps[kind], 0); }
    void BeginToolChange(int tool) override { calls.push_back("begin tool change " + std::to_string(tool)); }
    void MoveForToolChange(int x, int y) override
    {
        // Logged without moving the head, unlike MoveToPoint, so the head steps still give the
        // place before the tool change.
        calls.push_back("tool change move " + std::to_string(x) + "," + std::to_string(y));
    }
    void EndToolChange() override { calls.push_back("end tool change"); }
    bool CutTestCross() override
    {
        // Logs the head position at the time of the cut, which shows whether the jogs before it
        // were applied.
        calls.push_back("cross at " + std::to_string(GetHeadStepsX()) + ","
                        + std::to_string(GetHeadStepsY()));
        return crossCuts;
    }
    void MoveToPoint(int x, int y) override
    {
        calls.push_back("move to " + std::to_string(x) + "," + std::to_string(y));
        SetHeadPosition(x, y);
    }
    // Counted instead of logged, so that polling does not fill up calls.
    void Poll() override { ++polls; }

    bool crossCuts = true;
    int polls = 0;

    std::vector<std::string> calls;

private:
    void Move(int dx, int dy) { SetHeadPosition(GetHeadStepsX() + dx, GetHeadStepsY() + dy); }

    bool reachable_;
};

}  // namespace marlo::test
