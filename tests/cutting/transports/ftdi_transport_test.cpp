/*
 * Tests the ways to an FTDI chip: the D2XX library loaded at run time, libusb, and the generic
 * transport on top. A small C library is compiled for each fixture test and logs the calls it
 * gets, so the order of the calls can be compared as text. The last test covers the case where no
 * way leads to a chip.
 */
#include "cutting/transports/ftdi_device_lib_usb.h"
#include "cutting/transports/ftdi_dll.h"
#include "cutting/transports/talvo_device_generic_ftdi.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using marlo::test::TempDir;

/// Builds the recording stand-in for the D2XX library into a scratch folder.
class D2xxLibrary : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so every test has its own folder, library and
    // empty log. A skip or a failed build here keeps the test body from running.
    void SetUp() override
    {
        if (!marlo::test::HasProgram("cc"))
            GTEST_SKIP() << "no C compiler to build the stand-in library";
        library = dir / "librecording_d2xx.so";
        const std::string source
            = marlo::test::SourcePath("tests/cutting/transports/data/recording_d2xx.c").string();
        ASSERT_EQ(marlo::test::RunProgram({"cc", "-shared", "-fPIC", "-o", library.string(), source}), 0);
        ::setenv("RECORDING_D2XX_LOG", (dir / "calls.txt").c_str(), 1);
    }
    std::string Calls() const { return marlo::test::ReadFileBytes(dir / "calls.txt"); }

    TempDir dir;
    std::filesystem::path library;
};

TEST_F(D2xxLibrary, OnlyTheFirstChipWithTheIdsIsConsidered)
{
    CZM_FtdiDll d2xx(library);
    ASSERT_TRUE(d2xx.IsLoaded());
    EXPECT_TRUE(d2xx.Find(0x0403, 0x6001, ""));
    EXPECT_EQ(d2xx.GetChosenIndex(), 0);
    // The description is compared without regard to case; the empty one above accepts any chip
    // with the ids.
    EXPECT_TRUE(d2xx.Find(0x0403, 0x6001, "ft232r usb uart"));
    EXPECT_FALSE(d2xx.Find(0x0403, 0x6001, "Kestra Cutter"));  // the second chip is never looked at
    EXPECT_FALSE(d2xx.Find(0x0403, 0x6015, ""));
    // The Find just before failed, so no chip is chosen and Open must refuse, even though earlier
    // searches succeeded.
    EXPECT_FALSE(d2xx.Open({}));
}

TEST_F(D2xxLibrary, TheGenericTransportSetsUpTheLineAfterOpening)
{
    // No kernel driver and no chip on the USB bus here: the D2XX library is the way that finds it.
    CZM_TalvoDevice_GenericFtdi ftdi(nullptr);
    // Must come before Find, which needs the library to look for the chip.
    ftdi.SetD2xxLibrary(library);
    ASSERT_TRUE(ftdi.Find(0x0403, 0x6001, ""));
    ASSERT_TRUE(ftdi.Open({}));
    const std::string job = "IN;PU;";
    std::size_t written = 0;
    EXPECT_TRUE(
        ftdi.Write(std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), written));
    EXPECT_EQ(written, job.size());
    EXPECT_TRUE(ftdi.Close());
    // The exact text fixes the order too: line settings follow the open and precede the first
    // write. Flow control 4 goes out as 0x400, with 17 and 19 as its characters.
    EXPECT_EQ(Calls(),
              "open 0\nbaud 38400\ndata 8 0 0\nflow 0x400 17 19\ntimeouts 0 0\nwrite IN;PU;\nclose\n");
}

TEST(FtdiTransport, WithoutAnyWayToTheChipNothingIsFound)
{
    CZM_FtdiDll missing("/nonexistent/libftd2xx.so");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.Find(0x0403, 0x6001, ""));
    CZM_FtdiDeviceLibUsb usb;
    EXPECT_FALSE(usb.Find(0x0403, 0x6001, ""));
    // The flow code moves into the high byte: 5 becomes 0x500.
    EXPECT_EQ(CZM_FtdiDeviceLibUsb::FlowValue(5), 0x500);
    CZM_TalvoDevice_GenericFtdi ftdi(nullptr);
    ftdi.SetD2xxLibrary("/nonexistent/libftd2xx.so");
    EXPECT_FALSE(ftdi.Find(0x0403, 0x6001, ""));
    EXPECT_FALSE(ftdi.Open({}));
    std::size_t written = 0;
    // Even an empty write fails when nothing is open.
    EXPECT_FALSE(ftdi.Write({}, written));
}

}  // namespace
