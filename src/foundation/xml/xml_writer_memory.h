// CZM_XmlWriterMemory: a CZM_XmlWriter whose output goes into one growing memory block. Project
// writers build page data in it, take the bytes, transform them and store only the result; so
// that the plain text does not linger, every block the writer lets go is wiped first. Having no
// file to be relative to, it writes paths as they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/xml/xml_writer.h"

class CZM_XmlWriterMemory : public CZM_XmlWriter {
public:
    CZM_XmlWriterMemory();
    /// Wipes and frees the block.
    ~CZM_XmlWriterMemory() override;

    /// Starts a new block (wiping the old one) and writes the header line, which here names no
    /// encoding: "<xml version=\"1.0\">" or "<?xml version=\"1.0\" ?>". Always true.
    bool Open(const CZM_XmlWriterOptions& options);
    /// Appends the closing line; the written bytes are then followed by a zero byte. Always true.
    bool Close() override;

    /// The written bytes: GetSize() of them from GetBlock(); null before the first Open.
    const std::uint8_t* GetBlock() const { return block_.get(); }
    std::size_t GetSize() const { return size_; }

protected:
    void Append(std::string_view bytes) override;

private:
    void Reserve(std::size_t capacity);
    void Wipe();

    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};
