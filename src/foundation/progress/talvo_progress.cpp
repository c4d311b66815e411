/*
 * Keeps the flags and leaves the display to virtual calls, which a derived class may override.
 */
#include "foundation/progress/talvo_progress.h"

void CZM_TalvoProgress::Reset()
{
    cancelled_ = false;
    paused_ = false;
    finished_ = false;
    finishPending_ = false;
    SetPosition(0);
    SetStatusText(CZM_String());
    cancelEnabled_ = false;
    pauseEnabled_ = false;
}

void CZM_TalvoProgress::HidePause()
{
    pauseHidden_ = true;
    pauseEnabled_ = false;
}

void CZM_TalvoProgress::SetFinished(bool finished)
{
    // Stored before the hook runs, so an override of OnFinished already sees Finished() as true.
    finished_ = finished;
    if (finished) {
        OnFinished();
    }
}
