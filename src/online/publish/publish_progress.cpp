/*
 * Only the three flags are kept here; status text, range and position are dropped, so GetPosition
 * gives 0 whatever was set before.
 */
#include "online/publish/publish_progress.h"

CZM_TalvoPublishProgress::CZM_TalvoPublishProgress()
{
    // The qualified name calls this class's own version; no derived override can run during
    // construction.
    CZM_TalvoPublishProgress::SetStatusText(CZM_String());
}

CZM_TalvoPublishProgress::~CZM_TalvoPublishProgress() = default;

void CZM_TalvoPublishProgress::Reset()
{
    cancelled_ = false;
    finished_ = false;
    cancelEnabled_ = false;
    SetPosition(0);
    SetStatusText(CZM_String());
}

void CZM_TalvoPublishProgress::SetStatusText(const CZM_String&)
{ }

void CZM_TalvoPublishProgress::SetStatusTextById(StringId)
{ }

void CZM_TalvoPublishProgress::SetRange(int, int)
{ }

int CZM_TalvoPublishProgress::GetPosition() const
{
    return 0;
}

void CZM_TalvoPublishProgress::SetPosition(int)
{ }

void CZM_TalvoPublishProgress::StepPosition(int)
{ }

void CZM_TalvoPublishProgress::SetCancelEnabled(bool on)
{
    cancelEnabled_ = on;
}

void CZM_TalvoPublishProgress::SetCancelled(bool on)
{
    cancelled_ = on;
}

void CZM_TalvoPublishProgress::SetFinished(bool on)
{
    // Stored before the call, so an OnFinished override already reads IsFinished as true.
    finished_ = on;
    if (on)
        OnFinished();
}

void CZM_TalvoPublishProgress::OnFinished()
{ }
