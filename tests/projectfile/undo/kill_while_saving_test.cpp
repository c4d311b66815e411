// A program killed while it saves never leaves a broken file: the target is always the old
// file or the new one, whole.
#include "projectfile/drelm_v4.h"
#include "undo_fixtures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using marlo::test::DescribePage;
using marlo::test::MakeRectInches;
using marlo::test::TempDir;

namespace {

std::string Pages(const CZM_TalvoDocument& document)
{
    std::string out;
    for (int i = 0; i < document.GetPageCount(); ++i)
        out += DescribePage(*document.GetPageAt(i));
    return out;
}

/// A document big enough that writing it takes a while: `count` shapes on each of two pages.
std::unique_ptr<CZM_TalvoDocument> Drawing(int count, double shift)
{
    auto document = std::make_unique<CZM_TalvoDocument>();
    for (int p = 0; p < 2; ++p) {
        (void)document->AppendPage(document->CreatePage());
        for (int i = 0; i < count; ++i) {
            const double x = (i % 40) * 0.25 + shift;
            const double y = (i / 40) * 0.25;
            document->GetCurrentPage()->AddLayer(MakeRectInches(x, y, x + 0.2, y + 0.2),
                                                 CZM_LayerFlags::NextColor, nullptr);
        }
    }
    return document;
}

bool Save(CZM_TalvoDocument& document, const std::filesystem::path& path)
{
    CZM_TalvoDrelmV4 codec;
    return codec.Save(path, document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview));
}

std::vector<std::filesystem::path> SideFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".project.drelm4.saving-"))
            found.push_back(entry.path());
    return found;
}

/// The pages of the file as the program opens it, or "" when it does not open.
std::string Open(const std::filesystem::path& path)
{
    CZM_TalvoDocument document;
    CZM_TalvoDrelmV4 codec;
    return codec.Load(path, document, 0) ? Pages(document) : std::string();
}

TEST(KillWhileSaving, TheFileIsAlwaysTheOldOrTheNewOneWhole)
{
    TempDir dir;
    const std::filesystem::path target = dir / "project.drelm4";
    std::unique_ptr<CZM_TalvoDocument> first = Drawing(600, 0.0);
    std::unique_ptr<CZM_TalvoDocument> second = Drawing(900, 0.05);
    ASSERT_TRUE(Save(*first, target));
    const std::string firstPages = Open(target);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(*second, dir / "second.drelm4"));
    // Kills fall anywhere within about a save and a half, however fast this machine is.
    const auto saveTime
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const int longest = static_cast<int>(std::max<std::int64_t>(3 * saveTime.count() / 2, 1000));
    const std::string secondPages = Open(dir / "second.drelm4");
    ASSERT_FALSE(firstPages.empty());
    ASSERT_NE(firstPages, secondPages);

    std::mt19937 random(20261228);
    int sawFirst = 0;
    int sawSecond = 0;
    int killedWhileWriting = 0;
    for (int round = 0; round < 24; ++round) {
        const std::vector<std::filesystem::path> sidesBefore = SideFiles(dir.path());
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two drawings in turn until it is killed, telling as it starts and as
            // each save ends.
            ::close(told[0]);
            const char mark = 1;
            (void)!::write(told[1], &mark, 1);
            for (bool one = false;; one = !one) {
                (void)Save(one ? *first : *second, target);
                (void)!::write(told[1], &mark, 1);
            }
        }
        ::close(told[1]);
        // The kill falls in the first, second or third save: counted from the child's own start
        // and its saves, not from the fork, which a loaded machine may take long to run.
        bool heard = true;
        for (int mark = 0; heard && mark <= round % 3; ++mark) {
            pollfd ready {told[0], POLLIN, 0};
            char byte = 0;
            heard = ::poll(&ready, 1, 60'000) == 1 && ::read(told[0], &byte, 1) == 1;
        }
        if (heard)
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(told[0]);
        ASSERT_TRUE(heard) << "round " << round << ": the saving child fell silent";
        // A child that crashed, or ended on a fault it found, before the kill saved nothing more.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the saving child ended of itself, status " << status;
        // A side file of a name not there before is the one the killed save was writing.
        const std::vector<std::filesystem::path> sidesAfter = SideFiles(dir.path());
        killedWhileWriting += std::ranges::any_of(sidesAfter, [&](const std::filesystem::path& side) {
            return std::ranges::find(sidesBefore, side) == sidesBefore.end();
        });

        const std::string pages = Open(target);
        ASSERT_TRUE(pages == firstPages || pages == secondPages) << "round " << round;
        (pages == firstPages ? sawFirst : sawSecond)++;
    }
    // The kills met the saves at different moments: both versions were found, and some kills
    // fell while a save was writing, which is what the rounds are for.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);
    EXPECT_GT(killedWhileWriting, 0) << "no kill fell within a save's write";
    RecordProperty("kills_within_a_write", killedWhileWriting);

    // Side files the killed saves left go with the next save, once they are past the moment a
    // writer takes to lock its own.
    const int left = static_cast<int>(SideFiles(dir.path()).size());
    RecordProperty("side_files_left_by_kills", left);
    for (const std::filesystem::path& side : SideFiles(dir.path())) {
        const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, side.c_str(), old, 0), 0);
    }
    ASSERT_TRUE(Save(*first, target));
    EXPECT_TRUE(SideFiles(dir.path()).empty()) << left << " left by the kills";
}

}  // namespace
