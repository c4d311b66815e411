/* A stand-in for the FTDI D2XX library: two chips with the same ids, and every call appended to
 * the file named by RECORDING_D2XX_LOG, one line each. Built by the FTDI tests. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The caller reads this memory through its own declaration, so field order and sizes must agree
   with it. Four 32-bit fields and arrays of 16 and 64 bytes put the handle at offset 96. */
typedef struct {
    uint32_t flags, type, id, locationId;
    char serialNumber[16];
    char description[64];
    void* handle;
} DeviceInfo;

/* Only its address is used, as a non-null handle; the value is never read. */
static int chip;

/* Opens and closes the log for each line, so a test can read the calls so far while the library is
   still loaded. */
static void Record(const char* line)
{
    FILE* log = fopen(getenv("RECORDING_D2XX_LOG"), "a");
    if (log) {
        fprintf(log, "%s\n", line);
        fclose(log);
    }
}

uint32_t FT_CreateDeviceInfoList(uint32_t* count)
{
    *count = 2;
    return 0;
}

/* Fills two entries whatever the count holds on entry, so the caller needs room for the number
   FT_CreateDeviceInfoList gave. */
uint32_t FT_GetDeviceInfoList(DeviceInfo* list, uint32_t* count)
{
    memset(list, 0, 2 * sizeof *list);
    /* Vendor id in the upper 16 bits, product id in the lower: 0x0403 and 0x6001, as the tests ask
       for them. */
    list[0].id = list[1].id = 0x04036001;
    strcpy(list[0].description, "FT232R USB UART");
    strcpy(list[1].description, "Kestra Cutter");
    *count = 2;
    return 0;
}

uint32_t FT_Open(int index, void** handle)
{
    char line[64];
    snprintf(line, sizeof line, "open %d", index);
    Record(line);
    *handle = &chip;
    return 0;
}

uint32_t FT_Close(void* handle) { (void)handle; Record("close"); return 0; }
uint32_t FT_ResetDevice(void* handle) { (void)handle; Record("reset"); return 0; }

uint32_t FT_SetBaudRate(void* handle, uint32_t speed)
{
    char line[64];
    (void)handle;
    snprintf(line, sizeof line, "baud %u", speed);
    Record(line);
    return 0;
}

uint32_t FT_SetDataCharacteristics(void* handle, uint8_t bits, uint8_t stop, uint8_t parity)
{
    char line[64];
    (void)handle;
    snprintf(line, sizeof line, "data %u %u %u", bits, stop, parity);
    Record(line);
    return 0;
}

uint32_t FT_SetFlowControl(void* handle, uint16_t flow, uint8_t xon, uint8_t xoff)
{
    char line[64];
    (void)handle;
    snprintf(line, sizeof line, "flow 0x%x %u %u", flow, xon, xoff);
    Record(line);
    return 0;
}

uint32_t FT_SetTimeouts(void* handle, uint32_t readMs, uint32_t writeMs)
{
    char line[64];
    (void)handle;
    snprintf(line, sizeof line, "timeouts %u %u", readMs, writeMs);
    Record(line);
    return 0;
}

uint32_t FT_Write(void* handle, const void* bytes, uint32_t count, uint32_t* written)
{
    char line[128];
    (void)handle;
    /* The bytes carry no terminator, so the precision bounds the read. The buffer holds 121 of
       them after the prefix; longer jobs are cut in the log, though the full count is reported as
       written. */
    snprintf(line, sizeof line, "write %.*s", (int)count, (const char*)bytes);
    Record(line);
    *written = count;
    return 0;
}

/* Succeeds with zero bytes, as a read does when nothing has arrived, and leaves no line in the
   log. */
uint32_t FT_Read(void* handle, void* buffer, uint32_t capacity, uint32_t* read)
{
    (void)handle;
    (void)buffer;
    (void)capacity;
    *read = 0;
    return 0;
}
