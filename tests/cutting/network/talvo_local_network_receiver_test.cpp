#include "cutting/network/talvo_local_network_receiver.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "foundation/crypto/sha256_digest.h"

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

}  // namespace

TEST(LocalNetworkReceiver, AuthInOneBlockOrSplitAnywhereGivesOneCommand)
{
    const std::string message = "cmd:auth;12;1234abcdefgh";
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
        EXPECT_EQ(c.Auth(0).GetNonce(), "1234");
        EXPECT_EQ(c.Auth(0).GetDigest(), "abcdefgh");
        EXPECT_FALSE(c.Auth(0).IsVerified());
    }
}

TEST(LocalNetworkReceiver, MessagesFollowEachOtherInOneStream)
{
    Collector c;
    // "cmd:" inside a payload is payload, not a new message.
    const std::string first = FormatLocalNetworkMessage("auth", "1111cmd:auth;0;xx");
    const std::string second = FormatLocalNetworkMessage("auth", "2222digest-two");
    c.receiver.Feed(first + second.substr(0, 7));
    c.receiver.Feed(second.substr(7));
    ASSERT_EQ(c.commands.size(), 2U);
    EXPECT_EQ(c.Auth(0).GetDigest(), "cmd:auth;0;xx");
    EXPECT_EQ(c.Auth(1).GetNonce(), "2222");
}

TEST(LocalNetworkReceiver, BrokenHeadersAreDroppedAndTheStreamRecovers)
{
    const std::string good = "cmd:auth;10;9876543210";
    const std::vector<std::string> broken = {
        "cmd:auth;-5;",  // negative length
        "cmd:auth;99999999999999999999;",  // beyond any payload taken
        "cmd:auth;1x;",  // not a number
        "cmd:" + std::string(40, 'n') + ";3;abc",  // name longer than its field
        "cmd:auth;" + std::string(40, '1') + ";",  // length longer than its field
        "cmd:unknown;3;abc",  // unknown command: read past, no command
        "cmd:auth;3;abc",  // too short to be a sign-in
        "garbage cmd",  // stray bytes before any message
    };
    for (const auto& prefix : broken) {
        Collector c;
        c.receiver.Feed(prefix + good);
        ASSERT_EQ(c.commands.size(), 1U) << prefix;
        EXPECT_EQ(c.Auth(0).GetNonce(), "9876") << prefix;
        EXPECT_EQ(c.Auth(0).GetDigest(), "543210") << prefix;
    }
}

TEST(LocalNetworkReceiver, ZeroLengthCompletesAtTheSecondSeparator)
{
    Collector c;
    c.receiver.Feed("cmd:cutjob;0;");
    // An empty cut job is no XML document: it completes and yields nothing, and the next
    // message is read from the very next byte.
    EXPECT_TRUE(c.commands.empty());
    c.receiver.Feed("cmd:auth;10;0042abcdef");
    ASSERT_EQ(c.commands.size(), 1U);
    EXPECT_EQ(c.Auth(0).GetNonce(), "0042");
}

TEST(LocalNetworkReceiver, ResetDropsAHalfReadMessage)
{
    Collector c;
    c.receiver.Feed("cmd:auth;20;1234");
    c.receiver.Reset();
    c.receiver.Feed("cmd:auth;10;5678abcdef");
    ASSERT_EQ(c.commands.size(), 1U);
    EXPECT_EQ(c.Auth(0).GetNonce(), "5678");
}

TEST(LocalNetworkAuth, NonceEndsAtAZeroByte)
{
    CZM_TalvoLocalNetworkCommand_Auth auth;
    const std::string payload("12\0\0abcdefgh", 12);
    ASSERT_TRUE(auth.Parse(std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())));
    EXPECT_EQ(auth.GetNonce(), "12");
    EXPECT_EQ(auth.GetDigest(), "abcdefgh");
}

TEST(LocalNetworkAuth, DigestOfNonceHalfNonceAndPassword)
{
    EXPECT_EQ(CZM_TalvoLocalNetworkCommand_Auth::DigestInput(1234, "pass"), "1234617pass");
    EXPECT_EQ(CZM_TalvoLocalNetworkCommand_Auth::DigestInput(1, std::string(200, 'p')).size(), 127U);

    CZM_TalvoLocalNetworkCommand_Auth built;
    ASSERT_TRUE(built.Build("pass", 1234));
    EXPECT_EQ(built.GetNonce(), "1234");
    EXPECT_EQ(built.GetDigest(), Sha256HexText("1234617pass"));

    CZM_TalvoLocalNetworkCommand_Auth random;
    ASSERT_TRUE(random.Build("pass", 0));
    const int nonce = std::stoi(random.GetNonce());
    EXPECT_GE(nonce, 1000);
    EXPECT_LE(nonce, 9999);
}

TEST(LocalNetworkAuth, VerifyAcceptsOnlyTheRightPasswordAndNonce)
{
    CZM_TalvoLocalNetworkCommand_Auth sent;
    ASSERT_TRUE(sent.Build("secret", 4321));
    const auto payload = sent.Payload();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());

    CZM_TalvoLocalNetworkCommand_Auth received;
    ASSERT_TRUE(received.Parse(bytes));
    EXPECT_TRUE(CZM_TalvoLocalNetworkCommand_Auth::Verify(received, "secret"));
    EXPECT_FALSE(CZM_TalvoLocalNetworkCommand_Auth::Verify(received, "Secret"));
    EXPECT_FALSE(CZM_TalvoLocalNetworkCommand_Auth::Verify(received, ""));

    std::string tampered = payload;
    tampered[0] = '5';  // another nonce with the same digest
    ASSERT_TRUE(
        received.Parse(std::span(reinterpret_cast<const std::uint8_t*>(tampered.data()), tampered.size())));
    EXPECT_FALSE(CZM_TalvoLocalNetworkCommand_Auth::Verify(received, "secret"));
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
    // "SU47" is "IN;", "UFU7" is "PU;"; the empty block adds nothing.
    const std::string xml
        = Session(R"(<cutter company="ostral" model="Kestra K-24"><settings multicut="2" /></cutter>
<data c="SU47" />
<data c="" />
<other />
<data c="UFU7" />
)");
    Collector c;
    c.receiver.Feed(FormatLocalNetworkMessage("cutjob", xml));
    ASSERT_EQ(c.commands.size(), 1U);
    const auto& job = c.Job(0);
    EXPECT_EQ(job.GetCutter(), &ostral);
    EXPECT_EQ(ostral.GetModelName(), "Kestra K-24");
    ASSERT_EQ(job.GetBlocks().size(), 2U);
    EXPECT_EQ(Bytes(job.GetBlocks()[0]), "IN;");
    EXPECT_EQ(Bytes(job.GetBlocks()[1]), "PU;");
}

TEST_F(LocalNetworkCutJob, UnknownCutterOrBrokenXmlGivesNoCommand)
{
    for (const std::string& xml :
         {Session(R"(<cutter company="nobody" />)"), std::string("<xml><unclosed>")}) {
        Collector c;
        c.receiver.Feed(FormatLocalNetworkMessage("cutjob", xml));
        EXPECT_TRUE(c.commands.empty()) << xml;
    }
}

TEST_F(LocalNetworkCutJob, RequiredPasswordRefusesJobsUntilTheConnectionSignsIn)
{
    const std::string before = ostral.GetModelName();
    const std::string job = FormatLocalNetworkMessage(
        "cutjob", Session(R"(<cutter company="ostral" model="Lunor L3-14" /><data c="SU47" />)"));
    CZM_TalvoLocalNetworkCommand_Auth wrong;
    ASSERT_TRUE(wrong.Build("guess", 1000));
    CZM_TalvoLocalNetworkCommand_Auth right;
    ASSERT_TRUE(right.Build("secret", 2000));

    Collector c;
    c.receiver.SetRequiredPassword(true, "secret");
    c.receiver.Feed(job + FormatLocalNetworkMessage("auth", wrong.Payload()) + job);
    ASSERT_EQ(c.commands.size(), 1U);
    EXPECT_FALSE(c.Auth(0).IsVerified());
    EXPECT_EQ(ostral.GetModelName(), before) << "a refused job must not switch the model";

    c.receiver.Feed(FormatLocalNetworkMessage("auth", right.Payload()) + job);
    ASSERT_EQ(c.commands.size(), 3U);
    EXPECT_TRUE(c.Auth(1).IsVerified());
    EXPECT_EQ(c.Job(2).GetCutter(), &ostral);
    EXPECT_EQ(ostral.GetModelName(), "Lunor L3-14");

    // A new peer signs in afresh.
    c.receiver.Reset();
    c.receiver.Feed(job);
    EXPECT_EQ(c.commands.size(), 3U);
}
