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
    return *document.ids.at("r");
}

std::string LookUp(std::string_view sheetText, const CZM_SvgElement& element)
{
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(sheetText);
    sheet.ParseRules();
    return sheet.LookUp(element);
}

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
        {"rect[id]", false},  {"g ~ rect", false},   {"> rect", false},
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
    EXPECT_EQ(LookUp("#logo rect{fill:1} .c{fill:2} rect{fill:3} g rect{fill:4} .c{fill:5}", Rect(document)),
              "fill:3;fill:4;fill:2;fill:5;fill:1;");
    // One list, one rule per selector, each weighed on its own.
    EXPECT_EQ(LookUp("#r, rect {stroke:blue} .c{stroke:red}", Rect(document)),
              "stroke:blue;stroke:red;stroke:blue;");
}

TEST(SvgStyleSheet, RulesOfEarlierSectionsSurviveARestart)
{
    const auto document = Tree();
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(".c{fill:red}");
    sheet.ParseRules();
    sheet.RestartText();
    sheet.AppendText(".d{stroke:blue}");
    sheet.ParseRules();
    EXPECT_EQ(sheet.LookUp(Rect(document)), "fill:red;stroke:blue;");
}

TEST(SvgStyleSheet, ARestartDropsTextNotYetParsed)
{
    const auto document = Tree();
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(".c{fill:red");
    sheet.RestartText();
    sheet.AppendText(".d{fill:green}");
    sheet.ParseRules();
    EXPECT_EQ(sheet.LookUp(Rect(document)), "fill:green;");
}

}  // namespace
