#include "exchange/svg/svg_path_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

/// Records the calls as text with rounded numbers: "M0,0 L10,0 C... Z".
class Recorder : public CZM_SvgPathSink {
public:
    void MoveTo(CZM_PointD p) override { Add("M", p); }
    void LineTo(CZM_PointD p) override { Add("L", p); }
    void CurveTo(CZM_PointD, CZM_PointD, CZM_PointD p) override
    {
        Add("C", p);
        end = p;
    }
    void Close() override { text += text.empty() ? "Z" : " Z"; }

    std::string text;
    CZM_PointD end {0, 0};

private:
    void Add(const char* command, CZM_PointD p)
    {
        auto number = [](double v) {
            const double r = std::round(v * 1000.0) / 1000.0;
            std::string s = std::to_string(r);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') {
                s.pop_back();
            }
            return s == "-0" ? std::string("0") : s;
        };
        if (!text.empty()) {
            text += ' ';
        }
        text += command + number(p.x) + "," + number(p.y);
    }
};

}  // namespace

TEST(SvgPathData, ReadsTheWholeGrammarIncludingCompactForms)
{
    struct Case {
        const char* d;
        const char* expected;
        bool ok;
    };
    const Case cases[] = {
        {"M10 20 L30 40", "M10,20 L30,40", true},
        {"M0,0 10,0 10,10z", "M0,0 L10,0 L10,10 Z", true},  // implicit lines after a move
        {"m5 5 10 0 0 10", "M5,5 L15,5 L15,15", true},  // relative implicit lines
        {"M0-1.5.5-2e1", "M0,-1.5 L0.5,-20", true},  // signs and dots split numbers
        {"M0 0H10V5h-2v-1", "M0,0 L10,0 L10,5 L8,5 L8,4", true},
        {"M0 0C1 1 2 2 3 3S5 5 6 6", "M0,0 C3,3 C6,6", true},
        {"M0 0Q5 5 10 0T20 0", "M0,0 C10,0 C20,0", true},
        {"M0 0h10zl5 5", "M0,0 L10,0 Z L5,5", true},  // drawing after a close restarts at its start
        {"M0 0 L10", "M0,0", false},  // missing number: keep what came before
        {"L10 10", "", false},  // must open with a move
        {"M0 0 L1e999 0", "M0,0", false},  // non-finite numbers are refused
        {"M0 0 Linf 0", "M0,0", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_EQ(ParseSvgPathData(c.d, r), c.ok) << c.d;
        EXPECT_EQ(r.text, c.expected) << c.d;
    }
}

TEST(SvgPathData, ArcsEndExactlyAndFollowTheirFlags)
{
    struct Case {
        const char* d;
        CZM_PointD end;
        int curves;
    };
    const Case cases[] = {
        {"M0 0 A10 10 0 0 1 20 0", {20, 0}, 2},  // a half turn takes two quarter cubics
        {"M0 0a10 10 0 1020 0", {20, 0}, 2},  // flags written without separators
        {"M0 0 A10 10 0 1 1 10 0", {10, 0}, 4},  // the large arc of a small chord: 300 degrees
        {"M0 0 A1 1 0 0 1 100 0", {100, 0}, 2},  // radii too small are scaled up
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_TRUE(ParseSvgPathData(c.d, r)) << c.d;
        EXPECT_NEAR(r.end.x, c.end.x, 1e-9) << c.d;
        EXPECT_NEAR(r.end.y, c.end.y, 1e-9) << c.d;
        int curves = 0;
        for (char ch : r.text) {
            curves += ch == 'C';
        }
        EXPECT_EQ(curves, c.curves) << c.d;
    }
    Recorder line;
    EXPECT_TRUE(ParseSvgPathData("M0 0 A0 5 0 0 1 10 0", line));
    EXPECT_EQ(line.text, "M0,0 L10,0") << "a zero radius is a line";
    Recorder tiny;
    EXPECT_TRUE(ParseSvgPathData("M0 0 A1e-320 1e-320 0 0 1 10 0", tiny));
    EXPECT_EQ(tiny.text, "M0,0 L10,0") << "radii too small to square are a line too";
}

TEST(SvgPathData, ArcSweepPicksTheSideOfTheChord)
{
    // Upper and lower half circles through (0,0) and (20,0): the first quarter's end tells them apart.
    for (const bool sweep : {false, true}) {
        Recorder r;
        const std::string d = std::string("M0 0 A10 10 0 0 ") + (sweep ? "1" : "0") + " 20 0";
        ASSERT_TRUE(ParseSvgPathData(d, r));
        const auto firstEnd
            = r.text.substr(r.text.find('C') + 1, r.text.find(' ', r.text.find('C')) - r.text.find('C') - 1);
        EXPECT_EQ(firstEnd, sweep ? "10,-10" : "10,10") << d;
    }
}

TEST(SvgPathData, PointListsDropAnOddValue)
{
    const auto points = ParseSvgPointList("10,20 30-40 50");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 30);
    EXPECT_EQ(points[1].y, -40);
}
