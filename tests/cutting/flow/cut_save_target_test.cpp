/*
 * Checks the save target from folder and name through to the device it sets up. Validation yields
 * a message id, or nothing when both parts are usable, and applying a usable target gives the
 * device its file path and registration mode. The last chosen folder outlives the target objects,
 * so each test forgets it first.
 */
#include "cutting/flow/cut_save_target.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/devices/device.h"

#include "string_ids/cut_flow.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;

namespace {

TEST(CutSaveTarget, AFolderAndAPlainNameAreNeeded)
{
    CZM_TalvoCutSaveTarget::ForgetLastFolder();
    TempDir dir;
    struct Case {
        std::string name;
        // Empty when the name is accepted.
        std::optional<StringId> message;
    };
    const Case cases[] = {
        {"", strings::NameMissing},
        {"../elsewhere.plt", strings::CutSaveBadName},
        {"sub/dir.plt", strings::CutSaveBadName},
        {"..", strings::CutSaveBadName},
        {"Schmetterling grün.plt", std::nullopt},
    };
    CZM_TalvoCutSaveTarget target;
    target.SetFileName("cut.plt");
    // The name is already good, so only the missing folder can cause this message.
    EXPECT_EQ(target.Validate(), strings::CutSaveNoFolder);
    target.ChooseFolder(dir.path());
    for (const Case& c : cases) {
        target.SetFileName(c.name);
        EXPECT_EQ(target.Validate(), c.message) << c.name;
    }
}

TEST(CutSaveTarget, TheDeviceWritesIntoTheChosenFileAndTheFolderIsRemembered)
{
    CZM_TalvoCutSaveTarget::ForgetLastFolder();
    TempDir dir;
    CZM_TalvoCutter_Ostral cutter;
    std::unique_ptr<CZM_TalvoDevice> device = cutter.CreateDevice();
    ASSERT_TRUE(device);
    {
        CZM_TalvoCutSaveTarget target;
        target.ChooseFolder(dir.path());
        target.SetFileName("../out.plt");
        EXPECT_FALSE(target.ApplyTo(*device, true));
        // A refused target must leave the device without a path.
        EXPECT_FALSE(device->GetLogFilePath());
        target.SetFileName("out.plt");
        ASSERT_TRUE(target.ApplyTo(*device, true));
        EXPECT_EQ(device->GetLogFilePath(), dir.path() / "out.plt");
        EXPECT_TRUE(device->GetRegistrationMode());
    }
    CZM_TalvoCutSaveTarget again;
    EXPECT_EQ(again.GetFolder(), dir.path());
    const std::filesystem::path gone = dir.path() / "gone";
    std::filesystem::create_directory(gone);
    // Had this choice not replaced the remembered folder, afterRemoval would offer dir.path(),
    // which still exists, and the last check would fail.
    again.ChooseFolder(gone);
    std::filesystem::remove(gone);
    CZM_TalvoCutSaveTarget afterRemoval;
    EXPECT_FALSE(afterRemoval.GetFolder()) << "a deleted folder is not offered";
}

}  // namespace
