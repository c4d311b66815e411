// A cutter as the connections see it: a connection kind and a remembered port.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"
#include "foundation/xml/xml_writer.h"

namespace marlo::test {

class FakeCutter : public CZM_TalvoConnectedCutter {
public:
    FakeCutter(ConnectionKind kind, CZM_TalvoDevicePort port)
        : kind_(kind)
        , port_(std::move(port))
    { }

    std::int32_t GetLastConnectionKind() const override { return static_cast<std::int32_t>(kind_); }
    const CZM_TalvoDevicePort* GetCurrentPortRecord() const override { return &port_; }
    void WriteXml(CZM_XmlWriter& writer) const override { writer.WriteText("<cutter model=\"K-24\" />\n"); }

private:
    ConnectionKind kind_;
    CZM_TalvoDevicePort port_;
};

}  // namespace marlo::test
