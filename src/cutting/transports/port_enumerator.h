// CZM_PortEnumerator: the port lists the cut-settings pane offers for a connection kind: print
// queues from the print system, serial devices from the device registry (also for the Bluetooth
// kinds, whose cutters are serial devices once paired).
#pragma once

#include "cutting/transports/device_port.h"

#include <functional>

class CZM_PortEnumerator {
public:
    /// Printer queues for kind 4, serial devices for every other kind; true. The records are added
    /// at the end of the caller's list.
    bool ListPorts(CZM_TalvoDevicePortList& list, std::int32_t kind) const;
    /// One record per print queue: kind 4, port 999, path and name the queue's name. True. The
    /// print server is asked as ListPrintQueues asks it, with `cancelled`.
    bool ListPrinters(CZM_TalvoDevicePortList& list, const std::function<bool()>& cancelled = {}) const;
    /// One record per serial device, numbered from 1 in registry order. True, also when the
    /// registry cannot be asked.
    bool ListSerialPorts(CZM_TalvoDevicePortList& list) const;
};
