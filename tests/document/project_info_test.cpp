/*
 * Checks the setters of the project record with one table, in which each row pairs a setter with a
 * reader of the field it should fill and the text expected back. Each row is applied to a new
 * record, its own field is read, and then the readers of all other rows are compared with an
 * untouched record. A setter that writes to the wrong field, or to a second one, therefore fails
 * by name.
 */
#include "document/project_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(ProjectInfo, EachSetterFillsItsOwnFieldAndNoOther)
{
    using Set = std::function<void(CZM_TalvoProjectInfo&)>;
    using Read = std::function<std::string(const CZM_TalvoProjectInfo&)>;
    const auto text = [](const CZM_String& value) { return std::string(std::string_view(value)); };
    const struct {
        const char* name;
        Set set;
        Read read;
        // Numbers are read through std::to_string so that all rows compare as text. The value must
        // differ from a fresh record's, or the row would pass even if its setter did nothing.
        std::string expected;
    } cases[] = {
        {"title", [](auto& i) { i.SetTitle("Fox"); }, [&](const auto& i) { return text(i.title); }, "Fox"},
        {"author", [](auto& i) { i.SetAuthor("Ann"); }, [&](const auto& i) { return text(i.author); }, "Ann"},
        {"category", [](auto& i) { i.SetCategory("Cards"); }, [&](const auto& i) { return text(i.category); },
         "Cards"},
        {"keyword 1", [](auto& i) { i.SetKeyword1("a"); }, [&](const auto& i) { return text(i.keywords[0]); },
         "a"},
        {"keyword 2", [](auto& i) { i.SetKeyword2("b"); }, [&](const auto& i) { return text(i.keywords[1]); },
         "b"},
        {"keyword 3", [](auto& i) { i.SetKeyword3("c"); }, [&](const auto& i) { return text(i.keywords[2]); },
         "c"},
        {"keyword 4", [](auto& i) { i.SetKeyword4("d"); }, [&](const auto& i) { return text(i.keywords[3]); },
         "d"},
        {"description", [](auto& i) { i.SetDescription("Long"); },
         [&](const auto& i) { return text(i.description); }, "Long"},
        {"id", [](auto& i) { i.SetId(4711); }, [](const auto& i) { return std::to_string(i.id); }, "4711"},
        {"cut type", [](auto& i) { i.SetCutType(3); },
         [](const auto& i) { return std::to_string(i.cutType); }, "3"},
        {"help type", [](auto& i) { i.SetHelpType(1); },
         [](const auto& i) { return std::to_string(i.helpKind); }, "1"},
        {"help text", [](auto& i) { i.SetHelpText("Weed first"); },
         [&](const auto& i) { return text(i.helpContent); }, "Weed first"},
    };
    for (const auto& c : cases) {
        CZM_TalvoProjectInfo info;
        c.set(info);
        EXPECT_EQ(c.read(info), c.expected) << c.name;
        // Every other field still reads as a fresh record's.
        const CZM_TalvoProjectInfo fresh;
        // With 12 rows, each setter is checked against the 11 other fields. A new field is covered
        // only once it has a row here.
        for (const auto& other : cases) {
            // Rows are told apart by address, which works because both loops bind references to
            // the same array.
            if (&other != &c) {
                EXPECT_EQ(other.read(info), other.read(fresh)) << c.name << " touched " << other.name;
            }
        }
    }
}
