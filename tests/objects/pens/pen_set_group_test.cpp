/*
 * Checks how a CZM_TalvoPenSetGroup holds pen sets, picks a default among them and looks up pens
 * by colour, name or id. Sets arrive through AddSet, from the files of a folder, or through
 * AddOtherPen, which makes a set of its own when there is no default. The default steers the rest:
 * a nearest-colour search stays within it if it has pens, stray pens are added to it, and removals
 * reset it to the first remaining set. Groups made by CreatePenSetGroup are shared through a
 * program-wide key, while most tests here use a local group.
 */
#include "objects/pens/pen_set_group.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Red sits in the lowest byte, green in the next and blue in the third; the top byte is 0xFF.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFFFF0000;

struct PenSpec {
    std::uint32_t color;
    const char* name;
};

std::unique_ptr<CZM_TalvoPenSet> MakeSet(const char* name, std::vector<PenSpec> pens)
{
    auto set = std::make_unique<CZM_TalvoPenSet>();
    set->SetName(name);
    for (const PenSpec& spec : pens) {
        auto pen = std::make_unique<CZM_TalvoPenColor>();
        pen->SetColorAndName(spec.color, spec.name);
        // A fatal ASSERT needs a function that returns void, so a helper that returns the set has
        // to use EXPECT.
        EXPECT_TRUE(set->AddPen(std::move(pen)));
    }
    return set;
}

// The name goes in unescaped, so callers must pass one without quotes, ampersands or angle
// brackets.
std::string PenSetFile(const char* name, const std::string& pens)
{
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<pen_set name=\"" + std::string(name)
        + "\" lock=\"false\" >\n" + pens + "</pen_set>\n\n</xml>\n";
}

TEST(PenSetGroup, NearestPenSearchesOnlyTheDefaultSetWhenItHasPens)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.pens",
                               PenSetFile("Blues", "<pen r=\"0\" g=\"0\" b=\"255\" name=\"Blue\" />\n")));
    // The capital extension must be accepted too, or the group would hold one set and no default.
    ASSERT_TRUE(WriteFileBytes(dir / "b.PENS",
                               PenSetFile("Standard",
                                          "<pen r=\"255\" g=\"0\" b=\"0\" name=\"Red\" />\n"
                                          "<pen r=\"0\" g=\"255\" b=\"0\" name=\"Green\" />\n")));
    CZM_TalvoPenSetGroup group(0);
    group.LoadFolder(dir.path());
    ASSERT_EQ(group.GetSetCount(), 2);
    ASSERT_NE(group.GetDefaultSet(), nullptr);
    EXPECT_EQ(std::string_view(group.GetDefaultSet()->GetName()), "Standard");

    int distance = 0;
    // The set "Blues" holds an exact match, but the search stays in the default set. The distance
    // adds up the channel differences: from blue to red that is 255 + 0 + 255 = 510.
    const CZM_TalvoPenColor* pen = group.FindNearestPen(kBlue, &distance);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(distance, 510);
    EXPECT_EQ(std::string_view(pen->GetSetName()), "Standard");
    // Red and green are equally far from blue; the first pen of the set wins.
    EXPECT_EQ(std::string_view(pen->GetName()), "Red");
}

TEST(PenSetGroup, NearestPenWithoutDefaultSetTakesTheStrictlyNearestAndStopsAtExact)
{
    CZM_TalvoPenSetGroup group(0);
    int distance = 0;
    // With nothing to search, the distance is still written, as the marker kNoDistance.
    EXPECT_EQ(group.FindNearestPen(kRed, &distance), nullptr);
    EXPECT_EQ(distance, CZM_TalvoPenSetGroup::kNoDistance);

    ASSERT_TRUE(group.AddSet(MakeSet("Empty", {})));
    ASSERT_TRUE(group.AddSet(MakeSet("One", {{0xFF000001, "Near"}, {0xFF000002, "Nearish"}})));
    ASSERT_TRUE(group.AddSet(MakeSet("Two", {{0xFF000001, "Tie"}})));
    ASSERT_TRUE(group.AddSet(MakeSet("Three", {{0x00000000, "Exact"}})));
    EXPECT_FALSE(group.AddSet(nullptr));

    struct Case {
        std::uint32_t color;
        const char* pen;
        int distance;
    };
    // The match at distance 0 has top byte 0x00 against 0xFF, so that byte does not count. For
    // 0xFF000003, "Nearish" is 1 away and "Near" 2. For 0xFF000101, "Near" and "Tie" are both 1
    // away in the green channel, and the earlier set keeps the win.
    for (const Case& c : {Case {0xFF000000, "Exact", 0},  // exact in the third set beats distance 1 earlier
                          Case {0xFF000003, "Nearish", 1}, Case {0xFF000101, "Near", 1}}) {
        const CZM_TalvoPenColor* pen = group.FindNearestPen(c.color, &distance);
        ASSERT_NE(pen, nullptr) << c.pen;
        EXPECT_EQ(std::string_view(pen->GetName()), c.pen);
        EXPECT_EQ(distance, c.distance) << c.pen;
    }
}

TEST(PenSetGroup, FindPenMatchesTheFirstSetOfThatNameExactly)
{
    CZM_TalvoPenSetGroup group(0);
    ASSERT_TRUE(group.AddSet(MakeSet("Set", {{kRed, "Red"}})));
    ASSERT_TRUE(group.AddSet(MakeSet("Set", {{kGreen, "Green"}})));
    EXPECT_NE(group.FindPen("Set", kRed, "Red"), nullptr);
    EXPECT_EQ(group.FindPen("Set", kGreen, "Green"), nullptr);  // only the first "Set" is searched
    EXPECT_EQ(group.FindPen("set", kRed, "Red"), nullptr);
    EXPECT_EQ(group.FindPen("Set", kRed, "red"), nullptr);
    // Here the top byte does count, unlike in the nearest-pen search: the same red with that byte
    // cleared is not found.
    EXPECT_EQ(group.FindPen("Set", kRed & 0x00FFFFFF, "Red"), nullptr);
    EXPECT_FALSE(group.IsSetNameFree("Set"));
    EXPECT_TRUE(group.IsSetNameFree("SET"));
}

TEST(PenSetGroup, RemovingASetMakesTheFirstRemainingOneTheDefault)
{
    CZM_TalvoPenSetGroup group(0);
    CZM_TalvoPenColor pen;
    ASSERT_TRUE(group.AddOtherPen(&pen));  // makes "<Other>", the default
    ASSERT_TRUE(group.AddSet(MakeSet("A", {})));
    ASSERT_TRUE(group.AddSet(MakeSet("B", {})));
    // The sets stand in the order "<Other>", "A", "B". Ids are read before the removals because
    // indices shift when a set goes, whereas ids stay.
    const int otherId = group.SetAt(0)->GetSetId();
    const int bId = group.SetAt(2)->GetSetId();

    EXPECT_TRUE(group.RemoveSet(bId));
    EXPECT_EQ(group.GetDefaultSet(), group.SetAt(0));  // not the removed one, yet reset to the first
    EXPECT_FALSE(group.RemoveSet(bId));
    EXPECT_TRUE(group.RemoveSet(otherId));
    EXPECT_EQ(std::string_view(group.GetDefaultSet()->GetName()), "A");
    int index = -1;
    EXPECT_EQ(group.FindSetById(group.SetAt(0)->GetSetId(), &index), group.SetAt(0));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(group.RemoveSet(group.SetAt(0)->GetSetId()));
    EXPECT_EQ(group.GetDefaultSet(), nullptr);
    EXPECT_EQ(group.SetAt(0), nullptr);
}

TEST(PenSetGroup, AddOtherPenFillsTheDefaultSet)
{
    CZM_TalvoPenSetGroup group(0);
    EXPECT_FALSE(group.AddOtherPen(nullptr));
    // A set added this way does not become the default, so the first stray pen below creates
    // "<Other>" as a second set.
    ASSERT_TRUE(group.AddSet(MakeSet("Mine", {{kRed, "Red"}})));

    CZM_TalvoPenColor first;
    first.SetColorAndName(kGreen, "Green");
    first.SetSetName("Elsewhere");
    const int oldId = first.GetPenId();
    ASSERT_TRUE(group.AddOtherPen(&first));
    CZM_TalvoPenColor second;
    second.SetColorAndName(kBlue, "Blue");
    ASSERT_TRUE(group.AddOtherPen(&second));

    ASSERT_EQ(group.GetSetCount(), 2);
    CZM_TalvoPenSet* other = group.SetAt(1);
    EXPECT_EQ(group.GetDefaultSet(), other);
    EXPECT_EQ(std::string_view(other->GetName()), "<Other>");
    ASSERT_EQ(other->GetPenCount(), 2);
    const CZM_TalvoPenColor* added = other->PenAt(0);
    // AddOtherPen gives the caller's pen a new id and the id of the receiving set, and stores a
    // copy. Only the copy takes the set's name; the caller's pen keeps "Elsewhere".
    EXPECT_GT(first.GetPenId(), oldId);
    EXPECT_EQ(added->GetPenId(), first.GetPenId());
    EXPECT_EQ(first.GetSetId(), other->GetSetId());
    EXPECT_EQ(std::string_view(first.GetSetName()), "Elsewhere");
    EXPECT_EQ(std::string_view(added->GetSetName()), "<Other>");
    EXPECT_EQ(added->GetColor(), kGreen);

    // With a default set present the pen joins it.
    TempDir dir;
    // A "Standard" set becomes the default even without pens, so no "<Other>" set is made.
    ASSERT_TRUE(WriteFileBytes(dir / "s.pens", PenSetFile("Standard", "")));
    CZM_TalvoPenSetGroup loaded(0);
    loaded.LoadFolder(dir.path());
    CZM_TalvoPenColor third;
    ASSERT_TRUE(loaded.AddOtherPen(&third));
    EXPECT_EQ(loaded.GetSetCount(), 1);
    EXPECT_EQ(loaded.GetDefaultSet()->GetPenCount(), 1);
}

TEST(PenSetGroup, LoadFolderSkipsOtherAndBrokenFilesAndTakesTheLastStandard)
{
    TempDir first;
    TempDir second;
    ASSERT_TRUE(WriteFileBytes(first / "std.pens", PenSetFile("Standard", "<pen r=\"1\" />\n")));
    ASSERT_TRUE(WriteFileBytes(first / "broken.pens", "<xml><pen_set name=\"x\">"));
    ASSERT_TRUE(WriteFileBytes(first / "notes.txt", PenSetFile("Text", "")));
    ASSERT_TRUE(WriteFileBytes(second / "std.pens", PenSetFile("Standard", "<pen r=\"2\" />\n")));
    CZM_TalvoPenSetGroup group(0);
    group.LoadFolder(first.path());
    group.LoadFolder(second.path());
    group.LoadFolder(first / "missing");
    // One set comes from each folder: sets of the same name are both kept, and the missing folder
    // changes nothing. The red value 2 below shows that the later "Standard" is the default.
    ASSERT_EQ(group.GetSetCount(), 2);
    EXPECT_EQ(group.GetDefaultSet(), group.SetAt(1));
    EXPECT_EQ(group.GetDefaultSet()->PenAt(0)->GetColor(), 0xFF000002u);
}

TEST(PenSetGroup, GroupsAreFoundByKeyAndKeysAreUnique)
{
    // Groups last as long as the program: a repeated run takes a key none holds yet.
    int key = 4711;
    while (FindPenSetGroup(key) != nullptr)
        ++key;
    // The pointer is not deleted here, since the group lives on in the program-wide registry.
    CZM_TalvoPenSetGroup* group = CreatePenSetGroup(key);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(FindPenSetGroup(key), group);
    // A key in use yields null and not the existing group; FindPenSetGroup is the way to get that
    // one.
    EXPECT_EQ(CreatePenSetGroup(key), nullptr);
    EXPECT_FALSE(group->GetFolder().IsEmpty());
}

}  // namespace
