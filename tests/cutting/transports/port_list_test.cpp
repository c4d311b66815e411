/*
 * Checks how serial ports are listed and opened, and the text of the system report's sections. The
 * fixture moves the data folder to a scratch folder and offers a pseudo-terminal there through a
 * link, so the end of each port list is known whatever ports the machine itself has. The report
 * tests compare whole sections only where the input is fixed, and elsewhere just the headers.
 */
#include "cutting/transports/bluetooth_le_manager.h"
#include "cutting/transports/port_enumerator.h"
#include "cutting/transports/serial_registry.h"
#include "cutting/transports/system_report.h"
#include "cutting/transports/talvo_device_generic_com_io.h"

#include "pseudo_terminal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using marlo::test::PseudoTerminal;
using marlo::test::TempDir;

/// Points the user's data folder at a scratch folder with a link to a pseudo-terminal in its
/// serial-port folder, as a user does to offer one in the port list.
class LinkedSerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Copied because setenv may invalidate the pointer. An empty optional means that the
        // variable was not set, so TearDown removes it instead of leaving it empty.
        if (previous != nullptr)
            previousDataHome_ = previous;
        ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        // Has to follow setenv: asked earlier, SerialPortLinkFolder would name the user's own
        // folder.
        std::filesystem::create_directories(SerialPortLinkFolder());
        link = SerialPortLinkFolder() / "bench-cutter";
        std::filesystem::create_symlink(pty.path(), link);
        // Leads nowhere and must not be listed. Its name sorts after "bench-cutter", so in a list
        // ordered by name it would take the last place the tests check.
        std::filesystem::create_symlink(dir / "nothing", SerialPortLinkFolder() / "dangling");
    }
    void TearDown() override
    {
        if (previousDataHome_)
            ::setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    PseudoTerminal pty;
    TempDir dir;
    std::filesystem::path link;

private:
    std::optional<std::string> previousDataHome_;
};

TEST_F(LinkedSerialPort, TheLinkIsListedLastAndNumberedInOrder)
{
    for (const int kind : {static_cast<int>(ConnectionKind::Serial), static_cast<int>(ConnectionKind::Usb)}) {
        CZM_TalvoDevicePortList list;
        ASSERT_TRUE(CZM_PortEnumerator().ListPorts(list, kind));
        ASSERT_GE(list.GetCount(), 1);
        // Numbers count from 1 across the whole list, the machine's own ports included.
        for (int i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(list.GetAt(i)->port, i + 1);
        const CZM_TalvoDevicePort* last = list.GetAt(list.GetCount() - 1);
        EXPECT_EQ(last->path, link.string());
        EXPECT_EQ(last->name, "");
        // The entry carries kind 0 whichever kind was asked for.
        EXPECT_EQ(last->kind, 0);
    }
    CZM_TalvoDevicePortList bluetooth;
    ASSERT_TRUE(CZM_BluetoothLEManager::Get().ListPorts(bluetooth));
    EXPECT_EQ(bluetooth.GetAt(bluetooth.GetCount() - 1)->path, link.string());
}

TEST_F(LinkedSerialPort, AListedLinkOpensWhileProductSearchesPassItBy)
{
    // A port without USB ancestry has no product name: only an empty name finds it by name.
    CZM_TalvoDevice_GenericComIO serial(nullptr);
    EXPECT_FALSE(serial.Find(0, 0, "no such product"));
    EXPECT_FALSE(serial.Find(0x0403, 0x6001, ""));
    CZM_TalvoDevicePortList list;
    ASSERT_TRUE(CZM_PortEnumerator().ListSerialPorts(list));
    // Taken from the list because, as just shown, a search by product or ids passes this port by.
    serial.SetPort(list.GetAt(list.GetCount() - 1));
    EXPECT_TRUE(serial.Open({}));
    EXPECT_TRUE(serial.Close());
}

TEST_F(LinkedSerialPort, TheRegistrySectionNamesEverySerialDevice)
{
    std::string report;
    WriteSystemReportMacUsbIo(report);
    EXPECT_TRUE(report.starts_with("\n[MAC USB IO]\n"));
    EXPECT_NE(report.find("Dev: " + link.string() + "\n"), std::string::npos);
}

TEST(SystemReport, TheDataSectionNamesTheCutterAndMat)
{
    std::string none;
    WriteSystemReportData(std::nullopt, none);
    EXPECT_EQ(none, "\n[DATA]\nCUTTER: NA\n");
    std::string cutter;
    // The byte 0xFF is not valid UTF-8 and comes out as the replacement character, EF BF BD. The
    // sizes are written with six decimals, and the true flag adds ", V".
    WriteSystemReportData(ZM_ReportCutter {"Kestra", "K-24 \xff", 12, 24, true}, cutter);
    EXPECT_EQ(cutter, "\n[DATA]\nCUTTER: Kestra, K-24 \xEF\xBF\xBD\nMAT: 12.000000 x 24.000000, V\n");
}

TEST(SystemReport, TheSectionsOpenWithTheirHeaders)
{
    // Pairs a section's writer with the text it must begin with; what follows depends on the
    // machine.
    struct Case {
        void (*write)(std::string&);
        const char* header;
    };
    for (const Case c :
         {Case {WriteSystemReportSystem, "\n[SYSTEM]\nSystem: "}, Case {WriteSystemReportFtdi, "\n[FTDI]\n"},
          Case {WriteSystemReportCom, "\n[COM]\n"}, Case {WriteSystemReportUsbPrint, "\n[USBPRINT]\n"},
          Case {WriteSystemReportMacUsb, "\n[MAC USB]\n\nDev: "}}) {
        std::string report;
        c.write(report);
        EXPECT_TRUE(report.starts_with(c.header)) << c.header;
    }
    std::string system;
    WriteSystemReportSystem(system);
    // These sections come from the same call as [SYSTEM], so they are searched for inside its
    // text.
    for (const char* section : {"\n[HOST]\n", "\n[SCREEN]\nScreen: ", "\n[DRIVE]\nTotal volumes: "})
        EXPECT_NE(system.find(section), std::string::npos) << section;
}

TEST(SystemReport, ProgramsRunWithoutAShell)
{
    // printf applies its format to each further argument, so the output shows where arguments end:
    // "a b" stays one, and "$(id)" arrives as text instead of being run.
    EXPECT_EQ(CaptureProgramOutput({"printf", "%s|", "a b", "$(id)"}), "a b|$(id)|");
    // An empty optional keeps a program that could not be started apart from one that printed
    // nothing.
    EXPECT_EQ(CaptureProgramOutput({"no-such-program-here"}), std::nullopt);
}

}  // namespace
