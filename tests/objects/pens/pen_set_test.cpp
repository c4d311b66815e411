/*
 * Checks pens, the sets that hold them, the XML files they are kept in, and the pens that shapes
 * use for their strokes. A set remembers the file it was loaded from or saved to, so a later Save
 * without a path goes there. That file may have been changed by another running copy, so Save
 * merges: it combines this copy's edits since its last load or save with what the file holds now.
 * A file that has vanished counts as a deleted set, which Save refuses to bring back and its group
 * drops on request.
 */
#include "objects/pens/pen_set.h"

#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/pens/pen_set_group.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

TEST(PenSet, SavesSixLinesForOnePenAndReadsThemBack)
{
    TempDir dir;
    CZM_TalvoPenSet set;
    // The name holds all five characters that XML escapes. The tab in the pen name must become a
    // character reference, because an XML parser turns a plain tab in an attribute into a space.
    set.SetName("Kids' <\"fine\"> & bold");
    set.SetLocked(true);
    auto pen = std::make_unique<CZM_TalvoPenColor>();
    pen->SetColorAndName(0xFF3020A0, "Grün\tline");
    ASSERT_TRUE(set.AddPen(std::move(pen)));
    ASSERT_TRUE(set.Save(dir / "kids.pens"));
    // The colour 0xFF3020A0 is written channel by channel from its low byte up: 0xA0 = 160 red,
    // 0x20 = 32 green, 0x30 = 48 blue. The top byte is not stored and comes back as 0xFF.
    EXPECT_EQ(ReadFileBytes(dir / "kids.pens"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
              "<pen_set name=\"Kids&apos; &lt;&quot;fine&quot;&gt; &amp; bold\" lock=\"true\" >\n"
              "<pen r=\"160\" g=\"32\" b=\"48\" name=\"Grün&#x09;line\" />\n"
              "</pen_set>\n\n</xml>\n");

    CZM_TalvoPenSet read;
    ASSERT_TRUE(read.Load(dir / "kids.pens"));
    EXPECT_EQ(std::string_view(read.GetName()), std::string_view(set.GetName()));
    EXPECT_TRUE(read.IsLocked());
    EXPECT_EQ(read.GetFilePath().GetFsPath(), dir / "kids.pens");
    ASSERT_EQ(read.GetPenCount(), 1);
    EXPECT_EQ(read.PenAt(0)->GetColor(), 0xFF3020A0u);
    EXPECT_EQ(std::string_view(read.PenAt(0)->GetName()), "Grün\tline");
    // Loading stamps the set's own id and name on each pen, as neither is written in the pen's
    // element.
    EXPECT_EQ(read.PenAt(0)->GetSetId(), read.GetSetId());
    EXPECT_EQ(std::string_view(read.PenAt(0)->GetSetName()), std::string_view(set.GetName()));

    // Saving again without a path goes to the same file; a set that never had one cannot save.
    read.SetLocked(false);
    ASSERT_TRUE(read.Save());
    EXPECT_NE(ReadFileBytes(dir / "kids.pens").find("lock=\"false\""), std::string::npos);
    CZM_TalvoPenSet unsaved;
    EXPECT_FALSE(unsaved.Save());
    // Save does not create missing folders; it reports failure.
    EXPECT_FALSE(unsaved.Save(dir / "missing" / "x.pens"));
}

TEST(PenSet, ReadsColoursAsTheFileWritesThem)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "in.pens",
                               "<xml>\n"
                               "<pen_set name=\"First\" lock=\"TRUE\">\n"
                               "  <pen r=\"300\" g=\"0x10\" b=\"010\" name=\"Odd\" />\n"
                               "  <pen />\n"
                               "  <marker r=\"1\" />\n"
                               "</pen_set>\n"
                               "<other />\n"
                               "<pen_set name=\"Second\"><pen g=\"255\" /></pen_set>\n"
                               "</xml>\n"));
    CZM_TalvoPenSet set;
    ASSERT_TRUE(set.Load(dir / "in.pens"));
    EXPECT_EQ(std::string_view(set.GetName()), "Second");  // the last element's name wins
    EXPECT_TRUE(set.IsLocked());  // the second element has no lock attribute
    // Pens of both pen_set elements end up in one set, and the marker element is skipped.
    ASSERT_EQ(set.GetPenCount(), 3);
    EXPECT_EQ(set.PenAt(0)->GetColor(), 0xFF08102Cu);  // 300 & 0xFF = 44, hex 16, octal 8
    // Missing colour attributes count as 0, so a bare pen element is black.
    EXPECT_EQ(set.PenAt(1)->GetColor(), 0xFF000000u);
    EXPECT_EQ(set.PenAt(2)->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(set.PenAt(3), nullptr);
    EXPECT_EQ(set.PenAt(-1), nullptr);

    int distance = -1;
    EXPECT_EQ(set.FindNearestPen(0x00000000, distance), set.PenAt(1));  // black, top byte ignored
    EXPECT_EQ(distance, 0);

    ASSERT_TRUE(WriteFileBytes(dir / "bad.pens", "<xml><pen_set"));
    // A failed load leaves the pens already in the set untouched.
    EXPECT_FALSE(set.Load(dir / "bad.pens"));
    EXPECT_EQ(set.GetPenCount(), 3);
}

TEST(PenSet, PenNamesAreFreeIgnoringCaseAndPensAreRemovedById)
{
    CZM_TalvoPenSet set;
    auto pen = std::make_unique<CZM_TalvoPenColor>();
    pen->SetName("Black");
    // The id is read first because AddPen takes the pen over and leaves this pointer empty.
    const int id = pen->GetPenId();
    ASSERT_TRUE(set.AddPen(std::move(pen)));
    EXPECT_FALSE(set.AddPen(nullptr));
    EXPECT_FALSE(set.IsPenNameFree("bLACK"));
    EXPECT_TRUE(set.IsPenNameFree("Blacker"));
    EXPECT_FALSE(set.RemovePen(id + 1000));
    EXPECT_TRUE(set.RemovePen(id));
    EXPECT_EQ(set.GetPenCount(), 0);
    EXPECT_TRUE(set.IsPenNameFree("Black"));
}

TEST(PenColor, CopiesKeepTheToolOfTheTargetAndCompareWhatIdentifiesAPen)
{
    CZM_TalvoPenColor a;
    CZM_TalvoPenColor b;
    EXPECT_NE(a.GetPenId(), b.GetPenId());
    a.SetColorAndName(0xFF0000FF, "Red");
    a.SetSetName("Standard");
    a.SetSetId(7);
    a.SetToolIndex(2);
    b.SetToolIndex(1);
    // Assignment copies the id, colour, names and set id but leaves the target's tool index alone.
    // The comparison ignores the tool as well: a has 2 and b has 1, yet they count as equal.
    b = a;
    EXPECT_EQ(b.GetToolIndex(), 1);
    EXPECT_EQ(b.GetSetId(), 7);
    EXPECT_FALSE(a != b);

    struct Change {
        const char* what;
        void (*apply)(CZM_TalvoPenColor&);
    };
    // Each case alters one compared field of a fresh copy, so a field dropped from the comparison
    // fails under its own label. Names are compared with regard to case.
    for (const Change& change :
         {Change {"colour", [](CZM_TalvoPenColor& p) { p.SetColor(0xFF0000FE); }},
          Change {"name case", [](CZM_TalvoPenColor& p) { p.SetName("red"); }},
          Change {"id", [](CZM_TalvoPenColor& p) { p.SetPenId(p.GetPenId() + 1); }},
          Change {"set name", [](CZM_TalvoPenColor& p) { p.SetSetName("standard"); }}}) {
        CZM_TalvoPenColor changed;
        changed = a;
        change.apply(changed);
        EXPECT_TRUE(a != changed) << change.what;
    }
    // The set id travels with a copy but is not compared; only the set's name is.
    CZM_TalvoPenColor otherSet;
    otherSet = a;
    otherSet.SetSetId(8);
    EXPECT_FALSE(a != otherSet);
}

TEST(ObjectStrokePen, DrawsInThePenColourOnlyUnderAPenStrokeAndTravelsWithCopies)
{
    CZM_TalvoObjectShape shape;
    shape.SetStrokeColor(0xFF112233);
    CZM_TalvoPenColor pen;
    pen.SetColorAndName(0xFF0000FF, "Red");
    shape.SetStrokePen(&pen);
    pen.SetColor(0xFF00FF00);  // the object keeps its own copy
    // The stroke type is not Pen yet, so the shape's own colour still shows although a pen is
    // attached.
    EXPECT_EQ(shape.GetStrokeColor(), 0xFF112233u);
    shape.SetStrokeType(CZM_StrokeType::Pen);
    EXPECT_EQ(shape.GetStrokeColor(), 0xFF0000FFu);

    auto clone = shape.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Stroke);
    ASSERT_NE(clone, nullptr);
    const CZM_TalvoPenColor* cloned = nullptr;
    clone->GetStrokePen(cloned);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(std::string_view(cloned->GetName()), "Red");
    EXPECT_EQ(clone->GetStrokeColor(), 0xFF0000FFu);
    clone->SetStrokeType(CZM_StrokeType::Color);
    EXPECT_EQ(clone->GetStrokeColor(), 0xFF112233u);  // the own colour survives the copy

    CZM_TalvoObjectGroup group;
    auto first = std::make_unique<CZM_TalvoObjectShape>();
    auto second = std::make_unique<CZM_TalvoObjectShape>();
    first->SetStrokePen(&pen);
    // The group takes over both shapes, so a raw pointer is kept to change the second one later;
    // it stays usable while the group lives.
    CZM_TalvoObjectShape* secondRaw = second.get();
    group.AddChild(std::move(first));
    group.AddChild(std::move(second));
    const CZM_TalvoPenColor* common = nullptr;
    // One child has a pen and the other has none, which already counts as mixed.
    EXPECT_EQ(group.GetStrokePen(common), CZM_QueryAnswer::Mixed);
    secondRaw->SetStrokePen(&pen);
    EXPECT_EQ(group.GetStrokePen(common), CZM_QueryAnswer::Same);
    ASSERT_NE(common, nullptr);
    // Clearing the pen on the group reaches its children. The variable still held a pen from the
    // query before, so the null read below must come from this change.
    group.SetStrokePen(nullptr);
    secondRaw->GetStrokePen(common);
    EXPECT_EQ(common, nullptr);
}

}  // namespace

namespace {

// Reads the file into a new set, so the result shows what is on disk and not what a copy holds in
// memory. The top byte is masked off to keep the expected values short.
std::vector<std::pair<std::string, std::uint32_t>> PensIn(const std::filesystem::path& file)
{
    CZM_TalvoPenSet set;
    EXPECT_TRUE(set.Load(file));
    std::vector<std::pair<std::string, std::uint32_t>> pens;
    for (int i = 0; i < set.GetPenCount(); ++i) {
        pens.emplace_back(set.PenAt(i)->GetName().str(), set.PenAt(i)->GetColor() & 0xFFFFFF);
    }
    return pens;
}

// Colours are passed without their top byte, which is filled in here. A failed ASSERT only leaves
// this helper; the calling test goes on.
void AddPen(CZM_TalvoPenSet& set, std::uint32_t color, std::string_view name)
{
    auto pen = std::make_unique<CZM_TalvoPenColor>();
    pen->SetColorAndName(0xFF000000 | color, name);
    ASSERT_TRUE(set.AddPen(std::move(pen)));
}

// Two running copies edit the same set: each save takes up the pens the other added, recoloured
// or removed since, and keeps its own changes.
TEST(PenSet, TwoCopiesKeepEachOthersPens)
{
    TempDir dir;
    const std::filesystem::path file = dir / "kit.pens";
    {
        // This set only writes the starting file and is gone before the two copies load it.
        CZM_TalvoPenSet first;
        first.SetName("Kit");
        AddPen(first, 0x0000FF, "Red");
        AddPen(first, 0x00FF00, "Green");
        ASSERT_TRUE(first.Save(file));
    }
    CZM_TalvoPenSet one;
    CZM_TalvoPenSet two;
    // Both copies start from the same content, Red and Green, and that common state is what lets a
    // later save tell an own change from one made by the other.
    ASSERT_TRUE(one.Load(file));
    ASSERT_TRUE(two.Load(file));
    AddPen(one, 0xFF0000, "Blue");
    one.PenAt(1)->SetColorAndName(0xFF00AA00, "Green");
    ASSERT_TRUE(one.Save());
    AddPen(two, 0x00FFFF, "Yellow");
    ASSERT_TRUE(two.RemovePen(two.PenAt(0)->GetPenId()));
    // The file now holds Red, the recoloured Green and Blue. This copy removed Red, so it stays
    // out; it left Green alone, so the new colour is taken up; Blue is unknown here and is
    // appended after its own Yellow.
    ASSERT_TRUE(two.Save());
    using Pens = std::vector<std::pair<std::string, std::uint32_t>>;
    EXPECT_EQ(PensIn(file), (Pens {{"Green", 0x00AA00}, {"Yellow", 0x00FFFF}, {"Blue", 0xFF0000}}));
    EXPECT_EQ(two.GetPenCount(), 3) << "the other copy's pens are in this copy's set too";

    // The first copy's next save keeps the second's removal and addition.
    one.SetName("Kit 2");
    // This copy still held Red, but the file no longer does, so Red goes; Yellow is new to it and
    // comes last. The order therefore differs from the one the second copy wrote.
    ASSERT_TRUE(one.Save());
    EXPECT_EQ(PensIn(file), (Pens {{"Green", 0x00AA00}, {"Blue", 0xFF0000}, {"Yellow", 0x00FFFF}}));
    // This copy never changed the name "Kit" it loaded, so the name in the file wins over it.
    ASSERT_TRUE(two.Save());
    CZM_TalvoPenSet read;
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(std::string_view(read.GetName()), "Kit 2") << "a new name from the other copy stands";

    // A damaged file is moved aside before the set is written.
    ASSERT_TRUE(WriteFileBytes(file, "<xml><pen_set name="));
    // Nothing can be merged from an unreadable file, so the three pens in memory are written,
    // while the damaged bytes are kept under the longer name.
    ASSERT_TRUE(two.Save());
    EXPECT_EQ(ReadFileBytes(dir / "kit.pens.damaged"), "<xml><pen_set name=");
    EXPECT_EQ(PensIn(file).size(), 3u);
}

// A set another running copy deleted stays deleted: this copy's save does not write it back, and
// the group drops it; a set that never had a file is not taken for a deleted one.
TEST(PenSet, ASetDeletedByTheOtherCopyIsNotWrittenBack)
{
    TempDir dir;
    CZM_TalvoPenSetGroup group(41);
    for (const char* name : {"Kit", "Shop"}) {
        auto set = std::make_unique<CZM_TalvoPenSet>();
        set->SetName(name);
        AddPen(*set, 0x0000FF, "Red");
        // Saving ties the set to this file, which the check for a vanished file and the later Save
        // without a path rely on.
        ASSERT_TRUE(set->Save(dir / (std::string(name) + ".pens")));
        group.AddSet(std::move(set));
    }
    group.AddSet(std::make_unique<CZM_TalvoPenSet>());  // never written
    // This reference points into a set the group owns, so it must not be used once
    // DropSetsGoneFromDisk has taken that set out.
    CZM_TalvoPenSet& kit = *group.SetAt(0);
    EXPECT_FALSE(kit.IsGoneFromDisk());
    EXPECT_FALSE(group.DropSetsGoneFromDisk());

    std::filesystem::remove(dir / "Kit.pens");  // the other copy's delete
    EXPECT_TRUE(kit.IsGoneFromDisk());
    AddPen(kit, 0x00FF00, "Green");
    // Even with a new pen waiting to be written, Save fails and does not recreate the file.
    EXPECT_FALSE(kit.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "Kit.pens"));
    EXPECT_TRUE(group.DropSetsGoneFromDisk());
    // Of three sets, "Shop" and the one never written remain; the default moves to the first of
    // them.
    ASSERT_EQ(group.GetSetCount(), 2);
    EXPECT_EQ(group.SetAt(0)->GetName().str(), "Shop");
    EXPECT_EQ(group.GetDefaultSet(), group.SetAt(0));
    EXPECT_TRUE(group.SetAt(0)->Save()) << "the sets still on disk are written as before";
}

}  // namespace
