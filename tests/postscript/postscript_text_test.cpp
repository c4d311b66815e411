// Text in PostScript files comes in as the outlines of its glyphs, drawn with the fonts the file
// carries or the installed fonts of its font names, where Ghostscript draws it: fonts re-encoded
// by a prolog, accented letters given as escapes, text centred by its measured width under a
// flipped matrix.
#include "postscript/object_importer_ps.h"

#include "foundation/images/png_image.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using marlo::test::ExpectGhostscriptsPicture;

/// A drawing as figure editors write one, on a sheet that fills its box: a prolog that copies a font and
/// gives it the Latin-1 names of its upper half, text set in y-down units, one line centred on its width.
constexpr const char* kFigure = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 220 110
%%EndComments
/latin1 [ 233 /eacute 252 /udieresis ] def
/recode { 12 dict begin
  /names exch def /newname exch def /basefont exch findfont def
  /newfont basefont maxlength dict def
  basefont { exch dup /FID ne { dup /Encoding eq { exch dup length array copy newfont 3 1 roll put }
    { exch newfont 3 1 roll put } ifelse } { pop pop } ifelse } forall
  newfont /FontName newname put
  names aload length 2 idiv { newfont /Encoding get 3 1 roll put } repeat
  newname newfont definefont pop end } def
/Times-Roman /Times-Roman-latin latin1 recode
/Helvetica-Bold /Helvetica-Bold-latin latin1 recode
0.95 setgray 0 0 moveto 220 0 lineto 220 110 lineto 0 110 lineto closepath fill 0 setgray
0 110 translate 1 -1 scale
0.5 setlinewidth 10 10 moveto 210 10 lineto 210 100 lineto 10 100 lineto closepath stroke
/Times-Roman-latin findfont 24 scalefont setfont
20 45 moveto gsave 1 -1 scale (Caf\351 \374ber) show grestore
/Helvetica-Bold-latin findfont 18 scalefont setfont 1 0 0 setrgbcolor
110 85 moveto gsave 1 -1 scale (Centred) dup stringwidth pop 2 div neg 0 rmoveto show grestore
showpage
%%EOF
)";

}  // namespace

TEST(PostscriptText, ReEncodedFontsAndCentredTextMatchGhostscript)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    const marlo::test::TempDir dir;
    const auto source = dir / "figure.eps";
    {
        std::ofstream out(source, std::ios::binary);
        out << kFigure;
    }
    // The paper, the frame, the two lines of text.
    ExpectGhostscriptsPicture(source, 4);
}

TEST(PostscriptText, FontsTheFileCarriesDrawTheirOwnGlyphs)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // A Type 1 program with its encrypted part and a Type 42 font, neither installed, each with
    // a square A and a triangle B (tests/postscript/fixtures/make_carried_fonts.py), on a sheet:
    // the sheet and one shape of glyphs a line.
    ExpectGhostscriptsPicture(marlo::test::SourcePath("tests/postscript/fixtures/carried_fonts.eps"), 3);
}

TEST(PostscriptText, Type3GlyphsAreWhatTheirProceduresDraw)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // A font of named glyph procedures and one of a procedure by character code that strokes:
    // the sheet, a filled shape for each line shown and for the glyphs taken as a path, and the
    // two strokes of each cross.
    ExpectGhostscriptsPicture(marlo::test::SourcePath("tests/postscript/fixtures/type3_fonts.eps"), 8);
}

TEST(PostscriptText, Type3GlyphProceduresAreRunAsProceduresAre)
{
    // A cube of a font, 1 unit to the em at size 10, whose glyph is as wide as its code says.
    const std::string font
        = "8 dict begin /FontType 3 def /FontMatrix [1 0 0 1 0 0] def /FontBBox [0 0 1 1] def "
          "/Encoding StandardEncoding def /BuildChar { BODY } def currentdict end "
          "/T3 exch definefont 10 scalefont setfont ";
    const auto with = [&font](std::string_view body, std::string_view then) {
        std::string text = font;
        text.replace(text.find("BODY"), 4, body);
        return text + std::string(then);
    };
    struct Case {
        std::string body;
        bool ok;
        CZM_PsError error;
        const char* stack;
    };
    const Case cases[] = {
        // Widths come from setcharwidth or setcachedevice, in glyph space; the stack stays clean.
        {with("exch pop 48 sub 0 setcharwidth", "(12) stringwidth"), true, CZM_PsError::None, "30.0 0.0"},
        {with("exch pop 0 0 0 1 1 setcachedevice 1 2 3", "0 0 moveto (A) show currentpoint"), true,
         CZM_PsError::None, "650.0 0.0"},
        // A procedure's error is the show's; one that shows itself is stopped.
        {with("pop pop 1 0 idiv", "0 0 moveto (A) show"), false, CZM_PsError::UndefinedResult, ""},
        {with("pop pop 0 0 setcharwidth 0 0 moveto (A) show", "0 0 moveto (A) show"), false,
         CZM_PsError::LimitCheck, ""},
    };
    for (const Case& c : cases) {
        const marlo::test::PsRun run = marlo::test::RunPs(c.body);
        EXPECT_EQ(run.ok, c.ok) << c.body;
        EXPECT_EQ(run.error, c.error) << c.body;
        if (c.ok) {
            EXPECT_EQ(run.stack, c.stack) << c.body;
        }
    }
}

TEST(PostscriptText, FontTablesCountAgainstTheRunsBudget)
{
    // A megabyte string named a thousand times over is a gigabyte of tables to copy out.
    const marlo::test::PsRun run = marlo::test::RunPs(
        "/s 1048576 string def /tables [ 1000 { s } repeat ] def "
        "<< /FontType 42 /FontName /Big /sfnts tables /FontMatrix [1 0 0 1 0 0] >> /Big exch definefont");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, CZM_PsError::LimitCheck);
}

TEST(PostscriptText, FontOperatorsGiveFontsAndWidths)
{
    struct Case {
        const char* body;
        const char* stack;
    };
    const Case cases[] = {
        // A found font is a dictionary that names itself and carries a full encoding.
        {"/Helvetica findfont dup /FontName get exch /Encoding get dup length exch 65 get",
         "/Helvetica 256 /A"},
        {"StandardEncoding 39 get StandardEncoding 174 get", "/quoteright /fi"},
        // Found fonts are kept in the font directory; defined ones under their new names.
        {"/Courier findfont pop FontDirectory /Courier known", "true"},
        {"/Courier findfont /Mine exch definefont pop FontDirectory /Mine known", "true"},
        // Widths grow with the size and the string and run along x.
        {"/Helvetica findfont 10 scalefont setfont (ii) stringwidth exch 100 mul round exch", "444.0 0.0"},
        {"/Helvetica 20 selectfont (ii) stringwidth pop 100 mul round", "888.0"},
        // A family that is not installed draws with the standard family of its kind.
        {"/NimbusRomNo9L-Regu 10 selectfont (Wall) stringwidth pop "
         "/Times-Roman 10 selectfont (Wall) stringwidth pop sub abs 0.001 lt",
         "true"},
        {"/NimbusMonL-Bold 10 selectfont (Wall) stringwidth pop /Courier 10 selectfont (Wall) stringwidth "
         "pop "
         "sub abs 0.001 lt",
         "true"},
        // A narrow face is the family's narrow face, bold or not.
        {"/Helvetica-Narrow 10 selectfont (ii) stringwidth pop 100 mul round "
         "/Helvetica-Narrow-Bold 10 selectfont (ii) stringwidth pop 100 mul round",
         "364.0 456.0"},
        // The other base families draw in the installed faces of their metrics, weights too.
        {"[/AvantGarde-Demi /AvantGarde-Book /Bookman-Light /Bookman-Demi /NewCenturySchlbk-Roman "
         "/Palatino-Roman /ZapfChancery-MediumItalic] { 10 selectfont (Wall) stringwidth pop 100 mul round } "
         "forall",
         "2040.0 2043.0 2140.0 2200.0 2167.0 2082.0 1780.0"},
        // Symbol fonts keep their own encodings: <e1> is an angle bracket, not a letter.
        {"/Symbol findfont /Encoding get dup 16#e1 get exch 97 get /ZapfDingbats findfont /Encoding get "
         "16#33 get /Symbol 100 selectfont <e1> stringwidth pop round",
         "/angleleft /alpha /a19 33.0"},
        // The zeros that pad a converted number are no characters.
        {"/Helvetica 20 selectfont 11 5 string cvs stringwidth pop 100 mul round", "2224.0"},
        // Showing moves the current point by the string's width.
        {"/Helvetica findfont 10 scalefont setfont 5 5 moveto (ii) show currentpoint exch 100 mul round exch",
         "944.0 5.0"},
        // A font's Metrics replace its program's widths: a width, or the width after the side
        // bearing; a glyph they do not name keeps its own.
        {"/Helvetica findfont dup length 1 add dict begin { 1 index /FID ne { def } { pop pop } ifelse } "
         "forall /Metrics << /i 1000 /l [0 500] >> def currentdict end /HM exch definefont 10 scalefont "
         "setfont (il) stringwidth exch 100 mul round exch 5 5 moveto (ii) show currentpoint pop "
         "(x) stringwidth pop /Helvetica 10 selectfont (x) stringwidth pop sub abs 0.001 lt",
         "1500.0 0.0 25.0 true"},
        // A glyph shown by name moves the current point as the character of that name does, one
        // the font lacks by its .notdef; a font's Metrics apply to it too.
        {"/Helvetica 10 selectfont 5 5 moveto /i glyphshow /i glyphshow currentpoint exch 100 mul round exch "
         "0 0 moveto /nosuchglyph glyphshow currentpoint exch 10 mul round exch",
         "944.0 5.0 28.0 0.0"},
        {"/Helvetica findfont dup length 1 add dict begin { 1 index /FID ne { def } { pop pop } ifelse } "
         "forall /Metrics << /i 1000 >> def currentdict end /HM exch definefont 10 scalefont setfont "
         "0 0 moveto /i glyphshow currentpoint",
         "10.0 0.0"},
        // A string written in hexadecimal shows and measures the characters its digits stand for,
        // escapes among them too: 5C is a backslash, not the start of one.
        {"/Helvetica 10 selectfont <6969> stringwidth pop (ii) stringwidth pop sub abs 0.001 lt", "true"},
        {"/Helvetica 10 selectfont 5 5 moveto <5C6E69> show currentpoint pop "
         "5 5 moveto (\\\\ni) show currentpoint pop sub abs 0.001 lt",
         "true"},
        // Octal escapes show the glyphs they stand for; a backslash a program stored in a string is
        // a backslash, starting no escape.
        {"/Helvetica 10 selectfont 5 5 moveto (\\151\\151) show currentpoint pop "
         "5 5 moveto (ii) show currentpoint pop sub abs 0.001 lt",
         "true"},
        {"/Helvetica 10 selectfont /s 2 string def s 0 92 put s 1 110 put s stringwidth pop "
         "<5C6E> stringwidth pop sub abs 0.001 lt",
         "true"},
    };
    for (const Case& c : cases) {
        const marlo::test::PsRun run = marlo::test::RunPs(c.body);
        EXPECT_TRUE(run.ok) << c.body;
        EXPECT_EQ(run.stack, c.stack) << c.body;
    }
}

TEST(PostscriptText, GlyphsShownByNameMatchGhostscript)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // Type 3 fonts by glyph procedure and by character code, and an installed font with names
    // its encoding lacks and one it has no glyph for: the sheet, a shape for each glyph shown
    // but the empty .notdef, and the frame painted after them.
    ExpectGhostscriptsPicture(marlo::test::SourcePath("tests/postscript/fixtures/glyph_names.eps"), 12);
}

TEST(PostscriptText, CarriedFontsShowTheirGlyphsByName)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // The Type 1 and the Type 42 font of the carried-fonts drawing, their lines shown glyph by
    // glyph: the sheet and a shape for each glyph.
    std::ifstream in(marlo::test::SourcePath("tests/postscript/fixtures/carried_fonts.eps"),
                     std::ios::binary);
    std::string drawing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [line, names] : {std::pair<std::string, std::string> {"(ABAB) show", "/B /A /B /A"},
                                      {"(BABA) show", "/A /B /A /B"}}) {
        const std::size_t at = drawing.find(line);
        ASSERT_NE(at, std::string::npos);
        drawing.replace(at, line.size(), names + " 4 { glyphshow } repeat");
    }
    const marlo::test::TempDir dir;
    const auto source = dir / "by_name.eps";
    {
        std::ofstream out(source, std::ios::binary);
        out << drawing;
    }
    ExpectGhostscriptsPicture(source, 9);
}

TEST(PostscriptText, GlyphShowTakesANameOrACidFontsNumber)
{
    const marlo::test::PsRun name = marlo::test::RunPs("/Helvetica 10 selectfont 0 0 moveto (i) glyphshow");
    EXPECT_FALSE(name.ok);
    EXPECT_EQ(name.error, CZM_PsError::TypeCheck);
    const marlo::test::PsRun number = marlo::test::RunPs("/Helvetica 10 selectfont 0 0 moveto 5 glyphshow");
    EXPECT_FALSE(number.ok);
    EXPECT_EQ(number.error, CZM_PsError::TypeCheck);
    // A CIDFont's glyphs are not read: its glyph is passed over and the run goes on.
    const marlo::test::PsRun cid = marlo::test::RunPs(
        "<< /CIDFontType 0 /FontMatrix [1 0 0 1 0 0] >> setfont 0 0 moveto 5 glyphshow 1");
    EXPECT_TRUE(cid.ok);
    EXPECT_EQ(cid.stack, "1");
}
