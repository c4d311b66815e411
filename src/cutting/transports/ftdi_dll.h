// CZM_FtdiDll: an FTDI chip through the vendor's D2XX library, loaded at run time when it is
// installed (it is not part of the system's packages). Without the library every operation fails.
#pragma once

#include "cutting/transports/ftdi_base.h"

#include <filesystem>
#include <memory>

class CZM_FtdiDll : public CZM_FtdiBase {
public:
    /// The library's file name, looked up the usual way.
    static constexpr const char* kDefaultLibrary = "libftd2xx.so";
    static constexpr int kBytewisePauseMs = 1;

    /// Loads the library from the path (empty: kDefaultLibrary).
    explicit CZM_FtdiDll(const std::filesystem::path& library = {});
    ~CZM_FtdiDll() override;

    /// Chooses the first listed chip with both ids, when the name is empty or equals its
    /// description in any letter case. Only that first chip is looked at.
    bool Find(std::uint32_t vendorId, std::uint32_t productId, std::string_view name) override;
    /// Opens the chosen chip; the settings are applied by the caller.
    bool Open(const CZM_SerialSettings& settings) override;
    bool Close() override;
    bool IsReady() override;
    bool Write(std::span<const std::uint8_t> bytes, std::size_t& written) override;
    bool Read(std::span<std::uint8_t> buffer, std::size_t& read) override;

    bool IsReadyToWrite() override { return true; }
    bool SetBaudRate(std::uint32_t speed) override;
    bool SetFlowControl(std::uint16_t flow, std::uint8_t xon, std::uint8_t xoff) override;
    bool SetDataCharacteristics(std::uint8_t dataBits, std::uint8_t stopBits, std::uint8_t parity) override;
    bool SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    bool GetStatus(ZM_FtdiStatus& status) override;
    bool WriteBytewise(std::span<const std::uint8_t> bytes, std::size_t& written) override;

    bool Reopen();

    bool IsLoaded() const;
    int GetChosenIndex() const { return index_; }

private:
    struct Library;
    std::unique_ptr<Library> library_;
    void* handle_ = nullptr;  // the chip, as the library names it
    int index_ = -1;
};
