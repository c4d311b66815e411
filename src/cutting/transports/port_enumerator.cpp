/*
 * Turns a connection kind into port records: ListPorts picks the print-queue or serial path, and
 * neither path reports failure.
 */
#include "cutting/transports/port_enumerator.h"

#include "cutting/transports/bluetooth_manager.h"
#include "cutting/transports/print_queue.h"

bool CZM_PortEnumerator::ListPorts(CZM_TalvoDevicePortList& list, std::int32_t kind) const
{
    // No cancel callback is passed on, so a silent print server can hold this call for several
    // seconds.
    if (static_cast<ConnectionKind>(kind) == ConnectionKind::PrinterQueue)
        return ListPrinters(list);
    return ListSerialPorts(list);
}

bool CZM_PortEnumerator::ListPrinters(CZM_TalvoDevicePortList& list,
                                      const std::function<bool()>& cancelled) const
{
    for (const std::string& queue : ListPrintQueues(cancelled))
        list.Add(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::PrinterQueue,
                                                       CZM_TalvoDevicePort::kPrinterQueuePort, queue, queue));
    // No answer or a cancelled question yields no names, so the list stays unchanged.
    return true;
}

bool CZM_PortEnumerator::ListSerialPorts(CZM_TalvoDevicePortList& list) const
{
    ListSerialPortRecords(list);
    return true;
}
