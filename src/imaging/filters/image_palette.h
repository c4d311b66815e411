// CZM_ImagePalette: the ordered colour list that colour reduction attaches to a picture, packed
// 0x00BBGGRR (red in the low byte). The picture stores the entries; this class builds and reads them.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CZM_ImagePalette {
public:
    CZM_ImagePalette() = default;
    /// The palette a picture carries (empty when it has none).
    explicit CZM_ImagePalette(const CZM_Image& image)
        : entries_(image.GetPalette())
    { }

    /// Drops every entry.
    void Clear() { entries_.clear(); }
    /// Replaces the entries by n four-byte records R, G, B, X; X is not kept. Records beyond the
    /// span are not read.
    void Assign(std::span<const std::uint8_t> quads, int n);
    /// None for an index below 0 or not below the entry count.
    std::optional<std::uint32_t> GetAt(int index) const;
    int GetCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::uint32_t>& Entries() const { return entries_; }
    /// Gives the picture these entries as its palette.
    void AttachTo(CZM_Image& image) const { image.SetPalette(entries_); }

private:
    std::vector<std::uint32_t> entries_;
};
