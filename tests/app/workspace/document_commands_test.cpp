/*
 * Sends four-character command codes through a command table and checks what they do to the
 * fixture's session, window and objects. Each test builds its own fixture and registers the
 * commands first, since a code reaches its handler through the table. The fixture's window answers
 * choosers and prompts in place of a user, so a choice or answer is set before the command that
 * asks for it is sent.
 */
#include "app/workspace/commands/document_commands.h"

#include "command_fixture.h"
#include "exchange/cad/cad_formats.h"
#include "exchange/format_registry.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using marlo::test::CommandFixture;

TEST(DocumentCommands, EveryFamilyRegistersWithoutTakingAnotherOnesCode)
{
    CommandFixture fixture;
    CZM_DocumentCommands commands(fixture.session, fixture.view, fixture.window, nullptr);
    commands.RegisterAll(fixture.table);
    for (const char* code : {"new ", "open", "save", "svas", "copy", "past", "undV", "mObg", "mOlL", "mODy",
                             "mImp", "mExp", "mPgd", "mZmi", "mSz2", "mPz1", "mMoH", "mRu2"})
        EXPECT_TRUE(fixture.table.Contains(FourCharCodeFromText(code))) << code;
    // A floor, not an exact count: added commands keep the test passing, while fewer than 60 codes
    // fail it.
    EXPECT_GE(fixture.table.Codes().size(), 60u);
}

TEST(DocumentCommands, SaveAndNewGoThroughTheSession)
{
    CommandFixture fixture;
    RegisterDocumentCommands(fixture.table, fixture.session);
    fixture.AddRect(0, 0, 1, 1);
    fixture.session.SetDocumentModified();
    fixture.window.saveChoice = fixture.temp / "via table.mq4";
    fixture.Send("save");
    EXPECT_TRUE(std::filesystem::exists(fixture.temp / "via table.mq4"));
    fixture.Send("new ");
    // The save cleared the modified mark set above, so New runs unprompted; a save that failed
    // would show up here as a prompt.
    EXPECT_EQ(fixture.window.prompts, 0);
    EXPECT_EQ(fixture.ObjectCount(), 0);
}

TEST(DocumentCommands, OpenPlacesDrawingsAndPicturesAndOpensProjects)
{
    CommandFixture fixture;
    CZM_DocumentCommands commands(fixture.session, fixture.view, fixture.window, nullptr);
    commands.RegisterAll(fixture.table);
    RegisterCadFormats(CZM_FormatRegistry::Get());
    fixture.AddRect(0, 0, 1, 1);
    const std::filesystem::path project = fixture.temp / "kept.mq4";
    ASSERT_TRUE(fixture.session.SaveProjectTo(project));

    // A one-inch line in plotter units of 1/1016 inch, and a picture: both join the open project.
    const std::filesystem::path plot = fixture.temp / "line.plt";
    ASSERT_TRUE(marlo::test::WriteFileBytes(plot, "IN;PU0,0;PD1016,0;PU;"));
    const std::filesystem::path picture = fixture.temp / "dot.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    for (const std::filesystem::path& chosen : {plot, picture}) {
        fixture.window.openChoice = chosen;
        fixture.Send("open");
    }
    // The rectangle stays at index 0, and the loop's order puts the line at 1 and the picture at
    // 2.
    ASSERT_EQ(fixture.ObjectCount(), 3);
    EXPECT_NEAR(fixture.ObjectAt(1).GetWidth(), 1.0, 0.01);
    EXPECT_EQ(fixture.ObjectAt(2).GetKind(), CZM_ObjectKind::Image);
    EXPECT_TRUE(fixture.window.errors.empty());
    EXPECT_EQ(fixture.window.prompts, 0);

    // A project chosen there replaces the document, after the save-changes prompt.
    fixture.session.SetDocumentModified();
    fixture.window.answers = {CZM_SaveChangesAnswer::DontSave};
    fixture.window.openChoice = project;
    fixture.Send("open");
    EXPECT_EQ(fixture.window.prompts, 1);
    // The project was saved when it held one rectangle, so replacing the document gives 1; joining
    // it to the three objects open before would give 4.
    EXPECT_EQ(fixture.ObjectCount(), 1);
}

}  // namespace
