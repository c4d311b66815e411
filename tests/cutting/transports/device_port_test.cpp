/*
 * Checks the port record and the list that holds such records. For the record, the tests cover
 * resetting, the label shown for it, and a trip through an XML file and back; for the list, how
 * duplicates are refused and how lookups count positions. Whole records are compared where
 * possible, so a field changed by accident also fails the test.
 */
#include "cutting/transports/device_port.h"

#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::TempDir;

TEST(DevicePort, ResetKeepsOrSetsTheKind)
{
    CZM_TalvoDevicePort tcp(ConnectionKind::Tcp, 9100, "10.0.0.5", "Office");
    tcp.Reset(CZM_TalvoDevicePort::kKeepKind);
    // The kind survives, while the number 9100, the path and the name are all cleared.
    EXPECT_EQ(tcp, CZM_TalvoDevicePort(ConnectionKind::Tcp, 0, "", ""));
    tcp.Reset(static_cast<int>(ConnectionKind::Serial));
    EXPECT_EQ(tcp.kind, static_cast<int>(ConnectionKind::Serial));
}

TEST(DevicePort, LabelDependsOnKindAndName)
{
    struct Case {
        ConnectionKind kind;
        const char* path;
        const char* name;
        const char* label;
    };
    // A named serial port shows its path with the name in brackets, the Bluetooth LE device and
    // the queue show the name alone, and a TCP port without a name falls back to its path.
    const Case cases[] = {
        {ConnectionKind::Serial, "/dev/ttyUSB0", "FT232R", "/dev/ttyUSB0 (FT232R)"},
        {ConnectionKind::BluetoothLE, "4F3C-11", "Cutter LE", "Cutter LE"},
        {ConnectionKind::PrinterQueue, "Office_Cutter", "Office Cutter", "Office Cutter"},
        {ConnectionKind::Tcp, "192.168.1.9", "", "192.168.1.9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZM_TalvoDevicePort(c.kind, 1, c.path, c.name).FormatLabel(), c.label) << c.path;
    const std::string longPath(300, 'p');
    // An overlong label is cut, not refused: 300 characters in, 127 out.
    EXPECT_EQ(CZM_TalvoDevicePort(ConnectionKind::Serial, 1, longPath, "").FormatLabel().size(), 127u);
}

TEST(DevicePort, XmlRoundTripIsWellFormedAndEscaped)
{
    TempDir dir;
    // Quotes, an ampersand and angle brackets in the name would break the attribute or the element
    // if written unescaped.
    const CZM_TalvoDevicePort written(ConnectionKind::Tcp, 9100, "10.0.0.5", "Shop \"A\" & <B>");
    CZM_XmlWriter writer;
    ASSERT_TRUE(writer.Open(dir / "port.xml", {}, true));
    written.WriteXml(writer);
    // Put in as raw text, because this spelling of the kind is not what WriteXml is expected to
    // produce.
    writer.WriteText("<devport t=\"TCP\" p=\"3\" />\n");
    ASSERT_TRUE(writer.Close());

    CZM_XmlReader reader;
    ASSERT_TRUE(reader.LoadFile(dir / "port.xml"));
    CZM_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    CZM_XmlNodeList children;
    ASSERT_TRUE(root.GetChildren(children));
    ASSERT_EQ(children.GetCount(), 2);
    CZM_XmlNode element;
    ASSERT_TRUE(children.GetItem(0, element));
    CZM_TalvoDevicePort read;
    read.ReadXml(element);
    EXPECT_EQ(read, written);

    // A kind word in capitals is no kind word: the kind stays, the other attributes are read.
    ASSERT_TRUE(children.GetItem(1, element));
    // Starts with values that differ from the element's, so each outcome is visible: the number
    // goes from 1 to 3, and the path, which the element lacks, stays.
    CZM_TalvoDevicePort serial(ConnectionKind::Serial, 1, "/dev/ttyS0", "");
    serial.ReadXml(element);
    EXPECT_EQ(serial, CZM_TalvoDevicePort(ConnectionKind::Serial, 3, "/dev/ttyS0", ""));
}

TEST(DevicePort, UnknownKindsWriteTheUsbWord)
{
    EXPECT_EQ(CZM_TalvoDevicePort::KindXmlWord(42), "usb");
    EXPECT_EQ(CZM_TalvoDevicePort::KindXmlWord(8), "bluetoothle");
    // These two kinds have legacy words of their own and must not end up in the fallback for
    // unknown kinds.
    EXPECT_NE(CZM_TalvoDevicePort::KindLegacyWord(7), "usb");
    EXPECT_NE(CZM_TalvoDevicePort::KindLegacyWord(6), "usb");
}

TEST(DevicePortList, KeepsOneRecordPerPath)
{
    CZM_TalvoDevicePortList list;
    EXPECT_FALSE(list.AddUnique(nullptr));
    EXPECT_TRUE(
        list.AddUnique(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Serial, 1, "/dev/a", "first")));
    // True does not mean that a record was added: the path is already listed, so the count stays
    // the same and the first record keeps its name.
    EXPECT_TRUE(
        list.AddUnique(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Serial, 2, "/dev/a", "again")));
    EXPECT_TRUE(
        list.AddUnique(std::make_unique<CZM_TalvoDevicePort>(ConnectionKind::Serial, 3, "/dev/b", "")));
    ASSERT_EQ(list.GetCount(), 2);
    int position = 0;
    // Only the path decides a match; the kind and number given here differ from those of the
    // stored record.
    const CZM_TalvoDevicePort* found
        = list.FindByPath(CZM_TalvoDevicePort(ConnectionKind::Usb, 0, "/dev/a", ""), &position);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "first");
    // Positions from FindByPath count from 1, indexes for GetAt from 0. The first record is
    // therefore at position 1, while GetAt(1) gives the second.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(1)->path, "/dev/b");
}

}  // namespace
