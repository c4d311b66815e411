#include "exchange/svg/svg_style_sheet.h"

#include <gtest/gtest.h>

namespace {

TEST(SvgStyleSheet, RulesOfEarlierSectionsSurviveARestart)
{
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(".a{fill:red}");
    sheet.ParseRules();
    sheet.RestartText();
    sheet.AppendText(".b{stroke:blue}");
    sheet.ParseRules();
    EXPECT_EQ(sheet.LookUpClasses("a b"), "fill:red;stroke:blue;");
}

TEST(SvgStyleSheet, ARestartDropsTextNotYetParsed)
{
    CZM_SvgStyleSheet sheet;
    sheet.AppendText(".a{fill:red");
    sheet.RestartText();
    sheet.AppendText(".c{fill:green}");
    sheet.ParseRules();
    EXPECT_EQ(sheet.LookUpClasses("a"), "");
    EXPECT_EQ(sheet.LookUpClasses("c"), "fill:green;");
}

}  // namespace
