#include "cutting/network/talvo_local_network_receiver.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// A receiver that keeps every command it hands out.
struct Collector {
    Collector()
    {
        receiver.SetCallback([this](std::unique_ptr<CZM_TalvoLocalNetworkCommand> command) {
            commands.push_back(std::move(command));
        });
    }

    const CZM_TalvoLocalNetworkCommand_Auth& Auth(std::size_t index) const
    {
        return dynamic_cast<const CZM_TalvoLocalNetworkCommand_Auth&>(*commands.at(index));
    }
    const CZM_TalvoLocalNetworkCommand_CutJob& Job(std::size_t index) const
    {
        return dynamic_cast<const CZM_TalvoLocalNetworkCommand_CutJob&>(*commands.at(index));
    }

    CZM_TalvoLocalNetworkReceiver receiver;
    std::vector<std::unique_ptr<CZM_TalvoLocalNetworkCommand>> commands;
};

std::string Session(std::string_view body)
{
    return "<xml><talvo_cut_session>\n" + std::string(body) + "</talvo_cut_session></xml>";
}

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

/// A sign-in proof of 64 hexadecimal digits, for the framing tests.
std::string Proof(char digit)
{
    return std::string(64, digit);
}

}  // namespace

TEST(LocalNetworkReceiver, AuthInOneBlockOrSplitAnywhereGivesOneCommand)
{
    const std::string message = "cmd:auth;64;" + Proof('a');
    // Whole; split inside the name, the length and the payload; byte by byte.
    const std::vector<std::vector<std::size_t>> cuts = {{}, {6, 10, 16}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    for (const auto& cut : cuts) {
        Collector c;
        std::size_t from = 0;
        for (const std::size_t to : cut) {
            c.receiver.Feed(std::string_view(message).substr(from, to - from));
            from = to;
        }
        c.receiver.Feed(std::string_view(message).substr(from));
        ASSERT_EQ(c.commands.size(), 1U);
        EXPECT_EQ(c.Auth(0).GetProof(), Proof('a'));
    }
}

TEST(LocalNetworkReceiver, MessagesFollowEachOtherInOneStream)
{
    Collector c;
    // "cmd:" inside a payload is payload, not a new message.
    const std::string first = FormatLocalNetworkMessage("auth", "cmd:auth;0;" + std::string(53, '1'));
    const std::string second = FormatLocalNetworkMessage("auth", Proof('2'));
    c.receiver.Feed(first + second.substr(0, 7));
    c.receiver.Feed(second.substr(7));
    ASSERT_EQ(c.commands.size(), 1U) << "the first is no proof";
    EXPECT_EQ(c.Auth(0).GetProof(), Proof('2'));
}

TEST(LocalNetworkReceiver, BrokenHeadersAreDroppedAndTheStreamRecovers)
{
    const std::string good = "cmd:auth;64;" + Proof('9');
    const std::vector<std::string> broken = {
        "cmd:auth;-5;",  // negative length
        "cmd:auth;99999999999999999999;",  // beyond any payload taken
        "cmd:auth;1x;",  // not a number
        "cmd:" + std::string(40, 'n') + ";3;abc",  // name longer than its field
        "cmd:auth;" + std::string(40, '1') + ";",  // length longer than its field
        "cmd:unknown;3;abc",  // unknown command: read past, no command
        "cmd:auth;3;abc",  // too short to be a sign-in
        "cmd:auth;64;" + std::string(63, 'a') + "G",  // not hexadecimal
        "garbage cmd",  // stray bytes before any message
    };
    for (const auto& prefix : broken) {
        Collector c;
        c.receiver.Feed(prefix + good);
        ASSERT_EQ(c.commands.size(), 1U) << prefix;
        EXPECT_EQ(c.Auth(0).GetProof(), Proof('9')) << prefix;
    }
}

TEST(LocalNetworkReceiver, ZeroLengthCompletesAtTheSecondSeparator)
{
    Collector c;
    c.receiver.Feed("cmd:cutjob;0;");
    // An empty cut job is no XML document: it completes and yields nothing, and the next
    // message is read from the very next byte.
    EXPECT_TRUE(c.commands.empty());
    c.receiver.Feed("cmd:auth;64;" + Proof('4'));
    ASSERT_EQ(c.commands.size(), 1U);
}

TEST(LocalNetworkReceiver, ResetDropsAHalfReadMessage)
{
    Collector c;
    c.receiver.Feed("cmd:auth;64;1234");
    c.receiver.Reset();
    c.receiver.Feed("cmd:auth;64;" + Proof('5'));
    ASSERT_EQ(c.commands.size(), 1U);
    EXPECT_EQ(c.Auth(0).GetProof(), Proof('5'));
}

class LocalNetworkCutJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->AddCutter(&ostral));
    }
    void TearDown() override { DeleteCutterGroups(); }

    CZM_TalvoCutter_Ostral ostral;
    CZM_TalvoCutterGroup* list = nullptr;
};

TEST_F(LocalNetworkCutJob, SessionNamesTheCutterAndKeepsBlocksInOrder)
{
    // "SU47" is "IN;", "UFU7" is "PU;", "UEQ7" is "PD;"; the empty block adds nothing, and
    // neither does a block outside a session's own children. A second session goes on the first.
    std::string xml
        = Session(R"(<cutter company="ostral" model="Kestra K-24"><settings multicut="2" /></cutter>
<data c="SU47" />
<data c="" />
<other><data c="UEQ7" /></other>
<data c="UFU7" />
)");
    xml.insert(xml.rfind("</xml>"), R"(<talvo_cut_session><data c="UEQ7" /></talvo_cut_session>)");
    const std::string users = ostral.GetModelName();
    Collector c;
    c.receiver.Feed(FormatLocalNetworkMessage("cutjob", xml));
    ASSERT_EQ(c.commands.size(), 1U);
    const auto& job = c.Job(0);
    EXPECT_EQ(job.GetCutter(), &ostral);
    EXPECT_EQ(job.GetModelName(), "Kestra K-24");
    EXPECT_EQ(ostral.GetModelName(), users) << "the model is chosen when the job runs";
    ASSERT_EQ(job.GetBlocks().size(), 3U);
    EXPECT_EQ(Bytes(job.GetBlocks()[0]), "IN;");
    EXPECT_EQ(Bytes(job.GetBlocks()[1]), "PU;");
    EXPECT_EQ(Bytes(job.GetBlocks()[2]), "PD;");
}

TEST_F(LocalNetworkCutJob, UnknownCutterOrBrokenXmlGivesNoCommandAndKeepsTheModel)
{
    const std::string users = ostral.GetModelName();
    for (
        const std::string& xml :
        {Session(R"(<cutter company="nobody" />)"), std::string("<xml><unclosed>"),
         std::string(
             R"(<!DOCTYPE xml [<!ENTITY a "SU47">]><xml><talvo_cut_session><data c="&a;" /></talvo_cut_session></xml>)"),
         Session(R"(<cutter company="ostral" model="Lunor L3-14" /><cutter company="nobody" />)")}) {
        Collector c;
        c.receiver.Feed(FormatLocalNetworkMessage("cutjob", xml));
        EXPECT_TRUE(c.commands.empty()) << xml;
        EXPECT_EQ(ostral.GetModelName(), users) << xml;
    }
}
