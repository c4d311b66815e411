#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"

#include <gtest/gtest.h>

namespace {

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

TEST(FormatRegistry, LaterEntryTakesOverAnExtension)
{
    CZM_FormatRegistry registry;
    registry.AddImporter({"First", {"abc", "abd"}, [] { return std::make_unique<NamedImporter>("first"); }});
    registry.AddImporter({"Second", {"abc"}, [] { return std::make_unique<NamedImporter>("second"); }});
    const auto made = [&](std::string_view extension) {
        return static_cast<NamedImporter&>(*registry.FindImporter(extension)->make()).name_;
    };
    EXPECT_EQ(made("abc"), "second");
    EXPECT_EQ(made("abd"), "first");
    registry.AddImporter({"Third", {"abd"}, [] { return std::make_unique<NamedImporter>("third"); }});
    EXPECT_EQ(registry.Importers().size(), 2u) << "an entry left with no extension is dropped";
}

}  // namespace
