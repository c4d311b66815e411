// The lattice dialog over a real document: fields and sliders follow each other in the document's
// unit, the picture follows the settings, OK keeps the lattice as one undo step, Cancel leaves page
// and history as they were, and a strip width of 0 never reaches the objects.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_lattice_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <QSlider>

#include <functional>
#include <string>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kApply = FourCharCode("bPrv");
constexpr std::uint32_t kWidth = FourCharCode("eSzw");
constexpr std::uint32_t kGap = FourCharCode("eGap");
constexpr std::uint32_t kAngle = FourCharCode("eAng");
constexpr std::uint32_t kRotation = FourCharCode("eRot");

/// Moves a slider to the value as a user's step would, so that the dialog hears of it.
void SlideTo(CZM_DialogDriver& d, std::uint32_t signature, int value)
{
    auto* slider = qobject_cast<QSlider*>(d.Find(signature));
    ASSERT_NE(slider, nullptr);
    slider->setValue(value - 1);
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

/// The share of the picture's pixels in the dark blue of the strips or of an inverted background.
double DarkBlueShare(const CZM_DrawContext& surface)
{
    const std::span<std::uint8_t> bytes = const_cast<CZM_DrawContext&>(surface).GetPixels();
    int count = 0;
    for (int y = 0; y < surface.GetPixelHeight(); ++y) {
        for (int x = 0; x < surface.GetPixelWidth(); ++x) {
            const std::uint8_t* p = bytes.data() + y * surface.GetStride() + x * 4;  // B, G, R, X
            count += p[0] > 100 && p[1] < 40 && p[2] < 40 ? 1 : 0;
        }
    }
    return static_cast<double>(count) / (surface.GetPixelWidth() * surface.GetPixelHeight());
}

class LatticeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {k, k, 3 * k, 2 * k});
        ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
        placed = workspace.undoStepsAdded;
    }
    CZM_TalvoObject& Shape() { return *workspace.GetCurrentPage()->GetSelection().GetAt(0); }
    std::int32_t Run(const std::function<void(CZM_DialogDriver&, CZM_TalvoLatticeDialog&)>& script)
    {
        CZM_TalvoLatticeDialog dialog(workspace);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    int placed = 0;
};

}  // namespace

TEST_F(LatticeDialogTest, DefaultsAnAngleTurnedIntoRangeAndOkAsOneStep)
{
    const std::int32_t result = Run([&](CZM_DialogDriver& d, CZM_TalvoLatticeDialog&) {
        EXPECT_EQ(d.Text(kWidth).rfind("0.100", 0), 0u) << d.Text(kWidth);
        EXPECT_EQ(d.Text(kGap).rfind("0.300", 0), 0u) << d.Text(kGap);
        EXPECT_EQ(d.Text(kAngle), "30");
        EXPECT_EQ(d.Text(kRotation), "0");
        d.Type(kAngle, "-30");
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.Text(kAngle), "330");
        EXPECT_EQ(qobject_cast<QSlider*>(d.Find(FourCharCode("lAng")))->value(), 330);
        // Nothing is built on the page before Apply or OK.
        EXPECT_EQ(Shape().GetLatticeSettings(), nullptr);
        d.Click(kOk);
    });
    EXPECT_EQ(result, kOk);
    const CZM_TalvoLatticeSettings* settings = Shape().GetLatticeSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->angle, 330.0);
    EXPECT_DOUBLE_EQ(settings->width, 0.1);
    EXPECT_NE(Shape().GetLatticeObject(), nullptr);
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(workspace.GetCurrentPage()->GetSelection().GetAt(0)->GetLatticeSettings(), nullptr);
}

TEST_F(LatticeDialogTest, SlidersStepInRoundLengthsOfTheDocumentsUnitThenApplyAndCancelLeaveNothing)
{
    struct Case {
        CZM_DisplayUnits units;
        const char* unit;  // beside the sliders
        int widthAtStart;  // the width slider's position over the starting width
        int last;  // the sliders' last position
        const char* tipEnd;
        double fifthStep;  // inches, the width at position 5
        const char* shown;  // the width field then
    };
    const Case cases[] = {
        {CZM_DisplayUnits::Millimetres, "mm", 5, 100, "in steps of half a millimetre", 2.5 / 25.4,
         "2.500 mm"},
        {CZM_DisplayUnits::Centimetres, "cm", 3, 50, "in tenths of a centimetre", 0.5 / 2.54, "0.500 cm"},
        {CZM_DisplayUnits::Inches, "inch", 1, 20, "in tenths of an inch", 0.5, "0.500 in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        workspace.GetDocument()->SetUnits(c.units);
        Run([&](CZM_DialogDriver& d, CZM_TalvoLatticeDialog& dialog) {
            for (const char* label : {"sSzw", "sGap"}) {
                EXPECT_EQ(d.Text(FourCharCodeFromText(label)), c.unit);
            }
            for (const char* control : {"eSzw", "lSzw", "eGap", "lGap"}) {
                const std::string tip = d.Find(FourCharCodeFromText(control))->toolTip().toStdString();
                EXPECT_NE(tip.find(c.tipEnd), std::string::npos) << control << ": " << tip;
            }
            auto* width = qobject_cast<QSlider*>(d.Find(FourCharCode("lSzw")));
            ASSERT_NE(width, nullptr);
            EXPECT_EQ(width->value(), c.widthAtStart);
            EXPECT_EQ(width->maximum(), c.last);
            SlideTo(d, FourCharCode("lSzw"), 5);
            EXPECT_NEAR(dialog.GetSettings().width, c.fifthStep, 1e-12);
            EXPECT_EQ(d.Text(kWidth), c.shown);
            d.Click(kApply);
            ASSERT_NE(Shape().GetLatticeSettings(), nullptr);
            EXPECT_NEAR(Shape().GetLatticeSettings()->width, c.fifthStep, 1e-12);
            d.Click(kCancel);
        });
        EXPECT_EQ(Shape().GetLatticeSettings(), nullptr);
        EXPECT_FALSE(Shape().HasDecorations());
        EXPECT_EQ(StepsAdded(), 0);
    }
}

TEST_F(LatticeDialogTest, AZeroWidthNeverReachesTheObjects)
{
    // A record damaged in a file: no strips can be laid with it, so the dialog starts from the
    // defaults; a typed 0 shows the last good width again.
    CZM_TalvoLatticeSettings damaged;
    damaged.width = 0.0;
    damaged.gap = 0.0;
    (void)Shape().SetLattice(&damaged, false);
    Run([&](CZM_DialogDriver& d, CZM_TalvoLatticeDialog& dialog) {
        EXPECT_DOUBLE_EQ(dialog.GetSettings().width, 0.1);
        EXPECT_FALSE(dialog.GetPreviewShapes().empty());
        d.Type(kWidth, "0");
        d.PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.Text(kWidth).rfind("0.100", 0), 0u) << d.Text(kWidth);
        d.Type(kWidth, "0");
        EXPECT_FALSE(dialog.ReadControls());
        d.Click(kOk);
    });
    ASSERT_NE(Shape().GetLatticeSettings(), nullptr);
    EXPECT_DOUBLE_EQ(Shape().GetLatticeSettings()->width, 0.1);
    EXPECT_NE(Shape().GetLatticeObject(), nullptr);
}

TEST_F(LatticeDialogTest, DirectionsAndInvertRebuildThePicture)
{
    Run([&](CZM_DialogDriver& d, CZM_TalvoLatticeDialog& dialog) {
        EXPECT_EQ(dialog.GetPreviewShapes().size(), 2u);
        d.Choose(FourCharCode("mLin"), 1);
        EXPECT_EQ(dialog.GetSettings().directions, CZM_TalvoLatticeSettings::kHorizontal);
        ASSERT_EQ(dialog.GetPreviewShapes().size(), 1u);
        const double strips = DarkBlueShare(dialog.GetPreview().Surface());
        d.Click(FourCharCode("cInv"));
        EXPECT_TRUE(dialog.GetSettings().invert);
        // White strips on dark blue: what was blue is now white, and the rest blue.
        EXPECT_GT(strips, 0.1);
        EXPECT_NEAR(DarkBlueShare(dialog.GetPreview().Surface()), 1.0 - strips, 0.05);
        d.Click(kCancel);
    });
    EXPECT_EQ(StepsAdded(), 0);
}

TEST(LatticeDialogHelpers, AnglesAndListItems)
{
    for (const auto& [in, out] : {std::pair {-30, 330}, {360, 0}, {725, 5}, {-360, 0}, {359, 359}}) {
        EXPECT_EQ(NormalizeLatticeAngle(in), out) << in;
    }
    for (int item = 0; item < 3; ++item) {
        EXPECT_EQ(LatticeItemForDirections(LatticeDirectionsForItem(item)), item);
    }
    EXPECT_EQ(LatticeDirectionsForItem(7),
              CZM_TalvoLatticeSettings::kHorizontal | CZM_TalvoLatticeSettings::kVertical);
}
