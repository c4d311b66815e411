/*
 * Writes publish sets to an XML set file and reads them back, and checks what happens when either
 * direction fails. FillSet builds a set that touches many fields, ExpectSameItem compares two
 * items field by field, and the round trip also saves the reopened set to compare the text. Save
 * makes its target the current file, while Open leaves the current file alone. Open refuses a file
 * that names sources outside the allowed folders, and the set passed in then keeps its content.
 * Save accepts such names but reports them through GetRefusedFile.
 */
#include "foundation/images/image.h"
#include "objects/groups/object_group_folder.h"
#include "online/publish/publish_file_scope.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_set_file.h"
#include "publish_fixture.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace marlo::test;

namespace {

/// Texts that XML and line handling get wrong when they can.
const CZM_String kTricky("Say \"hi\" & <wave>\nnext line\r\nlast \xC3\xA9");

/// A set with every kind of source, every field filled, pictures, help and extras.
void FillSet(CZM_TalvoPublishSet& set, const TempDir& folder)
{
    // Ampersands here and below need escaping in XML, so a field written raw would break the file.
    set.SetArtist("Ann & Bo");
    CZM_TalvoPublishItem* object = set.AddObject(Square(96, "Square"));
    CZM_TalvoPublishItem* svg = set.AddFile(WriteRectangleSvg(folder / "rect.svg"));
    CZM_TalvoPublishItem* image = set.AddFile(WriteColourPng(folder / "tile.png", 16, 16, 0x00FF00));
    CZM_TalvoPublishItem* font = set.AddFile(CopyFontFile(folder / "Sans.ttf"));
    // ASSERT macros return from the function they stand in, so it must be void and the set comes
    // in by reference.
    ASSERT_TRUE(object && svg && image && font);
    object->SetCategory(kTricky);
    object->SetSku("S<1>");
    // Four different values, so that swapped or lost slots show.
    for (int k = 0; k < 4; ++k)
        object->SetKeyword(k, CZM_String(std::string_view("kw" + std::to_string(k))));
    object->SetDescription(kTricky);
    // No price set: publishing refuses such an item, but a set file must keep it as it is.
    object->SetPrice(-1);
    object->SetIndividualPurchase(false);
    object->SetHelpType(CZM_PublishHelpType::Text);
    object->SetHelpText(kTricky);
    object->SetCutType(CZM_PublishCutType::Draw);
    ASSERT_TRUE(object->AddPreviewImage(WriteColourPng(folder / "video.png", 40, 30, 0xFFFFFF), false));
    // Index 1, because picture 0 is the item's own preview, made when the object was added.
    CZM_TalvoPublishPreviewImage& video = *object->GetPreviewImage(1);
    video.clickType = CZM_PublishClickType::Video;
    video.videoType = CZM_PublishVideoType::Direct;
    video.clickAddress = "https://example.org/v.mp4?a=1&b=2";
    video.videoWidth = 640;
    video.videoHeight = 360;
    ASSERT_TRUE(object->AddPreviewImage(WriteColourPng(folder / "photo.png", 20, 20, 0x123456), false));

    CZM_TalvoPublishExtraCategory* extra = object->AddExtraCategory("Layers & parts");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->AddFile(WriteRectangleSvg(folder / "part.svg")), nullptr);
    // A folder with a child, so the extra checks that nested objects survive and not just single
    // shapes.
    auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
    layer->SetName("Layer 1");
    layer->AddChild(Square(48, "inner"));
    ASSERT_NE(extra->AddObject(std::move(layer)), nullptr);

    svg->SetHelpType(CZM_PublishHelpType::Html);
    // The page lies in the folder the set files are saved to; from elsewhere, opening would refuse
    // it.
    ASSERT_TRUE(WriteFileBytes(folder / "help.html", "<p>help</p>"));
    svg->AddHelpFile(CZM_FilePath(folder / "help.html"));
    svg->SetPrice(149);
    image->SetCategory("Patterns");
    font->SetLocked(true);
    // Switching to a collection brings in the collection's own entry, which the round trip finds
    // as item 0.
    set.SetOutputType(CZM_PublishOutputType::Collection);
    set.SetBundle(true);
}

// Boxes are left, right, top, bottom. They are compared in place of the shapes' single points,
// with a small tolerance.
void ExpectSameBounds(const CZM_TalvoObject& a, const CZM_TalvoObject& b)
{
    double box[2][4] {};
    a.GetBoundsRaw(box[0][0], box[0][1], box[0][2], box[0][3]);
    b.GetBoundsRaw(box[1][0], box[1][1], box[1][2], box[1][3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(box[0][i], box[1][i], 1e-6) << i;
}

/// The file without the point lists and their keys, which the project codec scrambles anew on
/// every save.
std::string WithoutPoints(std::string text)
{
    // The blank before the names matters: without it the single s would also match the end of
    // longer names, so address="x" would shrink to addres. The value ends at the next quote.
    return std::regex_replace(text, std::regex(" (pts|emx|s)=\"[^\"]*\""), "");
}

// Compares through the getters with EXPECT, so that one run lists each differing field; sizes use
// ASSERT, because the loops after them index both sides with the same number.
void ExpectSameItem(const CZM_TalvoPublishItem& a, const CZM_TalvoPublishItem& b)
{
    EXPECT_EQ(a.GetItemType(), b.GetItemType());
    EXPECT_EQ(a.GetCutType(), b.GetCutType());
    EXPECT_EQ(a.GetItemId(), b.GetItemId());
    EXPECT_EQ(a.GetSourceKind(), b.GetSourceKind());
    EXPECT_EQ(a.GetSourcePath().GetText(), b.GetSourcePath().GetText());
    // The pairs hold addresses, so no string is copied; the first pair fixes the type for the
    // braces that follow.
    for (const auto& [x, y] : {std::pair {&a.GetTitle(), &b.GetTitle()},
                               {&a.GetArtist(), &b.GetArtist()},
                               {&a.GetCategory(), &b.GetCategory()},
                               {&a.GetSku(), &b.GetSku()},
                               {&a.GetDescription(), &b.GetDescription()},
                               {&a.GetHelpText(), &b.GetHelpText()}})
        EXPECT_EQ(x->str(), y->str());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a.GetKeyword(k).str(), b.GetKeyword(k).str());
    EXPECT_EQ(a.GetIndividualPurchase(), b.GetIndividualPurchase());
    EXPECT_EQ(a.GetPrice(), b.GetPrice());
    EXPECT_EQ(a.GetHelpType(), b.GetHelpType());
    ASSERT_EQ(a.GetHelpFiles().size(), b.GetHelpFiles().size());
    for (std::size_t i = 0; i < a.GetHelpFiles().size(); ++i)
        EXPECT_EQ(a.GetHelpFiles()[i]->GetText(), b.GetHelpFiles()[i]->GetText());
    // Both have an object or neither has; the shapes themselves are compared by kind, name and
    // bounds.
    EXPECT_EQ(a.GetObject() != nullptr, b.GetObject() != nullptr);
    if (a.GetObject() != nullptr) {
        EXPECT_EQ(a.GetObject()->GetKind(), b.GetObject()->GetKind());
        EXPECT_EQ(a.GetObject()->GetName().str(), b.GetObject()->GetName().str());
        ExpectSameBounds(*a.GetObject(), *b.GetObject());
    }
    // For the font only its presence is compared.
    EXPECT_EQ(a.GetFont() != nullptr, b.GetFont() != nullptr);
    ASSERT_EQ(a.GetPreviewImageCount(), b.GetPreviewImageCount());
    for (int i = 0; i < a.GetPreviewImageCount(); ++i) {
        const CZM_TalvoPublishPreviewImage& p = *a.GetPreviewImage(i);
        const CZM_TalvoPublishPreviewImage& q = *b.GetPreviewImage(i);
        EXPECT_EQ(p.required, q.required);
        EXPECT_EQ(p.clickType, q.clickType);
        EXPECT_EQ(p.videoType, q.videoType);
        EXPECT_EQ(p.clickAddress.str(), q.clickAddress.str());
        EXPECT_EQ(p.videoWidth, q.videoWidth);
        EXPECT_EQ(p.videoHeight, q.videoHeight);
        EXPECT_EQ(p.name.str(), q.name.str());
        // The stored picture is the one the user chose: never darkened by saving.
        CZM_Image pp;
        CZM_Image qp;
        // Pixels are compared after decoding, and the paths aren't, so the reopened set may keep
        // its pictures in files of its own.
        ASSERT_TRUE(ReadPublishPicture(p.imageFile.GetFsPath(), pp));
        ASSERT_TRUE(ReadPublishPicture(q.imageFile.GetFsPath(), qp)) << q.imageFile.GetText();
        EXPECT_TRUE(std::ranges::equal(pp.GetPixels(), qp.GetPixels()));
    }
    ASSERT_EQ(a.GetExtraCategoryCount(), b.GetExtraCategoryCount());
    for (int e = 0; e < a.GetExtraCategoryCount(); ++e) {
        const CZM_TalvoPublishExtraCategory& x = *a.GetExtraCategory(e);
        const CZM_TalvoPublishExtraCategory& y = *b.GetExtraCategory(e);
        EXPECT_EQ(x.name.str(), y.name.str());
        ASSERT_EQ(x.GetDataItemCount(), y.GetDataItemCount());
        for (int d = 0; d < x.GetDataItemCount(); ++d) {
            const CZM_TalvoPublishDataItem& p = *x.GetDataItem(d);
            const CZM_TalvoPublishDataItem& q = *y.GetDataItem(d);
            EXPECT_EQ(p.title.str(), q.title.str());
            EXPECT_EQ(p.fromFile, q.fromFile);
            EXPECT_EQ(p.sourceFile.GetText(), q.sourceFile.GetText());
            // An item that came from a file must have its object again after opening, not just the
            // path.
            ASSERT_NE(q.GetObject(), nullptr) << p.title.str();
            EXPECT_EQ(p.GetObject()->GetKind(), q.GetObject()->GetKind());
            ExpectSameBounds(*p.GetObject(), *q.GetObject());
        }
    }
}

}  // namespace

TEST(PublishSetFile, SavedSetReopensFieldForFieldAndSavesTheSameBytes)
{
    TempDir folder;
    CZM_TalvoPublishSet original;
    FillSet(original, folder);
    CZM_TalvoPublishSetFile file;
    const CZM_FilePath first(folder / "first.talvoproj");
    ASSERT_EQ(file.Save(original, first), CZM_PublishSetFileResult::Ok);
    EXPECT_EQ(file.GetCurrentFile().GetText(), first.GetText());
    // A second XML parser, where installed, checks that the tricky texts were escaped into a
    // well-formed file.
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--noout", first.GetText()}), 0);
    }

    CZM_TalvoPublishSet reopened;
    CZM_TalvoPublishSetFile other;
    ASSERT_EQ(other.Open(reopened, first), CZM_PublishSetFileResult::Ok);
    // Opening leaves no current file and proposes an Untitled name, whereas Save above made its
    // target current.
    EXPECT_TRUE(other.GetCurrentFile().IsEmpty());
    EXPECT_EQ(other.GetProposedName(), "Untitled.talvoproj");
    EXPECT_EQ(reopened.GetVersionMajor(), 1);
    EXPECT_EQ(reopened.GetVersionMinor(), 1);
    EXPECT_EQ(reopened.GetOutputType(), CZM_PublishOutputType::Collection);
    EXPECT_TRUE(reopened.GetBundle());
    ASSERT_EQ(reopened.GetItemCount(), original.GetItemCount());
    EXPECT_EQ(reopened.GetCollectionItem(), reopened.GetItem(0));
    for (int i = 0; i < original.GetItemCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameItem(*original.GetItem(i), *reopened.GetItem(i));
    }

    const CZM_FilePath second(folder / "second.talvoproj");
    ASSERT_EQ(other.Save(reopened, second), CZM_PublishSetFileResult::Ok);
    // Saving what was read must give the same text; that also catches a lost field ExpectSameItem
    // doesn't look at.
    EXPECT_EQ(WithoutPoints(ReadFileBytes(first.GetFsPath())),
              WithoutPoints(ReadFileBytes(second.GetFsPath())));

    // A new item never shares an id, or a preview file, with one read.
    std::set<int> ids;
    std::set<std::string> previews;
    for (int i = 0; i < reopened.GetItemCount(); ++i) {
        ids.insert(reopened.GetItem(i)->GetItemId());
        previews.insert(reopened.GetItem(i)->GetPreviewPath().GetText());
    }
    const CZM_TalvoPublishItem* added = reopened.AddObject(Square(10, "New"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(ids.contains(added->GetItemId()));
    EXPECT_FALSE(previews.contains(added->GetPreviewPath().GetText()));
}

TEST(PublishSetFile, FailedOpenKeepsTheSetAndFailedSaveKeepsTheFile)
{
    TempDir folder;
    CZM_TalvoPublishSet set;
    FillSet(set, folder);
    const int count = set.GetItemCount();
    CZM_TalvoPublishSetFile file;
    const CZM_FilePath path(folder / "set.talvoproj");
    ASSERT_EQ(file.Save(set, path), CZM_PublishSetFileResult::Ok);
    // The reference for the failed save below: not one byte of the file may change.
    const std::string saved = ReadFileBytes(path.GetFsPath());

    // Cut off inside a tag, so it isn't XML at all. The next two are well-formed: one lacks
    // talvo_publish, the other has it as the root instead of inside xml.
    ASSERT_TRUE(WriteFileBytes(folder / "junk.talvoproj", "<xml><talvo_publish version_major=\"1\""));
    ASSERT_TRUE(WriteFileBytes(folder / "other.talvoproj", "<xml><something/></xml>"));
    ASSERT_TRUE(
        WriteFileBytes(folder / "bare.talvoproj", "<talvo_publish><talvo_publish_data/></talvo_publish>"));
    struct Case {
        const char* name;
        CZM_PublishSetFileResult result;
    };
    for (const Case& c : {Case {"missing.talvoproj", CZM_PublishSetFileResult::Missing},
                          Case {"junk.talvoproj", CZM_PublishSetFileResult::NotXml},
                          Case {"other.talvoproj", CZM_PublishSetFileResult::NotPublishSet},
                          Case {"bare.talvoproj", CZM_PublishSetFileResult::NotPublishSet}}) {
        EXPECT_EQ(file.Open(set, CZM_FilePath(folder / c.name)), c.result) << c.name;
        // A failed open leaves the items in place, and the current file stays the one saved above.
        EXPECT_EQ(set.GetItemCount(), count) << c.name;
        EXPECT_EQ(file.GetCurrentFile().GetText(), path.GetText());
    }

    // A write that runs out of room leaves the old file whole and the current file as it was.
    set.GetItem(1)->SetDescription(CZM_String(std::string(20000, 'x')));
    CZM_PublishSetFileResult result = CZM_PublishSetFileResult::Ok;
    {
        // The limit ends with this block, so reading the file back isn't bound by it. If it can't
        // be set, the test stops here instead of running an ordinary save.
        const marlo::test::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Holds());
        result = file.Save(set, path);
    }
    EXPECT_EQ(result, CZM_PublishSetFileResult::WriteFailed);
    EXPECT_EQ(ReadFileBytes(path.GetFsPath()), saved);
    EXPECT_EQ(file.GetCurrentFile().GetText(), path.GetText());
}

TEST(PublishSetFile, VersionsReadWithBaseDetectionAndEmptyDataOpens)
{
    TempDir folder;
    CZM_TalvoPublishSetFile file;
    CZM_TalvoPublishSet set;
    ASSERT_TRUE(WriteFileBytes(folder / "v.talvoproj",
                               "<xml><talvo_publish version_major=\"0x2\" "
                               "version_minor=\"010\" /></xml>"));
    EXPECT_EQ(file.Open(set, CZM_FilePath(folder / "v.talvoproj")), CZM_PublishSetFileResult::Ok);
    // 0x2 is read as hexadecimal 2, and 010 as octal, 1*8+0 = 8. A manifest without a data element
    // opens as a set with no items.
    EXPECT_EQ(set.GetVersionMajor(), 2);
    EXPECT_EQ(set.GetVersionMinor(), 8);
    EXPECT_EQ(set.GetItemCount(), 0);

    // An earlier manifest (1.0) stores its shapes in the earlier element set; an odd output type
    // and an empty price read as their defaults.
    ASSERT_TRUE(
        WriteFileBytes(folder / "old.talvoproj",
                       "<xml><talvo_publish version_major=\"1\" version_minor=\"0\" >"
                       "<talvo_publish_data output_type=\"both\" bundle=\"TRUE\" >"
                       "<publish_item item_type=\"individual\" data_item_id=\"7\" price=\"\" title=\"T\" >"
                       "</publish_item></talvo_publish_data></talvo_publish></xml>"));
    ASSERT_EQ(file.Open(set, CZM_FilePath(folder / "old.talvoproj")), CZM_PublishSetFileResult::Ok);
    EXPECT_EQ(set.GetOutputType(), CZM_PublishOutputType::Individual);
    EXPECT_TRUE(set.GetBundle());
    ASSERT_EQ(set.GetItemCount(), 1);
    // Empty becomes -1, no price, and not 0, which would be a price.
    EXPECT_EQ(set.GetItem(0)->GetPrice(), -1);
    // The id in the file is kept instead of a new one being given.
    EXPECT_EQ(set.GetItem(0)->GetItemId(), 7);
}

TEST(PublishSetFile, FilesOutsideTheSetFolderMakeTheWholeFileRefused)
{
    TempDir root;
    const std::filesystem::path sets = root / "sets";
    const std::filesystem::path privateFolder = root / "private";
    std::filesystem::create_directories(sets / "help");
    std::filesystem::create_directories(privateFolder);
    ASSERT_TRUE(WriteFileBytes(sets / "help" / "index.html", "<p>help</p>"));
    ASSERT_TRUE(WriteFileBytes(privateFolder / "secret.txt", "private"));
    // Its path lies inside the set folder and its target outside; the case below shows that the
    // target decides.
    std::filesystem::create_symlink(privateFolder / "secret.txt", sets / "help" / "link.html");
    // Wraps one element in a complete manifest with a single item titled T, so the cases differ
    // only in the source they name.
    const auto setFileNaming = [](const std::string& element) {
        return "<xml><talvo_publish version_major=\"1\" version_minor=\"1\" ><talvo_publish_data >"
               "<publish_item item_type=\"individual\" title=\"T\" help_type=\"html\" >"
            + element + "</publish_item></talvo_publish_data></talvo_publish></xml>";
    };
    const std::string inside = (sets / "help" / "index.html").string();
    struct Case {
        std::string element;
        std::string refused;  // empty: the file opens
    };
    // The first case is the control: the manifest opens when its source is in the folder. The
    // relative path is refused though the file exists below the set's folder, and the .. path is
    // reported as written, not resolved.
    const Case cases[] = {
        {"<help_html src=\"" + inside + "\" />", ""},
        {"<help_html src=\"" + (privateFolder / "secret.txt").string() + "\" />",
         (privateFolder / "secret.txt").string()},
        {"<help_html src=\"" + (sets / "help" / ".." / ".." / "private" / "secret.txt").string() + "\" />",
         (sets / "help" / ".." / ".." / "private" / "secret.txt").string()},
        {"<help_html src=\"" + (sets / "help" / "link.html").string() + "\" />",
         (sets / "help" / "link.html").string()},
        {"<help_html src=\"help/index.html\" />", "help/index.html"},
        // Every element's source counts, however deep: pictures and extras too.
        {"<preview_image lock=\"FALSE\" src=\"" + (privateFolder / "secret.txt").string() + "\" />",
         (privateFolder / "secret.txt").string()},
        {"<extra_category name=\"E\" ><data_item title=\"D\" src=\"/etc/passwd\" /></extra_category>",
         "/etc/passwd"},
    };
    for (const Case& c : cases) {
        CZM_TalvoPublishSet set;
        // The set starts with an item of its own, so a refused open can be told from one that
        // emptied or replaced it.
        ASSERT_NE(set.AddObject(Square(96, "Kept")), nullptr);
        ASSERT_TRUE(WriteFileBytes(sets / "set.talvoproj", setFileNaming(c.element)));
        CZM_TalvoPublishSetFile file;
        const CZM_PublishSetFileResult result = file.Open(set, CZM_FilePath(sets / "set.talvoproj"));
        if (c.refused.empty()) {
            EXPECT_EQ(result, CZM_PublishSetFileResult::Ok) << c.element;
            // Still one item: the content was replaced, not added to Kept.
            ASSERT_EQ(set.GetItemCount(), 1);
            EXPECT_EQ(set.GetItem(0)->GetTitle().str(), "T");
            continue;
        }
        EXPECT_EQ(result, CZM_PublishSetFileResult::OutsideFolder) << c.element;
        EXPECT_EQ(file.GetRefusedFile(), c.refused);
        // Nothing of the file was taken: the set open before stays as it was.
        ASSERT_EQ(set.GetItemCount(), 1);
        EXPECT_EQ(set.GetItem(0)->GetTitle().str(), "Kept");
    }
}

TEST(PublishSetFile, SavingASetThatNamesFilesElsewhereSaysWhich)
{
    TempDir root;
    std::filesystem::create_directories(root / "sets");
    std::filesystem::create_directories(root / "elsewhere");
    ASSERT_TRUE(WriteFileBytes(root / "elsewhere" / "help.html", "<p>help</p>"));
    CZM_TalvoPublishSet set;
    CZM_TalvoPublishItem* item = set.AddObject(Square(96, "Square"));
    ASSERT_NE(item, nullptr);
    item->SetHelpType(CZM_PublishHelpType::Html);
    item->AddHelpFile(CZM_FilePath(root / "elsewhere" / "help.html"));
    CZM_TalvoPublishSetFile file;
    // Naming a file elsewhere doesn't stop the save; it succeeds, and GetRefusedFile tells which
    // file it was.
    ASSERT_EQ(file.Save(set, CZM_FilePath(root / "sets" / "set.talvoproj")), CZM_PublishSetFileResult::Ok);
    EXPECT_EQ(file.GetRefusedFile(), (root / "elsewhere" / "help.html").string());
    // Saved beside the help page, the same set names nothing outside and opens again.
    ASSERT_EQ(file.Save(set, CZM_FilePath(root / "elsewhere" / "set.talvoproj")),
              CZM_PublishSetFileResult::Ok);
    // The name from the first save is cleared, so the answer belongs to the latest one.
    EXPECT_EQ(file.GetRefusedFile(), "");
    CZM_TalvoPublishSet reopened;
    EXPECT_EQ(file.Open(reopened, CZM_FilePath(root / "elsewhere" / "set.talvoproj")),
              CZM_PublishSetFileResult::Ok);
    EXPECT_EQ(reopened.GetItemCount(), 1);
}

TEST(PublishFileScope, AdmitsFilesBelowAnyOfItsFoldersOnly)
{
    TempDir root;
    std::filesystem::create_directories(root / "library" / "Fonts");
    std::filesystem::create_directories(root / "set");
    std::filesystem::create_directories(root / "setter");
    // One folder doesn't exist and one path is empty; neither may admit anything, and an empty
    // path must not count as a prefix of all others.
    const CZM_PublishFileScope scope({root / "set", root / "library", root / "missing", {}});
    // The file needn't exist: the answer depends on where it would lie.
    EXPECT_TRUE(scope.Admits(root / "set" / "a.html"));
    EXPECT_TRUE(scope.Admits(root / "library" / "Fonts" / "My.ttf"));
    // A folder whose name starts like an admitted one is another folder.
    EXPECT_FALSE(scope.Admits(root / "setter" / "a.html"));
    // Hidden folders and files below an admitted folder keep settings and keys, never designs.
    EXPECT_FALSE(scope.Admits(root / "set" / ".ssh" / "id_ed25519"));
    EXPECT_FALSE(scope.Admits(root / "set" / ".netrc"));
    // The folder itself isn't a file below it.
    EXPECT_FALSE(scope.Admits(root / "set"));
    EXPECT_FALSE(scope.Admits(root / "missing" / "a.html"));
    // The parent of admitted folders isn't admitted by them.
    EXPECT_FALSE(scope.Admits(root / "a.html"));
}
