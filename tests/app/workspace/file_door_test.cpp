// Every format the program reads, opened and imported through the one file door.
#include "app/workspace/commands/import_commands.h"
#include "command_fixture.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/cad_formats.h"
#include "exchange/cad/gsd_reader.h"
#include "exchange/dialogs/import_progress.h"
#include "exchange/export_options.h"
#include "exchange/format_registry.h"
#include "exchange/pdf/pdf_test_file.h"
#include "objects/object_image.h"
#include "postscript/postscript_formats.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using marlo::test::CommandFixture;

/// Little-endian bytes, for the binary drawing formats.
struct Bytes {
    std::string bytes;
    // Each append returns the object itself, so a record can be written as one chain in file
    // order.
    Bytes& U8(std::uint8_t v)
    {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    // The low byte goes first whatever the machine's own order: U16(108) appends 6C 00. U32 does
    // the same with its halves, so U32(7) appends 07 00 00 00.
    Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // Appends n zero values of 32 bits, so Words(7) adds 28 bytes.
    Bytes& Words(int n)
    {
        for (int i = 0; i < n; ++i)
            U32(0);
        return *this;
    }
    // Copies the double as it lies in memory, so the result is little-endian where the machine is.
    Bytes& F64(double v)
    {
        char b[8];
        std::memcpy(b, &v, 8);
        bytes.append(b, 8);
        return *this;
    }
    Bytes& Text(std::string_view s)
    {
        bytes.append(s);
        return *this;
    }
    // The length takes one byte in front of the text, which limits the text to 255 bytes; an empty
    // string is a single zero byte.
    Bytes& Str8(std::string_view s) { return U8(static_cast<std::uint8_t>(s.size())).Text(s); }
};

/// A GSD file of one open line, 96 units long.
std::string GsdLine()
{
    Bytes gsd;
    // resize fills up with zeros behind the magic text, so the first record starts at byte 128
    // whatever the length of that text.
    gsd.Text(CZM_FileGraphtecGsd_Reader::kMagic).bytes.resize(16 + 112, '\0');
    gsd.U8(0).U8(4).U8(0).U8(0).U8(1).U8(4).U8(0).U8(0);  // a shape of kind 0
    // The two points lie at x 0 and x 96 with y 0, which gives the line its length of 96 units.
    // Each adds four bytes and two doubles, 20 bytes in all.
    for (const double x : {0.0, 96.0})
        gsd.U8(10).U8(4).U8(4).U8(2).F64(x).F64(0);  // a point
    gsd.U8(0).U8(4).U8(0).U8(0).U8(1).U8(4).U8(0).U8(0);
    return gsd.U8(0).U8(16).bytes;
}

/// A WPC file of one circle.
std::string WpcCircle()
{
    Bytes wpc;
    // The fields follow one another without padding, so a single call of the wrong width shifts
    // everything behind it.
    wpc.U32(7).U32(0).Str8("").U32(0);
    wpc.U32(1).F64(0).F64(0).U8(0).U32(0).U32(1).U32(0).U8(0).F64(0).Str8("doc").Str8("");
    wpc.U8(0).U8(0).U8(0).U8(0).U8(0).Str8("").Words(7).U8(0).U8(0).U8(0).U16(1);
    const std::string_view name = "ECircle";
    // The name's length is written with 16 bits here, not with the one byte of Str8, and is taken
    // from the name so that the two agree.
    wpc.U16(0xFFFF).U16(108).U16(static_cast<std::uint16_t>(name.size())).Text(name);
    wpc.Words(6).U8(0).F64(3).F64(1).F64(5).F64(2).U8(0);  // its box
    wpc.U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(5).U32(0).U32(0).U32(0);  // the style
    wpc.Words(21).U32(0).F64(0).F64(0).F64(0).F64(0);
    return wpc.Words(2).bytes;
}

// 4 inches over 400 view box units make 100 units an inch, so the square is one inch wide.
constexpr std::string_view kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in"
 viewBox="0 0 400 400"><rect x="100" y="100" width="100" height="100" fill="red"/></svg>)";
// The path is a filled triangle with two sides of 72 points, one inch each.
constexpr std::string_view kSquarePs = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
                                       "newpath 0 0 moveto 72 0 lineto 72 72 lineto closepath fill\n%%EOF\n";
// DXF text alternates a group code line with a value line; codes 10 and 20 give the start (0, 0),
// 11 and 21 the end (1, 0).
constexpr std::string_view kLineDxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
                                      "0\nENDSEC\n0\nEOF\n";

/// What the door brought in.
enum class Came { Drawing, Picture, PrintAndCut, ProjectOpened, PagesJoined, Refused, Nothing };

// The extension of the file name decides what Make writes; the two outcomes are what Expect then
// checks after opening and after importing.
struct Row {
    const char* file;
    Came onOpen;
    Came onImport;
};

class FileDoor : public CommandFixture, public ::testing::Test {
protected:
    FileDoor()
        : import(context, window)
    {
        // The registry is shared by the whole program, and the test of all formats walks it, so
        // the kinds registered here need rows there too.
        RegisterPostScriptFormats(CZM_FormatRegistry::Get());
        RegisterCadFormats(CZM_FormatRegistry::Get());
        // Expect looks for placed objects at this point. It is not the origin, so an object left
        // where its file put it is noticed.
        session.SetNewObjectPosition({2.0, 3.0});
    }

    /// The file of the row's extension; false when this machine cannot make one.
    bool Make(const std::filesystem::path& path)
    {
        const std::string extension = CZM_FormatRegistry::LowerExtension(path);
        const auto write
            = [&path](std::string_view bytes) { return marlo::test::WriteFileBytes(path, bytes); };
        // An svgz file gets the same plain text as an svg, so the reader has to take one that is
        // not compressed.
        if (extension == "svg" || extension == "svgz")
            return write(kSquareSvg);
        if (extension == "eps" || extension == "ps" || extension == "ai")
            return write(kSquarePs);
        if (extension == "dxf")
            return write(kLineDxf);
        // HP-GL counts 0.025 mm to a unit, so a stroke of 1016 units is one inch long.
        if (extension == "plt")
            return write("IN;PU0,0;PD1016,0;PU;");
        if (extension == "gsd")
            return write(GsdLine());
        if (extension == "wpc")
            return write(WpcCircle());
        if (extension == "pdf") {
            marlo::test::TestPdf pdf;
            pdf.AddPage("0 0 72 36 re f");
            return write(pdf.Build());
        }
        if (extension == "fcm") {
            // Our own cutting file of a rectangle, taken off the page again.
            AddRect(0, 0, 1, 1);
            CZM_TalvoExportOptions options;
            const bool written = CZM_FormatRegistry::Get().FindExporter("fcm")->make()->Export(
                session.GetDocument(), &Page(), path, options);
            // The rectangle was only needed to write the file; left on the page it would be
            // mistaken for an object brought in.
            Page().GetRoot().DeleteAllChildren();
            return written;
        }
        // Project kinds are recognised by their registry entry, so a further project extension
        // needs a row but no branch here.
        if (CZM_FormatRegistry::Get().FindImporter(extension)->IsProject()) {
            AddRect(0, 0, 1, 1);
            const bool saved = session.SaveProjectTo(temp / "saved.mq4");
            // The bytes are those of one saved project under each extension. That kept.drelm4
            // opens while older.drelm is refused therefore comes from the name alone.
            std::filesystem::copy_file(temp / "saved.mq4", path,
                                       std::filesystem::copy_options::overwrite_existing);
            // The new document drops the rectangle, so the one object found after opening must
            // have come from the file.
            EXPECT_TRUE(session.NewDocument());
            return saved;
        }
        return WritePicture(path);
    }

    /// A 192 x 96 pixel picture at 96 dpi, transparent but for an opaque black square of 96.
    bool WritePicture(const std::filesystem::path& path)
    {
        QImage image(192, 96, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Columns 48 to 143 are black over the full height, which leaves 48 transparent columns on
        // either side.
        for (int y = 0; y < 96; ++y)
            for (int x = 48; x < 144; ++x)
                image.setPixel(x, y, 0xFF000000);
        // 3780 dots a metre times 0.0254 is 96.01 dots an inch, so the black square of 96 pixels
        // is about one inch wide.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        // The PNG is written whatever kind was asked for, because the conversion at the end reads
        // it. When it is the file asked for, it is already finished.
        const std::filesystem::path png = temp / "picture.png";
        if (!image.save(QString::fromStdString(png.string()), "PNG"))
            return false;
        if (path == png)
            return true;
        // With no format named, Qt chooses one by the file's extension and returns false when it
        // cannot write it.
        if (image.save(QString::fromStdString(path.string())))
            return true;
        // Qt writes no GIF and, without its extra plug-ins, no TIFF: ImageMagick makes those.
        return marlo::test::HasProgram("convert")
            && marlo::test::RunProgram({"convert", png.string(), path.string()}) == 0;
    }

    /// Checks that what the last call brought in is what the row says, on a page that held
    /// `before` objects and a document of `pages` pages.
    void Expect(Came came, int before, int pages, const std::string& file)
    {
        SCOPED_TRACE(file);
        // Messages may arrive in either list, so the two are counted together: one for a refusal,
        // none otherwise. Both are then cleared, since the same window serves the next call.
        EXPECT_EQ(window.errors.size() + window.errorTexts.size(), came == Came::Refused ? 1u : 0u)
            << (window.errorTexts.empty() ? "" : window.errorTexts[0]);
        window.errors.clear();
        window.errorTexts.clear();
        switch (came) {
        case Came::Refused:
        case Came::Nothing:
            EXPECT_EQ(ObjectCount(), before);
            EXPECT_EQ(Document().GetPageCount(), pages);
            return;
        case Came::ProjectOpened:
            // An opened project takes the place of the document: its path is the file's, and its
            // one page holds the one rectangle Make saved.
            EXPECT_EQ(Document().GetFilePath().GetFsPath(), temp / file);
            EXPECT_EQ(Document().GetPageCount(), 1);
            EXPECT_EQ(ObjectCount(), 1);
            return;
        case Came::PagesJoined:
            EXPECT_EQ(Document().GetPageCount(), pages + 1);
            return;
        // A drawing, a picture and a print-and-cut pair go on to the shared checks of count and
        // position below.
        default:
            break;
        }
        // The new object comes last, so its index equals the old count. Without the ASSERT,
        // ObjectAt(before) could reach past the end.
        ASSERT_EQ(ObjectCount(), before + 1);
        const CZM_TalvoObject& placed = ObjectAt(before);
        EXPECT_NEAR(placed.GetLeft(), 2.0, 1e-6) << "at the new-object position";
        EXPECT_NEAR(placed.GetTop(), 3.0, 1e-6);
        EXPECT_GT(placed.GetWidth(), 0.0);
        if (came == Came::Drawing) {
            EXPECT_NE(placed.GetKind(), CZM_ObjectKind::Image);
        } else if (came == Came::Picture) {
            // The kind is asserted because the cast on the next line is valid only for an image
            // object.
            ASSERT_EQ(placed.GetKind(), CZM_ObjectKind::Image);
            EXPECT_EQ(static_cast<const CZM_TalvoObjectImage&>(placed).GetPixelWidth(), 192.0);
        } else {
            // Print and cut arrives as one object with two children, the picture and then its cut
            // line. 96 black pixels at 96 dpi make a width of 1.0, and 0.05 allows for the
            // tracing.
            ASSERT_EQ(placed.GetChildCount(), 2);
            EXPECT_EQ(placed.GetChild(0)->GetKind(), CZM_ObjectKind::Image);
            EXPECT_NEAR(placed.GetChild(1)->GetWidth(), 1.0, 0.05) << "the outline of the black square";
        }
    }

    CZM_FileImport import;
};

TEST_F(FileDoor, EveryRegisteredFormatOpensAndImportsAsItsEntrySays)
{
    using enum Came;
    const Row rows[] = {
        {"square.svg", Drawing, Drawing},
        {"square.svgz", Drawing, Drawing},
        {"card.pdf", Drawing, Drawing},
        {"square.eps", Drawing, Drawing},
        {"square.ps", Drawing, Drawing},
        {"square.ai", Drawing, Drawing},
        {"line.dxf", Drawing, Drawing},
        {"line.plt", Drawing, Drawing},
        {"square.fcm", Drawing, Drawing},
        {"line.gsd", Drawing, Drawing},
        {"circle.wpc", Drawing, Drawing},
        {"picture.png", Picture, PrintAndCut},
        {"photo.jpg", Picture, Picture},
        {"photo.jpeg", Picture, Picture},
        {"scan.tif", Picture, Picture},
        {"scan.tiff", Picture, Picture},
        {"old.bmp", Picture, Picture},
        {"anim.gif", Picture, Picture},
        {"kept.mq4", ProjectOpened, Nothing},
        {"kept.pvx4", ProjectOpened, Nothing},
        {"kept.pvy4", ProjectOpened, Nothing},
        {"kept.drelm4", ProjectOpened, PagesJoined},
        // The codec takes these for projects of older versions, which it refuses with a message.
        {"older.drelm", Refused, Refused},
        {"older.drelm2", Refused, Refused},
        {"older.drelm3", Refused, Refused},
    };
    // The table is checked against the registry first: a format that registers an extension
    // without a row here fails the test, so none goes untested unnoticed.
    std::set<std::string> covered;
    for (const Row& row : rows)
        covered.insert(CZM_FormatRegistry::LowerExtension(row.file));
    for (const CZM_ImportFormat& format : CZM_FormatRegistry::Get().Importers())
        for (const std::string& extension : format.extensions)
            EXPECT_TRUE(covered.contains(extension)) << "no row for ." << extension;

    for (const Row& row : rows) {
        const std::filesystem::path path = temp / row.file;
        if (!Make(path))
            continue;  // a picture kind this machine cannot write
        // Both counts are taken after Make, which may itself add and delete objects or start a new
        // document.
        int before = ObjectCount();
        int pages = Document().GetPageCount();
        // A project behind the save-changes prompt counts as opened once asked.
        EXPECT_TRUE(import.OpenByType(path, CZM_OpenFlags::AskToSave)) << row.file;
        // The refused projects returned true from the open as well, so their refusal shows only in
        // the one message counted here.
        Expect(row.onOpen, before, pages, row.file);
        // The import starts from a fresh document, so nothing the open brought in can count
        // towards it.
        ASSERT_TRUE(session.NewDocument());
        AddRect(0, 0, 1, 1);  // a project's pages join a page that holds something
        before = ObjectCount();
        pages = Document().GetPageCount();
        // An outcome of Nothing still returns true: importing kept.mq4 adds no object and reports
        // no error. False is kept for the refused kinds.
        EXPECT_EQ(import.ImportByType(path), row.onImport != Refused) << row.file;
        Expect(row.onImport, before, pages, row.file);
        ASSERT_TRUE(session.NewDocument());
    }
    EXPECT_EQ(window.prompts, 0) << "a new document has nothing to save";
}

TEST_F(FileDoor, ACancelBeforeTheReadLeavesTheDocumentAsItWas)
{
    const std::filesystem::path picture = temp / "picture.png";
    ASSERT_TRUE(WritePicture(picture));
    AddRect(0, 0, 1, 1);
    const std::filesystem::path project = temp / "kept.mq4";
    ASSERT_TRUE(session.SaveProjectTo(project));
    // The second rectangle makes the open document differ from the saved one: two objects against
    // one, so a reload would show in the count. AddRect sets no unsaved mark, hence the explicit
    // call after it.
    AddRect(2, 2, 3, 3);
    session.SetDocumentModified();
    const int steps = UndoSteps();

    // A picture, a project in place of the document, a project's pages joining it.
    const std::pair<std::filesystem::path, CZM_OpenFlags> opens[] = {
        {picture, CZM_OpenFlags::AskToSave},
        {project, CZM_OpenFlags::None},
        {project, CZM_OpenFlags::IntoCurrent | CZM_OpenFlags::KeepPagesApart},
    };
    for (const auto& [path, flags] : opens) {
        // Each open gets a progress of its own that is cancelled before it is handed over, so the
        // cancel is there before any reading starts.
        CZM_ImportProgress progress(nullptr);
        progress.Cancel();
        EXPECT_FALSE(import.OpenByType(path, flags, progress)) << path;
    }
    // The project's own way in after the save-changes prompt.
    CZM_ImportProgress progress(nullptr);
    progress.Cancel();
    // This call goes past OpenByType straight to the session, which has to heed the cancel by
    // itself.
    EXPECT_FALSE(session.LoadProjectFile(project, CZM_OpenFlags::None, progress));

    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Document().GetPageCount(), 1);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(session.HasUnsavedChanges()) << "still the edited document, not the saved one";
    EXPECT_EQ(session.GetRecentFiles().GetVisibleCount(), 1u) << "the save's entry alone";
    EXPECT_TRUE(window.errors.empty()) << "a cancelled read is no failure to report";
    EXPECT_TRUE(window.errorTexts.empty());
}

TEST_F(FileDoor, ADrawingSaysWhatItLeftOutOnceTheRestIsPlaced)
{
    const std::filesystem::path path = temp / "marks.dxf";
    std::string drawing(kLineDxf);
    const std::string point = "0\nPOINT\n8\n0\n10\n5\n20\n5\n";
    // The new entities go in front of the "0" line that belongs to ENDSEC, so they lie inside the
    // ENTITIES section and the code and value pairs stay in step.
    drawing.insert(drawing.find("0\nENDSEC"), point + point + "0\nRAY\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n");
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, drawing));
    EXPECT_TRUE(import.ImportByType(path));
    EXPECT_EQ(ObjectCount(), 1) << "the line";
    EXPECT_TRUE(window.errors.empty());
    EXPECT_TRUE(window.errorTexts.empty());
    // Two POINT and one RAY make 3 entities, with each kind named once. The message is a warning,
    // not an error, because the import succeeded and the line was placed.
    EXPECT_EQ(window.warningTexts,
              std::vector<std::string> {"3 entities of kinds POINT, RAY were left out."});
}

}  // namespace
