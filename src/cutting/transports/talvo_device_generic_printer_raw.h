// CZM_TalvoDevice_GenericPrinterRaw: a cutter behind a print queue (connection kind 4). A queue
// listed by the printer enumerator (port number 999) gets the job spooled to a private file, which
// SubmitSpool hands to the print system raw, so the cutter receives exactly the bytes written. Any
// other port is a USB device found by its ids and written to directly.
#pragma once

#include "cutting/transports/device_lib_usb.h"
#include "cutting/transports/print_queue.h"
#include "cutting/transports/talvo_device_generic_base.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class CZM_SafeFileWriter;

class CZM_TalvoDevice_GenericPrinterRaw : public CZM_TalvoDevice_GenericBase {
public:
    explicit CZM_TalvoDevice_GenericPrinterRaw(const CZM_TalvoConnectedCutter* cutter);
    ~CZM_TalvoDevice_GenericPrinterRaw() override;

    /// The USB device with those ids.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    bool Configure(const CZM_SerialSettings& settings) override;
    bool Open(const CZM_SerialSettings& settings) override;
    /// Spooling: removes the spool file (a job not submitted is dropped); else releases the USB
    /// device. True.
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// Puts the spool file in place and queues it on the port record's queue, giving up once
    /// `cancelled` answers true. False without a spool, when the file could not be completed, when
    /// the print system refuses the job and when the handover was cancelled (then Handover says
    /// whether the print server may still hold the job).
    bool SubmitSpool(const std::function<bool()>& cancelled = {});
    /// How the last SubmitSpool handed the job over.
    RawJobHandover Handover() const { return handover_; }
    /// The queue's number for the job SubmitSpool queued last; 0 when it queued none.
    int SubmittedJob() const { return job_; }
    /// What the print system said when it refused the last job; empty when it took it, or when the
    /// job never reached it.
    const std::string& Refusal() const { return refusal_; }
    /// The last job was not queued because the print server could not be reached at all (then
    /// the client library's refusal says nothing of use).
    bool ServerUnreachable() const { return unreachable_; }
    /// Whether a job is being spooled (SubmitSpool has something to send).
    bool IsSpooling() const { return spoolPath_.has_value(); }
    /// A spooled job reaches the cutter only once it is submitted.
    bool CanPauseBetweenWrites() const override { return !IsSpooling(); }
    const std::optional<std::filesystem::path>& GetSpoolPath() const { return spoolPath_; }

private:
    CZM_DeviceLibUsb usb_;
    std::string title_;  // shown by the open log line
    std::optional<std::filesystem::path> spoolPath_;
    std::unique_ptr<CZM_SafeFileWriter> spool_;  // the open spool file
    int job_ = 0;
    RawJobHandover handover_ = RawJobHandover::Refused;
    std::string refusal_;
    bool unreachable_ = false;
};
