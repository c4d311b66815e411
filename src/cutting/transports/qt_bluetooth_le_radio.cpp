/*
 * Turns Qt's signal-driven Bluetooth LE classes into blocking calls: an operation starts a Qt
 * request, and a nested event loop in WaitUntil runs until a signal handler has set a flag or a
 * limit has passed. Connect builds a Link and stores it in links_ under the peripheral's
 * identifier only once it succeeds; Write, Read and Disconnect find it there again. Notified bytes
 * collect in the Link between reads, so they arrive only while some event loop runs on that
 * thread. A lost connection stays recorded in the Link, and writes and reads then report false
 * until a new Connect.
 */
#include "cutting/transports/qt_bluetooth_le_radio.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace {

bool HaveApplication()
{
    return QCoreApplication::instance() != nullptr;
}

/// Runs a local event loop until `done` answers true or the time is up.
template <typename Done> bool WaitUntil(Done done, std::chrono::milliseconds limit)
{
    // The condition is polled on every 10 ms tick, so signal handlers need only set a flag and
    // never touch this loop. A result is therefore noticed up to about one tick late.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the context object, so when the wait ends early this single shot is dropped
    // together with the loop.
    QTimer::singleShot(static_cast<int>(limit.count()), &loop, &QEventLoop::quit);
    tick.start();
    if (!done())
        loop.exec();
    // Asking again, instead of noting which timer ended the loop, lets a condition met right at
    // the deadline count as success.
    return done();
}

// Succeeds only for UUIDs that have a 16-bit form on the Bluetooth base UUID; a custom 128-bit
// UUID gives nothing, and Connect leaves such services and characteristics out.
std::optional<std::uint16_t> ShortUuid(const QBluetoothUuid& uuid)
{
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok ? std::optional<std::uint16_t>(value) : std::nullopt;
}

}  // namespace

// State of one connection. The signal handlers hold a plain pointer to it, so it must stay at one
// heap address while the controller can still signal. The controller is declared before the
// service so that the service is destroyed first.
struct CZM_QtBluetoothLERadio::Link {
    std::unique_ptr<QLowEnergyController> controller;
    std::unique_ptr<QLowEnergyService> cutterService;
    std::deque<std::uint8_t> received;  // notified bytes not read yet
    bool discovered = false;
    bool failed = false;  // an error or a lost link
};

// Constructor and destructor are defined here, after Link, because destroying the map of
// unique_ptr<Link> needs the complete type, which the header only declares.
CZM_QtBluetoothLERadio::CZM_QtBluetoothLERadio() = default;
CZM_QtBluetoothLERadio::~CZM_QtBluetoothLERadio() = default;

std::vector<ZM_BluetoothLEPeripheral> CZM_QtBluetoothLERadio::Scan(std::chrono::milliseconds duration)
{
    std::vector<ZM_BluetoothLEPeripheral> found;
    if (!HaveApplication())
        return found;
    QBluetoothDeviceDiscoveryAgent agent;
    agent.setLowEnergyDiscoveryTimeout(static_cast<int>(duration.count()));
    bool finished = false;
    QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::finished, [&] { finished = true; });
    QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, [&] { finished = true; });
    agent.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // The agent's own timeout should end the scan; the two extra seconds only cover a late finish,
    // so a 5 s scan returns after 7 s at the latest. After an error or a timeout, the devices
    // found so far are still returned.
    WaitUntil([&] { return finished; }, duration + std::chrono::seconds(2));
    for (const QBluetoothDeviceInfo& device : agent.discoveredDevices()) {
        // A bit test, not an equality, so devices offering both classic and low energy Bluetooth
        // are kept and classic-only ones dropped.
        if (!(device.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            continue;
        // The address text serves as the identifier, which Connect parses back into an address.
        // The service list stays empty until Connect fills it.
        found.push_back({device.address().toString().toStdString(), 0, device.name().toStdString(), {}});
    }
    return found;
}

bool CZM_QtBluetoothLERadio::Connect(ZM_BluetoothLEPeripheral& peripheral)
{
    if (!HaveApplication())
        return false;
    // An older link to the same peripheral goes first, so a failed attempt leaves no link behind
    // at all.
    Disconnect(peripheral);
    auto link = std::make_unique<Link>();
    QBluetoothDeviceInfo device(QBluetoothAddress(QString::fromStdString(peripheral.identifier)),
                                QString::fromStdString(peripheral.name), 0);
    device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    link->controller.reset(QLowEnergyController::createCentral(device));
    QLowEnergyController* controller = link->controller.get();
    // Moving the unique_ptr into links_ later does not move the Link itself, so this pointer stays
    // good in the handlers.
    Link* state = link.get();
    QObject::connect(controller, &QLowEnergyController::connected, controller,
                     [controller] { controller->discoverServices(); });
    QObject::connect(controller, &QLowEnergyController::discoveryFinished, controller,
                     [state] { state->discovered = true; });
    QObject::connect(controller, &QLowEnergyController::errorOccurred, controller,
                     [state] { state->failed = true; });
    QObject::connect(controller, &QLowEnergyController::disconnected, controller,
                     [state] { state->failed = true; });
    controller->connectToDevice();
    // One limit covers both connecting and listing the services. WaitUntil also answers true when
    // the link failed, hence the second test. Returning here destroys the new link and leaves the
    // peripheral's old service list as it was.
    if (!WaitUntil([&] { return state->discovered || state->failed; }, kConnectLimit) || state->failed)
        return false;

    peripheral.services.clear();
    for (const QBluetoothUuid& serviceUuid : controller->services()) {
        const std::optional<std::uint16_t> shortUuid = ShortUuid(serviceUuid);
        if (!shortUuid)
            continue;
        std::unique_ptr<QLowEnergyService> service(controller->createServiceObject(serviceUuid));
        if (!service)
            continue;
        // Characteristics are known only after this second discovery step. The limit starts anew
        // for each service, so three services can add up to 45 s to the first wait.
        service->discoverDetails();
        WaitUntil(
            [&] { return service->state() == QLowEnergyService::RemoteServiceDiscovered || state->failed; },
            kConnectLimit);
        ZM_BluetoothLEService entry {*shortUuid, {}};
        for (const QLowEnergyCharacteristic& characteristic : service->characteristics())
            if (const std::optional<std::uint16_t> id = ShortUuid(characteristic.uuid()))
                entry.characteristics.push_back(*id);
        peripheral.services.push_back(entry);
        if (*shortUuid == kCutterServiceUuid) {
            // The handler is attached before notifications are switched on, so the first notified
            // bytes cannot slip past it.
            QObject::connect(service.get(), &QLowEnergyService::characteristicChanged, service.get(),
                             [state](const QLowEnergyCharacteristic&, const QByteArray& value) {
                                 state->received.insert(state->received.end(), value.begin(), value.end());
                             });
            const QLowEnergyCharacteristic cutter
                = service->characteristic(QBluetoothUuid(kCutterCharacteristicUuid));
            const QLowEnergyDescriptor notify
                = cutter.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
            // Notifications must be enabled through this descriptor; for a characteristic without
            // it, nothing is written and no notified bytes are to be expected.
            if (notify.isValid())
                service->writeDescriptor(notify, QLowEnergyCharacteristic::CCCDEnableNotification);
            // Only the cutter's service outlives its loop pass; the other service objects are
            // destroyed at the end of theirs.
            link->cutterService = std::move(service);
        }
    }
    links_[peripheral.identifier] = std::move(link);
    return true;
}

bool CZM_QtBluetoothLERadio::Disconnect(ZM_BluetoothLEPeripheral& peripheral)
{
    // An unknown identifier counts as already disconnected, which lets Connect call this
    // unconditionally.
    const auto found = links_.find(peripheral.identifier);
    if (found == links_.end())
        return true;
    found->second->cutterService.reset();
    // The link is erased only after this call, because the disconnected handler may still write to
    // it.
    if (found->second->controller)
        found->second->controller->disconnectFromDevice();
    links_.erase(found);
    return true;
}

// Sends the bytes in pieces of kWriteChunk: 50 bytes go out as 20, 20 and 10. If the third piece
// fails, `written` is 40 and the result false, so a caller can tell where to resume. An empty span
// succeeds without sending.
bool CZM_QtBluetoothLERadio::Write(ZM_BluetoothLEPeripheral& peripheral, std::span<const std::uint8_t> bytes,
                                   std::size_t& written)
{
    written = 0;
    const auto found = links_.find(peripheral.identifier);
    if (found == links_.end() || !found->second->cutterService)
        return false;
    QLowEnergyService& service = *found->second->cutterService;
    const QLowEnergyCharacteristic cutter = service.characteristic(QBluetoothUuid(kCutterCharacteristicUuid));
    if (!cutter.isValid())
        return false;
    // Acknowledged writes are preferred when the characteristic offers them. Without them
    // `written` counts bytes handed to Qt, not bytes confirmed by the peripheral.
    const bool acknowledged = (cutter.properties() & QLowEnergyCharacteristic::Write) != 0;
    while (written < bytes.size()) {
        const std::size_t length = std::min(kWriteChunk, bytes.size() - written);
        const QByteArray chunk(reinterpret_cast<const char*>(bytes.data() + written),
                               static_cast<qsizetype>(length));
        bool done = false;
        const QMetaObject::Connection confirmation = QObject::connect(
            &service, &QLowEnergyService::characteristicWritten, &service, [&] { done = true; });
        service.writeCharacteristic(cutter, chunk,
                                    acknowledged ? QLowEnergyService::WriteWithResponse
                                                 : QLowEnergyService::WriteWithoutResponse);
        const bool sent
            = !acknowledged || WaitUntil([&] { return done || found->second->failed; }, kConnectLimit);
        // The handler refers to this pass's `done`, so it has to be removed before that variable
        // goes out of scope, also when the wait ran out.
        QObject::disconnect(confirmation);
        if (!sent || found->second->failed || service.error() != QLowEnergyService::NoError)
            return false;
        written += length;
    }
    return true;
}

bool CZM_QtBluetoothLERadio::Read(ZM_BluetoothLEPeripheral& peripheral, std::span<std::uint8_t> buffer,
                                  std::size_t& read)
{
    read = 0;
    const auto found = links_.find(peripheral.identifier);
    if (found == links_.end())
        return false;
    // Waits up to 100 ms for the first byte, not for a full buffer. A quiet but working link gives
    // true with `read` 0.
    WaitUntil([&] { return !found->second->received.empty(); }, std::chrono::milliseconds(100));
    std::deque<std::uint8_t>& received = found->second->received;
    // With 30 bytes queued and room for 20, 20 are handed over and 10 stay for the next call.
    // Bytes queued before a failure are still delivered, although the result is then false.
    read = std::min(buffer.size(), received.size());
    std::copy_n(received.begin(), read, buffer.begin());
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(read));
    return !found->second->failed;
}

std::unique_ptr<CZM_BluetoothLERadio> CreateQtBluetoothLERadio()
{
    return std::make_unique<CZM_QtBluetoothLERadio>();
}
