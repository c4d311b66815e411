#include "app/workspace/commands/document_commands.h"

#include "command_fixture.h"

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
    EXPECT_EQ(fixture.window.prompts, 0);
    EXPECT_EQ(fixture.ObjectCount(), 0);
}

}  // namespace
