#include "foundation/xml/xml_writer_memory.h"

#include <algorithm>
#include <cstring>

#include <strings.h>

namespace {

// Small, since many blocks hold one object each; a large page doubles it a few times.
constexpr std::size_t kFirstBlockSize = 4096;
constexpr std::string_view kMemoryHeader = "<xml version=\"1.0\">\n";
constexpr std::string_view kMemoryDeclaration = "<?xml version=\"1.0\" ?>\n";

}  // namespace

CZM_XmlWriterMemory::CZM_XmlWriterMemory() = default;

CZM_XmlWriterMemory::~CZM_XmlWriterMemory()
{
    Wipe();
}

void CZM_XmlWriterMemory::Wipe()
{
    // Only the bytes written (and the zero after them) ever held text.
    if (block_) {
        explicit_bzero(block_.get(), std::min(size_ + 1, capacity_));
    }
    block_.reset();
    capacity_ = 0;
    size_ = 0;
}

bool CZM_XmlWriterMemory::Open(const CZM_XmlWriterOptions& options)
{
    Wipe();
    Reserve(kFirstBlockSize);
    TakeFlags(options);
    if (writeHeader_) {
        Append(xmlDeclaration_ ? kMemoryDeclaration : kMemoryHeader);
    }
    return true;
}

bool CZM_XmlWriterMemory::Close()
{
    if (!block_) {
        return true;
    }
    Append(ClosingText());
    Reserve(size_ + 1);
    block_[size_] = 0;
    return true;
}

void CZM_XmlWriterMemory::Reserve(std::size_t capacity)
{
    if (capacity <= capacity_) {
        return;
    }
    // Grow by doubling; the old block holds plain text too, so it is wiped before it goes.
    const std::size_t grown = std::max({capacity, capacity_ * 2, kFirstBlockSize});
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
    if (block_) {
        std::memcpy(block.get(), block_.get(), size_);
        explicit_bzero(block_.get(), std::min(size_ + 1, capacity_));
    }
    block_ = std::move(block);
    capacity_ = grown;
}

void CZM_XmlWriterMemory::Append(std::string_view bytes)
{
    // Output before Open is lost, as it is for a file writer that is not open.
    if (!block_ || bytes.empty()) {
        return;
    }
    Reserve(size_ + bytes.size());
    std::memcpy(block_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}
