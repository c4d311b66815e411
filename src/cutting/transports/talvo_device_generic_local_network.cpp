#include "cutting/transports/talvo_device_generic_local_network.h"

#include "cutting/transports/local_network_browser.h"
#include "foundation/files/file_path.h"
#include "foundation/xml/xml_writer.h"

#include <atomic>
#include <string>
#include <unistd.h>

CZM_TalvoDevice_GenericLocalNetwork::CZM_TalvoDevice_GenericLocalNetwork(
    const CZM_TalvoConnectedCutter* cutter)
    : CZM_TalvoDevice_GenericBase(cutter)
{ }

CZM_TalvoDevice_GenericLocalNetwork::~CZM_TalvoDevice_GenericLocalNetwork() = default;

CZM_LocalNetworkBrowser* CZM_TalvoDevice_GenericLocalNetwork::Browser() const
{
    return GetLocalNetworkServers().sendingServer;
}

namespace {

/// A session file name no other job of this or another running copy uses.
std::filesystem::path NewSessionPath()
{
    static std::atomic<unsigned> counter = 0;
    CZM_FilePath path;
    (void)path.SetToTempFile(
        "cutsession-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".xml", true);
    return path.GetFsPath();
}

}  // namespace

bool CZM_TalvoDevice_GenericLocalNetwork::Find(std::uint32_t, std::uint32_t, std::string_view)
{
    return true;
}

bool CZM_TalvoDevice_GenericLocalNetwork::Open(const CZM_SerialSettings& settings)
{
    settings_ = settings;
    CZM_LocalNetworkBrowser* browser = Browser();
    if (browser == nullptr)
        return false;
    if (browser->HasOpenConnection())
        browser->Disconnect();
    CZM_LocalNetworkService* service = browser->FindLocalNetworkService(port_.path);
    if (service == nullptr)
        return false;
    service->password = settings.accessText;
    if (!browser->Connect(*service))
        return false;
    auto writer = std::make_unique<CZM_XmlWriter>();
    sessionPath_ = NewSessionPath();
    if (!writer->Open(sessionPath_, CZM_XmlWriterOptions {}, true))
        return false;
    writer->WriteText("<talvo_cut_session>\n");
    if (cutter_ != nullptr)
        cutter_->WriteXml(*writer);
    writer_ = std::move(writer);
    return true;
}

bool CZM_TalvoDevice_GenericLocalNetwork::Write(std::span<const std::uint8_t> bytes, std::size_t& written)
{
    written = 0;
    if (!writer_)
        return false;
    writer_->WriteText("<data c=\"");
    writer_->WriteBase64(bytes);
    writer_->WriteText("\" />\n");
    written = bytes.size();
    return true;
}

bool CZM_TalvoDevice_GenericLocalNetwork::Read(std::span<std::uint8_t>, std::size_t& read)
{
    read = 0;
    return false;
}

bool CZM_TalvoDevice_GenericLocalNetwork::Close()
{
    writer_.reset();
    if (CZM_LocalNetworkBrowser* browser = Browser(); browser != nullptr)
        browser->Disconnect();
    return true;
}

bool CZM_TalvoDevice_GenericLocalNetwork::SendJob()
{
    if (writer_) {
        writer_->WriteText("</talvo_cut_session>");
        const bool saved = writer_->Close();
        writer_.reset();
        if (!saved)
            return false;
    }
    CZM_LocalNetworkBrowser* browser = Browser();
    if (browser == nullptr)
        return false;
    const std::optional<std::vector<std::uint8_t>> session = CZM_FilePath(sessionPath_).ReadWholeFile();
    std::error_code error;
    std::filesystem::remove(sessionPath_, error);  // the session is sent or lost; it is not kept
    if (!session)
        return false;
    const std::string header = "cmd:cutjob;" + std::to_string(session->size()) + ";";
    const auto headerBytes = std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    return browser->Send(headerBytes) == static_cast<std::int64_t>(header.size())
        && browser->Send(*session) == static_cast<std::int64_t>(session->size());
}
