/*
 * Shows message boxes and checks which result each button or key gives, who receives it, and how
 * the texts appear. A script is handed to CZM_DialogDriver::WhenModalOpens before the box is
 * shown; it runs while the box is up and has to answer it, and the checks follow once Show has
 * returned. Flags choose the set of buttons, the default button and whether the box is a sheet.
 * The last test covers FillFormat, which needs no box.
 */
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include "string_ids/framework.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// Code of the third button, beside the Ok and Cancel of CommonCommand. In the 0x210 set it is the
// one that answers No.
constexpr std::uint32_t kOther = FourCharCode("othr");

/// Shows a box with flags, lets the script answer it, and returns the delivered result.
std::int32_t Answer(std::uint32_t flags, std::function<void(CZM_DialogDriver&)> script,
                    QWidget* parent = nullptr)
{
    std::int32_t result = 0;
    // Without a record, the listener gets the result itself packed into the pointer, so it is cast
    // back through intptr_t and then narrowed to 32 bits. With a record the same argument points
    // at that record, and this cast would be wrong.
    auto box = std::make_unique<CZM_MessageBox>(parent, flags, [&result](void* answer) {
        result = std::int32_t(reinterpret_cast<std::intptr_t>(answer));
    });
    // The script must be in place before Show, which returns only with the box answered. The
    // listener writes to a local of this function, so the answer has to arrive before the return.
    CZM_DialogDriver::WhenModalOpens(std::move(script));
    EXPECT_TRUE(CZM_MessageBox::Show(std::move(box), "Title", "Message"));
    return result;
}

// GoogleTest builds a new fixture for every test, so the texts live exactly as long as one test
// body needs them.
class MessageBoxTest : public ::testing::Test {
protected:
    marlo::test::ScopedTestTexts texts;
};

TEST_F(MessageBoxTest, EachButtonSetMapsItsButtonsToResults)
{
    struct Case {
        std::uint32_t flags;
        std::uint32_t button;
        std::int32_t result;
    };
    // A button's code does not fix its result: the Cancel button answers No under 0x208 but Cancel
    // under 0x210, where No belongs to kOther.
    const Case cases[] = {
        {0x101, CommonCommand::Ok, DialogResult::Ok},
        {0x402, CommonCommand::Ok, DialogResult::Ok},
        {0x402, CommonCommand::Cancel, DialogResult::Cancel},
        {0x208, CommonCommand::Ok, DialogResult::Ok},
        {0x208, CommonCommand::Cancel, DialogResult::No},
        {0x210, CommonCommand::Ok, DialogResult::Ok},
        {0x210, CommonCommand::Cancel, DialogResult::Cancel},
        {0x210, kOther, DialogResult::No},
        {0x20, kOther, DialogResult::No},
        {0x40, CommonCommand::Cancel, DialogResult::Cancel},
        {0x4, CommonCommand::Cancel, DialogResult::Cancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Answer(c.flags, [&](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(c.button)); }), c.result)
            << std::hex << c.flags << " " << FourCharText(c.button);
    }
}

// The bits above the button set move the default: 0x2210 is 0x210 with 0x2000 added, and Return
// then answers No instead of Ok; adding 0x4000 makes it Cancel. Under 0x2208 the same 0x2000 again
// gives No, there on the button coded Cancel. Esc in the 0x208 set, which has no Cancel result,
// answers No.
TEST_F(MessageBoxTest, DefaultBitsChooseWhatReturnAndEscAnswer)
{
    // The key is captured by value because the script outlives the call to press that made it.
    const auto press = [](int key) { return [key](CZM_DialogDriver& d) { d.PressKey(key); }; };
    EXPECT_EQ(Answer(0x210, press(Qt::Key_Return)), DialogResult::Ok);
    EXPECT_EQ(Answer(0x2210, press(Qt::Key_Return)), DialogResult::No);
    EXPECT_EQ(Answer(0x4210, press(Qt::Key_Return)), DialogResult::Cancel);
    EXPECT_EQ(Answer(0x2208, press(Qt::Key_Return)), DialogResult::No);
    EXPECT_EQ(Answer(0x208, press(Qt::Key_Escape)), DialogResult::No);
}

TEST_F(MessageBoxTest, CustomTextsLongMessagesAndTheTextOfIds)
{
    const std::string longMessage(600, 'x');
    // The texts are copied out by the script while the box is up, since Show takes ownership of
    // the box and it cannot be used afterwards.
    std::string shownMessage;
    std::vector<std::string> shownButtons;
    auto box = std::make_unique<CZM_MessageBox>(nullptr, MessageBoxFlag::YesNoCancel);
    // Only the default and the other button are renamed; Cancel keeps its usual text, which the
    // check below relies on.
    box->SetDefaultText("Replace");
    box->SetOtherText("Keep Both");
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        shownMessage = static_cast<QMessageBox*>(d.Window())->informativeText().toStdString();
        shownButtons = {d.Text(CommonCommand::Ok), d.Text(CommonCommand::Cancel), d.Text(kOther)};
        d.Click(CommonCommand::Ok);
    });
    CZM_MessageBox::Show(std::move(box), "Title", longMessage);
    EXPECT_EQ(shownMessage, longMessage);
    EXPECT_EQ(shownButtons, (std::vector<std::string> {"Replace", "Cancel", "Keep Both"}));

    std::string title;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The box's title is in the QMessageBox's main text, and the message, read in the script
        // above, is in its informative text.
        title = static_cast<QMessageBox*>(d.Window())->text().toStdString();
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(MessageBoxById(nullptr, strings::AlertTitleError, StringId {1}));
    EXPECT_EQ(title, "Error");
}

// A message quotes what a file said (an entity kind of a drawing, a font's name): markup in it
// is shown as written, and a picture it names is not read.
TEST_F(MessageBoxTest, MarkupFromAFileIsShownAsWrittenAndReadsNothing)
{
    marlo::test::TempDir temp;
    const std::filesystem::path picture = temp / "private.png";
    // The picture is 300 high, so if it were drawn the label would far exceed the limit of 100
    // checked below.
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    const std::string message = "1 entity of kind <img src=\"" + picture.string() + "\"> was left out.";
    QString shown;
    int height = 0;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // This is the object name Qt gives the label of the informative text. If no such label is
        // found, shown stays empty and height stays 0, and the checks fail rather than pass with
        // nothing looked at.
        if (const auto* label = d.Window()->findChild<QLabel*>("qt_msgbox_informativelabel")) {
            shown = label->text();
            height = label->sizeHint().height();
        }
        d.Click(CommonCommand::Ok);
    });
    EXPECT_TRUE(CZM_MessageBox::Show(std::make_unique<CZM_MessageBox>(nullptr, 0x1), "Title", message));
    EXPECT_EQ(shown.toStdString(), message);
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 100) << "the picture was laid out in the message";
}

TEST_F(MessageBoxTest, AnswerGoesToTheCallbackElseTheRecordElseTheResult)
{
    CZM_MessageBoxData* received = nullptr;
    // With a record given, the listener receives the record's address and the result is stored in
    // its result field. The record must outlive the call to Show.
    CZM_MessageBoxData data(nullptr, 3, 4);
    auto withData = std::make_unique<CZM_MessageBox>(
        nullptr, 0x208, [&](void* answer) { received = static_cast<CZM_MessageBoxData*>(answer); }, &data);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    CZM_MessageBox::Show(std::move(withData), "Title", "Message");
    EXPECT_EQ(received, &data);
    EXPECT_EQ(data.result, DialogResult::No);

    // Static because the callback captures nothing and still has to reach it. The listener's count
    // stays at 0: a callback takes the answer in its place.
    static std::int32_t called = 0;
    int listened = 0;
    auto withCallback = std::make_unique<CZM_MessageBox>(nullptr, 0x1, [&](void*) { ++listened; });
    withCallback->SetCallback([](std::int32_t result, void*) { called = result; }, nullptr);
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); });
    CZM_MessageBox::Show(std::move(withCallback), "Title", "Message");
    EXPECT_EQ(called, DialogResult::Ok);
    EXPECT_EQ(listened, 0);

    // Nobody listens: the box is still shown and answered.
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); });
    EXPECT_TRUE(CZM_MessageBox::Show(std::make_unique<CZM_MessageBox>(nullptr, 0x1), "Title", "Message"));
}

TEST_F(MessageBoxTest, SheetsNeedAParentAndAnswerSynchronously)
{
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateModeless("IDD_TEST_FORM", nullptr, 900));
    window.Show();
    // Starts as a value neither check expects, so a script that did not run would be noticed.
    Qt::WindowModality modality = Qt::NonModal;
    const auto script = [&](CZM_DialogDriver& d) {
        modality = d.Window()->windowModality();
        d.Click(CommonCommand::Cancel);
    };
    // 0x10208 is the 0x208 set with 0x10000 added for a sheet, so Cancel still answers No. With a
    // parent the box blocks only that window; without one, the same flags give a box that blocks
    // the whole application.
    EXPECT_EQ(Answer(0x10208, script, window.GetWindowRef()), DialogResult::No);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(Answer(0x10208, script), DialogResult::No);
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

TEST(FillFormat, ConversionsTakeTheArgumentsInOrderAndNeverReadFormatsFromThem)
{
    EXPECT_EQ(FillFormat("Cut %d of %s (%.1f%%)", {"3", "page 2", "50.0"}), "Cut 3 of page 2 (50.0%)");
    EXPECT_EQ(FillFormat("%s", {"100% %s %n"}), "100% %s %n");
    EXPECT_EQ(FillFormat("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FillFormat("trailing %", {}), "trailing %");
}

}  // namespace
