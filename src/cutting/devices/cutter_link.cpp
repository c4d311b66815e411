/*
 * Answers a connection's questions from the cutter set at that moment, fetching its settings anew
 * on each call. Without a cutter or its settings the kind is 0 and the port record null; without a
 * cutter, WriteXml writes nothing.
 */
#include "cutting/devices/cutter_link.h"

#include "cutting/cutters/cutter.h"

std::int32_t CZM_TalvoCutterLink::GetLastConnectionKind() const
{
    const CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    return settings != nullptr ? static_cast<std::int32_t>(settings->lastConnection) : 0;
}

const CZM_TalvoDevicePort* CZM_TalvoCutterLink::GetCurrentPortRecord() const
{
    CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    return settings != nullptr ? &settings->GetCurrentPortRecord() : nullptr;
}

void CZM_TalvoCutterLink::WriteXml(CZM_XmlWriter& writer) const
{
    if (cutter_ != nullptr) {
        (void)cutter_->WriteXml(writer);
    }
}
