// The build step that names every command code once and writes the command codes header.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using marlo::test::TempDir;

struct GeneratorRun {
    int status;
    std::string output;  // standard output and error together
};

// ASSERT_TRUE needs a function returning void, which RunGenerator is not. A failure returns from
// here only, and the caller goes on.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, text));
}

/// Runs the generator on a small resources folder: a menu bar and a context menu that share a
/// code, their string table, and the hand-kept table given.
GeneratorRun RunGenerator(const TempDir& temp, const std::string& table)
{
    // 'mNrv' stands here with string 10 and in the context menu below with string 20, so the two
    // menus offer different names for one code. 'mCut' lies one level down, so it is found only if
    // nested items are read too.
    Write(temp / "resources/menus/IDR_MENU4.json",
          R"({"menus": [{"id": 1, "stringId": 1, "items": [
                {"command": "mNrv", "stringId": 10}, {"separator": true},
                {"stringId": 2, "items": [{"command": "mCut", "stringId": 11}]}]}]})");
    Write(temp / "resources/menus/IDR_CMENU_OBJECT.json",
          R"({"items": [{"command": "mNrv", "stringId": 20}, {"command": "mLRl", "stringId": 21}]})");
    // Each line holds an id, a name and a text. The first test expects the name without its "Menu"
    // (MenuReversePath gives ReversePath, LibraryMenuReload gives LibraryReload) and the text
    // without the ampersand and the closing ellipsis, here three UTF-8 bytes.
    Write(temp / "resources/strings/English/menus.strings",
          "10 MenuReversePath \"&Reverse Direction\"\n11 MenuCutDesign \"&Cut\xe2\x80\xa6\"\n"
          "20 ContextReversePath \"Reverse\"\n21 LibraryMenuReload \"Reload\"\n");
    Write(temp / "command_codes.json", table);
    GeneratorRun run {};
    // RunProgram collects standard output only, so a small Python program runs the generator with
    // its errors sent to the same place and passes on its exit status. The arguments after the
    // inline program are the generator's whole command line.
    run.status = marlo::test::RunProgram(
        {"python3", "-c",
         "import subprocess, sys; sys.exit(subprocess.run(sys.argv[1:], "
         "stderr=subprocess.STDOUT).returncode)",
         "python3", marlo::test::SourcePath("tools/command_codes.py").string(), (temp / "resources").string(),
         (temp / "command_codes.json").string(), (temp / "out").string()},
        &run.output);
    return run;
}

TEST(CommandCodesTest, NamesEachCodeOnceAfterItsMenuBarItem)
{
    TempDir temp;
    // 'bPgm' is in neither menu, so its name can come only from this table; 'mCut' is named by its
    // menu string and listed here just as an exception.
    const GeneratorRun run = RunGenerator(
        temp, R"({"commands": [{"code": "bPgm", "name": "PageMenu", "what": "the page button"}],
                  "unhandled": [{"code": "mCut", "why": "not built"}],
                  "unreached": [{"code": "bPgm", "why": "no button"}]})");
    // Stops here on failure, with the generator's own messages, before a header is looked for.
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string header = marlo::test::ReadFileBytes(temp / "out/command_codes.h");
    for (const char* expected : {
             "inline constexpr std::uint32_t ReversePath = FourCharCode(\"mNrv\");",
             "inline constexpr std::uint32_t CutDesign = FourCharCode(\"mCut\");",
             "inline constexpr std::uint32_t LibraryReload = FourCharCode(\"mLRl\");",
             "inline constexpr std::uint32_t PageMenu = FourCharCode(\"bPgm\");",
             "/// 'mCut': \"Cut\" in IDR_MENU4",
             "{\"IDR_CMENU_OBJECT\", ReversePath},",
             "kUnhandledMenuItems {\n    CutDesign,\n};",
             "kUnreachedHandlers {\n    PageMenu,\n};",
         }) {
        EXPECT_NE(header.find(expected), std::string::npos) << expected << "\n" << header;
    }
    EXPECT_EQ(header.find("ContextReversePath"), std::string::npos) << "the menu bar's item names the code";
}

TEST(CommandCodesTest, RefusesACodeOrNameGivenTwiceAndUnfoundedExceptions)
{
    struct Case {
        const char* table;
        const char* message;
    };
    // In order: a code the menus already name, a name already taken by a menu item, a code of
    // three characters, an exception for an unknown code, an exception without its reason, and a
    // code that is named but stands in no menu.
    for (const Case& c : {
             Case {R"({"commands": [{"code": "mNrv", "name": "Reverse", "what": "again"}]})",
                   "'mNrv' is named ReversePath already"},
             Case {R"({"commands": [{"code": "bPgm", "name": "CutDesign", "what": "a button"}]})",
                   "command name CutDesign is given to both 'mCut' and 'bPgm'"},
             Case {R"({"commands": [{"code": "bPg", "name": "PageMenu", "what": "a button"}]})",
                   "needs \"code\" (four characters)"},
             Case {R"({"unhandled": [{"code": "zzzz", "why": "unknown"}]})", "unhandled entry"},
             Case {R"({"unreached": [{"code": "mNrv"}]})", "needs a named \"code\" and a \"why\""},
             Case {R"({"commands": [{"code": "bPgm", "name": "PageMenu", "what": "a button"}],
                       "unhandled": [{"code": "bPgm", "why": "no handler"}]})",
                   "unhandled 'bPgm' is in no menu"},
         }) {
        // A fresh folder for each case, so that a header found at the end can only come from this
        // run.
        TempDir temp;
        const GeneratorRun run = RunGenerator(temp, c.table);
        EXPECT_EQ(run.status, 1) << c.table;
        // Python also exits with 1 on an uncaught exception, so the status alone would not show
        // that the table was refused for the expected reason.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.table << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(temp / "out/command_codes.h")) << c.table;
    }
}

}  // namespace
