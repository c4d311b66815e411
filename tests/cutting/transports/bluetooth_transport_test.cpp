/*
 * Runs the Bluetooth transports without Bluetooth hardware. A pseudo terminal stands for the
 * paired serial port, so tests can read back the line settings and bytes that arrive. For low
 * energy, a scripted radio goes into the shared manager, discovery fills the manager's peripheral
 * list, and the transport then opens a port by its address and writes through that radio. Because
 * the managers are reached through Get and outlive a test, what is installed in them is taken out
 * again afterwards.
 */
#include "cutting/transports/bluetooth_le_manager.h"
#include "cutting/transports/bluetooth_manager.h"
#include "cutting/transports/qt_bluetooth_le_radio.h"
#include "cutting/transports/talvo_device_generic_bluetooth.h"
#include "cutting/transports/talvo_device_generic_bluetooth_le.h"

#include "pseudo_terminal.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using marlo::test::PseudoTerminal;
using namespace std::chrono_literals;

TEST(BluetoothTransport, ThePairedPortCarriesEveryByteOnAFixedLine)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    CZM_TalvoDevice_GenericBluetooth bluetooth(nullptr);
    EXPECT_FALSE(bluetooth.Open({}));  // no port yet
    const CZM_TalvoDevicePort port(ConnectionKind::Bluetooth, 1, pty.path(), "Cutter BT");
    bluetooth.SetPort(&port);
    CZM_SerialSettings settings;
    // These settings differ from the fixed line on purpose: 38400 is asked for, yet the terminal
    // must show 9600 with hardware flow control on and software flow control off.
    settings.lineSpeed = 38400;
    settings.flowControl = 4;
    ASSERT_TRUE(bluetooth.Open(settings));
    const termios line = pty.Line();
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_NE(line.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);

    const std::vector<std::uint8_t> job(30000, 'B');
    // The reader runs alongside Write because a terminal holds only a limited number of unread
    // bytes. Reading after Write returned could leave the write stalled with its buffer full.
    std::future<std::string> received
        = std::async(std::launch::async, [&] { return pty.Receive(job.size()); });
    std::size_t written = 0;
    EXPECT_TRUE(bluetooth.Write(job, written));
    EXPECT_EQ(written, job.size());
    EXPECT_EQ(received.get(), std::string(job.begin(), job.end()));
    EXPECT_TRUE(bluetooth.Close());
}

TEST(BluetoothTransport, APortThatTakesNothingFailsAfterItsAttempts)
{
    // Nobody reads from this terminal, so its buffers fill and the write stops partway: some bytes
    // are accepted, but fewer than the whole job.
    PseudoTerminal pty;
    CZM_BluetoothDevice device;
    const CZM_TalvoDevicePort port(ConnectionKind::Bluetooth, 1, pty.path(), "");
    device.SetPort(&port);
    ASSERT_TRUE(device.Open({}));
    device.SetStallLimit(100ms);
    const std::vector<std::uint8_t> job(4 << 20, 'B');  // far more than the line buffers hold
    std::size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(device.Write(job, written));
    // The limit set, not the default one, ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, CZM_Device::kDefaultStallLimit / 2);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, job.size());
    device.SetStallLimit(100ms);
    EXPECT_TRUE(device.Close());
}

/// A radio whose peripheral shows the cutter service after a given number of looks.
class ScriptedRadio : public CZM_BluetoothLERadio {
public:
    explicit ScriptedRadio(bool offersCutterService)
        : offers_(offersCutterService)
    { }
    std::vector<ZM_BluetoothLEPeripheral> Scan(std::chrono::milliseconds) override
    {
        // The service list is empty at this stage; Connect fills it in.
        return {{"C0:FF:EE:00:00:01", 0, "Pocket Cutter", {}}};
    }
    bool Connect(ZM_BluetoothLEPeripheral& peripheral) override
    {
        // Assigning replaces the whole list, so connecting again does not pile up duplicate
        // services.
        peripheral.services = {{0x180A, {0x2A29}}};
        if (offers_)
            peripheral.services.push_back({kCutterServiceUuid, {0xFFE2, kCutterCharacteristicUuid}});
        // Connecting succeeds even without the cutter service, so a failing Open has to come from
        // the search for the characteristic and not from the link.
        return true;
    }
    bool Disconnect(ZM_BluetoothLEPeripheral&) override
    {
        ++disconnects;
        return true;
    }
    bool Write(ZM_BluetoothLEPeripheral&, std::span<const std::uint8_t> bytes, std::size_t& written) override
    {
        // A 22-byte job is cut to its first 20 bytes, and written reports 20 while the call still
        // succeeds.
        const std::size_t taken = std::min<std::size_t>(bytes.size(), 20);  // one notification's worth
        sent.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        written = taken;
        return true;
    }
    bool Read(ZM_BluetoothLEPeripheral&, std::span<std::uint8_t>, std::size_t& read) override
    {
        // Success with a count of zero means that there was nothing to read, not that the link
        // failed.
        read = 0;
        return true;
    }

    std::string sent;
    int disconnects = 0;

private:
    bool offers_;
};

// Installs a scripted radio in the shared low energy manager for one test and removes it
// afterwards. The manager takes ownership, so radio_ is a borrowed pointer for looking at what was
// sent and must not be used after TearDown.
class BluetoothLETransport : public ::testing::Test {
protected:
    void Install(bool offersCutterService)
    {
        auto radio = std::make_unique<ScriptedRadio>(offersCutterService);
        radio_ = radio.get();
        manager().SetRadio(std::move(radio));
        // Discovery needs the radio in place first; without one Discover returns false.
        ASSERT_TRUE(manager().Discover(10ms));
    }
    void TearDown() override
    {
        // A radio left behind would reach later tests, including the one that expects Discover to
        // fail with none installed.
        manager().SetRadio(nullptr);
        manager().Peripherals().clear();
    }
    static CZM_BluetoothLEManager& manager() { return CZM_BluetoothLEManager::Get(); }

    ScriptedRadio* radio_ = nullptr;
};

TEST_F(BluetoothLETransport, AFoundPeripheralOpensAndTakesTheJob)
{
    Install(true);
    CZM_TalvoDevice_GenericBluetoothLE transport(nullptr);
    // The address must match the one Scan reports, since Open looks for a peripheral already
    // discovered.
    const CZM_TalvoDevicePort port(ConnectionKind::BluetoothLE, 0, "C0:FF:EE:00:00:01", "Pocket Cutter");
    transport.SetPort(&port);
    EXPECT_EQ(transport.GetPort().FormatLabel(), "Pocket Cutter");
    ASSERT_TRUE(transport.Open({}));
    const std::string job = "IN;PU0,0;PD500,500;PU;";
    std::size_t written = 0;
    ASSERT_TRUE(
        transport.Write(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), written));
    EXPECT_EQ(written, 20u);  // the count tells the caller how far it got
    // One Write on the transport passes on one radio write and does not loop for the remaining 2
    // bytes.
    EXPECT_EQ(radio_->sent, job.substr(0, 20));
    EXPECT_TRUE(transport.Close());
    EXPECT_EQ(radio_->disconnects, 1);
}

TEST_F(BluetoothLETransport, APeripheralWithoutTheCutterCharacteristicFailsAfterItsChecks)
{
    Install(false);
    CZM_TalvoDevice_GenericBluetoothLE transport(nullptr);
    const CZM_TalvoDevicePort port(ConnectionKind::BluetoothLE, 0, "C0:FF:EE:00:00:01", "Pocket Cutter");
    transport.SetPort(&port);
    // The pause is in milliseconds. Open must therefore take at least 5 ms times the number of
    // checks, which shows that it kept looking before giving up. Only a lower bound is tested, so
    // a slow machine cannot break it.
    transport.SetCheckPause(5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transport.Open({}));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(5 * CZM_TalvoDevice_GenericBluetoothLE::kCharacteristicChecks));

    // Same name but an address that was never discovered: the name alone does not open a
    // peripheral. With nothing open, even an empty write fails.
    const CZM_TalvoDevicePort unknown(ConnectionKind::BluetoothLE, 0, "C0:FF:EE:00:00:02", "Pocket Cutter");
    transport.SetPort(&unknown);
    EXPECT_FALSE(transport.Open({}));
    std::size_t written = 0;
    EXPECT_FALSE(transport.Write(std::span<const std::uint8_t>(), written));
}

TEST(BluetoothManagers, EntriesBecomePortRecords)
{
    CZM_BluetoothManager& manager = CZM_BluetoothManager::Get();
    // Both entries share a name, so a lookup by name gives the first one, and the second is
    // reached only with its address as well. Names are compared with case.
    manager.Entries() = {{"00:11:22:33:44:55", 3, "Cutter"}, {"66:77:88:99:AA:BB", 4, "Cutter"}};
    ASSERT_NE(manager.FindEntry("Cutter"), nullptr);
    EXPECT_EQ(manager.FindEntry("Cutter")->address, "00:11:22:33:44:55");
    EXPECT_EQ(manager.FindEntry("cutter"), nullptr);
    const CZM_BluetoothManager::Entry* second
        = manager.FindEntryByNameAndAddress("Cutter", "66:77:88:99:AA:BB");
    ASSERT_NE(second, nullptr);
    // The entry's address becomes the port's path, its number 4 is kept, and its name becomes the
    // label.
    EXPECT_EQ(*CZM_BluetoothManager::MakePortRecord(*second),
              CZM_TalvoDevicePort(ConnectionKind::Bluetooth, 4, "66:77:88:99:AA:BB", "Cutter"));
    EXPECT_TRUE(manager.Release());
    manager.Entries().clear();
    EXPECT_FALSE(CZM_BluetoothLEManager::Get().Discover(10ms));  // no radio installed
}

}  // namespace

namespace {

TEST(QtBluetoothLERadio, WithoutAnApplicationNothingIsTried)
{
    // The radio itself cannot be tried here (no Bluetooth adapter); what it must not do without
    // an application object is crash or claim success.
    std::unique_ptr<CZM_BluetoothLERadio> radio = CreateQtBluetoothLERadio();
    EXPECT_TRUE(radio->Scan(std::chrono::milliseconds(10)).empty());
    ZM_BluetoothLEPeripheral peripheral {"C0:FF:EE:00:00:01", 0, "Pocket Cutter", {}};
    EXPECT_FALSE(radio->Connect(peripheral));
    const std::uint8_t byte = 'x';
    std::size_t count = 0;
    EXPECT_FALSE(radio->Write(peripheral, std::span(&byte, 1), count));
    // With nothing connected there is nothing to undo, so Disconnect reports success where Connect
    // and Write fail.
    EXPECT_TRUE(radio->Disconnect(peripheral));
}

}  // namespace
