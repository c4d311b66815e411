// CZM_TalvoDigiBundle: several design files stored whole, one after another, in one file, with a
// list of where each begins and how long it is. A bundle of designs (".talvo") and a bundle of mat
// templates (".mat") differ in their kind byte. A bundle is never a single design: the design
// reader refuses its magic, and a library tries a file as a design first and as a bundle second.
#pragma once

#include "projectfile/designfile/design_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

enum class CZM_DesignBundleKind : std::uint8_t { Designs = 1, Canvases = 2 };

class CZM_TalvoDigiBundle {
public:
    static constexpr std::array<char, 5> kMagic {'B', 'V', 'M', 'R', 'N'};
    static constexpr std::uint16_t kVersion = 1;
    /// A bundle listing more parts than this is damage.
    static constexpr std::uint32_t kMaxParts = 10000;
    /// Bundle flag set when the parts were packaged for publishing.
    static constexpr std::uint16_t kFlagPackaged = 1;

    struct Item {
        std::uint32_t offset = 0;  // from the bundle file's first byte
        std::uint32_t size = 0;
        std::unique_ptr<CZM_TalvoDigiFile> design;  // read with its description only
    };

    explicit CZM_TalvoDigiBundle(CZM_DesignBundleKind kind = CZM_DesignBundleKind::Designs);
    virtual ~CZM_TalvoDigiBundle();
    CZM_TalvoDigiBundle(const CZM_TalvoDigiBundle&) = delete;
    CZM_TalvoDigiBundle& operator=(const CZM_TalvoDigiBundle&) = delete;

    /// Reads the part list and each part's description. False when the file is not a bundle of
    /// this kind, or any part is damaged or lies outside the file.
    [[nodiscard]] bool Load(const std::filesystem::path& path);
    const std::vector<Item>& GetItems() const { return items_; }
    CZM_DesignBundleKind GetKind() const { return kind_; }
    std::uint16_t GetFlags() const { return flags_; }
    void SetFlags(std::uint16_t flags) { flags_ = flags; }

    /// Queues a design file to be copied in by Save.
    void AddFile(const std::filesystem::path& path) { partFiles_.push_back(path); }
    /// Writes the queued design files into one bundle through the safe writer. With
    /// `deleteParts` the part files are removed once the bundle is safely written.
    [[nodiscard]] bool Save(const std::filesystem::path& path, bool deleteParts);

protected:
    /// A new empty design file of the kind whose magic the part starts with, or null when a
    /// bundle of this kind holds no such part.
    virtual std::unique_ptr<CZM_TalvoDigiFile> NewDesignFor(std::span<const std::uint8_t> part) const;

private:
    CZM_DesignBundleKind kind_;
    std::uint16_t flags_ = 0;
    std::vector<Item> items_;
    std::vector<std::filesystem::path> partFiles_;
};

/// A bundle of mat templates.
class CZM_TalvoDigiBundleCanvas : public CZM_TalvoDigiBundle {
public:
    CZM_TalvoDigiBundleCanvas()
        : CZM_TalvoDigiBundle(CZM_DesignBundleKind::Canvases)
    { }

protected:
    std::unique_ptr<CZM_TalvoDigiFile> NewDesignFor(std::span<const std::uint8_t> part) const override;
};
