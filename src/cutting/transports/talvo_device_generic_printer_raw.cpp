#include "cutting/transports/talvo_device_generic_printer_raw.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/logs/debug_log.h"

#include <atomic>
#include <unistd.h>

namespace {

/// A spool name no other job of this or another running copy uses.
std::string UniqueSpoolName()
{
    static std::atomic<unsigned> counter = 0;
    return "_ctdata-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".txt";
}

}  // namespace

CZM_TalvoDevice_GenericPrinterRaw::CZM_TalvoDevice_GenericPrinterRaw(const CZM_TalvoConnectedCutter* cutter)
    : CZM_TalvoDevice_GenericBase(cutter)
{ }

CZM_TalvoDevice_GenericPrinterRaw::~CZM_TalvoDevice_GenericPrinterRaw()
{
    Close();
}

bool CZM_TalvoDevice_GenericPrinterRaw::Find(std::uint32_t vendorId, std::uint32_t productId,
                                             std::string_view)
{
    ShareControls(usb_);
    return usb_.Find(vendorId, productId, {});
}

bool CZM_TalvoDevice_GenericPrinterRaw::Configure(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    return true;
}

bool CZM_TalvoDevice_GenericPrinterRaw::Open(const CZM_SerialSettings& settings)
{
    if (log_ != nullptr)
        log_->Log("Opening: %s", title_.c_str());
    settings_ = settings;
    if (spoolPath_)
        Close();  // the spool of an earlier job that was never closed
    if (port_.port != CZM_TalvoDevicePort::kPrinterQueuePort) {
        ShareControls(usb_);
        (void)usb_.SetTimeouts(500, 0);
        return usb_.Open(settings);
    }
    spool_.reset();
    CZM_FilePath path;
    (void)path.SetToTempFile(UniqueSpoolName(), false);
    auto spool = std::make_unique<CZM_SafeFileWriter>(path.GetFsPath(), 0600);
    if (!spool->Open()) {
        spoolPath_.reset();
        return false;
    }
    spoolPath_ = path.GetFsPath();
    spool_ = std::move(spool);
    return true;
}

bool CZM_TalvoDevice_GenericPrinterRaw::Close()
{
    if (spoolPath_) {
        spool_.reset();  // an uncommitted spool is discarded
        std::error_code error;
        std::filesystem::remove(*spoolPath_, error);
        spoolPath_.reset();
        return true;
    }
    return usb_.Close();
}

bool CZM_TalvoDevice_GenericPrinterRaw::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (!spoolPath_)
        return usb_.Write(bytes, written);
    if (!spool_ || !spool_->Write(std::as_bytes(bytes)))
        return false;
    written = bytes.size();
    return true;
}

bool CZM_TalvoDevice_GenericPrinterRaw::Read(std::span<std::uint8_t> buffer, std::size_t& read)
{
    read = 0;
    if (spoolPath_)
        return true;  // a queue sends no replies
    return usb_.Read(buffer, read);
}

bool CZM_TalvoDevice_GenericPrinterRaw::SubmitSpool(const std::function<bool()>& cancelled)
{
    job_ = 0;
    handover_ = RawJobHandover::Refused;
    refusal_.clear();
    unreachable_ = false;
    if (!spoolPath_)
        return false;
    if (spool_) {
        const bool complete = spool_->Commit();
        spool_.reset();
        if (!complete)
            return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(*spoolPath_, error))
        return false;
    RawJobSubmission submission = HandRawPrintJob(port_.path, *spoolPath_, "Marlo cut job", cancelled);
    handover_ = submission.handover;
    if (handover_ == RawJobHandover::Queued) {
        job_ = submission.job;
        return true;
    }
    if (handover_ != RawJobHandover::Refused) {
        if (log_ != nullptr)
            log_->Log("Handing the job to print queue %s was cancelled", port_.path.c_str());
        return false;
    }
    refusal_ = std::move(submission.error);
    unreachable_ = !PrintServerAnswers();
    if (log_ != nullptr)
        log_->Log("Print queue %s refused the job: %s", port_.path.c_str(), refusal_.c_str());
    return false;
}
