/*
 * Runs the driver dialog modally while a script plays the user, then checks what the message boxes
 * said and how the dialog closed. Each script is queued with WhenModalOpens before Run, because
 * Run returns only once the script has closed the dialog.
 */
#include "cutsetup/presets/install_usb_driver_dialog.h"

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <string>

namespace {
constexpr std::uint32_t kModels = FourCharCode("mMod");
}  // namespace

TEST(InstallUsbDriverDialog, NoModelAsksForOneAndAModelIsToldItNeedsNoDriver)
{
    CZM_TalvoInstallUsbDriverDialog dialog(InstallBundle::None);
    std::string first;
    std::string second;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kModels))->count(), 16);
        // The answer is queued before the click, since the message box that OK opens has to be
        // closed before the click returns.
        marlo::test::AnswerNextMessageBox(true, &first);
        d.Click(CommonCommand::Ok);
        d.Choose(kModels, 2);
        marlo::test::AnswerNextMessageBox(true, &second);
        d.Click(CommonCommand::Ok);
        EXPECT_TRUE(d.Window()->isVisible()) << "nothing was installed; the dialog stays for another model";
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel);
    EXPECT_NE(first.find("model"), std::string::npos) << first;
    EXPECT_NE(second.find("Bosskut Gazelle needs no driver"), std::string::npos) << second;
}

TEST(InstallUsbDriverDialog, TheTessinEditionListsItsTwoModels)
{
    CZM_TalvoInstallUsbDriverDialog dialog(InstallBundle::Tessin);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    (void)dialog.Run(nullptr);
    // The numbers are read after Run, when the dialog has filled its list.
    EXPECT_EQ(dialog.GetModelNumbers(), (std::vector<int> {0, 4, 7}));
}
