#include "objects/styles/stroke_style.h"

#include "foundation/files/file_set_aside.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;
using Lengths = CZM_TalvoStrokeStyle::Lengths;

namespace {

class StrokeStyleRegistry : public ::testing::Test {
protected:
    void SetUp() override { DeleteAllStrokeStyleLists(); }
    void TearDown() override { DeleteAllStrokeStyleLists(); }
};

}  // namespace

TEST(StrokeStyle, CountsLeadingLengthsAndCompletesAnOddPair)
{
    struct Case {
        Lengths in;
        Lengths out;
        int count;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{0, 4, 4}, {0, 4, 4}, 0},
        {{5}, {5, 5}, 2},
        {{6, 3, 2}, {6, 3, 2, 2}, 4},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, 10},
    };
    for (const Case& c : cases) {
        const CZM_TalvoStrokeStyle style(c.in);
        EXPECT_EQ(style.GetLengths(), c.out);
        EXPECT_EQ(style.GetCount(), c.count);
        EXPECT_EQ(style.GetDash().size(), static_cast<std::size_t>(c.count));
    }
}

TEST(StrokeStyle, EqualityComparesFlagsAndCountedLengthsOnly)
{
    CZM_TalvoStrokeStyle a(Lengths {6, 3});
    CZM_TalvoStrokeStyle b(Lengths {6, 3, 0, 0, 7});
    a.SetCustom(true);
    b.SetCustom(true);
    EXPECT_TRUE(a == b);
    const CZM_TalvoStrokeStyle solid;
    CZM_TalvoStrokeStyle customSolid;
    customSolid.SetCustom(true);
    EXPECT_TRUE(CZM_TalvoStrokeStyle(Lengths {}) == solid);
    EXPECT_FALSE(customSolid == solid);
    EXPECT_FALSE(CZM_TalvoStrokeStyle(Lengths {6, 3}) == CZM_TalvoStrokeStyle(Lengths {6, 4}));
}

TEST(StrokeStyle, AnOffsetIsTakenWithinOnePatternAndTellsStylesApart)
{
    // The pattern (6, 3) is 9 long; an odd list is paired first, so (5) is 10 long.
    struct Case {
        Lengths lengths;
        double offset;
        double kept;
    };
    const Case cases[] = {
        {{6, 3}, 0.0, 0.0},
        {{6, 3}, 2.5, 2.5},
        {{6, 3}, 7.0, 7.0},
        {{6, 3}, 9.0, 0.0},
        {{6, 3}, 20.0, 2.0},
        {{6, 3}, -2.0, 7.0},
        {{6, 3}, -20.0, 7.0},
        {{5}, 12.0, 2.0},
        {{}, 4.0, 0.0},
        {{6, 3}, std::nan(""), 0.0},
        {{6, 3}, -std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case& c : cases) {
        const CZM_TalvoStrokeStyle style(c.lengths, c.offset);
        EXPECT_NEAR(style.GetOffset(), c.kept, 1e-9) << c.offset;
        EXPECT_GE(style.GetOffset(), 0.0) << c.offset;
    }
    CZM_TalvoStrokeStyle shortened(Lengths {6, 3}, 7.0);
    shortened.SetLengths(Lengths {2, 2});
    EXPECT_DOUBLE_EQ(shortened.GetOffset(), 3.0) << "new lengths take the offset within them";

    EXPECT_TRUE(CZM_TalvoStrokeStyle(Lengths {6, 3}, 11.0) == CZM_TalvoStrokeStyle(Lengths {6, 3}, 2.0));
    EXPECT_FALSE(CZM_TalvoStrokeStyle(Lengths {6, 3}, 2.0) == CZM_TalvoStrokeStyle(Lengths {6, 3}));
    CZM_TalvoStrokeStyleList list(0);
    ASSERT_TRUE(list.AddDefaultStyles());
    CZM_TalvoStrokeStyle shifted(Lengths {6, 3}, 2.0);
    EXPECT_EQ(list.Resolve(shifted), nullptr) << "a built-in style never starts part-way";
    shifted.SetCustom(true);
    const CZM_TalvoStrokeStyle* added = list.Resolve(shifted);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(list.IndexOf(added), 6);
    EXPECT_DOUBLE_EQ(added->GetOffset(), 2.0);
    EXPECT_EQ(list.Resolve(shifted), added);
}

TEST_F(StrokeStyleRegistry, ListsAreKeyedAndStartWithTheBuiltInStyles)
{
    CZM_TalvoStrokeStyleList* list = CreateStrokeStyleList(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(CreateStrokeStyleList(0), nullptr);
    EXPECT_EQ(GetStrokeStyleList(0), list);
    EXPECT_EQ(GetStrokeStyleList(1), nullptr);
    ASSERT_TRUE(list->AddDefaultStyles());
    ASSERT_EQ(list->GetCount(), 6);
    EXPECT_TRUE(list->GetAt(0)->IsSolid());
    EXPECT_EQ(list->GetAt(1)->GetDash(), (std::vector<double> {6, 6}));
    EXPECT_EQ(list->GetAt(5)->GetDash(), (std::vector<double> {2, 2}));
    EXPECT_EQ(list->GetAt(-1), nullptr);
    EXPECT_EQ(list->GetAt(6), nullptr);
    EXPECT_FALSE(list->Add(nullptr));

    const CZM_TalvoStrokeStyle copy(Lengths {6, 3});
    EXPECT_EQ(list->FindEqual(copy), list->GetAt(2));
    EXPECT_EQ(list->IndexOf(&copy), -1) << "identity, not equality";
    EXPECT_EQ(list->IndexOf(list->GetAt(2)), 2);

    // Readers of stored objects: built-in styles resolve to the list's own, custom ones are added once.
    EXPECT_EQ(list->Resolve(copy), list->GetAt(2));
    EXPECT_EQ(list->Resolve(CZM_TalvoStrokeStyle(Lengths {9, 1})), nullptr);
    CZM_TalvoStrokeStyle custom(Lengths {9, 1});
    custom.SetCustom(true);
    CZM_TalvoStrokeStyle* added = list->Resolve(custom);
    EXPECT_EQ(list->IndexOf(added), 6);
    EXPECT_EQ(list->Resolve(custom), added);
    EXPECT_EQ(list->GetCount(), 7);
}

// An import resolves its dashes on a worker while the window saves or draws with the same list.
TEST_F(StrokeStyleRegistry, StylesResolvedOnSeveralThreadsAreAddedOnceEach)
{
    CZM_TalvoStrokeStyleList* list = CreateStrokeStyleList(0);
    ASSERT_TRUE(list->AddDefaultStyles());
    constexpr int kThreads = 4, kStyles = 300;
    std::vector<std::thread> readers;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < kStyles; ++i) {
                CZM_TalvoStrokeStyle custom(Lengths {1.0 + i, 2.0});
                custom.SetCustom(true);
                const CZM_TalvoStrokeStyle* resolved = list->Resolve(custom);
                if (resolved == nullptr || list->IndexOf(resolved) < 0 || list->FindEqual(custom) != resolved)
                    ++wrong;
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(list->GetCount(), 6 + kStyles);
}

TEST_F(StrokeStyleRegistry, CustomStylesFileRoundTrips)
{
    TempDir dir;
    CZM_TalvoStrokeStyleList* list = CreateStrokeStyleList(0);
    ASSERT_TRUE(list->AddDefaultStyles());
    EXPECT_FALSE(list->LoadCustomStyles()) << "no folder";
    list->SetFolder(dir.path().string() + "/");
    EXPECT_EQ(list->GetCustomStylesFile(), dir / "custom_strokes.xml");
    EXPECT_FALSE(list->LoadCustomStyles()) << "no file";
    EXPECT_EQ(list->GetCount(), 6);

    ASSERT_TRUE(list->SaveCustomStyles());
    EXPECT_EQ(ReadFileBytes(dir / "custom_strokes.xml"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n\n</xml>\n");

    auto style = std::make_unique<CZM_TalvoStrokeStyle>(Lengths {6, 3, 0.125});
    style->SetCustom(true);
    ASSERT_TRUE(list->Add(std::move(style)));
    ASSERT_TRUE(list->SaveCustomStyles());
    EXPECT_EQ(
        ReadFileBytes(dir / "custom_strokes.xml"),
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
        "<custom_stroke sz=\"4\" p0=\"6\" p1=\"3\" p2=\"0.125\" p3=\"0.125\" p4=\"0\" p5=\"0\" p6=\"0\" "
        "p7=\"0\" p8=\"0\" p9=\"0\" />\n\n</xml>\n");
    if (marlo::test::HasProgram("xmllint")) {
        EXPECT_EQ(marlo::test::RunProgram({"xmllint", "--noout", (dir / "custom_strokes.xml").string()}), 0);
    }

    ASSERT_TRUE(list->LoadCustomStyles());
    ASSERT_EQ(list->GetCount(), 8) << "loading appends without a duplicate test";
    EXPECT_TRUE(*list->GetAt(7) == *list->GetAt(6));
    EXPECT_TRUE(list->GetAt(7)->IsCustom());

    // A style that starts part-way writes its offset, and reads back with it.
    auto shifted = std::make_unique<CZM_TalvoStrokeStyle>(Lengths {4, 2}, 1.5);
    shifted->SetCustom(true);
    ASSERT_TRUE(list->Add(std::move(shifted)));
    ASSERT_TRUE(list->SaveCustomStyles());
    EXPECT_NE(
        ReadFileBytes(dir / "custom_strokes.xml")
            .find("<custom_stroke sz=\"2\" p0=\"4\" p1=\"2\" p2=\"0\" p3=\"0\" p4=\"0\" p5=\"0\" p6=\"0\" "
                  "p7=\"0\" p8=\"0\" p9=\"0\" offset=\"1.5\" />"),
        std::string::npos);
    CZM_TalvoStrokeStyleList reread(0);
    reread.SetFolder(dir.path());
    ASSERT_TRUE(reread.LoadCustomStyles());
    ASSERT_EQ(reread.GetCount(), 3);
    EXPECT_DOUBLE_EQ(reread.GetAt(0)->GetOffset(), 0.0);
    EXPECT_DOUBLE_EQ(reread.GetAt(2)->GetOffset(), 1.5);
}

TEST_F(StrokeStyleRegistry, ReadingTakesMissingLengthsAsZeroAndRefusesUndrawableOnes)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "custom_strokes.xml",
                               "<anything>"
                               "<custom_stroke sz=\"7\" p0=\"4\"/>"
                               "<other p0=\"5\"/>"
                               "<custom_stroke p0=\"-3\" p1=\"2\"/>"
                               "<custom_stroke p0=\"1e-300\" p1=\"1e-300\"/>"
                               "<custom_stroke p0=\"1e300\" p1=\"2\"/>"
                               "<custom_stroke p0=\"inf\"/>"
                               "<custom_stroke p0=\"2\" p1=\"1\" p2=\"-1\"/>"
                               "<custom_stroke p0=\"3\" p1=\"0\" p2=\"-1\"/>"
                               "</anything>"));
    CZM_TalvoStrokeStyleList list(0);
    list.SetFolder(dir.path());
    ASSERT_TRUE(list.LoadCustomStyles());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetDash(), (std::vector<double> {4, 4}));
    EXPECT_TRUE(list.GetAt(0)->IsCustom());
    EXPECT_EQ(list.GetAt(1)->GetDash(), (std::vector<double> {3, 3})) << "lengths after the end are not read";
}

namespace {

std::vector<std::vector<double>> SavedDashes(const std::filesystem::path& folder)
{
    CZM_TalvoStrokeStyleList saved(0);
    saved.SetFolder(folder);
    EXPECT_TRUE(saved.LoadCustomStyles());
    std::vector<std::vector<double>> dashes;
    for (int i = 0; i < saved.GetCount(); ++i) {
        dashes.push_back(saved.GetAt(i)->GetDash());
    }
    return dashes;
}

CZM_TalvoStrokeStyle Custom(const Lengths& lengths)
{
    CZM_TalvoStrokeStyle style(lengths);
    style.SetCustom(true);
    return style;
}

void AddCustom(CZM_TalvoStrokeStyleList& list, const Lengths& lengths)
{
    ASSERT_TRUE(list.Add(std::make_unique<CZM_TalvoStrokeStyle>(Custom(lengths))));
}

}  // namespace

// Two running copies share one file: each save takes up what the other saved since, so neither
// copy's new pattern is lost, and a pattern one copy replaced does not come back from the other.
TEST_F(StrokeStyleRegistry, TwoCopiesKeepEachOthersPatterns)
{
    TempDir dir;
    {
        CZM_TalvoStrokeStyleList first(0);
        first.SetFolder(dir.path());
        AddCustom(first, {7, 1});
        ASSERT_TRUE(first.SaveCustomStyles());
    }
    CZM_TalvoStrokeStyleList one(0);
    CZM_TalvoStrokeStyleList two(0);
    for (CZM_TalvoStrokeStyleList* list : {&one, &two}) {
        list->SetFolder(dir.path());
        ASSERT_TRUE(list->LoadCustomStyles());
    }
    AddCustom(one, {8, 2});
    ASSERT_TRUE(one.SaveCustomStyles());
    AddCustom(two, {9, 3});
    ASSERT_TRUE(two.SaveCustomStyles());
    using Dashes = std::vector<std::vector<double>>;
    EXPECT_EQ(SavedDashes(dir.path()), (Dashes {{7, 1}, {9, 3}, {8, 2}}));
    EXPECT_NE(two.FindEqual(*one.GetAt(1)), nullptr) << "the other copy's pattern is usable here";

    // The first copy replaces (7, 1) in place; the second copy's next save must not bring it back.
    one.GetAt(0)->SetLengths({7, 5});
    ASSERT_TRUE(one.SaveCustomStyles());
    EXPECT_EQ(SavedDashes(dir.path()), (Dashes {{7, 5}, {8, 2}, {9, 3}}));
    AddCustom(two, {10, 4});
    ASSERT_TRUE(two.SaveCustomStyles());
    ASSERT_TRUE(two.SaveCustomStyles());
    EXPECT_EQ(SavedDashes(dir.path()), (Dashes {{9, 3}, {8, 2}, {10, 4}, {7, 5}}));
    EXPECT_NE(two.FindEqual(Custom({7, 1})), nullptr) << "objects still point to the dropped pattern";

    // Made again by hand in this copy, a dropped pattern is written again.
    AddCustom(two, {7, 1});
    ASSERT_TRUE(two.SaveCustomStyles());
    EXPECT_EQ(SavedDashes(dir.path()).back(), (std::vector<double> {7, 1}));
}

// A file that is there but does not parse is moved aside, at start or at a save, never written over.
TEST_F(StrokeStyleRegistry, ADamagedPatternsFileIsSetAsideAndTold)
{
    TempDir dir;
    const std::string damaged = "<xml><custom_stroke p0=\"4\" p1=";
    ASSERT_TRUE(WriteFileBytes(dir / "custom_strokes.xml", damaged));
    (void)file_aside::TakeFilesSetAside();
    CZM_TalvoStrokeStyleList list(0);
    list.SetFolder(dir.path());
    EXPECT_FALSE(list.LoadCustomStyles());
    EXPECT_EQ(ReadFileBytes(dir / "custom_strokes.xml.damaged"), damaged);
    EXPECT_FALSE(std::filesystem::exists(dir / "custom_strokes.xml"));
    const std::vector<file_aside::SetAsideFile> told = file_aside::TakeFilesSetAside();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].to, dir / "custom_strokes.xml.damaged");

    AddCustom(list, {4, 2});
    ASSERT_TRUE(WriteFileBytes(dir / "custom_strokes.xml", damaged + "x"));
    ASSERT_TRUE(list.SaveCustomStyles());
    EXPECT_EQ(ReadFileBytes(dir / "custom_strokes.xml.damaged-2"), damaged + "x");
    EXPECT_EQ(SavedDashes(dir.path()), (std::vector<std::vector<double>> {{4, 2}}));
    EXPECT_EQ(file_aside::TakeFilesSetAside().size(), 1u);
}
