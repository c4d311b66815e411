#include "cutting/transports/device_lib_usb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <libusb.h>
#include <thread>
#include <vector>

namespace {

/// A device that stays silent for `silentCalls` transfers (each one waits its whole timeout, as
/// the library does), then answers `reply`; with `partial` set, the first silent transfer ends
/// with that much of the reply. Records every timeout it was given.
struct SilentDevice {
    int silentCalls = 0;
    std::vector<std::uint8_t> reply;
    int partial = 0;
    std::vector<unsigned> timeouts;
    std::size_t sent = 0;

    int operator()(unsigned char* data, int length, int& moved, unsigned timeoutMs)
    {
        timeouts.push_back(timeoutMs);
        moved = 0;
        if (static_cast<int>(timeouts.size()) <= silentCalls) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5u)));
            if (timeouts.size() == 1 && partial > 0) {
                moved = Send(data, std::min(length, partial));
            }
            return LIBUSB_ERROR_TIMEOUT;
        }
        moved = Send(data, std::min(length, static_cast<int>(reply.size() - sent)));
        return 0;
    }

    int Send(unsigned char* data, int count)
    {
        std::memcpy(data, reply.data() + sent, static_cast<std::size_t>(count));
        sent += static_cast<std::size_t>(count);
        return count;
    }
};

TEST(UsbBulkRead, AReadWithoutTimeLimitWaitsInSlicesAndCancelEndsIt)
{
    // The cutter never answers; the job is cancelled while the read waits.
    SilentDevice device {.silentCalls = 1000};
    int polls = 0;
    std::array<std::uint8_t, 8> buffer {};
    std::size_t read = 99;
    const int result = BulkReadSome(std::ref(device), buffer, read, 0, [&] { return ++polls > 4; });
    EXPECT_EQ(result, LIBUSB_ERROR_INTERRUPTED);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(device.timeouts.size(), 4u);
    for (const unsigned timeout : device.timeouts) {
        // 0 would ask the library to wait for ever.
        EXPECT_GT(timeout, 0u);
        EXPECT_LE(timeout, 250u);
    }
}

TEST(UsbBulkRead, RepliesComeThroughWhateverTheLimit)
{
    struct Case {
        int timeoutMs;
        int silentCalls;
        int partial;
        int expected;
        std::size_t bytes;
    };
    const Case cases[] = {
        {0, 3, 0, 0, 2},  // no limit: waits past silent slices for the reply
        {500, 0, 0, 0, 2},  // a reply at once
        {0, 3, 1, 0, 2},  // a reply split across slices arrives whole, in order
        {2, 1000, 0, LIBUSB_ERROR_TIMEOUT, 0},  // a limit ends a silent read
        {2, 1000, 1, LIBUSB_ERROR_TIMEOUT, 1},  // ... and keeps what came before it
    };
    for (const Case& c : cases) {
        SilentDevice device {.silentCalls = c.silentCalls, .reply = {0x11, 0x22}, .partial = c.partial};
        std::array<std::uint8_t, 8> buffer {};
        std::size_t read = 0;
        EXPECT_EQ(BulkReadSome(std::ref(device), buffer, read, c.timeoutMs, {}), c.expected) << c.timeoutMs;
        EXPECT_EQ(read, c.bytes) << c.timeoutMs;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.bytes),
                               device.reply.begin()));
        for (const unsigned timeout : device.timeouts) {
            EXPECT_GT(timeout, 0u);
            EXPECT_LE(timeout, static_cast<unsigned>(c.timeoutMs > 0 ? c.timeoutMs : 250));
        }
    }
}

}  // namespace
