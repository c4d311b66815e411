// CZM_FormText, CZM_FormTextStore: the text of the autosave's kept forms, held outside the heap.
//
// A page of 100,000 objects keeps a form for each object, or for each member of a large group,
// for as long as the window runs: hundreds of megabytes of text. Held as strings, they lay in the
// heap among the page's own blocks, and the heap keeps freed pages that lie under live ones, so
// the memory of the forms a step made again never went back to the system. The store copies each
// text into blocks mapped for the forms alone instead. The thread that makes the forms fills one
// block at a time; a block it has filled is packed (deflated at zlib's fastest level) by a write's
// worker into a mapping of the packed size, and its plain mapping is unmapped. A block goes back
// to the system whole once no kept text lies in it.
//
// Who touches what: Keep only on the one thread that makes the forms (the window's); Read on a
// write's worker and the threads it starts; PackFull on the worker once it has written its files,
// while nothing reads. A text may be let go on any thread: the last text of a block unmaps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CZM_FormText {
public:
    /// One mapped block of texts, shared by the texts in it.
    struct Block;

    CZM_FormText(std::shared_ptr<Block> block, std::uint32_t offset, std::uint32_t size);
    /// A text made and shared elsewhere (a step's file writes the forms of the objects it adds),
    /// held as it is: copied, it would be held twice until the step lets it go.
    explicit CZM_FormText(std::shared_ptr<const std::string> shared);
    std::size_t Size() const { return size_; }
    /// The bytes: a plain block's where they lie, a packed block's inflated into a cache of a few
    /// blocks this thread keeps. Valid until the thread has read texts of as many other packed
    /// blocks; each reader here writes a text out before it reads the next.
    std::string_view Read() const;

private:
    std::shared_ptr<Block> block_;
    std::shared_ptr<const std::string> shared_;  // or the text held as it was given
    std::uint32_t offset_ = 0;
    std::size_t size_ = 0;
};

class CZM_FormTextStore {
public:
    /// The plain size of a block: large enough to pack well, small enough that inflating one for
    /// a single text read out of order costs little.
    static constexpr std::size_t kBlockBytes = std::size_t {64} << 10;

    CZM_FormTextStore() = default;
    CZM_FormTextStore(const CZM_FormTextStore&) = delete;
    CZM_FormTextStore& operator=(const CZM_FormTextStore&) = delete;

    /// A copy of `text`, in the block being filled (a text longer than a block gets one of its
    /// own). Throws std::bad_alloc when the system gives no memory, as a string would.
    std::shared_ptr<const CZM_FormText> Keep(std::string_view text);
    /// Packs the blocks filled since the last call whose texts are still kept; a block that would
    /// not pack smaller stays plain.
    void PackFull();

    /// What the blocks alive hold, for tests and measurements: plain bytes mapped, packed bytes
    /// mapped, and the blocks of each kind.
    struct Held {
        std::size_t plainBytes = 0;
        std::size_t packedBytes = 0;
        std::size_t plainBlocks = 0;
        std::size_t packedBlocks = 0;
    };
    static Held GetMapped();

private:
    /// Hands the block being filled to the next PackFull.
    void Seal(const std::shared_ptr<CZM_FormText::Block>& block);

    std::shared_ptr<CZM_FormText::Block> current_;
    std::mutex fullMutex_;
    std::vector<std::weak_ptr<CZM_FormText::Block>> full_;  // under fullMutex_
};
