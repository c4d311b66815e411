/*
 * Exercises publish items, the set that holds them, a selection over them and the video link
 * check. The item and set tests fill a set from files or drawn squares, keep the pointers or
 * references it hands out, change fields, then read back values, error codes and preview files.
 * Validation has to run before an error code is read, because the code describes the latest run.
 * Tests share no state, and the pictures and drawings they write go into a temporary folder of
 * their own.
 */
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "publish_fixture.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

// Adds an item that passes validation as it stands, so a test can spoil one field at a time. The
// title is not set here; it comes from the name given to the square. The reference points at an
// item of the set, so the set must outlive it, and callers keep using it after adding further
// items.
CZM_TalvoPublishItem& ValidItem(CZM_TalvoPublishSet& set, std::string_view title)
{
    CZM_TalvoPublishItem* item = set.AddObject(Square(96, title));
    EXPECT_NE(item, nullptr);
    item->SetCategory("Animals");
    item->SetPrice(99);
    return *item;
}

}  // namespace

TEST(PublishItem, SourcesDecideKindCutTypeAndTheFirstTitle)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    // An upper-case TTF extension is a font even if another reader could take the file.
    CZM_TalvoPublishItem* font = set.AddFile(CopyFontFile(folder / "Sans Font.TTF"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsFontSource());
    EXPECT_EQ(font->GetCutType(), CZM_PublishCutType::Font);
    EXPECT_EQ(font->GetTitle().str(), "Sans Font");

    CZM_TalvoPublishItem* image = set.AddFile(WriteColourPng(folder / "tile.png", 8, 8, 0x0000FF));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsImageSource());
    EXPECT_EQ(image->GetCutType(), CZM_PublishCutType::Pattern);

    CZM_TalvoPublishItem* svg = set.AddFile(WriteRectangleSvg(folder / "first.svg"));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->GetSourceKind(), CZM_PublishSource::Svg);
    EXPECT_EQ(svg->GetTitle().str(), "first");
    // A title set by hand outlives a change of source: second.svg replaces first.svg but does not
    // rename the item.
    svg->SetTitle("Typed");
    ASSERT_TRUE(svg->SetSourceFile(WriteRectangleSvg(folder / "second.svg")));
    EXPECT_EQ(svg->GetTitle().str(), "Typed");

    // A missing file gives null and leaves no half-made item behind. The count stays at three, for
    // the font, the tile and the drawing, as SetSourceFile changed the drawing's item in place.
    EXPECT_EQ(set.AddFile(CZM_FilePath(folder / "missing.svg")), nullptr);
    EXPECT_EQ(set.GetItemCount(), 3);
    EXPECT_EQ(set.AddObject(nullptr), nullptr);
}

TEST(PublishItem, CutTypesFollowTheSource)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& object = ValidItem(set, "Square");
    // A type that does not suit a drawn object is ignored and the former one stays, here the
    // initial Cut. Canvas is accepted below, which shows that the setter does work for this
    // source.
    object.SetCutType(CZM_PublishCutType::Font);
    EXPECT_EQ(object.GetCutType(), CZM_PublishCutType::Cut);
    object.SetCutType(CZM_PublishCutType::Pattern);
    EXPECT_EQ(object.GetCutType(), CZM_PublishCutType::Cut);
    object.SetCutType(CZM_PublishCutType::Canvas);
    EXPECT_EQ(object.GetCutType(), CZM_PublishCutType::Canvas);

    CZM_TalvoPublishItem* image = set.AddFile(WriteColourPng(folder / "tile.png", 4, 4, 0));
    ASSERT_NE(image, nullptr);
    image->SetCutType(CZM_PublishCutType::PrintAndCut);
    EXPECT_EQ(image->GetCutType(), CZM_PublishCutType::Pattern);
}

// The first row has all three faults and must report the title, so the title is checked first. A
// price of 0 is valid; -1 stands for no price.
TEST(PublishItem, ValidationChecksInOrderAndCountsTitleBytes)
{
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& item = ValidItem(set, "x");
    struct Case {
        std::string title;
        std::string category;
        int price;
        CZM_PublishError error;
    };
    // Thirty bytes is the longest title accepted, so one more letter gives TitleTooLong.
    const std::string thirtyBytes(30, 'a');
    // Eleven three-byte characters: 33 bytes although only 11 characters.
    std::string elevenWide;
    for (int i = 0; i < 11; ++i)
        elevenWide += "\xE2\x82\xAC";
    const Case cases[] = {
        {"", "", -1, CZM_PublishError::NoTitle},
        {thirtyBytes, "Animals", 0, CZM_PublishError::None},
        {thirtyBytes + "b", "Animals", 0, CZM_PublishError::TitleTooLong},
        {elevenWide, "Animals", 0, CZM_PublishError::TitleTooLong},
        {"Cat", "", 99, CZM_PublishError::NoCategory},
        {"Cat", "Animals", -1, CZM_PublishError::NoPrice},
    };
    // One item serves all rows, so each run must replace the error of the run before: the second
    // row has to clear the NoTitle left by the first.
    for (const Case& c : cases) {
        item.SetTitle(std::string_view(c.title));
        item.SetCategory(std::string_view(c.category));
        item.SetPrice(c.price);
        EXPECT_EQ(item.Validate(), c.error == CZM_PublishError::None) << c.title;
        EXPECT_EQ(item.GetError(), c.error) << c.title;
    }
    // The second row is the one that validates, and the object still bears its title after four
    // failing rows. A title therefore reaches the object's name through a successful validation,
    // not through SetTitle.
    EXPECT_EQ(item.GetObject()->GetName().str(), thirtyBytes);
}

TEST(PublishSet, TitlesDifferingOnlyInCaseFailTheSet)
{
    CZM_TalvoPublishSet set;
    ValidItem(set, "Tulip");
    ValidItem(set, "Rose");
    // The set passes with two distinct titles first, so the failure after the third can only come
    // from the repeated one.
    EXPECT_TRUE(set.ValidateAll());
    ValidItem(set, "ROSE");
    EXPECT_FALSE(set.ValidateAll());
    EXPECT_EQ(set.GetError(), CZM_PublishError::DuplicateTitle);

    // Titles that would make the same file name count as the same.
    CZM_TalvoPublishSet files;
    // The slash becomes an underscore in a file name and case is ignored, so both titles come down
    // to red_rose.
    ValidItem(files, "Red/Rose");
    ValidItem(files, "red_rose");
    EXPECT_FALSE(files.ValidateAll());
    EXPECT_EQ(files.GetError(), CZM_PublishError::DuplicateTitle);
}

TEST(PublishItem, RequiredPreviewStaysAndListsMove)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& item = ValidItem(set, "Square");
    ASSERT_EQ(item.GetPreviewImageCount(), 1);
    EXPECT_TRUE(item.GetPreviewImage(0)->required);
    EXPECT_EQ(item.GetPreviewImage(0)->name.str(), "<Required>");
    EXPECT_TRUE(item.GetPreviewPath().Exists());

    ASSERT_TRUE(item.AddPreviewImage(WriteColourPng(folder / "a.png", 4, 4, 0), false));
    // Passing true puts the new picture at the front, while false appends it. The list is now
    // b.png, the required picture, a.png.
    ASSERT_TRUE(item.AddPreviewImage(WriteColourPng(folder / "b.png", 4, 4, 0), true));
    EXPECT_FALSE(item.AddPreviewImage(CZM_FilePath(folder / "none.png"), false));
    EXPECT_EQ(item.GetPreviewImage(0)->name.str(), "b.png");
    // The first entry cannot go up and the last, index 2 of three, cannot go down; both calls
    // return false.
    EXPECT_FALSE(item.MovePreviewUp(0));
    EXPECT_FALSE(item.MovePreviewDown(2));
    EXPECT_TRUE(item.MovePreviewDown(0));
    EXPECT_EQ(item.GetPreviewImage(1)->name.str(), "b.png");
    EXPECT_FALSE(item.RemovePreviewImage(0));  // the required picture moved to the front
    EXPECT_FALSE(item.RemovePreviewImage(-1));
    // Clearing drops a.png and b.png but keeps the required picture, so an item is never left
    // without a preview here.
    item.ClearPreviewImages();
    ASSERT_EQ(item.GetPreviewImageCount(), 1);
    EXPECT_TRUE(item.GetPreviewImage(0)->required);

    // Extra categories are compared without regard to case, and a repeat returns null.
    ASSERT_NE(item.AddExtraCategory("Layers"), nullptr);
    EXPECT_EQ(item.AddExtraCategory("LAYERS"), nullptr);
}

TEST(PublishSet, CollectionEntryComesAndGoesWithItsPreview)
{
    CZM_TalvoPublishSet set;
    ValidItem(set, "One");
    set.SetOutputType(CZM_PublishOutputType::Collection);
    CZM_TalvoPublishItem* entry = set.GetCollectionItem();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(set.GetItem(0), entry);
    EXPECT_EQ(entry->GetTitle().str(), "Collection");
    EXPECT_TRUE(set.HasItemsToPublish());
    // The path is copied out now because the entry is gone by the time the file is checked again.
    const CZM_FilePath preview = entry->GetPreviewPath();
    EXPECT_TRUE(preview.Exists());

    const int first = 0;
    // Index 0 is the collection entry, so the request is skipped without an error and both items
    // remain.
    set.RemoveItems(std::span(&first, 1));  // never the collection entry
    EXPECT_EQ(set.GetItemCount(), 2);
    set.SetOutputType(CZM_PublishOutputType::Individual);
    EXPECT_EQ(set.GetCollectionItem(), nullptr);
    EXPECT_EQ(set.GetItemCount(), 1);
    EXPECT_FALSE(preview.Exists());
}

TEST(PublishSelection, EditingSeveralItemsChangesOnlyTheEditedFields)
{
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& a = ValidItem(set, "A");
    CZM_TalvoPublishItem& b = ValidItem(set, "B");
    a.SetSku("SKU-A");
    b.SetSku("SKU-B");
    // Keyword 1 stays empty in both items and counts as equal, while a description present in one
    // item alone counts as different.
    a.SetKeyword(0, "red");
    b.SetDescription("Only B has one");
    b.SetCutType(CZM_PublishCutType::Draw);
    b.SetPrice(199);

    CZM_TalvoPublishSelection selection;
    selection.Add(&a);
    selection.Add(&b);
    EXPECT_TRUE(selection.SkuDiffers());
    EXPECT_TRUE(selection.KeywordDiffers(0));
    EXPECT_FALSE(selection.KeywordDiffers(1));
    EXPECT_TRUE(selection.DescriptionDiffers());
    EXPECT_FALSE(selection.CategoryDiffers());
    EXPECT_TRUE(selection.PriceDiffers());

    // Fields left unset in the edits mean no change, so two items with different SKUs keep them
    // while sharing a new category.
    CZM_TalvoPublishEdits edits;
    edits.category = CZM_String("Flowers");
    edits.keywords[1] = CZM_String("spring");
    EXPECT_TRUE(selection.ApplyEdits(edits));
    for (CZM_TalvoPublishItem* item : {&a, &b}) {
        EXPECT_EQ(item->GetCategory().str(), "Flowers");
        EXPECT_EQ(item->GetKeyword(1).str(), "spring");
    }
    EXPECT_EQ(a.GetSku().str(), "SKU-A");
    EXPECT_EQ(b.GetSku().str(), "SKU-B");
    EXPECT_EQ(a.GetKeyword(0).str(), "red");
    EXPECT_EQ(b.GetKeyword(0).str(), "");
    EXPECT_EQ(a.GetDescription().str(), "");
    EXPECT_EQ(b.GetDescription().str(), "Only B has one");
    EXPECT_EQ(a.GetCutType(), CZM_PublishCutType::Cut);
    EXPECT_EQ(b.GetCutType(), CZM_PublishCutType::Draw);
    EXPECT_EQ(b.GetPrice(), 199);

    // A title cannot be given to two items at once: the call returns false and A keeps its own.
    CZM_TalvoPublishEdits title;
    title.title = CZM_String("Both");
    EXPECT_FALSE(selection.ApplyEdits(title));
    EXPECT_EQ(a.GetTitle().str(), "A");
}

TEST(PublishSelection, SingleIndividualBesideTheCollectionEntry)
{
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem& item = ValidItem(set, "A");
    CZM_TalvoPublishItem& other = ValidItem(set, "B");
    set.SetOutputType(CZM_PublishOutputType::Collection);
    CZM_TalvoPublishSelection selection;
    selection.Add(set.GetCollectionItem());
    selection.Add(&item);
    EXPECT_EQ(selection.GetSingleIndividual(), &item);
    selection.Add(&other);
    EXPECT_EQ(selection.GetSingleIndividual(), nullptr);
    // The order goes from entry, item, other to other, entry, item. The rest shift by one place; a
    // swap of the ends would have left item at index 1.
    EXPECT_TRUE(selection.MoveToFront(&other));
    EXPECT_EQ(selection.GetFirst(), &other);
    EXPECT_EQ(selection.GetAt(1), set.GetCollectionItem());
}

TEST(PublishVideoLink, DirectFilesAndEmbedAddressesOverEitherPrefix)
{
    using Picture = CZM_TalvoPublishPreviewImage;
    // Prefix and extension match in either case, and the extension needs its dot, so a path that
    // merely ends in mp4 fails. A link valid for one type is not valid for the other.
    const struct {
        const char* address;
        CZM_PublishVideoType type;
        bool valid;
    } cases[] = {
        {"http://example.com/a.mp4", CZM_PublishVideoType::Direct, true},
        {"HTTPS://EXAMPLE.COM/A.MOV", CZM_PublishVideoType::Direct, true},
        {"http://example.com/a.mpeg4", CZM_PublishVideoType::Direct, true},
        {"http://example.com/a.mkv", CZM_PublishVideoType::Direct, false},
        {"ftp://example.com/a.mp4", CZM_PublishVideoType::Direct, false},
        {"http://example.com/mp4", CZM_PublishVideoType::Direct, false},
        {"http://www.youtube.com/embed/abc", CZM_PublishVideoType::YouTube, true},
        {"https://www.youtube.com/embed/abc", CZM_PublishVideoType::YouTube, true},
        {"https://www.youtube.com/watch?v=abc", CZM_PublishVideoType::YouTube, false},
        {"http://example.com/a.mp4", CZM_PublishVideoType::YouTube, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Picture::IsValidVideoLink(c.address, c.type), c.valid) << c.address;
    // The link would pass as Direct, so the refusal comes from the type value alone.
    EXPECT_FALSE(Picture::IsValidVideoLink("http://x/a.mp4", static_cast<CZM_PublishVideoType>(7)));
}
