/*
 * Drives the import code through the ways a file can reach it: the menu commands, a direct import
 * by type, a drop, an open request from the desktop, the recent list and the clipboard. The
 * fixture's window stands in for the user, so a test sets the chosen file or the answers first,
 * runs the import, and then reads back what the window was told. The outcome is judged by the
 * objects on the page, the undo steps and the recorded messages. Messages come in two lists, ready
 * texts in errorTexts and string ids with their arguments in errors, and a test has to look at the
 * one its kind of file reports to. Formats beyond the basic ones are registered by the tests that
 * need them, before the file is imported.
 */
#include "app/workspace/commands/import_commands.h"

#include "app/workspace/commands/edit_commands.h"

#include "app/workspace/file_choosers.h"
#include "command_fixture.h"
#include "document/page.h"
#include "exchange/cad/cad_formats.h"
#include "exchange/format_registry.h"
#include "exchange/pdf/pdf_test_file.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/files/small_disk.h"
#include "foundation/preferences/preferences.h"
#include "library/designfile/design_file_importer.h"
#include "objects/object_image.h"
#include "postscript/postscript_formats.h"
#include "string_ids/doc_commands.h"
#include "support/refused_writes.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using marlo::test::CommandFixture;
using marlo::test::WriteFileBytes;

// The view box makes 100 units one inch, so the red square measures 1 x 1 inch and lies one inch
// from the left and top edges.
constexpr std::string_view kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in"
 viewBox="0 0 400 400"><rect x="100" y="100" width="100" height="100" fill="red"/></svg>)";

// The same square with two small marks in a specially named group. Together the marks span 50 to
// 300 units, which is 0.5 to 3 inches of the 4 inch drawing.
constexpr std::string_view kMarkedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in"
 viewBox="0 0 400 400"><rect x="100" y="100" width="100" height="100" fill="red"/>
 <g id="marks.REGMARKS"><rect x="50" y="50" width="10" height="10"/><rect x="290" y="290" width="10"
 height="10"/></g></svg>)";

// Joins the command table, document and recording window of CommandFixture to one import object.
// Bases are built before members, so the context and window exist by the time the import object
// takes them.
class Imports : public CommandFixture, public ::testing::Test {
protected:
    Imports()
        : import(context, window)
    {
        RegisterImportCommands(table, import);
    }

    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    std::filesystem::path Write(std::string_view name, std::string_view text)
    {
        const std::filesystem::path path = temp / name;
        EXPECT_TRUE(WriteFileBytes(path, text));
        return path;
    }

    /// A 192 x 96 pixel picture at 96 dpi, transparent but for an opaque black square of 96.
    std::filesystem::path WritePicture(std::string_view name)
    {
        // The size in inches follows from the stated resolution: 3780 pixels per metre is about 96
        // to the inch, so 192 x 96 pixels should come in as 2 x 1 inches. The transparent margins
        // to both sides give a tracer an edge to follow.
        QImage image(192, 96, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(48, 0, 96, 96, Qt::black);
        painter.end();
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const std::filesystem::path path = temp / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        return path;
    }

    /// Registers the edit commands over `clipboards` and puts a blue 30 x 20 picture on the
    /// desktop clipboard; false where this display has no clipboard to paste it from.
    bool CopyPicture(CZM_EditClipboards& clipboards)
    {
        RegisterEditCommands(table, context, clipboards);
        QImage copied(30, 20, QImage::Format_RGB32);
        copied.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(copied);
        // The clipboard is asked what it now holds, because setting an image returns nothing that
        // would tell whether it was taken.
        return clipboards.desktop.GetAvailableFormat(ZM_ClipboardRequest::Image) == ZM_ClipboardKind::Image;
    }

    /// How a picture states its resolution.
    enum class Stated { InMetres, Not, AsARatio };

    /// A 1200 x 900 pixel transparent picture, opaque black from pixel (300, 150) to (900, 750),
    /// at `dpi` stated in pixels per metre, with no resolution at all, or with only a ratio of
    /// `dpi` to `dpi` in a unit left unknown.
    std::filesystem::path WriteSquarePicture(int dpi, Stated stated = Stated::InMetres)
    {
        QImage image(1200, 900, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(300, 150, 600, 600, Qt::black);
        painter.end();
        // With a dpi of 0 this still states 39 pixels per metre, so that there is a resolution
        // chunk to cut out below. 72 dpi becomes 2835 per metre, which is 72.009 when turned back
        // into inches.
        image.setDotsPerMeterX(static_cast<int>(std::lround(std::max(dpi, 1) / 0.0254)));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // Qt always states one, in metres: its chunk is length, type, 9 bytes and check sum.
        const qsizetype at = bytes.indexOf("pHYs");
        // The position found is that of the chunk's type; its four length bytes lie just before
        // it, so the chunk starts at at - 4.
        EXPECT_GT(at, 4);
        if (stated == Stated::Not) {
            // All 21 bytes have to go together. A reader finds each chunk by the length of the one
            // before, so a partly removed chunk would spoil the rest of the file.
            bytes.remove(at - 4, 4 + 4 + 9 + 4);
        } else if (stated == Stated::AsARatio) {
            // The chunk's data is two 32-bit numbers, high byte first, and one unit byte, where 0
            // means unknown and 1 means metres. A dpi of 1 gives 00 00 00 01 twice and then 00,
            // nine bytes as before, so the length field can stay.
            QByteArray ratio;
            for (int i = 0; i < 2; ++i)
                for (const int shift : {24, 16, 8, 0})
                    ratio.append(static_cast<char>((dpi >> shift) & 0xFF));
            ratio.append('\0');
            bytes.replace(at + 4, 9, ratio);
            // This pointer is taken only after the replacement, which may move the array's bytes.
            const auto* type = reinterpret_cast<const Bytef*>(bytes.constData() + at);
            // The check sum covers the type and the data but not the length, hence 4 + 9 bytes. It
            // has to be renewed after the change, or a reader would find the chunk damaged, and it
            // is stored high byte first like the numbers.
            const uLong sum = crc32(0, type, 4 + 9);
            for (int i = 0; i < 4; ++i)
                bytes[at + 4 + 9 + i] = static_cast<char>((sum >> (24 - 8 * i)) & 0xFF);
        }
        // The name carries both the resolution and the way it is stated, so the cases of one test
        // do not write over each other's files.
        const std::filesystem::path path
            = temp / ("square" + std::to_string(dpi) + "-" + std::to_string(int(stated)) + ".png");
        EXPECT_TRUE(WriteFileBytes(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        return path;
    }

    CZM_FileImport import;
};

TEST_F(Imports, ImportPlacesAChosenSvgAsOneStep)
{
    // The file chooser of the test window answers with this path; left empty, it stands for a
    // cancelled chooser.
    window.fileChoice = Write("square.svg", kSquareSvg);
    Send("mImp");
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 1.0, 0.02);
    EXPECT_EQ(Page().GetSelection().GetCount(), 1);
    EXPECT_EQ(UndoSteps(), 1);
    // The drawing holds no marks, so the page must not gain any.
    EXPECT_EQ(Page().GetRegMarkMode(), CZM_RegMarkMode::None);
    EXPECT_EQ(window.imports, 1) << "the window turns its hints to the import page";
    EXPECT_EQ(window.chooserTitles, std::vector<std::string> {"Import"});
}

// Runs the same artwork with and without physical units at two settings. 288 units are 4 inches at
// 72 to the inch and 3 inches at 96, while 101.6 mm is 4 inches whatever the setting says.
TEST_F(Imports, DrawingsWithoutUnitsComeInAtTheirSettingAndOthersAtTheSizeTheyState)
{
    const std::string_view unitless = R"(<svg xmlns="http://www.w3.org/2000/svg" width="288" height="144">
 <rect width="288" height="144"/></svg>)";
    const std::string_view millimetres = R"(<svg xmlns="http://www.w3.org/2000/svg" width="101.6mm"
 height="50.8mm" viewBox="0 0 288 144"><rect width="288" height="144"/></svg>)";
    struct Case {
        std::int32_t svgDpiIndex;
        std::string_view drawing;
        double width, height;  // inches
    };
    // Index 0 stands for 72 units to the inch and index 2 for 96, as the expected sizes show: 288
    // / 72 = 4 and 288 / 96 = 3.
    const Case cases[] = {{0, unitless, 4.0, 2.0},
                          {2, unitless, 3.0, 1.5},
                          {0, millimetres, 4.0, 2.0},
                          {2, millimetres, 4.0, 2.0}};
    CZM_Preferences preferences;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "svg_dpi " << c.svgDpiIndex << ": " << c.drawing);
        preferences.svgDpiIndex = c.svgDpiIndex;
        SetSvgImportDpi(preferences.GetSvgImportResolution());  // as the Options window's OK does
        window.fileChoice = Write("drawing.svg", c.drawing);
        Send("mImp");
        // Objects of the earlier cases stay on the page, so the one just placed is the last.
        const CZM_TalvoObject& placed = ObjectAt(ObjectCount() - 1);
        EXPECT_NEAR(placed.GetWidth(), c.width, 1e-6);
        EXPECT_NEAR(placed.GetHeight(), c.height, 1e-6);
    }
    // The resolution is set through a free function and not through the fixture, so it would
    // outlast this test. It goes back to the default for the tests that follow in the same
    // process.
    SetSvgImportDpi(CZM_Preferences().GetSvgImportResolution());
}

TEST_F(Imports, RegistrationMarksOfTheDrawingSetThePageMarks)
{
    // Starting with another mode shows that the drawing's marks replace what the page had. The
    // capital letters of the file's extension must make no difference either.
    Page().SetRegMarkMode(CZM_RegMarkMode::Corners);
    ASSERT_TRUE(import.ImportByType(Write("marked.SVG", kMarkedSvg)));
    EXPECT_EQ(Page().GetRegMarkMode(), CZM_RegMarkMode::Margins);
    // In this mode the values are distances from the edges. The left mark begins at 50 units, 0.5
    // inch; the right one ends at 300 of 400 units, which leaves 1 inch to the right.
    EXPECT_NEAR(Page().GetRegMarkRect().left, 0.5, 0.02);
    EXPECT_NEAR(Page().GetRegMarkRect().right, 1.0, 0.02);
}

TEST_F(Imports, CancelledOrUnreadableImportsPlaceNothing)
{
    // No file has been chosen yet, so this is the cancelled case: it returns false and adds no
    // message, as the single text counted below confirms.
    EXPECT_FALSE(import.Import());
    window.fileChoice = Write("broken.svg", "<svg");
    EXPECT_FALSE(import.Import());
    // A reader that fails gives a ready text, while a kind without a reader is reported by string
    // id. The two lists are therefore counted apart: one text here, two ids further down.
    EXPECT_EQ(window.errorTexts.size(), 1u);
    EXPECT_EQ(window.imports, 0) << "the hints stay where they were";
    EXPECT_FALSE(import.ImportByType(Write("design.mds", "x")));
    EXPECT_FALSE(import.ImportByType(Write("notes.txt", "x")));
    EXPECT_EQ(window.errors.size(), 2u) << "a kind nothing reads is told, never passed over";
    EXPECT_FALSE(import.OnDropFile(temp / "notes.txt"));
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(Imports, APdfOfOnePageIsPlacedAtOnceAndOneOfSeveralThroughTheChooser)
{
    marlo::test::TestPdf single;
    // PDF measures in points of 1/72 inch, so 72 x 36 points are 1 x 0.5 inch.
    single.AddPage("0 0 72 36 re f");  // one inch by half an inch
    window.fileChoice = Write("card.pdf", single.Build());
    Send("mImp");
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 1.0, 1e-6);
    EXPECT_NEAR(ObjectAt(0).GetHeight(), 0.5, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);

    // The pages differ in width, 1 inch against 2, so the width of the placed object tells which
    // page was chosen.
    marlo::test::TestPdf two;
    two.AddPage("0 0 72 72 re f");
    two.AddPage("0 0 144 72 re f");
    // The chooser opens on the first page with the list in focus; Down chooses the second.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        // These steps are handed over before the import starts, because a modal dialog holds up
        // the call that opens it until it is closed.
        d.PressKey(Qt::Key_Down);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(import.ImportByType(Write("set.pdf", two.Build())));
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_NEAR(ObjectAt(1).GetWidth(), 2.0, 1e-6);
}

TEST_F(Imports, AnIllustratorFileThePostScriptReaderRefusesComesInAsItsFirstPdfPage)
{
    RegisterPostScriptFormats(CZM_FormatRegistry::Get());
    // The file has an .ai name but PDF content. 144 points of width must arrive as 2 inches, and
    // the refused first attempt must leave neither an undo step nor an object behind.
    marlo::test::TestPdf saved;
    saved.AddPage("0 0 144 72 re f");
    EXPECT_TRUE(import.ImportByType(Write("logo.ai", saved.Build())));
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 2.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);

    // Here the content really is PostScript, with a procedure that is not closed, so there is no
    // PDF page to fall back on. The failure is told once, not once for each reader tried.
    EXPECT_FALSE(import.OnDropFile(Write("broken.ai", "%!PS-Adobe-3.0\n/x {")));
    EXPECT_EQ(window.errorTexts.size(), 1u);
    EXPECT_EQ(ObjectCount(), 1);
}

// The three files are imported in turn and compared in size, selection frame and position.
// Measured by the unclipped artwork, the width would be 210 / 72 = 2.92 inches instead of 190 / 72
// = 2.64, far outside the tolerance of 0.01.
TEST_F(Imports, AClippedDrawingIsPlacedAndFramedByWhatItsClipShows)
{
    RegisterPostScriptFormats(CZM_FormatRegistry::Get());
    // 190 x 100 points show of artwork 210 x 120 points; the same rectangle alone is the yardstick.
    const struct {
        const char* name;
        std::string_view text;
    } files[] = {
        {"shown.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="300pt" height="300pt" viewBox="0 0 300 300">
 <rect x="10" y="10" width="190" height="100" fill="red"/></svg>)"},
        {"clipped.svg",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300pt" height="300pt" viewBox="0 0 300 300">
 <clipPath id="c"><rect x="10" y="10" width="190" height="100"/></clipPath>
 <g clip-path="url(#c)"><rect x="0" y="0" width="210" height="120" fill="red"/>
 <circle cx="105" cy="60" r="20" fill="blue"/></g></svg>)svg"},
        {"clipped.eps",
         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 300\ngsave\n"
         "10 190 moveto 200 190 lineto 200 290 lineto 10 290 lineto closepath clip newpath\n"
         "1 0 0 setrgbcolor 0 180 210 120 rectfill\n"
         "0 0 1 setrgbcolor 105 240 20 0 360 arc fill\ngrestore\n%%EOF\n"},
    };
    // Filled by the first file of the list, the plain rectangle, so that one has to stay in front:
    // the clipped files are measured against its position. PostScript counts upwards from the
    // bottom, so its clip from 190 to 290 of 300 points is the same band as 10 to 110 from the top
    // in SVG.
    std::optional<CZM_PointD> shownAt;
    for (const auto& file : files) {
        ASSERT_TRUE(import.ImportByType(Write(file.name, file.text))) << file.name;
        const CZM_TalvoObject& placed = ObjectAt(ObjectCount() - 1);
        EXPECT_NEAR(placed.GetWidth(), 190.0 / 72.0, 0.01) << file.name;
        EXPECT_NEAR(placed.GetHeight(), 100.0 / 72.0, 0.01) << file.name;
        // The selection is compared too, since it could frame the hidden artwork even where the
        // object reports the right size.
        const CZM_CornerRect frame = Page().GetSelection().GetBounds();  // internal units
        EXPECT_NEAR((frame.x2 - frame.x1) / CZM_TalvoObject::kUnitsPerInch, 190.0 / 72.0, 0.01) << file.name;
        const CZM_PointD at = placed.GetPosition();
        if (!shownAt)
            shownAt = at;
        EXPECT_NEAR(at.x, shownAt->x, 0.01) << file.name;
        EXPECT_NEAR(at.y, shownAt->y, 0.01) << file.name;
    }
}

TEST_F(Imports, AnImportThatReadsLongShowsItsProgressAndStopsAtCancel)
{
    RegisterPostScriptFormats(CZM_FormatRegistry::Get());
    // A file large enough to be allowed hundreds of millions of steps, which its loop then takes:
    // on a fast interpreter too, longer than the quiet time before the window and its Cancel.
    const std::filesystem::path path
        = Write("loops.eps", "%!PS-Adobe-3.0\n(" + std::string(64u << 20, 'a') + ") pop {} loop\n%%EOF\n");
    // A false result alone would not prove the cancel, as a reader that gave up by itself returns
    // false too. The flag shows that the window opened, and the empty error list below that no
    // failure ended the import.
    bool shown = false;
    CZM_DialogDriver::WhenModalOpens([&shown](CZM_DialogDriver& progress) {
        shown = true;
        progress.Click(CommonCommand::Cancel);
    });
    EXPECT_FALSE(import.ImportByType(path));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.errorTexts.empty()) << "a cancelled import is no failure to report: "
                                           << (window.errorTexts.empty() ? "" : window.errorTexts[0]);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
    // A quick import shows no window and places its drawing.
    EXPECT_TRUE(import.ImportByType(Write("square.svg", kSquareSvg)));
    // This also shows that the cancel does not carry over to the next import.
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(Imports, AnUnreadablePdfIsReportedAndPlacesNothing)
{
    // The file starts like a PDF but breaks off inside its first object, so it gets as far as the
    // PDF reader and fails there.
    EXPECT_FALSE(import.ImportByType(Write("broken.pdf", "%PDF-1.4\n1 0 obj << /Type")));
    ASSERT_EQ(window.errorTexts.size(), 1u);
    EXPECT_FALSE(window.errorTexts[0].empty());
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

// One damaged coordinate must not bring in an object of absurd size. 1016 plotter units are one
// inch, so the good square is 1 x 1 inch, and the bad point lies about 1.2e32 inches away.
TEST_F(Imports, ADrawingThatReachesBeyondAnyCutterIsRefusedAndPlacesNothing)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    // A square of an inch with one point a damaged number away, and the square alone. (The SVG,
    // PostScript and DXF readers leave such an element out themselves.)
    const std::pair<const char*, std::string> files[] = {
        {"far.plt", "IN;PU0,0;PD1016,0;PD1016,1016;PD0,1016;PU0,0;PD123456789012345678901234567890123456,0;"},
        {"near.plt", "IN;PU0,0;PD1016,0;PD1016,1016;PD0,1016;PD0,0;"},
    };
    for (const auto& [name, text] : files) {
        // The file name decides what is expected, so one loop checks both the refusal and its
        // counterpart, which proves that the square itself is readable.
        const bool near = std::string_view(name).starts_with("near");
        window.errorTexts.clear();
        const int before = ObjectCount();
        EXPECT_EQ(import.ImportByType(Write(name, text)), near) << name;
        EXPECT_EQ(ObjectCount(), before + (near ? 1 : 0)) << name;
        // The readable file leaves no message, so the checks of the text apply to the refused one
        // alone.
        if (near)
            continue;
        ASSERT_EQ(window.errorTexts.size(), 1u) << name;
        EXPECT_NE(window.errorTexts[0].find("farther than 1,000 inches"), std::string::npos)
            << window.errorTexts[0];
    }
}

TEST_F(Imports, AnUnreadablePictureIsReported)
{
    EXPECT_FALSE(import.ImportByType(Write("bad.png", "not a picture")));
    EXPECT_FALSE(import.ImportByType(Write("bad.jpg", "not a picture")));
    EXPECT_FALSE(import.OnDropFile(temp / "bad.jpg"));
    // Three attempts make three reports, although the last two concern the same file: a second try
    // is not silenced.
    ASSERT_EQ(window.errors.size(), 3u);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(UndoSteps(), 0);
}

// A drop or the command line may bring several files at once: each failure names its file.
TEST_F(Imports, EachImportErrorNamesItsFile)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    for (const std::string name : {"first.svg", "second.svgz", "third.pdf", "fourth.dxf"}) {
        window.errorTexts.clear();
        EXPECT_FALSE(import.OnDropFile(Write(name, "damaged"))) << name;
        ASSERT_EQ(window.errorTexts.size(), 1u) << name;
        // Looks for the quoted name at the end of a sentence, followed by the start of the reason,
        // as in "first.svg". The
        EXPECT_NE(window.errorTexts[0].find('"' + name + "\". The "), std::string::npos)
            << window.errorTexts[0];
    }
    EXPECT_FALSE(import.OnDropFile(Write("fifth.png", "damaged")));
    // Pictures report by string id with the name as an argument, so this case is checked in the
    // other list. Both lists hold exactly one entry here, since the four files before it left only
    // texts.
    EXPECT_EQ(window.errors, std::vector<StringId> {strings::ImageImportFailed});
    EXPECT_EQ(window.errorArguments, (std::vector<std::vector<std::string>> {{"fifth.png"}}));
}

TEST_F(Imports, ImportingAPngPlacesThePictureWithItsCutOutline)
{
    window.fileChoice = WritePicture("logo.png");
    Send("mImp");
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(UndoSteps(), 1);
    // The imported file becomes one group named after the file, with the picture as child 0 and
    // its outline as child 1. Later tests reach the two by the same order.
    CZM_TalvoObject& group = ObjectAt(0);
    EXPECT_EQ(std::string_view(group.GetName()), "logo.png");
    ASSERT_EQ(group.GetChildCount(), 2);
    const CZM_TalvoObject& picture = *group.GetChild(0);
    const CZM_TalvoObject& outline = *group.GetChild(1);
    EXPECT_EQ(picture.GetKind(), CZM_ObjectKind::Image);
    EXPECT_EQ(std::string_view(picture.GetName()), "Print");
    EXPECT_EQ(std::string_view(outline.GetName()), "Cut");
    // The two parts divide the work: the outline can be cut and the picture cannot, so the printed
    // image does not bring cut lines of its own.
    EXPECT_TRUE(outline.CanBeCut());
    EXPECT_FALSE(picture.CanBeCut());
    // Starts as Color so that None can only come from the call.
    CZM_FillType fill = CZM_FillType::Color;
    (void)outline.GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::None);
}

TEST_F(Imports, APngsCutOutlineLiesOnItsPrintedSquareAtEveryResolutionAndAfterAResize)
{
    // The square is what is cut, at each resolution; a picture that states none, or only the
    // shape of its pixels in a unit left unknown, counts as 72 dpi.
    const struct {
        int dpi;
        Stated stated;
        double inch;  // pixels to the inch it comes in at
    } cases[] = {
        {72, Stated::InMetres, 72},   {96, Stated::InMetres, 96}, {150, Stated::InMetres, 150},
        {300, Stated::InMetres, 300}, {0, Stated::Not, 72},       {1, Stated::AsARatio, 72},
    };
    for (const auto& [dpi, stated, inch] : cases) {
        const std::filesystem::path path = WriteSquarePicture(dpi, stated);
        ASSERT_TRUE(import.ImportByType(path)) << dpi;
        CZM_TalvoObject& group = ObjectAt(ObjectCount() - 1);
        ASSERT_EQ(group.GetChildCount(), 2) << dpi;
        // The first pass looks at the group as imported, the second after its width was halved at
        // the end of the first. The resize after the second pass is not looked at any more.
        for (const double stretch : {1.0, 0.5}) {
            const CZM_TalvoObject& picture = *group.GetChild(0);
            const CZM_TalvoObject& outline = *group.GetChild(1);
            // Inches per pixel as the picture is printed now: 1 / dpi until resized.
            const double sx = picture.GetWidth() / 1200.0;
            // The two directions need scales of their own, because the resize changes the width
            // and leaves the height.
            const double sy = picture.GetHeight() / 900.0;
            // The tolerance is tight enough to demand a whole number of dots to the inch: 2835
            // pixels per metre taken as 72.009 would give 16.6646 inches, not 16.6667.
            EXPECT_NEAR(picture.GetWidth(), 1200.0 / inch * stretch, 1e-6) << dpi;
            EXPECT_NEAR(outline.GetLeft() - picture.GetLeft(), 300.0 * sx, 0.01) << dpi << " " << stretch;
            EXPECT_NEAR(outline.GetWidth(), 600.0 * sx, 0.01) << dpi << " " << stretch;
            EXPECT_NEAR(outline.GetTop() - picture.GetTop(), 150.0 * sy, 0.01) << dpi << " " << stretch;
            EXPECT_NEAR(outline.GetHeight(), 600.0 * sy, 0.01) << dpi << " " << stretch;
            ASSERT_TRUE(group.SetSize(group.GetWidth() * 0.5, group.GetHeight()));
        }
    }
}

// The same picture that the general import turns into a group with an outline must stay a single
// image through this command.
TEST_F(Imports, ImportImagePlacesTheChosenPictureUntracedAsOneStep)
{
    window.fileChoice = WritePicture("logo.png");
    Send("mImg");
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::Image) << "a picture, not a print-and-cut pair";
    // 192 pixels at 96 to the inch are 2 inches. 3780 pixels per metre is strictly 96.012 to the
    // inch, which would give 1.99975, so the resolution has to be rounded first.
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 2.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(window.imports, 1);
    EXPECT_EQ(window.chooserTitles, std::vector<std::string> {"Choose an Image"});
    ASSERT_FALSE(window.lastFilters.empty());
    EXPECT_EQ(window.lastFilters.front(), "All Images");

    // A file that is no picture is said and places nothing; cancelling says nothing.
    window.fileChoice = Write("notes.png", "not a picture");
    Send("mImg");
    EXPECT_EQ(window.errors, std::vector<StringId> {strings::ImageImportFailed});
    // An empty choice is a cancelled chooser. The error count stays at the one left by the
    // unreadable file.
    window.fileChoice.reset();
    Send("mImg");
    EXPECT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(UndoSteps(), 1);
    // Only the successful import counts here; neither the failure nor the cancel turns the hints.
    EXPECT_EQ(window.imports, 1);
}

TEST_F(Imports, PicturesOfEveryKindArePlacedAtTheirTrueSize)
{
    QImage image(192, 96, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const std::filesystem::path bmp = temp / "old.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(bmp.string())));
    ASSERT_TRUE(image.save(QString::fromStdString((temp / "photo.jpg").string())));
    // Qt writes no GIF and, without its extra plug-ins, no TIFF: ImageMagick makes those.
    std::vector<std::string> names {"photo.jpg", "old.bmp"};
    // The kinds Qt may not write are tried only where the converter is installed, so the list of
    // names is filled as the files are made.
    if (marlo::test::HasProgram("convert")) {
        for (const char* name : {"scan.tif", "anim.gif"}) {
            ASSERT_EQ(marlo::test::RunProgram({"convert", bmp.string(), (temp / name).string()}), 0) << name;
            names.emplace_back(name);
        }
    }
    for (const std::string& name : names) {
        const std::filesystem::path path = temp / name;
        const int before = ObjectCount();
        ASSERT_TRUE(import.ImportByType(path)) << name;
        ASSERT_EQ(ObjectCount(), before + 1) << name;
        // The count before the import is also the index of the object it adds.
        const CZM_TalvoObject& placed = ObjectAt(before);
        EXPECT_EQ(placed.GetKind(), CZM_ObjectKind::Image) << name;
        // GIF and BMP state their resolution differently; the picture is 192 pixels wide.
        EXPECT_GT(placed.GetWidth(), 0.0) << name;
        // The pixel width does not depend on the resolution, so it can be compared exactly for all
        // kinds.
        EXPECT_EQ(static_cast<const CZM_TalvoObjectImage&>(placed).GetPixelWidth(), 192.0) << name;
    }
}

TEST_F(Imports, DroppedAndPastedPicturesArePlacedUntraced)
{
    // The picture has transparent margins and would get an outline through the import by type, but
    // a drop places it as it is. The capital extension must be recognised as well.
    ASSERT_TRUE(import.OnDropFile(WritePicture("dropped.PNG")));
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::Image);
    EXPECT_FALSE(import.OnDropFile(Write("cutter.fcm", "x")));

    CZM_EditClipboards clipboards(&import);
    // The checks of the drop are done by now, so skipping here gives up only the paste.
    if (!CopyPicture(clipboards))
        GTEST_SKIP() << "no clipboard on this display";
    // Another program's picture alone is on the clipboard: Paste is offered for it.
    EXPECT_TRUE(Enabled("past"));
    Send("past");
    ASSERT_EQ(ObjectCount(), 2);
    const auto& pasted = static_cast<const CZM_TalvoObjectImage&>(ObjectAt(1));
    EXPECT_EQ(pasted.GetKind(), CZM_ObjectKind::Image);
    EXPECT_EQ(pasted.GetPixelWidth(), 30.0);
    // A pasted picture has no file of its own, so a copy must have been written for the object to
    // refer to.
    EXPECT_TRUE(pasted.GetStoredPath().Exists());
}

// While this copy can make no temporary folder of its own (its disk is full), a picture is not
// kept: neither an imported nor a pasted one comes in, each says why, and nothing goes to the
// user's folder that other copies in that plight share. Once there is room the import works.
TEST_F(Imports, PicturesWithNowhereToBeKeptSaySo)
{
    // Written before the temporary folder is moved to the full disk, so the source stays readable
    // and only the keeping of a copy can fail.
    const std::filesystem::path picture = WritePicture("photo.png");
    marlo::test::SmallDisk disk(1 << 20, 16);
    MARLO_REQUIRE_SMALL_DISK(disk);
    // Declared after the disk and so undone before it: the variable no longer points at the disk
    // when that goes away.
    marlo::test::ScopedVariable tmp("TMPDIR", disk.path());
    const std::filesystem::path user = disk / ("marlo-" + std::to_string(::getuid()));
    ASSERT_TRUE(std::filesystem::create_directory(user));
    // Empty files are added until one is refused. Their paths are kept, both to count them later
    // and to make room again.
    std::vector<std::filesystem::path> filling;
    for (int i = 0; WriteFileBytes(user / std::to_string(i), ""); ++i)
        filling.push_back(user / std::to_string(i));
    // This copy starts there: no temporary folder of its own, and no Assets folder in it.
    (void)CZM_FilePath::RemoveTempSubfolder();
    // Taken by reference, because the shared folder table itself has to be changed. An Assets
    // folder set up earlier would give the picture a place to go, so the entry is emptied and its
    // old value kept for the end of the test.
    CZM_FilePath& assets = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets);
    const CZM_FilePath kept = std::exchange(assets, CZM_FilePath());

    EXPECT_FALSE(import.ImportByType(picture));
    CZM_EditClipboards clipboards(&import);
    const bool pasting = CopyPicture(clipboards);
    if (pasting)
        Send("past");
    EXPECT_EQ(ObjectCount(), 0);
    // The expected list grows only if there was a picture to paste, so the test also holds on a
    // display without a clipboard.
    std::vector<StringId> told {strings::PictureNotKeptDiskFull};
    if (pasting)
        told.push_back(strings::PastedPictureNotKeptDiskFull);
    EXPECT_EQ(window.errors, told);
    ASSERT_FALSE(window.errorArguments.empty());
    EXPECT_EQ(window.errorArguments[0], (std::vector<std::string> {"photo.png"}));
    // Counts what lies in the shared folder. A number above that of the filling files would mean
    // that a picture or a folder had been left there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}),
              static_cast<std::ptrdiff_t>(filling.size()));

    // With the filling gone, the same picture is tried again. It must now come in, so the earlier
    // failure must not have been remembered.
    for (const std::filesystem::path& file : filling)
        std::filesystem::remove(file);
    EXPECT_TRUE(import.ImportByType(picture));
    EXPECT_EQ(ObjectCount(), 1);
    // The folders made on this disk go with it.
    (void)CZM_FilePath::RemoveTempSubfolder();
    assets = kept;
}

// A picture whose working copy the kernel refuses, imported or pasted, does not come in, and says
// why: a used-up quota is told apart from a full disk, where making room on the disk would not
// lift it.
TEST_F(Imports, APictureWhoseCopyTheDiskRefusesSaysWhy)
{
    // Picture and clipboard are made ready first, since writing the picture would itself be
    // refused once the refusal is in force.
    const std::filesystem::path picture = WritePicture("photo.png");
    CZM_EditClipboards clipboards(&import);
    const bool pasting = CopyPicture(clipboards);
    const struct {
        int error;
        StringId imported;
        StringId pasted;
    } cases[] = {{EDQUOT, strings::PictureNotKeptQuotaFull, strings::PastedPictureNotKeptQuotaFull},
                 {ENOSPC, strings::PictureNotKeptDiskFull, strings::PastedPictureNotKeptDiskFull}};
    for (const auto& refusal : cases) {
        SCOPED_TRACE(std::strerror(refusal.error));
        // The body answers with a number in place of test expectations: 0 if the messages are the
        // expected ones, 1 if an object came in and 2 if something else was said.
        const std::optional<int> outcome = marlo::test::RunRefusingFileWrites(refusal.error, [&] {
            if (import.ImportByType(picture) || ObjectCount() != 0)
                return 1;
            // Both lists are built anew for each case and compared whole, so a message too many
            // fails as surely as a wrong one.
            std::vector<StringId> told {refusal.imported};
            std::vector<std::vector<std::string>> named {{"photo.png"}};
            if (pasting) {
                Send("past");
                if (ObjectCount() != 0)
                    return 1;
                told.push_back(refusal.pasted);
                // A pasted picture has no file name, so its message carries an empty list of
                // arguments.
                named.emplace_back();
            }
            return window.errors == told && window.errorArguments == named ? 0 : 2;
        });
        // Without an outcome nothing was tried, which is no proof either way, so the test is
        // skipped and not failed.
        if (!outcome)
            GTEST_SKIP() << "the kernel takes no seccomp filter here";
        EXPECT_EQ(*outcome, 0) << "1: it came in, 2: another message";
    }
}

// One saved project is read under two names with the same bytes, so the extension alone decides
// whether its page joins the document.
TEST_F(Imports, ProjectsJoinTheCurrentDocument)
{
    AddRect(0, 0, 1, 1);
    const std::filesystem::path file = temp / "other.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));

    // The Import command reads the older project kinds, their pages joining the document; this
    // edition's projects are opened.
    const std::filesystem::path older = temp / "older.drelm4";
    std::filesystem::copy_file(file, older);
    EXPECT_TRUE(import.ImportByType(older));
    // The page of the older kind is added to the one already there, which counts as an unsaved
    // change.
    EXPECT_EQ(Document().GetPageCount(), 2);
    EXPECT_TRUE(session.HasUnsavedChanges());
    EXPECT_TRUE(import.ImportByType(file));
    // The newer kind is accepted as well but must not add its page, so the count is still 2 and
    // not 3.
    EXPECT_EQ(Document().GetPageCount(), 2);
}

// Opening a named pipe waits for a writer that never comes: every way in refuses it, and a
// folder, before any reader opens it and before the save-changes prompt.
TEST_F(Imports, APipeOrAFolderIsRefusedByEveryWayInBeforeTheSavePrompt)
{
    AddRect(0, 0, 1, 1);
    // With unsaved changes a project would normally bring up the prompt, so the count of 0 prompts
    // below shows that the refusal comes earlier.
    session.SetDocumentModified();
    for (const char* name : {"x.mq4", "x.svg", "x.png"})
        ASSERT_EQ(::mkfifo((temp / name).c_str(), 0600), 0);
    std::filesystem::create_directories(temp / "folder.svg");
    EXPECT_FALSE(import.OnOpenFile(temp / "x.mq4"));
    EXPECT_FALSE(import.OpenRecent(CZM_FilePath(temp / "x.mq4")));
    EXPECT_FALSE(import.OnDropFile(temp / "x.svg"));
    EXPECT_FALSE(import.ImportByType(temp / "x.svg"));
    EXPECT_FALSE(import.ImportImageFile(temp / "x.png"));
    EXPECT_FALSE(import.OnOpenFile(temp / "folder.svg"));
    // Six calls, six messages of the same kind: none of the ways in stays silent, and none reports
    // twice.
    EXPECT_EQ(window.errors, std::vector<StringId>(6, strings::DocumentNotAFile));
    // Entry 1 belongs to the recent list, the second call, and names the file without its folder.
    EXPECT_EQ(window.errorArguments[1], std::vector<std::string> {"x.mq4"});
    EXPECT_EQ(window.prompts, 0);
    EXPECT_EQ(ObjectCount(), 1);
}

// A project on a disk that is not plugged in stays on Open Recent unless the user takes it off.
TEST_F(Imports, AMissingRecentProjectIsAskedAboutAndKeptUnlessTheUserTakesItOff)
{
    const std::filesystem::path file = temp / "stick.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    // Looks only at the top of the list, where the saved project is expected. An empty list gives
    // null, which counts as not listed.
    const auto listed = [&] {
        const CZM_FilePath* first = session.GetRecentFiles().GetAt(0);
        return first != nullptr && first->GetFsPath() == file;
    };
    ASSERT_TRUE(listed());
    std::filesystem::rename(file, temp / "away.mq4");

    // The user's answer is to keep the entry. The open still fails, but the question takes the
    // place of an error message.
    window.forgetAnswer = false;
    EXPECT_FALSE(import.OpenRecent(CZM_FilePath(file)));
    EXPECT_EQ(window.forgetQuestions, 1);
    EXPECT_TRUE(listed());
    EXPECT_TRUE(window.errors.empty());

    // Plugged in again, it opens.
    std::filesystem::rename(temp / "away.mq4", file);
    EXPECT_TRUE(import.OpenRecent(CZM_FilePath(file)));
    // The file is back, so it opens without a second question.
    EXPECT_EQ(window.forgetQuestions, 1);

    std::filesystem::remove(file);
    window.forgetAnswer = true;
    EXPECT_FALSE(import.OpenRecent(CZM_FilePath(file)));
    EXPECT_EQ(window.forgetQuestions, 2);
    // The answer to take it off removes the only entry, again without an error message.
    EXPECT_EQ(session.GetRecentFiles().GetCount(), 0u);
    EXPECT_TRUE(window.errors.empty());
}

TEST_F(Imports, TheDesktopOpensDrawingsIntoTheDocumentAndProjectsAfterThePrompt)
{
    // The content is plain text under a name for compressed drawings, so it must be read by what
    // it holds. A drawing joins the document and replaces nothing, hence no prompt.
    EXPECT_TRUE(import.OnOpenFile(Write("drop.SVGZ", kSquareSvg)));
    const int placed = ObjectCount();
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(window.prompts, 0);

    const std::filesystem::path file = temp / "project.mq4";
    ASSERT_TRUE(session.SaveProjectTo(file));
    AddRect(5, 5, 6, 6);
    session.SetDocumentModified();
    // Cancelling keeps the open document: the project was saved with 1 object and the document now
    // has 2, so a count of 2 shows that it was not loaded. The call still returns true after the
    // cancel.
    window.answers = {CZM_SaveChangesAnswer::Cancel};
    EXPECT_TRUE(import.OnOpenFile(file));
    EXPECT_EQ(window.prompts, 1);
    EXPECT_EQ(ObjectCount(), placed + 1);
}

TEST_F(Imports, TheShippedDesignFileComesInThroughOpenImportAndDropsAndLibraryContentSaysWhereItGoes)
{
    RegisterDesignFormats(CZM_FormatRegistry::Get());
    const std::filesystem::path shapes
        = marlo::test::SourcePath("resources/library/Library/Basic Shapes.talvo");
    // Three ways in are used on the same file, and each must place one object, the group that
    // holds the whole bundle.
    EXPECT_TRUE(import.ImportByType(shapes));
    EXPECT_TRUE(import.OnOpenFile(shapes));
    EXPECT_TRUE(import.OnDropFile(shapes));
    ASSERT_EQ(ObjectCount(), 3);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 10) << "the bundle's ten designs, side by side";
    EXPECT_EQ(std::string_view(ObjectAt(0).GetName()), "Basic Shapes.talvo");
    EXPECT_TRUE(window.errors.empty());
    EXPECT_TRUE(window.errorTexts.empty());

    // These kinds are known but do not belong on a page. The message has to point to the library,
    // and must not call the file damaged even though its content is a single letter.
    for (const char* name : {"stripes.talvopat", "hand.talvofont", "wide.mat"})
        EXPECT_FALSE(import.ImportByType(Write(name, "x"))) << name;
    ASSERT_EQ(window.errorTexts.size(), 3u);
    for (const std::string& text : window.errorTexts) {
        EXPECT_NE(text.find("library"), std::string::npos) << text;
        EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
    }
    EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(Imports, OpenTheDesktopAndDropsPlaceRegisteredDrawingsInsteadOfReadingThemAsProjects)
{
    RegisterCadFormats(CZM_FormatRegistry::Get());
    // A one-inch line in plotter units of 1/1016 inch.
    const std::filesystem::path plot = Write("line.PLT", "IN;PU0,0;PD1016,0;PU;");
    EXPECT_TRUE(import.OnOpenFile(plot));
    EXPECT_TRUE(import.OnDropFile(plot));
    EXPECT_TRUE(import.ImportByType(plot));
    // Each way in adds one object and one undo step. Had the plot been taken for a project, there
    // would be an error or no new object.
    ASSERT_EQ(ObjectCount(), 3);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 1.0, 0.01);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(UndoSteps(), 3);

    std::vector<std::string> filters;
    // Registering the formats also has to reach the Open dialog: its filters start with the entry
    // for all readable files and include the plotter kind.
    CZM_FileChoosers::ProjectOpenOptions().filters.FillNameArray(filters);
    EXPECT_EQ(filters.front(), "All Readable Files");
    EXPECT_NE(std::find(filters.begin(), filters.end(), "HPGL Plot File (*.plt)"), filters.end());
}

}  // namespace
