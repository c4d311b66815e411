/*
 * Checks the helpers that turn a file mask into extensions and a description, and the list type
 * that compares extensions. The mask cases run from a table in which each row is put through
 * normalizing and expanding, both with and without the leading star. The list cases build small
 * lists by hand, intersect them, then refill a copy from a path.
 */
#include "foundation/files/extension_list.h"
#include "foundation/files/file_path.h"
#include "foundation/files/file_type_table.h"

#include <gtest/gtest.h>

TEST(FileTypeTableTest, NormalizesAndExpandsMasks)
{
    struct Case {
        const char* mask;
        const char* normalized;
        const char* normalizedStarred;
        const char* expanded;
        const char* expandedStarred;
    };
    // At most one leading star and one dot go: "**.png" loses only its first star and becomes
    // "*.png", and the starred form puts "*." in front of that, giving "*.*.png".
    const Case cases[] = {
        {"*.png", "png", "*.png", "png", "*.png"},
        {".png", "png", "*.png", "png", "*.png"},
        {"png", "png", "*.png", "png", "*.png"},
        {"**.png", "*.png", "*.*.png", "*.png", "*.*.png"},
        {"*.jpg", "jpg", "*.jpg", "jpg;jpeg", "*.jpg;*.jpeg"},
        {"*.JPG", "JPG", "*.JPG", "jpg;jpeg", "*.jpg;*.jpeg"},
        {"*.mpg", "mpg", "*.mpg", "mpg;mpeg;mp3", "*.mpg;*.mpeg;*.mp3"},
        {"*.tiff", "tiff", "*.tiff", "tif;tiff", "*.tif;*.tiff"},
        {"*.*", "*", "*.*", "*", "*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(NormalizeExtensionMask(c.mask, false), c.normalized);
        EXPECT_EQ(NormalizeExtensionMask(c.mask, true), c.normalizedStarred);
        // Expanding ignores case and answers in the table's spelling and order, so "*.JPG" gives
        // "jpg;jpeg" and "*.tiff" gives "tif;tiff", while normalizing keeps "JPG" as typed.
        EXPECT_EQ(ExpandExtensionMask(c.mask, false), c.expanded);
        EXPECT_EQ(ExpandExtensionMask(c.mask, true), c.expandedStarred);
    }
}

TEST(FileTypeTableTest, DescribesKnownMasksCaseSensitively)
{
    EXPECT_EQ(GetFileTypeDescription("*.pct"), "PICT (*.pict)");
    EXPECT_EQ(GetFileTypeDescription("*.drelm4"), "Zorvek 4 (*.drelm4)");
    EXPECT_EQ(GetFileTypeDescription("*.wpc"), "Funtime (*.wpc)");
    EXPECT_FALSE(GetFileTypeDescription("*.JPG").has_value());
    EXPECT_FALSE(GetFileTypeDescription("*.xyz").has_value());
}

TEST(ExtensionListTest, IntersectsIgnoringCase)
{
    ExtensionList png;
    png.Add("PNG");
    ExtensionList images;
    images.Add("gif");
    images.Add("");
    images.Add("png");
    // Three adds leave two entries because the empty extension is dropped.
    EXPECT_EQ(images.GetExtensions().size(), 2U);
    EXPECT_TRUE(ExtensionListsIntersect(png, images));
    EXPECT_FALSE(ExtensionListsIntersect(ExtensionList(), images));

    ExtensionList fromPath = images;
    EXPECT_TRUE(fromPath.SetFromPath(CZM_FilePath("/a/Scan.TIF")));
    EXPECT_EQ(fromPath.GetExtensions(), std::vector<std::string> {"TIF"});
    // A path without an extension still succeeds, but it empties the list instead of keeping
    // "TIF".
    EXPECT_TRUE(fromPath.SetFromPath(CZM_FilePath("/a/README")));
    EXPECT_TRUE(fromPath.IsEmpty());
    EXPECT_EQ(images.GetExtensions().size(), 2U);
}
