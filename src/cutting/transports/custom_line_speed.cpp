// Kept apart: the kernel's termios2 header cannot share a translation unit with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cstdint>

extern "C" int ioctl(int fd, unsigned long request, ...);  // NOLINT: <sys/ioctl.h> pulls in termios

bool SetCustomLineSpeed(int fd, std::uint32_t bitsPerSecond)
{
    termios2 line {};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    line.c_cflag |= BOTHER;
    line.c_ispeed = bitsPerSecond;
    line.c_ospeed = bitsPerSecond;
    if (ioctl(fd, TCSETS2, &line) != 0)
        return false;
    return ioctl(fd, TCGETS2, &line) == 0 && line.c_ospeed == bitsPerSecond;
}
