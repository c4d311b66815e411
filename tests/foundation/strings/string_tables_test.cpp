// The build step that checks the string tables and writes their constants headers.
#include "foundation/strings/localization_bundle.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using marlo::test::TempDir;

// A status of 0 means that the tables were accepted, 1 that they were refused.
struct CheckerRun {
    int status;
    std::string output;  // standard output and error together
};

// Runs the table script through a small Python wrapper that sends standard error into standard
// output, so the messages about faulty tables land in output as well. The wrapper passes on the
// script's exit status, and sys.argv[1:] is the command from the second "python3" onward.
CheckerRun RunChecker(const std::filesystem::path& tables, const std::filesystem::path& out)
{
    CheckerRun run {};
    run.status
        = marlo::test::RunProgram({"python3", "-c",
                                   "import subprocess, sys; sys.exit(subprocess.run(sys.argv[1:], "
                                   "stderr=subprocess.STDOUT).returncode)",
                                   "python3", marlo::test::SourcePath("tools/string_tables.py").string(),
                                   tables.string(), out.string()},
                                  &run.output);
    return run;
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, text));
}

TEST(StringTablesTest, WritesOneHeaderPerEnglishTable)
{
    TempDir temp;
    Write(temp / "strings/English/undo.strings", "# Undo\n2001 UndoFlip \"Flip \\\"%s\\\"\"\n");
    Write(temp / "strings/English/cut_setup.strings", "2101 CutNow \"Cut\"\n");
    // Shares its file name with an English table, but only the English folder gives rise to
    // headers.
    Write(temp / "strings/Deutsch/undo.strings", "2001 UndoFlip \"Spiegeln\"\n");

    const CheckerRun run = RunChecker(temp / "strings", temp / "out");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string undo = marlo::test::ReadFileBytes(temp / "out/string_ids/undo.h");
    EXPECT_NE(undo.find("inline constexpr StringId UndoFlip {2001};"), std::string::npos) << undo;
    EXPECT_TRUE(std::filesystem::exists(temp / "out/string_ids/cut_setup.h"));
    EXPECT_FALSE(std::filesystem::exists(temp / "out/string_ids/Deutsch"));

    // A table that goes takes its header with it.
    std::filesystem::remove(temp / "strings/English/cut_setup.strings");
    // Runs over the same output folder, where the first run left cut_setup.h, so the script itself
    // has to delete the outdated header.
    ASSERT_EQ(RunChecker(temp / "strings", temp / "out").status, 0);
    EXPECT_FALSE(std::filesystem::exists(temp / "out/string_ids/cut_setup.h"));
}

TEST(StringTablesTest, RefusesFaultyTablesNamingThePlace)
{
    struct Case {
        const char* name;
        const char* first;  // English/a.strings
        const char* second;  // English/b.strings
        const char* message;
    };
    // Messages name the file and line, and comments count as lines: the repeated id 10 stands
    // after "# b", hence b.strings:2. Where the fault lies in the first table, the second one is
    // empty.
    for (const Case& c : {
             Case {"id used twice", "10 Open \"Open\"\n", "# b\n10 OpenFile \"Open\"\n",
                   "b.strings:2: duplicate string id 10, first used at"},
             Case {"name used twice", "10 Open \"Open\"\n", "11 Open \"Open file\"\n",
                   "b.strings:1: duplicate string name Open"},
             Case {"malformed line", "10 Open Open\n", "", "a.strings:1: expected"},
             Case {"unknown escape", "10 Open \"\\q\"\n", "", "a.strings:1: unknown escape \\q"},
         }) {
        // A fresh folder for each case, so an a.h found below could come only from this run.
        TempDir temp;
        Write(temp / "strings/English/a.strings", c.first);
        Write(temp / "strings/English/b.strings", c.second);
        const CheckerRun run = RunChecker(temp / "strings", temp / "out");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        // One fault holds back every header: a.h must be missing even when a.strings is correct
        // and the clash is reported in b.strings.
        EXPECT_FALSE(std::filesystem::exists(temp / "out/string_ids/a.h")) << c.name;
    }
}

TEST(StringTablesTest, TheBuildAndTheProgramReadLinesAlike)
{
    // A line that the build accepts but the program passes over would show an id's digits.
    for (const char* line : {
             "10 Open \"Open\"",
             "10\tOpen\t\"Open\"\r",
             "  10 Open \"Open\"  ",
             "10 Open \"a \\\"b\\\" \\\\ \\n\\t\"",
             "10 Open \"\xe2\x80\xa8 line separator inside\"",
             "10\xc2\xa0Open \"no-break space between\"",
             "10 Open \"one\" \"two\"",
             "10 Open \"end\\\"",
             "10 open \"Open\"",
             "+10 Open \"Open\"",
             "10 Open\"Open\"",
             "2147483648 Open \"Open\"",
         }) {
        TempDir temp;
        Write(temp / "strings/English/a.strings", std::string(line) + "\n");
        const bool built = RunChecker(temp / "strings", temp / "out").status == 0;
        CZM_LocalizationBundle bundle;
        // The bundle gets the line without the newline that the file has, and a result of 1 means
        // that it was taken.
        const bool read = bundle.AddTable(line) == 1;
        // Compares the two verdicts only with each other, so a change to the accepted form has to
        // be made in both the script and AddTable.
        EXPECT_EQ(built, read) << line;
    }
}

}  // namespace
