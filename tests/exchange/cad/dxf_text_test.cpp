// DXF words: control codes and MTEXT formatting as read, and text objects placed, sized, wrapped
// and coloured as the drawing places them.
#include "exchange/cad/dxf_text.h"

#include "cad_test_support.h"
#include "dxf_import_fixture.h"
#include "exchange/cad/object_importer_dxf.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/system_font_face.h"
#include "objects/text/test_fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using marlo::test::Dxf;
using marlo::test::Group;

constexpr double kMm = marlo::test::DxfDrawingImport::kMm;

std::string Number(double value)
{
    return std::to_string(value);
}

/// A TEXT entity of capitals only, so that its box runs from its baseline to its capitals.
std::string Text(const std::string& extra, const std::string& words = "HXH", double height = 5.0)
{
    return Group(0, "TEXT") + Group(8, "0") + Group(10, "10") + Group(20, "20") + Group(40, Number(height))
        + Group(1, words) + extra;
}

/// A line from the drawing's origin up 40 units, which fixes the mirror: y on the mat is 40 - y.
std::string Frame()
{
    return Group(0, "LINE") + Group(10, "0") + Group(20, "0") + Group(11, "0") + Group(21, "40");
}

std::string Style(const std::string& name, const std::string& font)
{
    return Group(0, "STYLE") + Group(2, name) + Group(70, "0") + Group(40, "0") + Group(41, "1")
        + Group(3, font);
}

std::string Table(const std::string& name, const std::string& entries)
{
    return Group(0, "TABLE") + Group(2, name) + entries + Group(0, "ENDTAB");
}

std::vector<const CZM_TalvoObjectGroupText*> Texts(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObjectGroupText*> texts;
    if (const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(&object)) {
        texts.push_back(text);
        return texts;
    }
    for (const auto& child : object.Children()) {
        for (const auto* text : Texts(*child))
            texts.push_back(text);
    }
    return texts;
}

/// The box of all text objects, in drawing units on the mat (y down).
CZM_Bounds TextBox(const CZM_TalvoObject& object)
{
    CZM_Bounds box {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const CZM_TalvoObjectGroupText* text : Texts(object)) {
        const CZM_Bounds& b = text->GetTightBox();
        box.left = std::min(box.left, b.left / kMm), box.top = std::min(box.top, b.top / kMm);
        box.right = std::max(box.right, b.right / kMm), box.bottom = std::max(box.bottom, b.bottom / kMm);
    }
    return box;
}

std::string FamilyOf(const CZM_TalvoObjectGroupText& text)
{
    const CZM_SystemFontFace* face = text.GetGlyph(0)->GetFont().GetSystemFace();
    return face ? face->GetFamily() : std::string();
}

using DxfTextImport = marlo::test::DxfDrawingImport;

TEST(DxfText, ControlCodesBecomeTheirCharacters)
{
    struct Case {
        const char* file;
        std::u32string shown;
    };
    for (const Case& c :
         {Case {"45%%d", U"45\u00B0"}, Case {"%%p0.1", U"\u00B10.1"}, Case {"%%C20", U"\u230020"},
          Case {"100%%%", U"100%"}, Case {"%%uunder%%u", U"under"}, Case {"%%065B", U"AB"},
          Case {"\\U+00C4rger", U"\u00C4rger"},
          Case {"Stra\xc3\x9f"
                "e",
                U"Stra\u00DFe"},
          Case {"caf\xe9", U"caf\u00E9"}, Case {"50%", U"50%"}}) {
        EXPECT_EQ(DecodeDxfText(c.file), c.shown) << c.file;
    }
}

TEST(DxfText, MTextFormattingMakesParagraphsAndRuns)
{
    CZM_DxfTextRun base;
    base.font = "txt";
    base.height = 2.0;
    const auto paragraphs = ParseDxfMText(
        "One\\P{\\C1;red} \\H3x;big\\H2;\\~{\\fDejaVu Serif|b1|i0;serif}\\S1/2;\\\\\\{x\\}\\Lline\\l", base);
    ASSERT_EQ(paragraphs.size(), 2u);
    ASSERT_EQ(paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(paragraphs[0].runs[0].characters, U"One");
    const auto& runs = paragraphs[1].runs;
    std::u32string all;
    for (const CZM_DxfTextRun& run : runs)
        all += run.characters;
    EXPECT_EQ(all, U"red big\u00A0serif1/2\\{x}line");
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].characters, U"red");
    EXPECT_TRUE(runs[0].colour.has_value());
    EXPECT_FALSE(runs[1].colour.has_value());  // the brace ended the colour
    EXPECT_EQ(runs[1].characters, U" ");
    EXPECT_DOUBLE_EQ(runs[2].height, 6.0);  // three times the height
    EXPECT_EQ(runs[2].characters, U"big");
    EXPECT_EQ(runs[3].characters, U"\u00A0");
    EXPECT_DOUBLE_EQ(runs[3].height, 2.0);
    EXPECT_EQ(runs[4].font, "DejaVu Serif");
    EXPECT_TRUE(runs[4].bold);
    EXPECT_EQ(runs[5].font, "txt");  // past the closing brace
    EXPECT_FALSE(runs[5].underline);
    EXPECT_EQ(runs[6].characters, U"line");
    EXPECT_TRUE(runs[6].underline);

    // Indents and tab stops count in the base height and hold for the paragraphs after; a tab
    // stays a tab for the layout, and tracking spreads the characters after it.
    const auto formatted = ParseDxfMText("\\pxi-1,l2,t3,c5,8;A\tB^IC\\T2;D\\PE", base);
    ASSERT_EQ(formatted.size(), 2u);
    for (const CZM_DxfParagraph& paragraph : formatted) {
        EXPECT_DOUBLE_EQ(paragraph.firstIndent, -2.0);
        EXPECT_DOUBLE_EQ(paragraph.leftIndent, 4.0);
        EXPECT_EQ(paragraph.tabStops, (std::vector<double> {6.0, 10.0, 16.0}));
        EXPECT_DOUBLE_EQ(paragraph.tabSpacing, 8.0);
    }
    ASSERT_EQ(formatted[0].runs.size(), 2u);
    EXPECT_EQ(formatted[0].runs[0].characters, U"A\tB\tC");
    EXPECT_DOUBLE_EQ(formatted[0].runs[1].tracking, 2.0);

    // A family named in its own script keeps its name, for the font it names to be found.
    const auto named = ParseDxfMText("{\\fIPAゴシック|b0|i0;文字}", base);
    ASSERT_EQ(named.size(), 1u);
    ASSERT_FALSE(named[0].runs.empty());
    EXPECT_EQ(named[0].runs[0].font, "IPAゴシック");
}

TEST_F(DxfTextImport, TextLinesAndMTextBackgroundsAreDrawnWithTheirWords)
{
    // Capitals 4 high from y = 20 down to the baseline at 16 (mat: 20 to 24), in a column 80 wide
    // from x = 10, on a green background whose fill scale of 1.5 grows it by half a height.
    const std::string mtext = Group(0, "MTEXT") + Group(10, "10") + Group(20, "20") + Group(40, "4")
        + Group(41, "80") + Group(71, "1") + Group(90, "1") + Group(63, "3") + Group(45, "1.5")
        + Group(1, "{\\C1;\\LUN DER \\l}\\OOVER\\o \\KSTRIKE\\k");
    const auto object = Import(Dxf(Frame() + mtext));
    ASSERT_TRUE(object);
    std::map<std::string, CZM_Bounds> words;
    for (const CZM_TalvoObjectGroupText* text : Texts(*object))
        words[text->GetTextPrefix(20)] = text->GetTightBox();
    ASSERT_TRUE(words.contains("UN_DER_") && words.contains("OVER") && words.contains("STRIKE"));

    struct Line {
        std::string word;
        double y;  // mm on the mat
        std::uint32_t colour;
    };
    const Line lines[]
        = {{"UN_DER_", 24.8, 0xFF0000FFu}, {"OVER", 19.2, 0xFF000000u}, {"STRIKE", 22.0, 0xFF000000u}};
    std::vector<const CZM_TalvoObject*> strokes, fills;
    std::size_t backgroundAt = 0, firstWordAt = 0, firstStrokeAt = 0;
    for (std::size_t i = 0; i < object->Children().size(); ++i) {
        const CZM_TalvoObject& child = *object->Children()[i];
        CZM_FillType fill = CZM_FillType::None;
        (void)child.GetFillType(fill);
        if (dynamic_cast<const CZM_TalvoObjectGroupText*>(&child)) {
            firstWordAt = firstWordAt ? firstWordAt : i;
        } else if (fill == CZM_FillType::None && child.GetTightBox().Height() < 0.5 * kMm) {
            strokes.push_back(&child);
            firstStrokeAt = firstStrokeAt ? firstStrokeAt : i;
        } else if (fill != CZM_FillType::None) {
            fills.push_back(&child);
            backgroundAt = i;
        }
    }
    ASSERT_EQ(strokes.size(), 3u);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.word);
        const auto stroke = std::find_if(strokes.begin(), strokes.end(), [&](const CZM_TalvoObject* s) {
            return std::abs(s->GetTightBox().top / kMm - line.y) < 0.3;
        });
        ASSERT_NE(stroke, strokes.end());
        std::uint32_t colour = 0;
        (void)(*stroke)->GetStrokeColor(colour);
        EXPECT_EQ(colour, line.colour);
        // From the word's first glyph to its last, its trailing space left out.
        EXPECT_NEAR((*stroke)->GetTightBox().left, words[line.word].left, 0.8 * kMm);
        EXPECT_NEAR((*stroke)->GetTightBox().right, words[line.word].right, 0.8 * kMm);
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(FillOf(*fills[0]), 0xFF00FF00u);
    CZM_CutDrawType cut = CZM_CutDrawType::Cut;
    (void)fills[0]->GetCutDrawType(cut);
    EXPECT_EQ(cut, CZM_CutDrawType::PrintCutPrint);
    const CZM_Bounds& box = fills[0]->GetTightBox();
    EXPECT_NEAR(box.left / kMm, 8.0, 0.05);
    EXPECT_NEAR(box.right / kMm, 92.0, 0.05);
    EXPECT_NEAR(box.top / kMm, 18.0, 0.05);
    EXPECT_NEAR(box.bottom / kMm, 26.0, 0.05);
    EXPECT_LT(backgroundAt, firstWordAt);  // under the words and their lines
    EXPECT_LT(backgroundAt, firstStrokeAt);

    // A background in the drawing's own colour is the white of the page; one given a transparency
    // lets a quarter of what lies under it show. A framed one has a line around its box.
    const auto plain
        = Import(Dxf(Frame() + Group(0, "MTEXT") + Group(10, "10") + Group(20, "20") + Group(40, "4")
                     + Group(90, "19") + Group(63, "1") + Group(441, "33554623") + Group(1, "HX")));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->GetChildCount(), 4);  // the drawing's frame, the box, its frame, the text
    EXPECT_EQ(FillOf(*plain->Children()[1]), 0xFFFFFFFFu);
    double alpha = 1.0;
    (void)plain->Children()[1]->GetFillAlpha(alpha);
    EXPECT_NEAR(alpha, 0.75, 0.01);
    CZM_FillType frameFill = CZM_FillType::Color;
    (void)plain->Children()[2]->GetFillType(frameFill);
    EXPECT_EQ(frameFill, CZM_FillType::None);
    const CZM_Bounds& boxBounds = plain->Children()[1]->GetTightBox();
    const CZM_Bounds& frameBounds = plain->Children()[2]->GetTightBox();
    EXPECT_NEAR(frameBounds.left, boxBounds.left, 1e-6);
    EXPECT_NEAR(frameBounds.bottom, boxBounds.bottom, 1e-6);

    // One-line text turns its underline on and off with %%u.
    const auto line = Import(Dxf(Frame() + Text("", "%%uHXH%%u HXH")));
    ASSERT_TRUE(line);
    std::vector<CZM_Bounds> underlines;
    for (const CZM_TalvoObject* leaf : marlo::test::Leaves(*line)) {
        CZM_FillType fill = CZM_FillType::Color;
        (void)leaf->GetFillType(fill);
        if (fill == CZM_FillType::None && leaf->GetTightBox().Height() < 0.5 * kMm)
            underlines.push_back(leaf->GetTightBox());
    }
    ASSERT_EQ(underlines.size(), 1u);
    EXPECT_NEAR(underlines[0].top / kMm, 21.0, 0.05);  // a fifth of the height under the baseline
    EXPECT_NEAR(underlines[0].left / kMm, 10.0, 0.8);
    EXPECT_LT(underlines[0].right / kMm, TextBox(*line).right - 3.0);  // the first word alone
}

TEST_F(DxfTextImport, EachAlignmentPutsTheTextWhereTheDrawingAligns)
{
    // The text's point is (10, 20) in the drawing, at (10, 20) on the mat; the second point of
    // aligned and fitted text is (50, 20).
    struct Case {
        const char* name;
        std::string groups;
        double x;  // where the box's left (-1), middle (0) or right (1) edge must be
        int side;
        double y;  // where its baseline (1), middle (0) or top (-1) must be
        int level;
    };
    const std::string second = Group(11, "10") + Group(21, "20");
    const Case cases[] = {
        {"left", "", 10, -1, 20, 1},
        {"centre", Group(72, "1") + second, 10, 0, 20, 1},
        {"right", Group(72, "2") + second, 10, 1, 20, 1},
        {"middle", Group(72, "4") + second, 10, 0, 20, 0},
        {"top left", Group(72, "0") + Group(73, "3") + second, 10, -1, 20, -1},
        {"middle centre", Group(72, "1") + Group(73, "2") + second, 10, 0, 20, 0},
        {"top right", Group(72, "2") + Group(73, "3") + second, 10, 1, 20, -1},
        {"written backwards", Group(71, "2"), 10, 1, 20, 1},
        {"fitted", Group(72, "5") + Group(11, "50") + Group(21, "20"), 50, 1, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = Import(Dxf(Frame() + Text(c.groups)));
        ASSERT_TRUE(object);
        const CZM_Bounds box = TextBox(*object);
        const double x = c.side < 0 ? box.left : c.side > 0 ? box.right : (box.left + box.right) / 2;
        const double y = c.level > 0 ? box.bottom : c.level < 0 ? box.top : (box.top + box.bottom) / 2;
        EXPECT_NEAR(x, c.x, c.name == std::string("fitted") ? 3.0 : 0.8);  // a side bearing at most
        EXPECT_NEAR(y, 20.0, 0.1);
        EXPECT_NEAR(box.bottom - box.top, 5.0, 0.1);  // the height is the capitals' height
    }
    // Aligned text fills its baseline and keeps its proportions; fitted text keeps its height.
    const CZM_Bounds natural = TextBox(*Import(Dxf(Frame() + Text(""))));
    const auto aligned = Import(Dxf(Frame() + Text(Group(72, "3") + Group(11, "50") + Group(21, "20"))));
    const CZM_Bounds box = TextBox(*aligned);
    EXPECT_NEAR(box.right - box.left, 38.0, 2.0);  // the advances fill it, the ink a little less
    EXPECT_NEAR((box.bottom - box.top) / (box.right - box.left),
                (natural.bottom - natural.top) / (natural.right - natural.left), 0.02);
    EXPECT_NEAR(box.bottom, 20.0, 0.1);
}

TEST_F(DxfTextImport, TheDrawingsExtentHoldsItsWords)
{
    // Capitals 20 high standing at y = 20 reach y = 40. The mirror that turns the drawing upright
    // keeps it within its own extent, glyphs included: alone they stay between 20 and 40; over a
    // line at y = -5, the extent runs from -5 to 40 and they come to stand between -5 and 15.
    struct Case {
        std::string below;
        double top;
        double drawingBottom;
    };
    const std::string line
        = Group(0, "LINE") + Group(10, "0") + Group(20, "-5") + Group(11, "50") + Group(21, "-5");
    for (const Case& c : {Case {std::string(), 20.0, 40.0}, Case {line, -5.0, 40.0}}) {
        const auto object = Import(Dxf(Text("", "HXH", 20.0) + c.below));
        const CZM_Bounds box = TextBox(*object);
        EXPECT_NEAR(box.top, c.top, 0.05);
        EXPECT_NEAR(box.bottom, c.top + 20.0, 0.05);
        EXPECT_NEAR(object->GetTightBox().top / kMm, c.top, 0.05);
        EXPECT_NEAR(object->GetTightBox().bottom / kMm, c.drawingBottom, 0.05);
    }
}

TEST_F(DxfTextImport, TurnWidthAndSlantFollowTheEntity)
{
    const CZM_Bounds plain = TextBox(*Import(Dxf(Frame() + Text(""))));
    const CZM_Bounds narrow = TextBox(*Import(Dxf(Frame() + Text(Group(41, "0.5")))));
    EXPECT_NEAR(narrow.right - narrow.left, (plain.right - plain.left) / 2, 0.3);
    // Turned a quarter counter-clockwise, the words run up the mat from their point.
    const CZM_Bounds turned = TextBox(*Import(Dxf(Frame() + Text(Group(50, "90")))));
    EXPECT_NEAR(turned.bottom, 20.0, 0.8);
    EXPECT_NEAR(turned.top, 20.0 - (plain.right - plain.left), 0.8);
    EXPECT_NEAR(turned.right, 10.0, 0.1);
    // A slant to the right moves the capitals' tops right, and widens the box.
    const CZM_Bounds slanted = TextBox(*Import(Dxf(Frame() + Text(Group(51, "20")))));
    EXPECT_GT(slanted.right - slanted.left, plain.right - plain.left + 1.0);
}

TEST_F(DxfTextImport, StylesNameFontsThatMapToInstalledOnes)
{
    const std::string plainFamily = CZM_SystemFontFace::MatchFamily("sans-serif");
    struct Case {
        const char* font;
        std::string family;
    };
    for (const Case& c : {Case {"arial.ttf", "Liberation Sans"}, Case {"DejaVuSerif.ttf", "DejaVu Serif"},
                          Case {"romans.shx", plainFamily}, Case {"txt", plainFamily}}) {
        SCOPED_TRACE(c.font);
        const std::string tables = Table("STYLE", Style("Sign", c.font));
        const auto object = Import(Dxf(Text(Group(7, "Sign"), "Sign %%d"), 4, tables));
        const auto texts = Texts(*object);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(FamilyOf(*texts[0]), c.family);
        std::u16string codes;
        for (int i = 0; i < texts[0]->GetGlyphCount(); ++i)
            codes += static_cast<char16_t>(texts[0]->GetGlyph(i)->GetCode());
        EXPECT_EQ(codes, u"Sign \u00B0");
    }
    // A character the style's font has no glyph for comes from the plain font.
    const auto diameter
        = Import(Dxf(Text(Group(7, "Sign"), "%%c20"), 4, Table("STYLE", Style("Sign", "arial.ttf"))));
    const auto texts = Texts(*diameter);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0]->GetGlyphCount(), 3);
    EXPECT_EQ(texts[0]->GetGlyph(0)->GetCode(), 0x2300);
    const CZM_SystemFontFace* face = texts[0]->GetGlyph(0)->GetFont().GetSystemFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetFamily(), plainFamily);
    ASSERT_NE(texts[0]->GetGlyph(1)->GetFont().GetSystemFace(), nullptr);
    EXPECT_EQ(texts[0]->GetGlyph(1)->GetFont().GetSystemFace()->GetFamily(), "Liberation Sans");

    // One that neither has (a letter of the test font alone) comes from the font that holds it,
    // not as the style font's blank box, which would be cut as a rectangle.
    ASSERT_FALSE(marlo::test::InstallTestFont("vai.ttf", "Marlo Vai", "Regular", "vai").empty());
    const auto vai
        = Import(Dxf(Text(Group(7, "Sign"), "A\\U+A500"), 4, Table("STYLE", Style("Sign", "arial.ttf"))));
    const auto lettered = Texts(*vai);
    ASSERT_EQ(lettered.size(), 1u);
    ASSERT_EQ(lettered[0]->GetGlyphCount(), 2);
    const CZM_SystemFontFace* holding = lettered[0]->GetGlyph(1)->GetFont().GetSystemFace();
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->GetFamily(), "Marlo Vai");
    EXPECT_EQ(lettered[0]->GetGlyph(1)->GetPathList().GetPathCount(), 1);
}

TEST_F(DxfTextImport, MTextWrapsAtItsWidthAndStandsByItsAttachment)
{
    // Lines of at most 30 units (a few words at this height), the block's middle at (50, 20). The
    // text comes in two pieces, the space between them at the end of the first.
    const std::string mtext = Group(0, "MTEXT") + Group(10, "50") + Group(20, "20") + Group(40, "3")
        + Group(41, "30") + Group(71, "5") + Group(3, "WORDS THAT WRAP ")
        + Group(1, "AT THE\\PNEXT {\\C1;RED}");
    const auto object = Import(Dxf(Frame() + mtext));
    std::vector<double> baselines;
    for (const CZM_TalvoObjectGroupText* text : Texts(*object)) {
        const CZM_Bounds& b = text->GetTightBox();
        EXPECT_LE((b.right - b.left) / kMm, 30.0);
        const double baseline = b.bottom / kMm;
        if (std::none_of(baselines.begin(), baselines.end(),
                         [&](double y) { return std::abs(y - baseline) < 0.1; }))
            baselines.push_back(baseline);
        if (text->GetTextPrefix(10) == "RED")
            EXPECT_EQ(FillOf(*text), 0xFF0000FFu);
        else
            EXPECT_EQ(FillOf(*text), 0xFF000000u);
    }
    EXPECT_EQ(baselines.size(), 3u);  // WORDS THAT, WRAP AT THE, NEXT RED
    const auto texts = Texts(*object);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const CZM_TalvoObjectGroupText* text) {
        return text->GetTextPrefix(20) == "WRAP_AT_THE";
    }));
    const CZM_Bounds box = TextBox(*object);
    EXPECT_NEAR((box.left + box.right) / 2, 50.0, 2.0);
    EXPECT_NEAR((box.top + box.bottom) / 2, 20.0, 1.5);
    // Lines stand 5/3 of the height apart.
    std::sort(baselines.begin(), baselines.end());
    for (std::size_t i = 1; i < baselines.size(); ++i)
        EXPECT_NEAR(baselines[i] - baselines[i - 1], 5.0, 0.1);
}

TEST_F(DxfTextImport, MTextTabsIndentsAndTrackingPlaceItsWords)
{
    // Height 2 from x = 10: the first line is indented (2 + 1) heights; tabs stop every 8 units.
    // AB ends near 10 + 9.7, so CD stands at the stop at 16 and EF at 24. The next paragraph keeps
    // the left indent of 2 heights with no first-line indent of its own; the last two are HXH
    // spread to twice its spacing, and HXH as set.
    const std::string mtext = Group(0, "MTEXT") + Group(10, "10") + Group(20, "20") + Group(40, "2")
        + Group(71, "1") + Group(1, "\\pi1,l2;AB\tCD^IEF\\P\\pi0;GH\\P{\\T2;HXH}\\PHXH");
    const auto object = Import(Dxf(Frame() + mtext));
    ASSERT_TRUE(object);
    std::map<std::string, std::vector<CZM_Bounds>> words;
    for (const CZM_TalvoObjectGroupText* text : Texts(*object)) {
        const CZM_Bounds& b = text->GetTightBox();
        words[text->GetTextPrefix(10)].push_back({b.left / kMm, b.top / kMm, b.right / kMm, b.bottom / kMm});
    }
    for (const auto& [word, left] :
         std::map<std::string, double> {{"AB", 16.0}, {"CD", 26.0}, {"EF", 34.0}, {"GH", 14.0}}) {
        SCOPED_TRACE(word);
        ASSERT_EQ(words[word].size(), 1u);
        EXPECT_NEAR(words[word][0].left, left, 0.4);
    }
    EXPECT_NEAR(words["AB"][0].bottom, words["EF"][0].bottom, 1e-6);  // on one line
    ASSERT_EQ(words["HXH"].size(), 2u);
    const double spread = words["HXH"][0].right - words["HXH"][0].left;
    const double plain = words["HXH"][1].right - words["HXH"][1].left;
    EXPECT_GT(spread, 1.6 * plain);
}

TEST_F(DxfTextImport, AttributesShowTheirValuesInTheirBlocksColours)
{
    // A block with an attribute definition (not shown where the block is placed), a constant one
    // (shown with its value, as the references carry no attribute for it) and a text drawn by
    // block; the reference is red and carries one visible attribute and one hidden one. A text
    // on a green layer takes the layer's colour.
    const std::string tables
        = Table("LAYER", Group(0, "LAYER") + Group(2, "Green") + Group(70, "0") + Group(62, "3"));
    const std::string blocks = Group(0, "BLOCK") + Group(8, "0") + Group(2, "PLATE") + Group(70, "2")
        + Group(10, "0") + Group(20, "0") + Group(0, "ATTDEF") + Group(10, "0") + Group(20, "0")
        + Group(40, "2") + Group(1, "") + Group(3, "Name?") + Group(2, "NAME") + Group(70, "0")
        + Group(0, "ATTDEF") + Group(10, "0") + Group(20, "-3") + Group(40, "2") + Group(1, "FIXED")
        + Group(3, "") + Group(2, "KIND") + Group(70, "2") + Group(0, "TEXT") + Group(62, "0")
        + Group(10, "0") + Group(20, "5") + Group(40, "2") + Group(1, "BYBLOCK") + Group(0, "ENDBLK");
    const std::string entities = Group(0, "INSERT") + Group(62, "1") + Group(2, "PLATE") + Group(10, "0")
        + Group(20, "0") + Group(66, "1") + Group(0, "ATTRIB") + Group(10, "0") + Group(20, "0")
        + Group(40, "2") + Group(1, "SHOWN") + Group(2, "NAME") + Group(70, "0") + Group(0, "ATTRIB")
        + Group(10, "0") + Group(20, "0") + Group(40, "2") + Group(1, "HIDDEN") + Group(2, "CODE")
        + Group(70, "1") + Group(0, "SEQEND") + Group(0, "ATTDEF") + Group(8, "Green") + Group(10, "0")
        + Group(20, "-5") + Group(40, "2") + Group(1, "") + Group(3, "Prompt") + Group(2, "LOOSE")
        + Group(70, "0");
    const auto object = Import(Dxf(entities, 4, tables, blocks));
    std::map<std::string, std::uint32_t> shown;
    for (const CZM_TalvoObjectGroupText* text : Texts(*object))
        shown[text->GetTextPrefix(20)] = FillOf(*text);
    const std::map<std::string, std::uint32_t> expected {
        {"BYBLOCK", 0xFF0000FFu}, {"SHOWN", 0xFF000000u}, {"FIXED", 0xFF000000u}, {"LOOSE", 0xFF00FF00u}};
    EXPECT_EQ(shown, expected);
}

TEST_F(DxfTextImport, TextBeyondAnyRealDrawingFailsWithAMessage)
{
    // One line of text placed by a block that a reference repeats in an array past the most
    // characters a drawing may hold.
    const std::string blocks = Group(0, "BLOCK") + Group(2, "WORDS") + Group(70, "0") + Group(10, "0")
        + Group(20, "0") + Text("", std::string(1000, 'W')) + Group(0, "ENDBLK");
    const std::string array = Group(0, "INSERT") + Group(2, "WORDS") + Group(10, "0") + Group(20, "0")
        + Group(70, "10") + Group(71, "100") + Group(44, "100") + Group(45, "10");
    const auto path = dir / "words.dxf";
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, Dxf(array, 4, {}, blocks)));
    EXPECT_EQ(importer.Import(path, CZM_ImportFlags::None), nullptr);
    EXPECT_EQ(importer.GetLastError(), "The DXF drawing holds more text than any real drawing.");
}

}  // namespace
