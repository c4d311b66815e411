// CZM_TalvoCutterLink: what a connection needs to know of the cutter it serves, read from the
// cutter model's current settings at the moment of asking.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"

class CZM_TalvoCutter;

class CZM_TalvoCutterLink final : public CZM_TalvoConnectedCutter {
public:
    void SetCutter(const CZM_TalvoCutter* cutter) { cutter_ = cutter; }
    std::int32_t GetLastConnectionKind() const override;
    const CZM_TalvoDevicePort* GetCurrentPortRecord() const override;
    void WriteXml(CZM_XmlWriter& writer) const override;

private:
    const CZM_TalvoCutter* cutter_ = nullptr;  // not owned
};
