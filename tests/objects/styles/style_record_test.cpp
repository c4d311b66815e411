#include "objects/object_fixtures.h"
#include "objects/styles/style_record.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

template <typename T, typename Getter> T Read(const CZM_TalvoObject& object, Getter getter, T start)
{
    (object.*getter)(start);
    return start;
}

}  // namespace

TEST(StyleRecord, AfterResetGivesABlackFillAndABlackHairline)
{
    CZM_TalvoStyleRecord record;
    record.SetFillColor(0xFF00FF00);
    record.SetStrokeWidth(7.0);
    record.SetStrokeJoin(CZM_LineJoin::Bevel);
    CZM_TalvoPenColor pen;
    record.SetPen(&pen);
    record.Reset();
    EXPECT_EQ(record.GetPen(), nullptr);

    auto shape = MakeRect(0, 0, 1, 1);
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeCap(CZM_LineCap::Round);
    (void)shape->SetStrokeWidth(3.0);
    record.ApplyTo(*shape);

    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetFillType, CZM_FillType::None), CZM_FillType::Color);
    std::uint32_t color = 0;
    shape->GetFillColor(color);
    EXPECT_EQ(color, 0xFF000000u);
    EXPECT_EQ(shape->GetStrokeColor(), 0xFF000000u);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeType, CZM_StrokeType::None), CZM_StrokeType::Color);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeWidth, 0.0), 1.0);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetFillAlpha, 0.0), 1.0);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeAlpha, 0.0), 1.0);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeCap, CZM_LineCap::Square), CZM_LineCap::Butt);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeJoin, CZM_LineJoin::Bevel), CZM_LineJoin::Miter);
    EXPECT_EQ(Read(*shape, &CZM_TalvoObject::GetStrokeMiter, 0.0), 10.0);
}

TEST(StyleRecord, StrokeOnlyLeavesTheFillAndAPenNeedsOne)
{
    CZM_TalvoStyleRecord record;
    record.SetStrokeType(CZM_StrokeType::Pen);
    record.SetStrokeColor(0xFF0000FF);
    record.SetFillColor(0xFF00FF00);

    auto shape = MakeRect(0, 0, 1, 1);
    CZM_TalvoPenColor own;
    own.SetColorAndName(0xFF112233, "Own");
    shape->SetStrokePen(&own);
    shape->SetFillColor(0xFFABCDEF);
    record.ApplyStrokeTo(*shape);
    const CZM_TalvoPenColor* pen = nullptr;
    shape->GetStrokePen(pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->GetName(), CZM_String("Own"));  // the record has no pen: the object keeps its own
    std::uint32_t fill = 0;
    shape->GetFillColor(fill);
    EXPECT_EQ(fill, 0xFFABCDEFu);

    CZM_TalvoPenColor red;
    red.SetColorAndName(0xFF0000FF, "Red");
    record.SetPen(&red);
    red.SetName("Changed after");
    record.ApplyStrokeTo(*shape);
    shape->GetStrokePen(pen);
    EXPECT_EQ(pen->GetName(), CZM_String("Red"));
}

TEST(StyleRecord, GradientFillIsLaidOverTheNewOutline)
{
    CZM_TalvoStyleRecord record;
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0xFF0000FF, 1.0f, 0xFFFF0000, 1.0f);
    gradient.SetType(CZM_GradientType::Radial);
    record.SetGradient(&gradient);
    record.SetGradient(nullptr);
    record.SetFillType(CZM_FillType::Gradient);

    auto shape = MakeRect(10, 20, 30, 40);
    record.ApplyTo(*shape);
    const CZM_TalvoGradient* given = shape->GetFillGradient();
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetType(), CZM_GradientType::Radial);
    EXPECT_EQ(given->GetStops().front().color, 0xFF0000FFu);
    const CZM_Bounds& box = shape->GetTightBox();
    EXPECT_DOUBLE_EQ(given->GetPlacedPoints().a.x, (box.left + box.right) / 2);

    // A pattern fill without a pattern sets the type and no pattern object.
    record.SetFillType(CZM_FillType::Pattern);
    auto other = MakeRect(0, 0, 1, 1);
    record.ApplyTo(*other);
    EXPECT_EQ(other->GetPatternObject(), nullptr);
    EXPECT_EQ(other->GetFillGradient(), nullptr);
}

TEST(StyleRecord, CopiesOwnTheirGradientAndPen)
{
    CZM_TalvoStyleRecord record;
    CZM_TalvoPenColor pen;
    record.SetPen(&pen);
    CZM_TalvoStyleRecord copy(record);
    record.Reset();
    EXPECT_NE(copy.GetPen(), nullptr);
    copy = copy;
    EXPECT_NE(copy.GetPen(), nullptr);
    EXPECT_EQ(&CurrentStyleRecord(), &CurrentStyleRecord());
}

TEST(StyleRecord, KeepsOnlyPatternsWhosePictureIsThere)
{
    CZM_TalvoStyleRecord record;
    CZM_TalvoPatternFill withoutPicture;
    record.SetPatternFill(&withoutPicture);
    EXPECT_EQ(record.GetPatternFill(), nullptr);
    record.SetPatternFill(nullptr);
    EXPECT_EQ(record.GetPatternFill(), nullptr);
}
