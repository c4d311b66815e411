// CZM_TalvoDevice_GenericLocalNetwork: a cutter reached through a cut service on the local network
// (connection kind 5). The job is collected as a cut-session file (the cutter's description, then
// one base64 `data` element per write) and sent whole by SendJob once the job is finished.
#pragma once

#include "cutting/transports/talvo_device_generic_base.h"

#include <filesystem>
#include <memory>

class CZM_LocalNetworkBrowser;
class CZM_XmlWriter;

class CZM_TalvoDevice_GenericLocalNetwork : public CZM_TalvoDevice_GenericBase {
public:
    explicit CZM_TalvoDevice_GenericLocalNetwork(const CZM_TalvoConnectedCutter* cutter);
    ~CZM_TalvoDevice_GenericLocalNetwork() override;

    /// Services are chosen by name, not found: true.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    /// Connects to the service the port record's path names and starts the session file.
    bool Open(const CZM_SerialSettings& settings) override;
    /// Drops the unfinished session and the connection; false without a browser.
    bool Close() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    /// The job reaches the cutter only when SendJob sends it whole.
    bool CanPauseBetweenWrites() const override { return false; }
    /// Cut services send nothing back: false.
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    /// Finishes the session file and sends it as one "cutjob" command. True only when the whole
    /// command went out.
    virtual bool SendJob();

    /// Where the session file of the open job is written; empty before Open.
    const std::filesystem::path& GetSessionPath() const { return sessionPath_; }

protected:
    virtual CZM_LocalNetworkBrowser* Browser() const;

private:
    std::unique_ptr<CZM_XmlWriter> writer_;
    std::filesystem::path sessionPath_;  // private to this job, in the program's temporary folder
};
