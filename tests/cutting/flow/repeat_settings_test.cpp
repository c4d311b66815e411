/*
 * Checks that repeat settings are either refused with a message, which leaves copies off, or
 * accepted, which turns them on. Each test lays a 2.4 x 1 inch rectangle on a page at 96 units to
 * the inch, sets up a cut job from it, then applies a table of settings to that one job. The job
 * carries over from case to case, so the order of applying and reading back matters.
 */
#include "cutting/flow/repeat_settings.h"

#include "cutting/layout/cut_job.h"
#include "document/document.h"
#include "document/page.h"

#include "objects/object_fixtures.h"
#include "string_ids/cut_flow.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

TEST(RepeatSettings, TheFirstRefusedValueOrAGridLargerThanTheMediaKeepsRepeatingOff)
{
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    ASSERT_TRUE(
        page.AddLayer(MakeRect(96, 96, 96 + 2.4 * 96, 192), CZM_LayerFlags::None, nullptr));  // 2.4 x 1
    CZM_TalvoCutJob job;
    ASSERT_TRUE(job.Setup(document, page, {}));
    // The expected counts take the 2.4 inch side as across and the 1 inch side as down, so
    // swapping is set explicitly before any settings are applied.
    job.SetSwapped(false);

    const CZM_TalvoRepeatSettings good {12.0, 12.0, 4, 3, 0.1, 0.1, false};
    struct Case {
        const char* name;
        CZM_TalvoRepeatSettings settings;
        // No value means the settings are accepted; the loop also derives the expected on or off
        // state from this.
        std::optional<StringId> message;
    };
    // Works on a fresh copy of the good settings, so each refused case differs from them in one
    // field and its message can be traced to that field.
    const auto with = [&](auto change) {
        CZM_TalvoRepeatSettings s = good;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"narrow media", with([](auto& s) { s.mediaWidth = 0.5; }), strings::RepeatMediaWidthRefused},
        {"low media", with([](auto& s) { s.mediaHeight = 0.0; }), strings::RepeatMediaHeightRefused},
        {"negative gap across", with([](auto& s) { s.gapAcross = -0.1; }), strings::RepeatGapAcrossRefused},
        {"negative gap down", with([](auto& s) { s.gapDown = -0.1; }), strings::RepeatGapDownRefused},
        {"no copies across", with([](auto& s) { s.across = 0; }), strings::RepeatColumnsRefused},
        {"no copies down", with([](auto& s) { s.down = 0; }), strings::RepeatRowsRefused},
        {"too wide", with([](auto& s) { s.across = 5; }), strings::RepeatTooWide},  // 5 x 2.5 > 12
        {"too high", with([](auto& s) { s.down = 11; }), strings::RepeatTooHigh},  // 11 x 1.1 > 12
        {"fits", good, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyRepeatSettings(job, c.settings), c.message) << c.name;
        EXPECT_EQ(job.GetCopiesEnabled(), !c.message) << c.name;
    }
    // Reads what the last case left in the job, so "fits" has to stay at the end of the table.
    EXPECT_EQ(job.GetColumns(), 4);

    CZM_TalvoRepeatSettings fit = good;
    fit.fit = true;
    EXPECT_EQ(ApplyRepeatSettings(job, fit), std::nullopt);
    EXPECT_EQ(RepeatSettingsOf(job).across, 4);  // 12 / 2.5
    // The request still said 3 down, so 10 shows that fitting replaces the requested count.
    EXPECT_EQ(RepeatSettingsOf(job).down, 10);  // 12 / 1.1
}

TEST(RepeatSettings, CopiesAreCheckedWhereTheyLandFromTheDesignsPlace)
{
    // A 2.4 x 1 inch design 8 inches in from the left and 10 down on 12 x 12 inches of media:
    // four copies across take 10 inches, which the media holds, but from where the design lies
    // only one fits across and one down. Moved to the cutter's origin, the copies start at the
    // media's corner and all fit.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    ASSERT_TRUE(page.AddLayer(MakeRect(8 * 96, 10 * 96, 10.4 * 96, 11 * 96), CZM_LayerFlags::None, nullptr));
    CZM_TalvoCutJob job;
    ASSERT_TRUE(job.Setup(document, page, {}));
    job.SetSwapped(false);
    struct Case {
        const char* name;
        bool followDesign;
        int across;
        int down;
        std::optional<StringId> message;
        int acrossThatFit;  // with fill on
        int downThatFit;
    };
    const Case cases[] = {
        {"one copy in its place", true, 1, 1, std::nullopt, 1, 1},
        {"four across from its place", true, 4, 1, strings::RepeatTooWide, 1, 1},
        {"two down from its place", true, 1, 2, strings::RepeatTooHigh, 1, 1},
        {"four across from the origin", false, 4, 1, std::nullopt, 4, 10},
        {"ten down from the origin", false, 1, 10, std::nullopt, 4, 10},
    };
    for (const Case& c : cases) {
        // Must come before the settings are applied, because the room is measured from the place
        // chosen here.
        job.SetCopiesFollowDesign(c.followDesign);
        EXPECT_EQ(ApplyRepeatSettings(job, {12.0, 12.0, c.across, c.down, 0.1, 0.1, false}), c.message)
            << c.name;
        EXPECT_EQ(job.GetCopiesEnabled(), !c.message) << c.name;
        // Asks for 1 x 1 with fitting on, straight after a case that may have been refused. In
        // place, 4 x 2 inches remain: 4 / 2.5 and 2 / 1.1 both round down to 1. From the origin,
        // 12 / 2.5 gives 4 and 12 / 1.1 gives 10.
        EXPECT_EQ(ApplyRepeatSettings(job, {12.0, 12.0, 1, 1, 0.1, 0.1, true}), std::nullopt) << c.name;
        EXPECT_EQ(job.GetColumns(), c.acrossThatFit) << c.name;
        EXPECT_EQ(job.GetRows(), c.downThatFit) << c.name;
    }
}

}  // namespace
