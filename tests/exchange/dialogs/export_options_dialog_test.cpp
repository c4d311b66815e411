/*
 * Scripts two modal export option dialogs the way a user would work them, then checks the settings
 * object, the global preferences and the preview picture. A script is handed to the driver before
 * the dialog runs, acts while it is open and closes it with OK or Cancel. What it sees is carried
 * out in captured local variables. The dialog changes the caller's settings in place, while the
 * preferences are shared by the whole process, so the tests that open a dialog reset them.
 */
#include "exchange/dialogs/export_options_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QColorDialog>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Controls are found by four-character code, so these must match the codes the dialogs use.
// Transparency has two: an entry in the kBackground list of the picture dialog, and the
// kTransparent box of the drawing dialog.
constexpr std::uint32_t kBorderX = FourCharCode("eBrx");
constexpr std::uint32_t kOpacity = FourCharCode("eSha");
constexpr std::uint32_t kShadow = FourCharCode("cShd");
constexpr std::uint32_t kBackground = FourCharCode("mBgt");
constexpr std::uint32_t kResolution = FourCharCode("mDpi");
constexpr std::uint32_t kSvgAt72 = FourCharCode("cDsp");
constexpr std::uint32_t kTransparent = FourCharCode("cAbg");

// OK writes preferences that a later test would take as its starting values, so they are reset at
// both ends of each test.
class ExportOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ThePreferences().ResetToDefaults(); }
    void TearDown() override { ThePreferences().ResetToDefaults(); }

    // The script is registered first because Run does not return until the dialog closes. It must
    // therefore end with OK or Cancel, and it may capture the caller's locals by reference.
    std::int32_t RunPicture(const std::function<void(CZM_DialogDriver&)>& script)
    {
        CZM_TalvoExportImageOptionsDialog4 dialog(workspace, settings);
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run(nullptr);
    }

    /// A one-inch circle on the page, for the preview to show.
    void AddShape()
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddEllipseInRect({96, 96, 192, 192});
        shape->RestoreBoundsFromPaths();
        workspace.GetCurrentPage()->GetRoot().AddChild(std::move(shape));
    }
    // Flush brings drawing that is still queued into the pixels; it needs a non-const context,
    // hence the cast. The bytes are copied into a new vector, so a picture taken earlier stays as
    // it was when the preview is drawn again.
    static std::vector<std::uint8_t> PreviewPixels(CZM_TalvoExportImageOptionsDialog4& dialog)
    {
        auto& picture = const_cast<CZM_DrawContext&>(dialog.Preview().Picture());
        picture.Flush();
        const auto pixels = picture.GetPixels();
        return {pixels.begin(), pixels.end()};
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoImageExportSettings settings;
};

// Gives -1 when the code finds no control, or one that is not a combo box, which keeps a failed
// lookup apart from an empty list with 0 entries.
int ItemCount(CZM_DialogDriver& d, std::uint32_t signature)
{
    auto* combo = qobject_cast<QComboBox*>(d.Find(signature));
    return combo != nullptr ? combo->count() : -1;
}

}  // namespace

TEST_F(ExportOptionsDialogTest, BordersShowInTheDocumentUnitAndOkKeepsThem)
{
    // The setting is in inches and the box shows the document's unit: 0.5 x 25.4 = 12.7 mm,
    // written as 12.700.
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    settings.crop = true;
    ASSERT_TRUE(settings.SetBorderX(0.5));
    std::string shown;
    EXPECT_EQ(RunPicture([&](CZM_DialogDriver& d) {
                  shown = d.Text(kBorderX);
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_NE(shown.find("12.700"), std::string::npos) << shown;
    EXPECT_NE(shown.find("mm"), std::string::npos) << shown;
    EXPECT_NEAR(settings.GetBorderX(), 0.5, 1e-9);
    EXPECT_NEAR(ThePreferences().exportCropBorderX, 0.5, 1e-9);
}

TEST_F(ExportOptionsDialogTest, AnOutOfRangeOpacityIsRefusedAndTheBoxShowsTheKeptValue)
{
    settings.dropShadow = true;
    std::string shown;
    EXPECT_EQ(RunPicture([&](CZM_DialogDriver& d) {
                  d.Type(kOpacity, "150");
                  // The typed text is judged when Tab leaves the box, so the text is read after
                  // it. 150 percent is refused and the box goes back to 50.0, the kept fraction
                  // 0.5.
                  d.PressKey(Qt::Key_Tab);
                  shown = d.Text(kOpacity);
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_EQ(settings.GetShadowOpacity(), 0.5);
    EXPECT_NE(shown.find("50.0"), std::string::npos) << shown;
}

TEST_F(ExportOptionsDialogTest, TransparencyIsListedOnlyWhenOffered)
{
    for (const bool offered : {false, true}) {
        settings.offers = offered ? CZM_ImageExportOffer::TransparentBackground : CZM_ImageExportOffer::None;
        // Zero is neither of the expected counts, so a script that never ran fails the check.
        int count = 0;
        (void)RunPicture([&](CZM_DialogDriver& d) {
            count = ItemCount(d, kBackground);
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(count, offered ? 2 : 1);
    }
}

TEST_F(ExportOptionsDialogTest, TurningTheShadowOffWritesOnlyThatChoice)
{
    // The settings are loaded after these changes, so both sides start with the shadow on and an
    // offset of 0.7. Turning the shadow off must leave that offset alone in both places.
    ThePreferences().exportDropShadowX = 0.7;
    ThePreferences().exportDropShadow = true;
    settings = CZM_TalvoImageExportSettings::FromPreferences(ThePreferences());
    EXPECT_EQ(RunPicture([&](CZM_DialogDriver& d) {
                  d.Click(kShadow);
                  d.Click(CommonCommand::Ok);
              }),
              DialogResult::Ok);
    EXPECT_FALSE(ThePreferences().exportDropShadow);
    EXPECT_FALSE(settings.dropShadow);
    EXPECT_EQ(ThePreferences().exportDropShadowX, 0.7);
    EXPECT_EQ(settings.GetShadowOffsetX(), 0.7);
}

TEST(ExportPreview, APictureIsShrunkToFitAndCentredButNeverEnlarged)
{
    // The smaller ratio wins: 400 / 1200 = 1/3, so the height 800 becomes 266.67, cut to 266, and
    // the top margin is (400 - 266) / 2 = 67.
    const ZM_ImageRect shrunk = CZM_TalvoControlPreview::FitRect(1200, 800, 400, 400);
    EXPECT_EQ(shrunk.Width(), 400);
    EXPECT_EQ(shrunk.Height(), 266);
    EXPECT_EQ(shrunk.top, 67);
    // A scale of 4 would fit here, but it is held at 1, which leaves (400 - 100) / 2 = 150 on the
    // left.
    const ZM_ImageRect small = CZM_TalvoControlPreview::FitRect(100, 50, 400, 400);
    EXPECT_EQ(small.Width(), 100);
    EXPECT_EQ(small.left, 150);
}

TEST(ExportDrawingOptions, WritingAt72DpiFixesTheResolution)
{
    // This test has no fixture, so it resets the preferences itself, here and at its end.
    ThePreferences().ResetToDefaults();
    CZM_TalvoImageExportSettings settings;
    settings.offers = CZM_ImageExportOffer::SvgAt72Dpi;
    settings.resolution = 300;
    CZM_TalvoExportImageOptionsDialog dialog(settings);
    // Both flags start as the opposite of the expected result, so they pass only if the script
    // sets them.
    bool listEnabled = true;
    bool transparentShown = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        transparentShown = d.Find(kTransparent)->isVisible();
        d.Click(kSvgAt72);
        listEnabled = d.IsEnabled(kResolution);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_FALSE(listEnabled);
    EXPECT_FALSE(transparentShown);
    EXPECT_EQ(settings.resolution, 72);
    EXPECT_EQ(ThePreferences().exportDpi, 72);
    EXPECT_TRUE(ThePreferences().exportSvgDs);
    ThePreferences().ResetToDefaults();
}

TEST_F(ExportOptionsDialogTest, ThePreviewFollowsTypingAndTheSettingsTakeTheValueWhenTheBoxIsLeft)
{
    AddShape();
    settings.crop = true;
    CZM_TalvoExportImageOptionsDialog4 dialog(workspace, settings);
    const auto shown = [&dialog] { return PreviewPixels(dialog); };
    bool changedWhileTyping = false;
    double whileTyping = -1.0;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        const std::vector<std::uint8_t> before = shown();
        d.Type(kBorderX, "1");
        // Both readings come before Tab: the preview already shows the border of 1 while the
        // settings still hold 0. Tab then takes the value over.
        changedWhileTyping = shown() != before;
        whileTyping = settings.GetBorderX();
        d.PressKey(Qt::Key_Tab);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_TRUE(changedWhileTyping) << "the preview follows the typing";
    EXPECT_EQ(whileTyping, 0.0) << "the settings wait for the box to be left";
    EXPECT_DOUBLE_EQ(settings.GetBorderX(), 1.0);
}

// Each control of the picture options, used as a user does, changes its own setting on OK and no
// other.
TEST_F(ExportOptionsDialogTest, EachControlChangesItsOwnSettingOnOk)
{
    using Offer = CZM_ImageExportOffer;
    using Settings = CZM_TalvoImageExportSettings;
    // One function works the controls, the other makes the same change directly on a copy of the
    // starting settings. Comparing the two results also catches a control that changes a
    // neighbour's setting.
    struct Case {
        const char* name;
        Offer offers;
        std::function<void(CZM_DialogDriver&)> use;
        std::function<void(Settings& expected)> expect;
    };
    // Builds a script that opens the colour chooser by its button and accepts the given colour.
    // The chooser is a second modal window, so its own script has to be registered before the
    // click that opens it.
    const auto pick = [](std::uint32_t button, QColor colour) {
        return [button, colour](CZM_DialogDriver& d) {
            CZM_DialogDriver::WhenModalOpens([colour](CZM_DialogDriver& chooser) {
                auto* dialog = qobject_cast<QColorDialog*>(chooser.Window());
                ASSERT_NE(dialog, nullptr);
                dialog->setCurrentColor(colour);
                dialog->accept();
            });
            EXPECT_TRUE(d.Click(button));
        };
    };
    // Colours are stored with alpha in the top byte and red in the lowest, so QColor(0x10, 0x20,
    // 0x30) is expected as 0xFF302010.
    const Case cases[] = {
        {"resolution", Offer::None, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(kResolution, 5)); },
         [](Settings& s) { s.resolution = 300; }},
        {"registration marks", Offer::None,
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(FourCharCode("cRgm"))); },
         [](Settings& s) { s.registrationMarks = true; }},
        {"selection only", Offer::SelectionOnly,
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(FourCharCode("cSel"))); },
         [](Settings& s) { s.selectionOnly = true; }},
        {"transparent background", Offer::TransparentBackground,
         [](CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Choose(kBackground, 1));
             EXPECT_FALSE(d.Find(FourCharCode("bBgc"))->isVisible());
         },
         [](Settings& s) { s.transparentBackground = true; }},
        {"background colour", Offer::None, pick(FourCharCode("bBgc"), QColor(0x10, 0x20, 0x30)),
         [](Settings& s) { s.backgroundColor = 0xFF302010; }},
        {"crop with a border", Offer::None,
         [](CZM_DialogDriver& d) {
             // The border box is disabled until crop is ticked, so the tick has to come before the
             // typing. No Tab follows: the click on OK must still bring the typed value into the
             // settings.
             EXPECT_FALSE(d.IsEnabled(FourCharCode("eBry")));
             EXPECT_TRUE(d.Click(FourCharCode("cCrp")));
             EXPECT_TRUE(d.Type(FourCharCode("eBry"), "0.25"));
         },
         [](Settings& s) {
             s.crop = true;
             ASSERT_TRUE(s.SetBorderY(0.25));
         }},
        {"shadow per object, offsets and blur", Offer::None,
         [](CZM_DialogDriver& d) {
             EXPECT_FALSE(d.IsEnabled(FourCharCode("cLay")));
             EXPECT_TRUE(d.Click(kShadow));
             EXPECT_TRUE(d.Click(FourCharCode("cLay")));
             EXPECT_TRUE(d.Type(FourCharCode("eShx"), "0.2"));
             EXPECT_TRUE(d.Type(FourCharCode("eShy"), "-0.1"));
             EXPECT_TRUE(d.Type(FourCharCode("eShb"), "3"));
         },
         [](Settings& s) {
             s.dropShadow = true;
             s.shadowPerObject = true;
             ASSERT_TRUE(s.SetShadowOffsetX(0.2));
             ASSERT_TRUE(s.SetShadowOffsetY(-0.1));
             ASSERT_TRUE(s.SetShadowBlur(3));
         }},
        {"shadow colour", Offer::None,
         [pick](CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Click(kShadow));
             // The call to pick only builds the script, so it is run at once on the same driver.
             // The shadow must be ticked before it.
             pick(FourCharCode("bShc"), QColor(0xFF, 0x00, 0x80))(d);
         },
         [](Settings& s) {
             s.dropShadow = true;
             s.shadowColor = 0xFF8000FF;
         }},
    };
    // The offers are left out because they are an input of the case. Doubles are compared exactly,
    // so a typed 0.2 must give the same value as the literal.
    const auto same = [](const Settings& a, const Settings& b) {
        return a.resolution == b.resolution && a.registrationMarks == b.registrationMarks
            && a.selectionOnly == b.selectionOnly && a.transparentBackground == b.transparentBackground
            && a.backgroundColor == b.backgroundColor && a.crop == b.crop && a.GetBorderX() == b.GetBorderX()
            && a.GetBorderY() == b.GetBorderY() && a.dropShadow == b.dropShadow
            && a.shadowPerObject == b.shadowPerObject && a.GetShadowOffsetX() == b.GetShadowOffsetX()
            && a.GetShadowOffsetY() == b.GetShadowOffsetY() && a.GetShadowOpacity() == b.GetShadowOpacity()
            && a.GetShadowBlur() == b.GetShadowBlur() && a.shadowColor == b.shadowColor;
    };
    for (const Case& c : cases) {
        ThePreferences().ResetToDefaults();
        settings = Settings {};
        settings.offers = c.offers;
        // The copy is taken once the offers are set and before the dialog runs. Preferences and
        // settings are renewed for each case, or one case's changes would carry into the next
        // comparison.
        Settings expected = settings;
        c.expect(expected);
        EXPECT_EQ(RunPicture([&c](CZM_DialogDriver& d) {
                      c.use(d);
                      EXPECT_TRUE(d.Click(CommonCommand::Ok));
                  }),
                  DialogResult::Ok)
            << c.name;
        EXPECT_TRUE(same(settings, expected)) << c.name;
    }
}

// The preview box turned off stops the preview following the fields; the Preview button draws it
// on demand.
TEST_F(ExportOptionsDialogTest, ThePreviewBoxAndButtonDecideWhenThePreviewIsDrawn)
{
    AddShape();
    settings.crop = true;
    CZM_TalvoExportImageOptionsDialog4 dialog(workspace, settings);
    const auto shown = [&dialog] { return PreviewPixels(dialog); };
    bool followedWhileOff = true;
    bool drawnOnDemand = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(FourCharCode("cPrv")));
        EXPECT_TRUE(d.Click(FourCharCode("cPrv")));
        // Taken after the box is cleared, so a redraw caused by that click is not mistaken for
        // following the fields. The next comparison comes after Tab, so neither typing nor leaving
        // the field may redraw.
        const std::vector<std::uint8_t> before = shown();
        d.Type(kBorderX, "2");
        d.PressKey(Qt::Key_Tab);
        followedWhileOff = shown() != before;
        EXPECT_TRUE(d.Click(FourCharCode("bPrv")));
        drawnOnDemand = shown() != before;
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Cancel);
    EXPECT_FALSE(followedWhileOff);
    EXPECT_TRUE(drawnOnDemand);
}

// The drawing options: each box and the resolution list change their own setting on OK; Cancel
// changes none.
TEST(ExportDrawingOptions, EachControlChangesItsOwnSettingAndCancelNone)
{
    using Offer = CZM_ImageExportOffer;
    // The last four members are the values expected after closing; a case that ends in OK moves
    // one of them away from 72 or false.
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&)> use;
        bool ok;
        int resolution;
        bool marks;
        bool selection;
        bool transparent;
    };
    const Case cases[] = {
        {"resolution", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(kResolution, 3)); }, true, 150, false,
         false, false},
        {"registration marks", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(FourCharCode("cRgm"))); }, true,
         72, true, false, false},
        {"selection only", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(FourCharCode("cSel"))); }, true, 72,
         false, true, false},
        {"transparent background", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(kTransparent)); }, true, 72,
         false, false, true},
        {"cancelled",
         [](CZM_DialogDriver& d) {
             // All four checked settings are touched before Cancel, so any one written early would
             // show against the expected defaults.
             EXPECT_TRUE(d.Choose(kResolution, 6));
             EXPECT_TRUE(d.Click(FourCharCode("cRgm")));
             EXPECT_TRUE(d.Click(FourCharCode("cSel")));
             EXPECT_TRUE(d.Click(kTransparent));
         },
         false, 72, false, false, false},
    };
    for (const Case& c : cases) {
        ThePreferences().ResetToDefaults();
        CZM_TalvoImageExportSettings settings;
        // The transparent box is hidden unless offered, so the offers are set before the dialog is
        // built.
        settings.offers = Offer::SelectionOnly | Offer::TransparentBackground;
        CZM_TalvoExportImageOptionsDialog dialog(settings);
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            c.use(d);
            EXPECT_TRUE(d.Click(c.ok ? CommonCommand::Ok : CommonCommand::Cancel));
        });
        EXPECT_EQ(dialog.Run(nullptr), c.ok ? DialogResult::Ok : DialogResult::Cancel) << c.name;
        EXPECT_EQ(settings.resolution, c.resolution) << c.name;
        EXPECT_EQ(settings.registrationMarks, c.marks) << c.name;
        EXPECT_EQ(settings.selectionOnly, c.selection) << c.name;
        EXPECT_EQ(settings.transparentBackground, c.transparent) << c.name;
        EXPECT_EQ(ThePreferences().exportDpi, c.resolution) << c.name;
    }
    ThePreferences().ResetToDefaults();
}
