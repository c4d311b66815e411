/*
 * Undoes the claims and detachments recorded for a USB handle, then closes it and clears the
 * caller's pointer.
 */
#include "cutting/transports/usb_handle.h"

#include <libusb.h>

void CloseUsbHandle(libusb_device_handle*& handle, bool (&claimed)[2], bool (&detached)[2])
{
    if (handle == nullptr)
        return;
    for (int interface = 0; interface < 2; ++interface) {
        if (claimed[interface])
            (void)libusb_release_interface(handle, interface);
        // Follows the release, as a driver cannot attach to a claimed interface.
        if (detached[interface])
            (void)libusb_attach_kernel_driver(handle, interface);
        claimed[interface] = detached[interface] = false;
    }
    libusb_close(handle);
    handle = nullptr;
}
