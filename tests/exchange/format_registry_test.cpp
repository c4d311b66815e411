/*
 * Checks how the registry maps file extensions to importers and exporters, first with the real
 * formats and then with made-up entries that compete for an extension.
 */
#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"

#include "foundation/strings/string.h"
#include "support/turkish_case.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Carries a name so that a test can tell which entry's factory made it.
class NamedImporter : public CZM_TalvoObjectImporter {
public:
    explicit NamedImporter(std::string name)
        : name_(std::move(name))
    { }
    std::string name_;
};

TEST(FormatRegistry, FindsFormatsByExtensionInAnyCase)
{
    CZM_FormatRegistry registry;
    RegisterExchangeFormats(registry);
    ASSERT_NE(registry.FindImporterForFile(std::filesystem::path("Logo.SVGZ")), nullptr);
    ASSERT_NE(registry.FindImporterForFile(std::filesystem::path("a/b.pdf")), nullptr);
    ASSERT_NE(registry.FindExporterForFile(std::filesystem::path("out.Svg")), nullptr);
    EXPECT_EQ(registry.FindImporterForFile(std::filesystem::path("notes.txt")), nullptr);
    EXPECT_EQ(registry.FindImporterForFile(std::filesystem::path("no_extension")), nullptr);
    EXPECT_EQ(registry.FindExporterForFile(std::filesystem::path("out.pdf")), nullptr);
}

TEST(FormatRegistry, ExtensionsWithAnIAreFoundUnderTurkishCaseRules)
{
    const marlo::test::TurkishCase turkish;
    if (!turkish.Active()) {
        GTEST_SKIP() << "no Turkish locale can be built here";
    }
    CZM_FormatRegistry registry;
    RegisterExchangeFormats(registry);
    for (const char* name : {"LOGO.TIF", "Scan.TIFF", "ANIM.GIF"}) {
        EXPECT_NE(registry.FindImporterForFile(std::filesystem::path(name)), nullptr) << name;
    }
    EXPECT_TRUE(CZM_String("FILL").IsEqual(CZM_String("fill"), false));
    EXPECT_FALSE(CZM_String("FILL").IsEqual(CZM_String("fall"), false));
}

TEST(FormatRegistry, LaterEntryTakesOverAnExtension)
{
    CZM_FormatRegistry registry;
    registry.AddImporter({"First", {"abc", "abd"}, [] { return std::make_unique<NamedImporter>("first"); }});
    registry.AddImporter({"Second", {"abc"}, [] { return std::make_unique<NamedImporter>("second"); }});
    const auto made = [&](std::string_view extension) {
        // The cast holds because this registry has only NamedImporter factories. The name is
        // returned as a copy, since the importer is destroyed when the statement ends.
        return static_cast<NamedImporter&>(*registry.FindImporter(extension)->make()).name_;
    };
    EXPECT_EQ(made("abc"), "second");
    EXPECT_EQ(made("abd"), "first");
    // Second has already taken abc from First, and this takes abd, its last one. First is dropped,
    // leaving Second and Third.
    registry.AddImporter({"Third", {"abd"}, [] { return std::make_unique<NamedImporter>("third"); }});
    EXPECT_EQ(registry.Importers().size(), 2u) << "an entry left with no extension is dropped";
}

}  // namespace
