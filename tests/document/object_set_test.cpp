#include "document/selection/object_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

// Addresses only: the set never reads through them.
const CZM_TalvoObject* At(const std::vector<char>& storage, std::size_t i)
{
    return reinterpret_cast<const CZM_TalvoObject*>(storage.data() + i * 8);
}

}  // namespace

TEST(ObjectSet, AgreesWithAnOrderedSetThroughGrowthAndErasure)
{
    // Many erasures between insertions exercise the backward shift that keeps every probe chain
    // unbroken; the table grows several times on the way.
    std::vector<char> storage(8 * 4096);
    CZM_ObjectSet set;
    std::set<const CZM_TalvoObject*> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 40000; ++step) {
        const CZM_TalvoObject* object = At(storage, random() % 4096);
        switch (random() % 3) {
        case 0:
        case 1:
            EXPECT_EQ(set.Insert(object), expected.insert(object).second);
            break;
        default:
            EXPECT_EQ(set.Erase(object), expected.erase(object) == 1);
            break;
        }
        ASSERT_EQ(set.Size(), expected.size());
    }
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(set.Contains(At(storage, i)), expected.contains(At(storage, i))) << i;

    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.Contains(At(storage, 0)));
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Erase(At(storage, 1)));
    EXPECT_TRUE(set.Insert(At(storage, 1)));
    EXPECT_TRUE(set.Contains(At(storage, 1)));
}

TEST(ObjectSet, InsertEachAgreesWithAnInsertOfEach)
{
    // Into a set that already holds some of the list, with the list's own repeats and nulls among
    // them, across a growth; erasing afterwards finds every probe chain unbroken.
    std::vector<char> storage(8 * 4096);
    std::mt19937 random(11);
    CZM_ObjectSet set;
    std::set<const CZM_TalvoObject*> expected;
    for (int i = 0; i < 300; ++i) {
        const CZM_TalvoObject* object = At(storage, random() % 4096);
        (void)set.Insert(object);
        expected.insert(object);
    }
    std::vector<CZM_TalvoObject*> list;
    for (int i = 0; i < 3000; ++i)
        list.push_back(i % 97 == 0 ? nullptr : const_cast<CZM_TalvoObject*>(At(storage, random() % 4096)));
    set.InsertEach(list);
    for (CZM_TalvoObject* object : list)
        if (object != nullptr)
            expected.insert(object);
    ASSERT_EQ(set.Size(), expected.size());
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(set.Contains(At(storage, i)), expected.contains(At(storage, i))) << i;
    for (std::size_t i = 0; i < 4096; i += 2)
        ASSERT_EQ(set.Erase(At(storage, i)), expected.erase(At(storage, i)) == 1) << i;
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(set.Contains(At(storage, i)), expected.contains(At(storage, i))) << i;
}
