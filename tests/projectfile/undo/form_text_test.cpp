#include "projectfile/undo/form_text.h"

#include "foundation/system/let_go.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A text of `length` bytes that no other index gives, as a shape's form would read.
std::string TextOf(std::size_t index, std::size_t length)
{
    std::string text = "<shape id=\"" + std::to_string(index) + "\" pts=\"";
    for (std::size_t i = 0; text.size() < length; ++i)
        text += std::to_string((index * 31 + i * 7) % 1000) + ',';
    text.resize(length);
    return text;
}

std::size_t MappedBytes(const CZM_FormTextStore::Held& held)
{
    return held.plainBytes + held.packedBytes;
}

}  // namespace

// Texts kept over many blocks, one longer than a block among them, read back as they were kept
// while their blocks are plain, once they are packed, read in an order that goes back and forth
// between more blocks than a reader keeps inflated, and beside texts kept after the packing in
// the block still being filled; each block goes back to the system with its last text.
TEST(FormTextStore, TextsReadBackAsKeptPlainOrPackedAndTheirBlocksGoWithThem)
{
    CZM_LetGo::Wait();
    const CZM_FormTextStore::Held before = CZM_FormTextStore::GetMapped();
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<const CZM_FormText>> kept;
    {
        CZM_FormTextStore store;
        const auto keep = [&](std::size_t length) {
            texts.push_back(TextOf(texts.size(), length));
            kept.push_back(store.Keep(texts.back()));
        };
        const auto expectRead = [&](const std::string& when, std::size_t step) {
            for (std::size_t k = 0; k < kept.size(); ++k) {
                const std::size_t i = k * step % kept.size();
                ASSERT_EQ(kept[i]->Size(), texts[i].size()) << when << ", text " << i;
                ASSERT_TRUE(kept[i]->Read() == texts[i]) << when << ", text " << i;
            }
        };
        for (std::size_t i = 0; i < 600; ++i)
            keep(i == 300 ? 3 * CZM_FormTextStore::kBlockBytes + 17 : 200 + i * 37 % 2500);
        expectRead("plain", 1);
        store.PackFull();
        const CZM_FormTextStore::Held packed = CZM_FormTextStore::GetMapped();
        EXPECT_LE(packed.plainBytes - before.plainBytes, CZM_FormTextStore::kBlockBytes)
            << "only the block being filled stays plain";
        EXPECT_GT(packed.packedBlocks - before.packedBlocks, 8u);
        // 8,191 is prime: every text is read once, each after one of another block.
        expectRead("packed, out of order", 8191);
        for (std::size_t i = 0; i < 100; ++i)
            keep(900 + i);
        expectRead("with texts kept after the packing", 1);
        kept.erase(kept.begin(), kept.begin() + 400);
        texts.erase(texts.begin(), texts.begin() + 400);
        EXPECT_LT(MappedBytes(CZM_FormTextStore::GetMapped()) - MappedBytes(before),
                  MappedBytes(packed) - MappedBytes(before))
            << "the blocks of the texts let go are mapped still";
        expectRead("after most were let go", 1);
        kept.clear();
    }
    const CZM_FormTextStore::Held after = CZM_FormTextStore::GetMapped();
    EXPECT_EQ(after.plainBytes, before.plainBytes);
    EXPECT_EQ(after.packedBytes, before.packedBytes);
}
