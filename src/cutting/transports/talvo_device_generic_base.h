// CZM_TalvoDevice_GenericBase: the transports the connection object creates, one class per kind of
// link. Each serves one cutter, which it knows through CZM_TalvoConnectedCutter.
#pragma once

#include "cutting/transports/device.h"

class CZM_XmlWriter;

/// What the connections need to know of the cutter they serve; the cutter model provides it.
class CZM_TalvoConnectedCutter {
public:
    virtual ~CZM_TalvoConnectedCutter() = default;
    /// The connection kind the user chose last (a ConnectionKind value).
    virtual std::int32_t GetLastConnectionKind() const = 0;
    /// The remembered port of that kind; null when there is none.
    virtual const CZM_TalvoDevicePort* GetCurrentPortRecord() const = 0;
    /// The cutter's description, which opens a cut session sent over the local network.
    virtual void WriteXml(CZM_XmlWriter& writer) const = 0;
};

class CZM_TalvoDevice_GenericBase : public CZM_Device {
public:
    explicit CZM_TalvoDevice_GenericBase(const CZM_TalvoConnectedCutter* cutter)
        : cutter_(cutter)
    { }

    const CZM_TalvoConnectedCutter* GetCutter() const { return cutter_; }

protected:
    const CZM_TalvoConnectedCutter* cutter_;  // not owned; may be null
};
