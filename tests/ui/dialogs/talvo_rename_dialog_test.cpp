/*
 * Checks what the rename dialog does to the record it is given. The text in the record fills the
 * field at the start and is replaced only when OK is accepted; Cancel or a refused name leaves it
 * alone. Each test sets its script before Run, which blocks while the script types and clicks, and
 * then reads the record, which must outlive the dialog.
 */
#include "ui/base/four_char_code.h"
#include "ui/dialogs/talvo_rename_dialog.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kField = FourCharCode("eNam");

struct Refusals {
    std::vector<std::string> seen;
    int refuse = 0;  // how many calls to refuse before accepting
};

// The context must point at a Refusals. Each call is noted as text, mode and whether a window was
// passed, such as "Taken/3/w". The count is compared before it is lowered: with refuse at 1 the
// first call gives 1 <= 0, a refusal, and the second 0 <= 0, an acceptance.
bool RefuseFirst(std::string_view text, std::int32_t mode, QWidget* window, void* context)
{
    auto& refusals = *static_cast<Refusals*>(context);
    refusals.seen.push_back(std::string(text) + "/" + std::to_string(mode) + (window ? "/w" : "/-"));
    return refusals.refuse-- <= 0;
}

TEST(RenameDialog, OkReturnsTheTypedTextAndCancelKeepsTheStartingOne)
{
    marlo::test::ScopedTestTexts texts;
    for (const bool ok : {true, false}) {
        CZM_TalvoRenameDialogParams params;
        params.text = CZM_String("Blue pens");
        std::string shown;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            shown = d.Text(kField);
            d.Type(kField, "Red pens");
            d.Click(ok ? CommonCommand::Ok : CommonCommand::Cancel);
        });
        CZM_TalvoRenameDialog dialog(params);
        EXPECT_EQ(dialog.Run(nullptr), ok ? DialogResult::Ok : DialogResult::Cancel);
        EXPECT_EQ(shown, "Blue pens");
        EXPECT_EQ(std::string_view(params.text), ok ? "Red pens" : "Blue pens");
    }
}

// An empty field is not refused by the dialog itself; only a validator could turn it down.
TEST(RenameDialog, WithoutAValidatorTheEmptyNameIsAccepted)
{
    marlo::test::ScopedTestTexts texts;
    CZM_TalvoRenameDialogParams params;
    params.text = CZM_String("Old");
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        qobject_cast<QLineEdit*>(d.Find(kField))->clear();
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoRenameDialog dialog(params);
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(std::string_view(params.text), "");
}

TEST(RenameDialog, ARefusedNameKeepsTheDialogOpenAndTheRecordUnchanged)
{
    marlo::test::ScopedTestTexts texts;
    Refusals refusals {.seen = {}, .refuse = 1};
    CZM_TalvoRenameDialogParams params;
    params.validator = &RefuseFirst;
    params.context = &refusals;
    params.mode = 3;
    params.text = CZM_String("Set 1");
    std::string textAfterRefusal;
    std::string recordAfterRefusal;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Type(kField, "Taken");
        // This click is refused, so the dialog stays open and the script can carry on with a
        // second name.
        d.Click(CommonCommand::Ok);
        textAfterRefusal = d.Text(kField);
        // Copied at this moment, because the accepted name overwrites the record before the checks
        // run.
        recordAfterRefusal = std::string(std::string_view(params.text));
        d.Type(kField, "Free");
        d.Click(CommonCommand::Ok);
    });
    CZM_TalvoRenameDialog dialog(params);
    EXPECT_EQ(dialog.Run(nullptr), DialogResult::Ok);
    EXPECT_EQ(textAfterRefusal, "Taken");
    EXPECT_EQ(recordAfterRefusal, "Set 1");
    EXPECT_EQ(std::string_view(params.text), "Free");
    EXPECT_EQ(refusals.seen, (std::vector<std::string> {"Taken/3/w", "Free/3/w"}));
}

}  // namespace
