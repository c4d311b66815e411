/*
 * Parses small SVG documents and compares the declarations a style sheet yields for one element
 * with an expected string. A sheet is filled with AppendText, turned into rules by ParseRules and
 * only then asked with LookUp. The answer joins the declarations of the matching rules, weakest
 * first, so one string shows both which selectors matched and how they were weighed.
 */
#include "exchange/svg/svg_style_sheet.h"

#include "exchange/svg/svg_document.h"

#include <gtest/gtest.h>

namespace {

// <svg><g id="logo" class="a"><g class="b"><rect class="c d" id="r"/></g></g></svg>
CZM_SvgDocument Tree()
{
    std::string error;
    auto document = svg::ParseSvgDocument(R"(<svg xmlns="http://www.w3.org/2000/svg">
        <g id="logo" class="a"><g class="b"><rect class="c d" id="r"/></g></g></svg>)",
                                          error);
    EXPECT_TRUE(document.has_value()) << error;
    return std::move(*document);
}

const CZM_SvgElement& Rect(const CZM_SvgDocument& document)
{
    // The reference points into the document, so callers keep the document in a local for as long
    // as they use the element.
    return *document.ids.at("r");
}

std::string LookUp(std::string_view sheetText, const CZM_SvgElement& element)
{
    // A new sheet for each call keeps the rules of one case out of the next.
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(sheetText);
    sheet.ParseRules();
    return sheet.LookUp(element);
}

// Each selector gets a sheet of its own with a single declaration, so the answer is either that
// declaration or nothing. The last part of a selector has to be the rect itself: "rect g" fails
// although both elements exist. ".a > .c" fails because the rect's parent is .b, and ".b .a rect"
// because .a lies outside .b.
TEST(SvgStyleSheet, SelectorsMatchTheElementAndItsAncestors)
{
    const auto document = Tree();
    const struct {
        const char* selector;
        bool matches;
    } cases[] = {
        {"rect", true},       {"*", true},           {".c", true},
        {".c.d", true},       {".c.x", false},       {"rect.c#r", true},
        {"#r", true},         {"circle", false},     {"g rect", true},
        {"#logo rect", true}, {".a .c", true},       {"svg g g rect", true},
        {".b > .c", true},    {".a > .c", false},    {".a > .b > rect", true},
        {".a>.b>rect", true}, {".b .a rect", false}, {"#logo > * > rect", true},
        {"rect g", false},    {"rect:hover", false}, {".b + .c", false},
        {"rect[id]", true},   {"g ~ rect", false},   {"> rect", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookUp(std::string(c.selector) + "{fill:red}", Rect(document)),
                  c.matches ? "fill:red;" : "")
            << c.selector;
    }
}

TEST(SvgStyleSheet, MoreSpecificRulesComeLaterAndEqualOnesKeepSheetOrder)
{
    const auto document = Tree();
    // The values number the rules as written. "rect" is one type and "g rect" two, then come the
    // two .c rules, which tie and stay in order as 2 and 5, and the id in "#logo rect" outweighs
    // them all: 3, 4, 2, 5, 1.
    EXPECT_EQ(LookUp("#logo rect{fill:1} .c{fill:2} rect{fill:3} g rect{fill:4} .c{fill:5}", Rect(document)),
              "fill:3;fill:4;fill:2;fill:5;fill:1;");
    // One list, one rule per selector, each weighed on its own.
    EXPECT_EQ(LookUp("#r, rect {stroke:blue} .c{stroke:red}", Rect(document)),
              "stroke:blue;stroke:red;stroke:blue;");
}

TEST(SvgStyleSheet, RulesOfEarlierParsesSurviveTheNext)
{
    const auto document = Tree();
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(".c{fill:red}");
    sheet.ParseRules();
    sheet.AppendText(".d{stroke:blue}");
    // The second parse has to add .d without losing .c or reading it again: fill:red appears
    // exactly once. Both selectors weigh one class, so their order is that of the parses.
    sheet.ParseRules();
    EXPECT_EQ(sheet.LookUp(Rect(document)), "fill:red;stroke:blue;");
}

// <svg><g id="list"> a rect, a filled circle, a rect, a path, a rect </g></svg>
CZM_SvgDocument Siblings()
{
    // The five children stand at places 1 to 5, which the :nth-child cases count. Only b has a
    // fill and only d a data-name.
    std::string error;
    auto document = svg::ParseSvgDocument(R"(<svg xmlns="http://www.w3.org/2000/svg"><g id="list">
        <rect id="a" class="x first"/><circle id="b" fill="red" class="y"/><rect id="c" class="x-y big"/>
        <path id="d" data-name="leaf-1"/><rect id="e" class="x"/></g></svg>)",
                                          error);
    EXPECT_TRUE(document.has_value()) << error;
    return std::move(*document);
}

// Every selector is tried on all five elements, so a case also fails when it picks one too many.
// For :nth-child(+3n-1), n = 1 gives place 2 and n = 2 place 5, hence "be". [class|=x] takes c,
// whose class starts with "x-", and e, whose class is just "x", but not a, whose "x first" is
// neither.
TEST(SvgStyleSheet, SiblingsAttributesAndPlacesPickTheirElements)
{
    const auto document = Siblings();
    const struct {
        const char* selector;
        const char* matching;  // the ids of a to e that match, in order
    } cases[] = {
        {"rect + circle", "b"},
        {"circle + rect", "c"},
        {"rect + rect", ""},
        {"#a ~ rect", "ce"},
        {"circle ~ #a", ""},
        {"g > rect:first-child + circle ~ path", "d"},
        {"[fill]", "b"},
        {"[ fill = red ]", "b"},
        {"[id=\"c\"]", "c"},
        {"[id=c]", "c"},
        {"[class~='x']", "ae"},
        {"[class|=x]", "ce"},
        {"[data-name^=leaf]", "d"},
        {"[data-name$='-1']", "d"},
        {"[data-name*=af-]", "d"},
        {"[class^='']", ""},
        {"[class~='x first']", ""},
        {":first-child", "a"},
        {"g :last-child", "e"},
        {"rect:nth-child(odd)", "ace"},
        {"*:nth-child(2n)", "bd"},
        {":nth-child( -n + 2 )", "ab"},
        {"g :nth-child(3)", "c"},
        {":nth-child(2n+3)", "ce"},
        {":nth-child(+3n-1)", "be"},
        {"rect:not(.x)", "c"},
        {":not([fill]):not(g):not(svg)", "acde"},
        {"rect:not(:first-child)", "ce"},
        // What the reader cannot match drops the rule.
        {"rect:hover", ""},
        {"rect::before", ""},
        {"[fill='red' i]", ""},
        {":nth-child(2n3)", ""},
        {":not(rect circle)", ""},
        {"rect ~ ~ rect", ""},
        {"+ rect", ""},
    };
    for (const auto& c : cases) {
        std::string matching;
        // The ids are tried in this order, so the expected strings must list theirs
        // alphabetically.
        for (const char* id : {"a", "b", "c", "d", "e"}) {
            if (!LookUp(std::string(c.selector) + "{fill:red}", *document.ids.at(id)).empty()) {
                matching += id;
            }
        }
        EXPECT_EQ(matching, c.matching) << c.selector;
    }
}

TEST(SvgStyleSheet, AttributesAndPseudoClassesWeighAsClasses)
{
    const auto document = Siblings();
    const CZM_SvgElement& a = *document.ids.at("a");
    // By weight: rect is one type; [class~=x] one class; rect:first-child a class and a type; #a
    // one id. :not() weighs as its argument, so :not(#z) ties with #a and follows it by sheet
    // order, giving 3, 4, 1, 2, 5.
    EXPECT_EQ(
        LookUp("rect:first-child{fill:1} #a{fill:2} rect{fill:3} [class~=x]{fill:4} :not(#z){fill:5}", a),
        "fill:3;fill:4;fill:1;fill:2;fill:5;");
    // An unknown pseudo-class drops its own selector of a list, not the others.
    EXPECT_EQ(LookUp("rect:hover, rect:first-child {fill:1}", a), "fill:1;");
}

TEST(SvgStyleSheet, SelectorsOfThousandsOfLevelsAreSkippedAndTheRestApply)
{
    // Parsed and matched a level at a time, 100,000 nested :not() or compounds in a row would
    // overflow the stack; up to 32 of each match as they always did.
    const auto document = Siblings();
    const auto repeated = [](std::string_view part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += part;
        }
        return text;
    };
    // The third case nests 16 pairs, 32 :not() in all; each pair cancels itself out, so the rect
    // still matches. The fourth needs three rects in a row of siblings, which a, c and e supply.
    const struct {
        std::string selector;
        bool matches;
    } cases[] = {
        {"rect" + repeated(":not(", 100'000) + "circle" + repeated(")", 100'000), false},
        {repeated("rect ~ ", 100'000) + "rect", false},
        {"rect" + repeated(":not(:not(", 16) + "rect" + repeated("))", 16), true},
        {repeated("rect ~ ", 2) + "rect", true},
    };
    for (const auto& c : cases) {
        // Only the head of the selector goes into the trace, as the longest run to hundreds of
        // thousands of characters.
        SCOPED_TRACE(c.selector.substr(0, 40));
        // The #e rule follows each selector, so its stroke shows that the parser found its way
        // past a skipped one.
        EXPECT_EQ(LookUp(c.selector + "{fill:red} #e{stroke:blue}", *document.ids.at("e")),
                  c.matches ? "fill:red;stroke:blue;" : "stroke:blue;");
    }
}

TEST(SvgStyleSheet, LongListsAndDeepTreesAreWalkedOnce)
{
    // Chained combinators over 3,000 siblings and 250 levels (near the deepest a drawing may
    // nest): each search is remembered, so neither grows with a power of the tree.
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg"><g>)";
    for (int i = 0; i < 3000; ++i) {
        text += "<rect id=\"r" + std::to_string(i) + "\"/>";
    }
    text += "</g>";
    // These levels follow the closed list as its sibling, so the circle has far more g ancestors
    // than the six its selector asks for, and a search that retried every choice would multiply.
    for (int i = 0; i < 250; ++i) {
        text += "<g>";
    }
    text += "<circle id=\"deep\"/>";
    for (int i = 0; i < 250; ++i) {
        text += "</g>";
    }
    text += "</svg>";
    std::string error;
    const auto document = svg::ParseSvgDocument(text, error);
    ASSERT_TRUE(document.has_value()) << error;
    CZM_SvgStyleSheet sheet;
    sheet.AppendText("rect ~ rect ~ rect ~ rect {fill:red} g g g g g g circle {stroke:blue}");
    sheet.ParseRules();
    // The selector needs three rects before the one it picks; r2 has only r0 and r1.
    EXPECT_EQ(sheet.LookUp(*document->ids.at("r2")), "");
    std::size_t matched = 0;
    for (const auto& rect : document->root->children.front()->children) {
        matched += !sheet.LookUp(*rect).empty();
    }
    // Of the 3,000 rects the first three have too few before them, which leaves 2,997.
    EXPECT_EQ(matched, 2997u);
    EXPECT_EQ(sheet.LookUp(*document->ids.at("deep")), "stroke:blue;");
}

}  // namespace
