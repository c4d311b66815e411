// The clipboard against another X client: xclip puts and takes data while the test's own
// QGuiApplication answers. Without a display the test starts a private Xvfb.
#include "foundation/clipboard/clipboard.h"

#include "foundation/files/file_path.h"
#include "foundation/images/png_image.h"
#include "support/temp_dir.h"
#include "support/watched_pipe.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Starts a program with stdin and stderr on /dev/null and stdout on outputFd (or /dev/null).
pid_t Spawn(const std::vector<std::string>& argv, int outputFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(outputFd >= 0 ? outputFd : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Runs a program to its end while the event loop keeps serving our side of the selection.
std::string RunWhileServing(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = Spawn(argv, fds[1]);
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string output;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (bool done = false; !done && Clock::now() < deadline;) {
        QCoreApplication::processEvents();
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(fds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(count));
        done = waitpid(pid, nullptr, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(count));
    close(fds[0]);
    Stop(pid);
    return output;
}

class ClipboardTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance())
            return;
        if (!marlo::test::HasProgram("xclip"))
            return;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (!marlo::test::HasProgram("Xvfb"))
                return;
            int fds[2];
            if (pipe(fds) != 0)
                return;
            xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                           "640x480x24"});
            close(fds[1]);
            pollfd ready {fds[0], POLLIN, 0};
            std::string number;
            char c = 0;
            while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
                number += c;
            close(fds[0]);
            if (number.empty()) {
                Stop(xvfb_);
                xvfb_ = -1;
                return;
            }
            setenv("DISPLAY", (":" + number).c_str(), 1);
        }
        if (const char* platform = std::getenv("QT_QPA_PLATFORM"))
            savedPlatform_ = platform;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "foundation_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QGuiApplication(argc, argv);
        ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("clipboard_test"));
    }

    static void TearDownTestSuite()
    {
        if (!application_)
            return;
        CZM_FilePath::RemoveTempSubfolder();
        delete application_;
        application_ = nullptr;
        // Later tests must not find the environment pointing at a display that is gone.
        if (xvfb_ > 0)
            unsetenv("DISPLAY");
        Stop(xvfb_);
        xvfb_ = -1;
        if (savedPlatform_)
            setenv("QT_QPA_PLATFORM", savedPlatform_->c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
    }

    void SetUp() override
    {
        if (!application_)
            GTEST_SKIP() << "no X display, Xvfb or xclip";
    }
    void TearDown() override
    {
        Stop(xclip_);
        Pump(std::chrono::milliseconds(200));  // let the event loop hear that xclip let go
    }

    static void Pump(std::chrono::milliseconds time)
    {
        const auto deadline = Clock::now() + time;
        while (Clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // xclip takes the clipboard with the file's bytes under the type and serves them until stopped.
    void OfferFromXclip(const std::string& bytes, const std::string& type, ZM_ClipboardKind expect)
    {
        const auto path = dir_ / "offer";
        ASSERT_TRUE(marlo::test::WriteFileBytes(path, bytes));
        // The clipboard must first be seen empty: the last offer may still show its kind, and a
        // read before the new program owns the clipboard would get nothing. A copy this program
        // made (an earlier test's) is let go of, or it would stand for the new offer until the
        // wait gave up.
        Stop(xclip_);
        QGuiApplication::clipboard()->clear();
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (clipboard_.GetAvailableFormat(kAnything) != ZM_ClipboardKind::Nothing
               && Clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        xclip_ = Spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", path.string()});
        // An offer that counts as nothing holds from the start: it is taken once the type shows.
        const auto taken = [&] {
            if (expect != ZM_ClipboardKind::Nothing)
                return clipboard_.GetAvailableFormat(kAnything) == expect;
            const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
            return offered != nullptr && offered->hasFormat(QString::fromStdString(type));
        };
        deadline = Clock::now() + std::chrono::seconds(10);
        while (!taken() && Clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(taken()) << "xclip did not take the clipboard";
        ASSERT_EQ(clipboard_.GetAvailableFormat(kAnything), expect);
    }

    static constexpr ZM_ClipboardRequest kAnything
        = ZM_ClipboardRequest::Text | ZM_ClipboardRequest::Image | ZM_ClipboardRequest::Registered;
    static inline QGuiApplication* application_ = nullptr;
    static inline pid_t xvfb_ = -1;
    static inline std::optional<std::string> savedPlatform_;

    marlo::test::TempDir dir_;
    CZM_Clipboard clipboard_;
    pid_t xclip_ = -1;
};

TEST_F(ClipboardTest, PastesTextFromAnotherProgram)
{
    OfferFromXclip("Grüße\nzweite Zeile", "UTF8_STRING", ZM_ClipboardKind::Text);
    CZM_String text;
    ASSERT_TRUE(clipboard_.GetText(text));
    EXPECT_EQ(text.str(), "Grüße\nzweite Zeile");
    EXPECT_EQ(clipboard_.GetAvailableFormat(ZM_ClipboardRequest::Image), ZM_ClipboardKind::Nothing);
    EXPECT_FALSE(clipboard_.GetImageFile().has_value());

    OfferFromXclip(std::string("ab\0cd", 5), "UTF8_STRING", ZM_ClipboardKind::Text);
    ASSERT_TRUE(clipboard_.GetText(text));
    EXPECT_EQ(text.str(), "ab");
}

// A web page may copy markup alone; its style sheets could name a pipe, which would hold the
// paste until something wrote to it. Its words are pasted and nothing it names is opened.
TEST_F(ClipboardTest, PastedMarkupGivesItsWordsAndOpensNothingItNames)
{
    const marlo::test::WatchedPipe pipe(dir_ / "pipe");
    ASSERT_TRUE(pipe.Made());
    const std::string markup = "<html><head><style>@import url(" + pipe.Path().string()
        + ");</style><link rel=\"stylesheet\" type=\"text/css\" href=\"" + pipe.Path().string()
        + "\"/></head><body><p>Weed <b>slowly</b></p></body></html>";
    OfferFromXclip(markup, "text/html", ZM_ClipboardKind::Text);
    CZM_String text;
    EXPECT_TRUE(clipboard_.GetText(text));
    EXPECT_EQ(text.str(), "Weed slowly");
    EXPECT_FALSE(pipe.Opened());
}

TEST_F(ClipboardTest, CopiedTextReachesAnotherProgram)
{
    ASSERT_TRUE(clipboard_.SetText("Ünïcode ✓ and a\ttab"));
    EXPECT_EQ(RunWhileServing({"xclip", "-selection", "clipboard", "-o"}), "Ünïcode ✓ and a\ttab");
    EXPECT_EQ(clipboard_.GetAvailableFormat(kAnything), ZM_ClipboardKind::Text);
}

TEST_F(ClipboardTest, PastedPicturesBecomeNumberedPngFilesWithTheirAlpha)
{
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 255};
    const Bytes png = EncodePngData(2, 2, 32, pixels);
    OfferFromXclip(std::string(png.begin(), png.end()), "image/png", ZM_ClipboardKind::Image);
    EXPECT_EQ(clipboard_.GetAvailableFormat(ZM_ClipboardRequest::Registered), ZM_ClipboardKind::Nothing);

    const auto first = clipboard_.GetImageFile();
    const auto second = clipboard_.GetImageFile();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->parent_path().string() + "/", CZM_FilePath::GetTempSubfolder());
    const int number = std::stoi(first->filename().string().substr(2));
    EXPECT_EQ(first->filename().string(), "cb" + std::to_string(number) + ".png");
    EXPECT_EQ(second->filename().string(), "cb" + std::to_string(number + 1) + ".png");
    CZM_ImagePng pasted;
    ASSERT_TRUE(pasted.LoadFile(*first));
    EXPECT_EQ(Bytes(pasted.GetPixels().begin(), pasted.GetPixels().end()), pixels);
}

TEST_F(ClipboardTest, RegisteredDataCountOnlyWhenThisProcessPutThem)
{
    const std::string type = "application/x-marlo-objects";
    const Bytes token = {0xD2, 0x04, 0, 0};
    EXPECT_FALSE(clipboard_.PutData(type, token)) << "not registered yet";
    ASSERT_TRUE(clipboard_.SetText("kept"));
    EXPECT_FALSE(clipboard_.PutData(type, token));
    CZM_String text;
    ASSERT_TRUE(clipboard_.GetText(text));
    EXPECT_EQ(text.str(), "kept") << "a refused put leaves the clipboard alone";

    ASSERT_TRUE(clipboard_.RegisterFormat(type, 0x6F626A31));
    ASSERT_TRUE(clipboard_.RegisterFormat(type, 0x6F626A73));
    ASSERT_TRUE(clipboard_.PutData(type, token));
    int id = 0;
    EXPECT_EQ(clipboard_.GetAvailableFormat(ZM_ClipboardRequest::Registered, &id),
              ZM_ClipboardKind::Registered);
    EXPECT_EQ(id, 0x6F626A73);
    EXPECT_EQ(clipboard_.GetAvailableFormat(ZM_ClipboardRequest::Text), ZM_ClipboardKind::Nothing);

    OfferFromXclip("from elsewhere", type, ZM_ClipboardKind::Nothing);
    EXPECT_EQ(clipboard_.GetAvailableFormat(ZM_ClipboardRequest::Registered), ZM_ClipboardKind::Nothing);
}

}  // namespace
