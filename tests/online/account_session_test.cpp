/*
 * Runs account sessions against small web servers on this machine and checks what they send, what
 * they accept and which code they report. A request either is refused at once with false and a
 * last error, or later fires the event of its kind, so each test subscribes before it asks.
 * Signing in comes first: the token it yields opens the title check and the upload. The pure
 * parts, address checking and answer parsing, are tested without a server. The last tests cover
 * the token kept between runs, the removal of event handlers and the address read from the
 * preferences.
 */
#include "online/account.h"
#include "online/account_protocol.h"
#include "online/account_session.h"
#include "online/publish/publish_progress.h"
#include "online/publish/publish_set.h"

#include "foundation/preferences/preference_store.h"
#include "foundation/preferences/preferences.h"

#include "foundation/preferences/preference_test_home.h"
#include "publish_fixture.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <future>

using marlo::test::HttpReply;
using marlo::test::LoopbackServer;
using marlo::test::RequestBody;
using marlo::test::RequestPath;

namespace {

std::string Ok(const std::string& body)
{
    return HttpReply("200 OK", body, body.size());
}

/// A store that knows one account, "ana" with the password "right p&ss", and the titles "Rose"
/// and "Tulip".
std::string FakeStore(const std::string& request)
{
    const std::string path = RequestPath(request);
    const std::string body = RequestBody(request);
    if (path == CZM_TalvoOnlineAccountSession::kSignInPath) {
        // The body is compared whole, so the session must send the fields in this order and escape
        // the space as %20 and the ampersand as %26. An unescaped ampersand would split the
        // password into two fields.
        const bool password = body == "user=ana&password=right%20p%26ss";
        const bool token = body == "user=ana&token=tok-1";
        return Ok(password || token ? "result=0\r\ntoken=tok-1\r\naccount=17\r\n" : "result=5\n");
    }
    if (path == CZM_TalvoOnlineAccountSession::kUploadCheckPath) {
        // The token has to be the first field: find must answer 0, not just any position.
        if (body.find("token=tok-1") != 0) {
            return Ok("result=22\n");
        }
        const bool taken = body.find("title=Rose") != std::string::npos;
        // The list is untidy on purpose. For two titles only position 1 is valid, so the session
        // has to drop the 9 as out of range and the second 1 as a repeat.
        return Ok(taken ? "result=20\nduplicates=1,9,1\n" : "result=0\n");
    }
    if (path == CZM_TalvoOnlineAccountSession::kUploadPath) {
        // An upload is a multipart body, so the token is looked for anywhere in it and not as a
        // form field at the start.
        return Ok(body.find("tok-1") != std::string::npos ? "result=0\n" : "result=104\n");
    }
    return HttpReply("404 Not Found", "", 0);
}

/// Waits for the next answer of the event.
class Answer {
public:
    // The handler holds a pointer to this object, so the object must stay alive until the event
    // has fired or its handlers are removed.
    explicit Answer(CZM_OnlineReplyEvent& event)
    {
        event.Subscribe(
            [this](const CZM_TalvoOnlineAccountReply& reply) { result_.set_value(reply.result); });
    }
    // May be called once per object, because a promise gives out its future only once. Answers -1
    // if nothing arrives within 20 seconds, so a lost reply fails the test instead of hanging it.
    int Get()
    {
        auto future = result_.get_future();
        return future.wait_for(std::chrono::seconds(20)) == std::future_status::ready ? future.get() : -1;
    }

private:
    std::promise<int> result_;
};

std::unique_ptr<CZM_TalvoOnlineAccountReply> Reply(CZM_AccountReplyKind kind = CZM_AccountReplyKind::SignIn)
{
    return std::make_unique<CZM_TalvoOnlineAccountReply>(kind, 1);
}

// Signs in and waits for the outcome: 0 or an error code from the event, -1 when no reply came in
// time, -2 when the session refused to start.
int SignIn(CZM_TalvoOnlineAccountSession& session, const char* user, const char* password)
{
    // Subscribed before the request, since the reply may come from another thread before SignIn
    // returns.
    Answer answer(session.SignInEvent());
    if (!session.SignIn(CZM_String(user), CZM_String(password), Reply())) {
        // No reply will follow a refusal, and the handler points at a local about to go, so it
        // must not stay subscribed.
        session.SignInEvent().RemoveSubscribers();
        return -2;
    }
    return answer.Get();
}

}  // namespace

// The scheme is matched without regard to case, and plain http passes only for a loopback host.
// The host is compared whole: "127.0.0.1.evil.example" starts like loopback but is another
// machine. User names, queries, other schemes and an empty host are refused.
TEST(StoreAddress, OnlyHttpsOrThisMachinesLoopbackIsTrustedWithAPassword)
{
    const struct {
        const char* address;
        bool safe;
    } cases[] = {
        {"https://store.example.com", true},
        {"HTTPS://store.example.com:8443/", true},
        {"https://[2001:db8::1]:443", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://[::1]:9", true},
        {"http://store.example.com", false},
        {"http://127.0.0.1.evil.example", false},
        {"https://user@store.example.com", false},
        {"https://store.example.com/?a=1", false},
        {"ftp://store.example.com", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeStoreAddress(c.address), c.safe) << c.address;
    }
    // The slash that ends the address and the one that starts the path become a single slash.
    EXPECT_EQ(StorePageUrl("https://s.example/", "/account/x.php"), "https://s.example/account/x.php");
}

TEST(StoreAnswer, ReadsResultFirstAndRefusesAnythingElse)
{
    const auto read = [](std::string_view text) {
        return ParseAccountAnswer(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    // Carriage returns and the blank line are skipped, and a line is split at its first equals
    // sign, so "token=a=b" gives the value "a=b". A key that is absent reads as an empty string.
    const auto answer = read("result=20\r\nduplicates=0,2\r\n\r\ntoken=a=b\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, 20);
    EXPECT_EQ(answer->Get("duplicates"), "0,2");
    EXPECT_EQ(answer->Get("token"), "a=b");
    EXPECT_EQ(answer->Get("missing"), "");
    // In turn: no text, a result that is not first, a result without a number, a number with a
    // letter after it, a later line without an equals sign, and a web page.
    for (const char* bad :
         {"", "token=x\nresult=0", "result=", "result=1x", "result=0\nnoequals", "<html>"}) {
        EXPECT_FALSE(read(bad)) << bad;
    }
    EXPECT_FALSE(read(std::string(kMaxAccountReplyBytes + 1, 'a')));
    // With three titles the valid positions are 0 to 2. So "x", -1 and 7 fall out, the second 2 is
    // a repeat and the trailing comma adds nothing; what is left keeps the order sent.
    EXPECT_EQ(ParseDuplicatePositions("2,0,x,-1,7,2,", 3), (std::vector<int> {2, 0}));
}

TEST(AccountSession, RefusedSignInCanBeRetriedAndEscapesTheFields)
{
    LoopbackServer store {LoopbackServer::Responder(&FakeStore)};
    CZM_TalvoOnlineAccountSession session(store.Base());

    // The store's result=5 comes through as the Refused code, and the same session can be used for
    // the next attempt.
    EXPECT_EQ(SignIn(session, "ana", "wrong"), ToCode(CZM_AccountError::Refused));
    EXPECT_FALSE(session.IsSignedIn());
    EXPECT_EQ(session.GetLastError(), ToCode(CZM_AccountError::Refused));

    EXPECT_EQ(SignIn(session, "ana", "right p&ss"), 0);
    EXPECT_TRUE(session.IsSignedIn());
    EXPECT_EQ(session.GetToken().str(), "tok-1");
    EXPECT_EQ(session.GetUserName().str(), "ana");
    // The record keeps the store's further fields, here the account number, beside the token and
    // name that have getters.
    const auto record = session.GetAccountRecord();
    EXPECT_NE(std::string(record.begin(), record.end()).find("account=17"), std::string::npos);
    EXPECT_EQ(store.Requests().size(), 2U);
}

TEST(AccountSession, SendsNothingWithoutASafeAddressOrWithoutAnAnswer)
{
    // Both addresses are turned down when the session is made, so SignIn fails at once and no
    // event fires.
    for (const char* address : {"", "http://store.example.com"}) {
        CZM_TalvoOnlineAccountSession session(address);
        EXPECT_FALSE(session.HasStoreAddress());
        EXPECT_FALSE(session.SignIn("ana", "pw", Reply()));
        EXPECT_EQ(session.GetLastError(), ToCode(CZM_AccountError::NoStoreAddress));
    }

    std::string address;
    {
        // The server lives only in this block. Its address outlasts it, so the session below calls
        // a port where nothing listens any more.
        LoopbackServer gone(Ok("result=0\n"));
        address = gone.Base();
    }
    CZM_TalvoOnlineAccountSession unreachable(address);
    EXPECT_EQ(SignIn(unreachable, "ana", "pw"), ToCode(CZM_AccountError::NoConnection));

    LoopbackServer garbled(Ok("<html>maintenance</html>"));
    CZM_TalvoOnlineAccountSession confused(garbled.Base());
    EXPECT_EQ(SignIn(confused, "ana", "pw"), ToCode(CZM_AccountError::BadReply));
    // A result of 0 without a token counts as a bad reply, because the later requests have to
    // carry one.
    LoopbackServer tokenless(Ok("result=0\n"));
    CZM_TalvoOnlineAccountSession halfAnswered(tokenless.Base());
    EXPECT_EQ(SignIn(halfAnswered, "ana", "pw"), ToCode(CZM_AccountError::BadReply));
    EXPECT_FALSE(halfAnswered.IsSignedIn());
}

TEST(AccountSession, TitleCheckSendsTheTitlesInOrderAndReportsTakenPositions)
{
    LoopbackServer store {LoopbackServer::Responder(&FakeStore)};
    CZM_TalvoOnlineAccountSession session(store.Base());
    CZM_TalvoPublishSet set;
    // The set is empty in both calls, yet the first reports NotSignedIn and the second NoItems:
    // the sign-in is checked before the items.
    EXPECT_FALSE(session.RequestUploadCheck(set, nullptr, Reply()));
    EXPECT_EQ(session.GetLastError(), ToCode(CZM_AccountError::NotSignedIn));
    ASSERT_EQ(SignIn(session, "ana", "right p&ss"), 0);
    EXPECT_FALSE(session.RequestUploadCheck(set, nullptr, Reply()));
    EXPECT_EQ(session.GetLastError(), ToCode(CZM_AccountError::NoItems));

    CZM_TalvoPublishSet named;
    // "Rose" is the taken title and stands second, so its position counted from zero is 1.
    for (const char* title : {"Tulip", "Rose"}) {
        CZM_TalvoPublishItem* item = named.AddObject(marlo::test::Square(96.0, title));
        ASSERT_NE(item, nullptr);
        item->SetTitle(CZM_String(title));
    }
    Answer answer(session.UploadCheckEvent());
    ASSERT_TRUE(session.RequestUploadCheck(named, nullptr, Reply(CZM_AccountReplyKind::TitleCheck)));
    EXPECT_EQ(answer.Get(), 20);
    // The store sent "1,9,1"; one valid position remains.
    EXPECT_EQ(session.GetDuplicates(), (std::vector<int> {1}));
    EXPECT_EQ(RequestBody(store.Requests().back()), "token=tok-1&title=Tulip&title=Rose");
}

TEST(AccountSession, UploadSendsOneArchiveWithTheReplaceFlag)
{
    LoopbackServer store {LoopbackServer::Responder(&FakeStore)};
    CZM_TalvoOnlineAccountSession session(store.Base());
    marlo::test::TempDir folder;
    const auto archive = folder / "5_Upload_12345.zip";
    ASSERT_TRUE(marlo::test::WriteFileBytes(archive, "PK\x03\x04 zip bytes"));
    CZM_TalvoPublishUploadRequest request;
    // Has to show up in the form as a part named "replace" with the value 1, checked below.
    request.replace = true;
    CZM_TalvoPublishProgress progress;

    // Refused before signing in, although the archive exists.
    EXPECT_FALSE(session.RequestUpload(CZM_FilePath(archive), request, &progress, Reply()));
    ASSERT_EQ(SignIn(session, "ana", "right p&ss"), 0);
    // Signed in now, but the archive is not there, so the upload is refused before any event could
    // fire.
    EXPECT_FALSE(session.RequestUpload(CZM_FilePath(folder / "missing.zip"), request, &progress, Reply()));
    EXPECT_EQ(session.GetLastError(), ToCode(CZM_AccountError::NotSignedIn));

    Answer answer(session.UploadEvent());
    ASSERT_TRUE(session.RequestUpload(CZM_FilePath(archive), request, &progress, Reply()));
    EXPECT_EQ(answer.Get(), 0);
    const std::string sent = store.Requests().back();
    EXPECT_EQ(RequestPath(sent), CZM_TalvoOnlineAccountSession::kUploadPath);
    EXPECT_NE(sent.find("multipart/form-data"), std::string::npos);
    // In a multipart body a blank line parts the headers of a field from its value, hence the two
    // line ends before the 1.
    EXPECT_NE(sent.find("name=\"replace\"\r\n\r\n1\r\n"), std::string::npos);
    EXPECT_NE(sent.find("filename=\"5_Upload_12345.zip\""), std::string::npos);
    EXPECT_NE(sent.find("PK\x03\x04 zip bytes"), std::string::npos);
    // The second search starts one character past the first match, so finding nothing proves that
    // the body holds a single file.
    EXPECT_EQ(sent.find("filename=", sent.find("filename=") + 1), std::string::npos) << "one file part";
}

TEST(AccountSession, AStoppedUploadEndsAsCancelled)
{
    // The store never answers; only the cancelled flag can end the transfer before the time limit.
    LoopbackServer silent(LoopbackServer::Responder([](const std::string& request) {
                              // The sign-in still has to be answered, or there would be no token
                              // and the upload would never start.
                              return RequestPath(request) == CZM_TalvoOnlineAccountSession::kSignInPath
                                  ? Ok("result=0\ntoken=t\n")
                                  : std::string();
                          }),
                          true);
    CZM_TalvoOnlineAccountSession session(silent.Base());
    ASSERT_EQ(SignIn(session, "ana", "pw"), 0);
    marlo::test::TempDir folder;
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "a.zip", "PK"));
    CZM_TalvoPublishProgress progress;
    Answer answer(session.UploadEvent());
    ASSERT_TRUE(session.RequestUpload(CZM_FilePath(folder / "a.zip"), {}, &progress, Reply()));
    // Raised after the upload was accepted, so the transfer has to look at the flag while it runs;
    // a check made only at the start would miss it. The progress object is shared with that
    // transfer and must outlive it.
    progress.SetCancelled(true);
    EXPECT_EQ(answer.Get(), ToCode(CZM_AccountError::UploadCancelled));
}

TEST(OnlineAccount, KeepsOnlyASealedTokenAndSignsInAgainWithItUntilLogout)
{
    marlo::test::PreferenceTestHome home;
    LoopbackServer store {LoopbackServer::Responder(&FakeStore)};
    CZM_Preferences preferences;
    {
        // The first account ends with this block, so what follows can rely only on what was
        // written to disk.
        CZM_TalvoOnlineAccount account(preferences, store.Base());
        ASSERT_EQ(SignIn(account.GetSession(), "ana", "right p&ss"), 0);
        ASSERT_TRUE(account.RememberSignIn());
    }
    // Read as raw bytes, so a token or password left in clear anywhere in the file would be found.
    const std::string domain = marlo::test::ReadFileBytes(CZM_PreferenceStore::DomainFile({}));
    EXPECT_NE(domain.find("ana"), std::string::npos);
    EXPECT_EQ(domain.find("tok-1"), std::string::npos) << "the token is sealed";
    EXPECT_EQ(domain.find("right"), std::string::npos) << "no password is stored";

    // Fresh preferences loaded from disk stand for the next start of the program. The user name is
    // known again at once, but the account counts as signed in only after the store has accepted
    // the token.
    CZM_Preferences restarted;
    ASSERT_TRUE(restarted.Load());
    CZM_TalvoOnlineAccount account(restarted, store.Base());
    EXPECT_FALSE(account.IsSignedIn());
    EXPECT_EQ(account.GetUserName().str(), "ana");
    Answer again(account.GetSession().SignInEvent());
    ASSERT_TRUE(account.GetSession().SignInAgain(Reply(CZM_AccountReplyKind::SignInAgain)));
    EXPECT_EQ(again.Get(), 0);
    EXPECT_EQ(RequestBody(store.Requests().back()), "user=ana&token=tok-1");

    account.Logout();
    EXPECT_FALSE(account.IsSignedIn());
    EXPECT_TRUE(account.GetUserName().IsEmpty());
    EXPECT_TRUE(restarted.shareToken.IsEmpty());
    // Logging out dropped the token, so there is nothing to sign in with and the call is refused.
    EXPECT_FALSE(account.GetSession().SignInAgain(Reply(CZM_AccountReplyKind::SignInAgain)));
    CZM_PreferenceStore domainAfter;
    ASSERT_TRUE(domainAfter.Open());
    CZM_String left;
    // Passes if the key is gone or if it is there with an empty value; only a name left behind
    // fails.
    EXPECT_FALSE(domainAfter.GetString("share_username", left) && !left.IsEmpty());
}

TEST(OnlineReplyEvent, RemovingHandlersWaitsForOneRunningElsewhere)
{
    CZM_OnlineReplyEvent event;
    // Atomic because the handler sets both flags on the other thread while this one reads them.
    std::atomic<bool> inside {false};
    std::atomic<bool> finished {false};
    event.Subscribe([&](const CZM_TalvoOnlineAccountReply&) {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    });
    CZM_TalvoOnlineAccountReply reply(CZM_AccountReplyKind::SignIn, 1);
    std::thread answer([&] { event.Fire(reply); });
    // Waits until the handler has been entered; otherwise the removal could come first and there
    // would be nothing to wait for.
    while (!inside) {
        std::this_thread::yield();
    }
    // Must block until the running handler returns. The handler sleeps 200 ms before it sets the
    // flag, so an early return would be caught by the next check.
    event.RemoveSubscribers();
    EXPECT_TRUE(finished);
    answer.join();
    event.Fire(reply);  // delivered once: nobody is left
    EXPECT_EQ(event.HandlerCount(), 0U);
}

TEST(StoreAddress, ComesFromThePreferencesAndOnlyWhenSafe)
{
    // The address is read once per run; this is the only test of the program that reads it.
    marlo::test::PreferenceTestHome home;
    {
        CZM_PreferenceStore store;
        ASSERT_TRUE(store.Open());
        ASSERT_TRUE(store.SetString(kStoreAddressKey, "https://store.example.com/"));
        // Closed before the address is read, so that the value is stored by then.
        ASSERT_TRUE(store.Close());
    }
    EXPECT_EQ(TalvoStoreAddress(), "https://store.example.com/");
    CZM_Preferences preferences;
    // Without an address argument the account takes the one from the preferences, with its final
    // slash unchanged.
    CZM_TalvoOnlineAccount account(preferences);
    EXPECT_EQ(account.GetSession().GetStoreAddress(), "https://store.example.com/");
}
