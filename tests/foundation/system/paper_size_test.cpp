#include "foundation/system/paper_size.h"

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using marlo::test::ScopedVariable;

TEST(PaperSize, TheSystemsSettingsNameTheDefaultPaper)
{
    const marlo::test::TempDir dir;
    const auto conf = dir / "papersize";
    const auto user = dir / "config";
    std::filesystem::create_directory(user);
    std::ofstream(user / "papersize") << "legal\n";
    struct Case {
        const char* papersize;  // null: not set
        const char* file;  // the PAPERCONF file's text; null: no PAPERCONF
        double width;
        double height;
    };
    const Case cases[] = {
        {"A4", "letter\n", 595, 842},
        {"a5", nullptr, 420, 595},
        // A name that is not known passes on to the files.
        {"elephant", "# a comment\n\n  A3 \n", 842, 1191},
        {nullptr, "tabloid\n", 792, 1224},
        // The PAPERCONF file stands in for the others; naming nothing there is Letter.
        {nullptr, "# nothing\n", 612, 792},
        {nullptr, "", 612, 792},
        {nullptr, nullptr, 612, 1008},  // the user's file
    };
    const ScopedVariable config("XDG_CONFIG_HOME", user.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.papersize != nullptr ? c.papersize : "(no PAPERSIZE)");
        if (c.file != nullptr)
            std::ofstream(conf) << c.file;
        const ScopedVariable size("PAPERSIZE", c.papersize);
        const ScopedVariable file("PAPERCONF", c.file != nullptr ? conf.c_str() : nullptr);
        const CZM_PaperSize paper = SystemDefaultPaper();
        EXPECT_EQ(paper.width, c.width);
        EXPECT_EQ(paper.height, c.height);
    }
}

}  // namespace
