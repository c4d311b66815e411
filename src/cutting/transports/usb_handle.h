// Closing a raw USB handle the way every raw USB transport opened it.
#pragma once

struct libusb_device_handle;

/// Releases the claimed interfaces (0 and 1), gives the detached ones back to their kernel driver,
/// closes the handle and sets it to null. Nothing for a null handle.
void CloseUsbHandle(libusb_device_handle*& handle, bool (&claimed)[2], bool (&detached)[2]);
