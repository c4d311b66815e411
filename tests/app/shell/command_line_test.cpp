/*
 * Checks how command-line words become an action, a list of files and a text to print. Most cases
 * go through Parse, which puts a program name in front of the words and calls ParseCommandLine
 * with a fixed version string. The last test instead calls RunMarlo with a real argument array and
 * captures what it prints, so it covers the program's own version number too.
 */
#include "app/startup/command_line.h"
#include "app/startup/splash_screen.h"
#include "app/startup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Action = CZM_CommandLine::Action;

// Takes the words by value because the parser needs writable char pointers. The program name goes
// in before any pointer is taken, since inserting may move the strings. The pointers die with this
// call, so the result must hold its own copies.
CZM_CommandLine Parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "/usr/bin/marlo");
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    return ParseCommandLine(arguments, "4.57");
}

// In the last case the second "caf\xe9.svg" is the value of -style, so three equal names give two
// files.
TEST(CommandLineTest, FilesComeInTheirOrderMadeAbsolute)
{
    struct Case {
        std::vector<std::string> words;
        std::vector<fs::path> files;
    };
    const fs::path here = fs::current_path();
    const std::vector<Case> cases {
        {{}, {}},
        {{"sign.mq4", "/designs/tag.svg"}, {here / "sign.mq4", "/designs/tag.svg"}},
        {{"designs/../logo.pdf"}, {here / "logo.pdf"}},
        // After "--" a name that starts with a dash is a file.
        {{"--", "-odd.svg"}, {here / "-odd.svg"}},
        // Qt's own options and their values are no files.
        {{"-platform", "offscreen", "-style", "fusion", "-reverse", "a.png"}, {here / "a.png"}},
        {{"--platform=offscreen", "b.png"}, {here / "b.png"}},
        // A name in another encoding than the locale's keeps its bytes.
        {{"caf\xe9.svg", "-style", "caf\xe9.svg", "caf\xe9.svg"},
         {here / "caf\xe9.svg", here / "caf\xe9.svg"}},
    };
    for (const Case& c : cases) {
        const CZM_CommandLine command = Parse(c.words);
        EXPECT_EQ(command.action, Action::Run) << c.words.size();
        EXPECT_EQ(command.files, c.files);
    }
}

TEST(CommandLineTest, HelpAndVersionAnswerInsteadOfRunning)
{
    for (const char* word : {"--help", "-h"}) {
        const CZM_CommandLine help = Parse({"sign.mq4", word});
        EXPECT_EQ(help.action, Action::Help) << word;
        EXPECT_NE(help.text.find(" [options] [files...]"), std::string::npos) << help.text;
        EXPECT_NE(help.text.find("--version"), std::string::npos);
        // Qt's options are taken, not advertised.
        EXPECT_EQ(help.text.find("platform"), std::string::npos);
    }
    for (const char* word : {"--version", "-v"}) {
        const CZM_CommandLine version = Parse({word});
        EXPECT_EQ(version.action, Action::Version) << word;
        EXPECT_EQ(version.text, "Marlo 4.57\n");
    }
}

// Covers an unknown option, two short options run together and an option without its value.
TEST(CommandLineTest, AWrongOptionIsNamedAndNothingRuns)
{
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>> {{"--cut-now", "sign.mq4"}, {"-hv"}, {"-style"}}) {
        const CZM_CommandLine command = Parse(words);
        EXPECT_EQ(command.action, Action::Error) << words.front();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(command.text.rfind("marlo: ", 0), 0U) << command.text;
        // The message must hold the option without its leading dashes: "cut-now" for "--cut-now".
        EXPECT_NE(command.text.find(words.front().substr(words.front().find_first_not_of('-'))),
                  std::string::npos)
            << command.text;
        EXPECT_NE(command.text.find("marlo --help"), std::string::npos);
        // Holds even for the first case, which also names sign.mq4.
        EXPECT_TRUE(command.files.empty());
    }
    EXPECT_EQ(kUsageExitStatus, 2);
}

// The program says its version in one form, whether asked on the command line or in About.
TEST(CommandLineTest, TheVersionReadsAsTheAboutBoxShowsIt)
{
    std::string program = "marlo";
    std::string option = "--version";
    // The closing nullptr ends the array as in main's argv and is not in the count of 2.
    std::vector<char*> arguments {program.data(), option.data(), nullptr};
    testing::internal::CaptureStdout();
    const int status = RunMarlo(2, arguments.data());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "Marlo 4.057\n");
    // The minor number is padded to three digits: 57 reads "057".
    EXPECT_EQ(VersionLine(4, 57), "Version 4.057");
}

}  // namespace
