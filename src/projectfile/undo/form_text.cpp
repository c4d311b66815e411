#include "projectfile/undo/form_text.h"

#include "foundation/system/in_parts.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace {

/// The blocks one thread packs at least: a block takes well under a millisecond.
constexpr std::size_t kBlocksPerPackingPart = 64;
constexpr std::size_t kMostPackingParts = 4;
/// The inflated blocks a reading thread keeps: the texts of a write come mostly in the order they
/// were made, but edits interleave blocks made at other times.
constexpr std::size_t kInflatedKept = 4;

std::atomic<std::size_t> plainBytes {0};
std::atomic<std::size_t> packedBytes {0};
std::atomic<std::size_t> plainBlocks {0};
std::atomic<std::size_t> packedBlocks {0};

std::size_t PageRounded(std::size_t bytes)
{
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

/// An anonymous private mapping of `bytes`, rounded up to pages; unmapped as it goes. Its pages
/// are all written at once: faulted in by the call, they cost the thread that fills them no trap
/// for each.
class Mapping {
public:
    Mapping() = default;
    explicit Mapping(std::size_t bytes)
        : size_(PageRounded(bytes))
    {
        void* at
            = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(at);
    }
    Mapping(Mapping&& other) noexcept
        : data_(std::exchange(other.data_, nullptr))
        , size_(std::exchange(other.size_, 0))
    { }
    Mapping& operator=(Mapping&& other) noexcept
    {
        if (this != &other) {
            Unmap();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { Unmap(); }
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void Unmap()
    {
        if (data_ != nullptr)
            (void)munmap(data_, size_);
        data_ = nullptr;
    }
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> next {1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

/// A raw deflate stream (zlib's fastest level) or inflate stream kept by one thread, reset for
/// each block.
class RawStream {
public:
    enum class Way { Pack, Unpack };
    explicit RawStream(Way way)
        : way_(way)
    {
        ready_ = (way == Way::Pack ? deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                                   : inflateInit2(&z_, -MAX_WBITS))
            == Z_OK;
    }
    ~RawStream()
    {
        if (ready_)
            (void)(way_ == Way::Pack ? deflateEnd(&z_) : inflateEnd(&z_));
    }
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;
    /// The most that packing `bytes` takes.
    std::size_t Bound(std::size_t bytes) { return deflateBound(&z_, static_cast<uLong>(bytes)); }
    /// `in` run through the stream into [out, out + room): the bytes it gave, or nothing when the
    /// stream did not end within them.
    std::optional<std::size_t> Run(std::string_view in, char* out, std::size_t room)
    {
        if (!ready_ || (way_ == Way::Pack ? deflateReset(&z_) : inflateReset(&z_)) != Z_OK)
            return std::nullopt;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = static_cast<uInt>(room);
        if ((way_ == Way::Pack ? deflate(&z_, Z_FINISH) : inflate(&z_, Z_FINISH)) != Z_STREAM_END)
            return std::nullopt;
        return room - z_.avail_out;
    }

private:
    z_stream z_ {};
    Way way_;
    bool ready_ = false;
};

}  // namespace

struct CZM_FormText::Block {
    explicit Block(std::size_t capacity)
        : plain(capacity)
    {
        plainBytes.fetch_add(plain.Size(), std::memory_order_relaxed);
        plainBlocks.fetch_add(1, std::memory_order_relaxed);
    }
    ~Block()
    {
        if (plain.Data() != nullptr) {
            plainBytes.fetch_sub(plain.Size(), std::memory_order_relaxed);
            plainBlocks.fetch_sub(1, std::memory_order_relaxed);
        }
        if (packed.Data() != nullptr) {
            packedBytes.fetch_sub(packed.Size(), std::memory_order_relaxed);
            packedBlocks.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// Packs the bytes used, when they pack smaller than the pages they fill.
    void Pack(RawStream& deflater, std::string& scratch)
    {
        if (plain.Data() == nullptr || used == 0)
            return;
        scratch.resize(deflater.Bound(used));
        const std::optional<std::size_t> size
            = deflater.Run(std::string_view(plain.Data(), used), scratch.data(), scratch.size());
        if (!size || PageRounded(*size) >= plain.Size())
            return;
        Mapping packing(*size);
        std::memcpy(packing.Data(), scratch.data(), *size);
        packedUsed = *size;
        packed = std::move(packing);
        packedBytes.fetch_add(packed.Size(), std::memory_order_relaxed);
        packedBlocks.fetch_add(1, std::memory_order_relaxed);
        plainBytes.fetch_sub(plain.Size(), std::memory_order_relaxed);
        plainBlocks.fetch_sub(1, std::memory_order_relaxed);
        plain = Mapping();
    }

    Mapping plain;  // the texts as written, until packed
    Mapping packed;  // or their bytes deflated
    std::size_t used = 0;  // plain bytes taken by texts
    std::size_t packedUsed = 0;
    // Tells the block apart in a reader's cache from one mapped later at the same address.
    const std::uint64_t serial = NextSerial();
};

CZM_FormText::CZM_FormText(std::shared_ptr<Block> block, std::uint32_t offset, std::uint32_t size)
    : block_(std::move(block))
    , offset_(offset)
    , size_(size)
{ }

CZM_FormText::CZM_FormText(std::shared_ptr<const std::string> shared)
    : shared_(std::move(shared))
    , size_(shared_->size())
{ }

std::string_view CZM_FormText::Read() const
{
    if (shared_)
        return *shared_;
    const Block& block = *block_;
    if (block.plain.Data() != nullptr)
        return {block.plain.Data() + offset_, size_};
    struct Inflated {
        std::uint64_t serial = 0;
        std::string bytes;
    };
    thread_local std::array<Inflated, kInflatedKept> kept;
    thread_local std::size_t nextVictim = 0;
    thread_local RawStream inflater(RawStream::Way::Unpack);
    for (const Inflated& entry : kept)
        if (entry.serial == block.serial)
            return std::string_view(entry.bytes).substr(offset_, size_);
    Inflated& entry = kept[nextVictim];
    nextVictim = (nextVictim + 1) % kept.size();
    entry.serial = 0;
    // A long text's room goes once a block of the usual size takes its place.
    if (entry.bytes.capacity() > CZM_FormTextStore::kBlockBytes
        && block.used <= CZM_FormTextStore::kBlockBytes)
        std::string().swap(entry.bytes);
    entry.bytes.resize(block.used);
    // The bytes were deflated here from this block's own: only memory gone wrong would stop them.
    if (inflater.Run(std::string_view(block.packed.Data(), block.packedUsed), entry.bytes.data(),
                     entry.bytes.size())
        != entry.bytes.size())
        throw std::runtime_error("a kept recovery form does not unpack");
    // A block of one long text is kept no longer than it is read.
    if (entry.bytes.size() <= CZM_FormTextStore::kBlockBytes)
        entry.serial = block.serial;
    return std::string_view(entry.bytes).substr(offset_, size_);
}

std::shared_ptr<const CZM_FormText> CZM_FormTextStore::Keep(std::string_view text)
{
    if (text.size() > UINT32_MAX)
        throw std::bad_alloc();
    const auto size = static_cast<std::uint32_t>(text.size());
    if (text.size() > kBlockBytes) {
        auto own = std::make_shared<CZM_FormText::Block>(text.size());
        std::memcpy(own->plain.Data(), text.data(), text.size());
        own->used = text.size();
        Seal(own);
        return std::make_shared<const CZM_FormText>(std::move(own), 0, size);
    }
    if (!current_ || current_->used + text.size() > current_->plain.Size()) {
        if (current_)
            Seal(current_);
        current_ = std::make_shared<CZM_FormText::Block>(kBlockBytes);
    }
    CZM_FormText::Block& block = *current_;
    std::memcpy(block.plain.Data() + block.used, text.data(), text.size());
    const auto offset = static_cast<std::uint32_t>(block.used);
    block.used += text.size();
    return std::make_shared<const CZM_FormText>(current_, offset, size);
}

void CZM_FormTextStore::Seal(const std::shared_ptr<CZM_FormText::Block>& block)
{
    const std::lock_guard lock(fullMutex_);
    full_.emplace_back(block);
}

void CZM_FormTextStore::PackFull()
{
    std::vector<std::weak_ptr<CZM_FormText::Block>> sealed;
    {
        const std::lock_guard lock(fullMutex_);
        sealed.swap(full_);
    }
    std::vector<std::shared_ptr<CZM_FormText::Block>> blocks;
    blocks.reserve(sealed.size());
    for (const auto& weak : sealed)
        if (auto block = weak.lock())
            blocks.push_back(std::move(block));
    sealed.clear();
    InParts(blocks.size(), PartsFor(blocks.size(), kBlocksPerPackingPart, kMostPackingParts),
            [&](std::size_t, std::size_t begin, std::size_t end) {
                RawStream deflater(RawStream::Way::Pack);
                std::string scratch;
                for (std::size_t i = begin; i < end; ++i)
                    blocks[i]->Pack(deflater, scratch);
            });
}

CZM_FormTextStore::Held CZM_FormTextStore::GetMapped()
{
    return {plainBytes.load(std::memory_order_relaxed), packedBytes.load(std::memory_order_relaxed),
            plainBlocks.load(std::memory_order_relaxed), packedBlocks.load(std::memory_order_relaxed)};
}
