/*
 * Checks a list of custom mat sizes, its lookups and its trip through the preference store, and
 * the registry that holds such lists by key. Entries are built by one helper and moved into a
 * list, after which the tests work with the pointers the list hands back. Sides are whole
 * thousandths of an inch whatever unit an entry carries; the unit only steers conversion, labels
 * and the stored text. Tests that open a store create a private home first, because the store's
 * file location depends on it.
 */
#include "foundation/preferences/custom_mat_size_list.h"

#include "foundation/preferences/preference_store.h"
#include "preference_test_home.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::PreferenceTestHome;

constexpr std::string_view kDomain = "test.custom.mats";

// Width and height stay in thousandths of an inch even for a metric entry: 12000 with Millimetres
// means 12 inches, or 304.8 mm.
std::unique_ptr<CZM_TalvoCustomMatSize> Entry(std::string_view name, CZM_CustomMatUnit unit, int width,
                                              int height)
{
    auto entry = std::make_unique<CZM_TalvoCustomMatSize>();
    entry->name = CZM_String(name);
    entry->unit = unit;
    entry->width = width;
    entry->height = height;
    return entry;
}

TEST(CustomMatSizeList, FindsByNameIgnoringLetterCase)
{
    CZM_TalvoCustomMatSizeList list(0);
    ASSERT_TRUE(list.Add(Entry("Card Stock", CZM_CustomMatUnit::Inches, 8500, 11000)));
    ASSERT_TRUE(list.Add(Entry("Grande", CZM_CustomMatUnit::Millimetres, 12000, 24000)));
    EXPECT_FALSE(list.Add(nullptr));

    // Comparing pointers proves that a lookup returns the list's own entry and not a copy.
    EXPECT_EQ(list.FindByName("card stock"), list.GetAt(0));
    EXPECT_EQ(list.FindByName("GRANDE"), list.GetAt(1));
    EXPECT_EQ(list.FindByName(""), nullptr);
    // The whole name has to match; a leading part of "Card Stock" finds nothing.
    EXPECT_EQ(list.FindByName("Card"), nullptr);
    int index = -1;
    EXPECT_EQ(list.FindByNameAndSize("grande", 12000, 24000, &index), list.GetAt(1));
    EXPECT_EQ(index, 1);
    // Swapped sides are a different size, so orientation counts. The index pointer is optional and
    // may be null.
    EXPECT_EQ(list.FindByNameAndSize("grande", 24000, 12000, nullptr), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(CustomMatSizeList, RemovesOnlyItsOwnEntries)
{
    CZM_TalvoCustomMatSizeList list(0);
    ASSERT_TRUE(list.Add(Entry("A", CZM_CustomMatUnit::Inches, 1000, 1000)));
    ASSERT_TRUE(list.Add(Entry("B", CZM_CustomMatUnit::Inches, 2000, 2000)));
    const CZM_TalvoCustomMatSize stranger;
    // An entry that was never added is refused, and the count of 1 after the next removal shows
    // that nothing else went with it.
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_TRUE(list.Remove(list.GetAt(0)));
    ASSERT_EQ(list.GetCount(), 1);
    // "B" has moved down from index 1 to 0, so an index kept across a removal no longer names the
    // same entry.
    EXPECT_EQ(std::string_view(list.GetAt(0)->name), "B");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CustomMatSizeList, SizesConvertToEachUnit)
{
    const auto entry = Entry("x", CZM_CustomMatUnit::Inches, 12000, 6000);
    const struct {
        CZM_CustomMatUnit unit;
        double width;
        double height;
    } cases[] = {{CZM_CustomMatUnit::Inches, 12.0, 6.0},
                 {CZM_CustomMatUnit::Centimetres, 30.48, 15.24},
                 {CZM_CustomMatUnit::Millimetres, 304.8, 152.4}};
    for (const auto& c : cases) {
        double width = 0;
        double height = 0;
        // For 12000 the steps are 12000 / 1000 = 12 inches, then 12 x 2.54 = 30.48 cm or 12 x 25.4
        // = 304.8 mm.
        entry->GetSizeInUnit(c.unit, width, height);
        EXPECT_NEAR(width, c.width, 1e-9);
        EXPECT_NEAR(height, c.height, 1e-9);
    }
    double width = -1;
    double height = -1;
    // A unit value outside the three above writes to neither output, so a caller has to give both
    // a starting value.
    entry->GetSizeInUnit(static_cast<CZM_CustomMatUnit>(7), width, height);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

TEST(CustomMatSizeList, LabelsTellTheSizeInTheUnitAsked)
{
    const auto entry = Entry("Big", CZM_CustomMatUnit::Millimetres, 12000, 6000);
    // The label follows the unit asked for, not the entry's own, and rounds to two decimals.
    EXPECT_EQ(entry->Label(CZM_CustomMatUnit::Millimetres), "Big (304.80 x 152.40 mm)");
    EXPECT_EQ(entry->Label(CZM_CustomMatUnit::Centimetres), "Big (30.48 x 15.24 cm)");
    EXPECT_EQ(entry->Label(CZM_CustomMatUnit::Inches), "Big (12.00 x 6.00\")");
}

TEST(CustomMatSizeList, SurvivesAPreferencesRoundTrip)
{
    PreferenceTestHome home;
    {
        CZM_TalvoCustomMatSizeList list(0);
        ASSERT_TRUE(list.Add(Entry("Poster", CZM_CustomMatUnit::Centimetres, 24000, 36000)));
        ASSERT_TRUE(list.Add(Entry("Small", CZM_CustomMatUnit::Millimetres, 4000, 6000)));
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open(kDomain));
        list.SavePreferences(store);
        ASSERT_TRUE(store.Close());
    }
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    CZM_TalvoCustomMatSizeList loaded(0);
    loaded.LoadPreferences(store);
    // Order is part of what is stored: "Poster" was added first and has to come back at index 0.
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(std::string_view(loaded.GetAt(0)->name), "Poster");
    EXPECT_EQ(loaded.GetAt(0)->unit, CZM_CustomMatUnit::Centimetres);
    EXPECT_EQ(loaded.GetAt(0)->width, 24000);
    EXPECT_EQ(loaded.GetAt(0)->height, 36000);
    EXPECT_EQ(loaded.GetAt(1)->unit, CZM_CustomMatUnit::Millimetres);
}

TEST(CustomMatSizeList, LoadSkipsNamelessIndicesAndReadsUnknownUnitsAsInches)
{
    PreferenceTestHome home;
    CZM_PreferenceStore store;
    ASSERT_TRUE(store.Open(kDomain));
    // The count covers indices 0 to 2. Index 1 has no name and is skipped without ending the load,
    // so "Third" ends up at position 1 of the list.
    store.SetLong("custom_mat_sz", 3);
    store.SetString("custom_mat_name_0", "First");
    store.SetString("custom_mat_u_0", "CM");  // the unit texts are exact
    store.SetLong("custom_mat_w_0", 5000);
    store.SetLong("custom_mat_h_0", 7000);
    store.SetString("custom_mat_name_2", "Third");
    store.SetString("custom_mat_u_2", "mm");

    CZM_TalvoCustomMatSizeList list(0);
    list.LoadPreferences(store);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->unit, CZM_CustomMatUnit::Inches);
    EXPECT_EQ(list.GetAt(0)->width, 5000);
    EXPECT_EQ(std::string_view(list.GetAt(1)->name), "Third");
    EXPECT_EQ(list.GetAt(1)->unit, CZM_CustomMatUnit::Millimetres);
    EXPECT_EQ(list.GetAt(1)->width, 12000);  // a missing side keeps the default
}

TEST(CustomMatSizeList, RegistryHoldsOneListPerKey)
{
    // Lists are reached through free functions, so one left behind by an earlier test in the same
    // process would make the create below fail.
    DeleteAllCustomMatSizeLists();
    CZM_TalvoCustomMatSizeList* list = CreateCustomMatSizeList(0);
    ASSERT_NE(list, nullptr);
    // A key already taken gives null and not the existing list; that one is reached with the find
    // function.
    EXPECT_EQ(CreateCustomMatSizeList(0), nullptr);
    EXPECT_EQ(FindCustomMatSizeList(0), list);
    EXPECT_EQ(FindCustomMatSizeList(1), nullptr);
    DeleteAllCustomMatSizeLists();
    // The old pointer dangles after the deletion, so only the lookup is checked.
    EXPECT_EQ(FindCustomMatSizeList(0), nullptr);
}

}  // namespace
