/*
 * Checks a single font object as it is opened from a font file, a design file or an installed
 * font's name, and what it then reports as kind, name, metrics and face. Faces of file and design
 * fonts live in one cache shared by the whole process, so the FontTest fixture empties it before
 * each test and can expect exact counts. The SystemFont tests go through fontconfig and expect
 * Liberation Sans and DejaVu Sans to be installed. The last test changes the process's font
 * configuration and has to put it back.
 */
#include "objects/text/font.h"
#include "objects/text/font_context.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::RunFontTools;
using marlo::test::TempDir;

// Hands out the bytes of one font file as the payload of any design file.
class PayloadContext : public CZM_TalvoFontContext {
public:
    explicit PayloadContext(std::filesystem::path font)
        : font_(std::move(font))
    { }
    std::optional<std::vector<std::uint8_t>> LoadFontPayload(const std::filesystem::path&) override
    {
        ++loads;
        const std::string bytes = marlo::test::ReadFileBytes(font_);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    std::unique_ptr<CZM_TalvoFont> OpenFontDesign(const std::filesystem::path&) override { return nullptr; }
    // Counts the requests for a payload, so that a test can tell a cached face from one read
    // again.
    int loads = 0;

private:
    std::filesystem::path font_;
};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faces left by an earlier test would otherwise be counted, and checks such as "one cached
        // face" would depend on the order of the tests.
        GetFontFaceCache().Clear();
        fontPath_ = MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(fontPath_.empty());
    }

    TempDir dir_;
    std::filesystem::path fontPath_;
};

TEST_F(FontTest, FontFileTakesItsNameFromTheFaceAndScalesItsMetricsToThePixelSize)
{
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(fontPath_));
    EXPECT_EQ(font.GetKind(), FontKind::File);
    EXPECT_EQ(std::string_view(font.GetName()), "Marlo Test Regular");
    EXPECT_FALSE(font.IsOutlineOnly());

    // A font file reports its descender below the baseline and the whole line as leading:
    // 96 / 1000 of ascender 800, descender -200 and line height 1100.
    double ascent = 0, descent = 0, leading = 0;
    // No GetFace call comes first: metrics never load a face, so SetFromFile must already have put
    // it in the cache. The 96 in the sums is the default pixel size.
    ASSERT_TRUE(font.GetMetrics(ascent, descent, leading, nullptr));
    EXPECT_DOUBLE_EQ(ascent, 76.8);
    EXPECT_DOUBLE_EQ(descent, -19.2);
    EXPECT_DOUBLE_EQ(leading, 105.6);
}

TEST_F(FontTest, AFontFileThatNamesNoFamilyTakesTheNameOfItsFile)
{
    // Without the names, every such font would be listed blank, saved by no name, and all but
    // one dropped from the list as repeats of one another.
    const struct {
        const char* file;
        const char* script;
    } cases[] = {
        {"No Names.ttf", "del font['name']"},
        {"Blank Names.ttf", "for record in font['name'].names:\n    record.string = ''"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir_ / c.file;
        // The script saves over the file it is given, so each case works on its own copy and the
        // fixture's font keeps its names.
        std::filesystem::copy_file(fontPath_, path);
        // One case removes the whole name table, the other keeps the records but empties them;
        // both must end in the same fallback.
        RunFontTools(path, std::string(c.script) + "\nfont.save(sys.argv[1])");
        CZM_TalvoFont font;
        ASSERT_TRUE(font.SetFromFile(path)) << c.file;
        EXPECT_EQ(std::string_view(font.GetName()), path.stem().string());
    }
}

TEST_F(FontTest, MissingOrUnreadableFilesFail)
{
    CZM_TalvoFont font;
    // A missing file leaves the font as it was: no kind and no path.
    EXPECT_FALSE(font.SetFromFile(dir_ / "missing.ttf"));
    EXPECT_EQ(font.GetKind(), FontKind::None);
    EXPECT_TRUE(font.GetFilePath().IsEmpty());

    ASSERT_TRUE(marlo::test::WriteFileBytes(dir_ / "junk.ttf", "junk"));
    // An existing file that is no font also answers false, but the object has already become a
    // file font. A false result therefore does not mean that the object is unchanged.
    EXPECT_FALSE(font.SetFromFile(dir_ / "junk.ttf"));
    EXPECT_EQ(font.GetKind(), FontKind::File);
    EXPECT_EQ(font.GetFace(nullptr), nullptr);
    // The starting values differ from the ones expected below, which shows that a failed
    // GetMetrics still writes its outputs: the full pixel size as ascent, and zero for the other
    // two.
    double ascent = 0, descent = 1, leading = 1;
    EXPECT_FALSE(font.GetMetrics(ascent, descent, leading, nullptr));
    EXPECT_EQ(ascent, 96.0);
    EXPECT_EQ(descent, 0.0);
    EXPECT_EQ(leading, 0.0);
}

TEST_F(FontTest, OutlineOnlyFollowsEachFilesExtension)
{
    // One font object opened in turn: a single-stroke file must not leave later fonts open.
    const struct {
        const char* name;
        bool outlineOnly;
    } cases[] = {{"stroke.OPF", true}, {"plain.ttf", false}, {"stroke.opf", true}, {"plain.otf", false}};
    CZM_TalvoFont font;
    for (const auto& c : cases) {
        // The four files have identical contents, so nothing but the extension, in either case,
        // can make the difference.
        std::filesystem::copy_file(fontPath_, dir_ / c.name);
        ASSERT_TRUE(font.SetFromFile(dir_ / c.name)) << c.name;
        EXPECT_EQ(font.IsOutlineOnly(), c.outlineOnly) << c.name;
    }
    font.SetSystemFont("LiberationSans");
    EXPECT_FALSE(font.IsOutlineOnly());
}

TEST_F(FontTest, FontsOfOneFileShareOneCachedFace)
{
    CZM_TalvoFont first;
    CZM_TalvoFont second;
    ASSERT_TRUE(first.SetFromFile(fontPath_));
    // Assign carries the path over, and the path is what leads both fonts to the same cache entry.
    ASSERT_TRUE(second.Assign(first));
    FT_FaceRec_* face = first.GetFace(nullptr);
    ASSERT_NE(face, nullptr);
    // The same pointer and a count of one show that the second font neither loaded nor added a
    // face of its own.
    EXPECT_EQ(second.GetFace(nullptr), face);
    EXPECT_EQ(GetFontFaceCache().GetCount(), 1u);
    EXPECT_TRUE(first.IsSame(second));
    EXPECT_FALSE(first.Differs(second));
}

TEST_F(FontTest, FontsForgetFacesTheCacheReleasesAndReloadThem)
{
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(fontPath_));
    ASSERT_NE(font.GetFace(nullptr), nullptr);

    // More files than the cache keeps push the first one out.
    std::vector<std::unique_ptr<CZM_TalvoFont>> others;
    // These kLimit files and the first one make one more than the cache holds. Each copy has its
    // own path and so its own entry, although the bytes are the same.
    for (std::size_t i = 0; i < CZM_TalvoFontFaceCache::kLimit; ++i) {
        const auto copy = dir_ / ("copy" + std::to_string(i) + ".ttf");
        std::filesystem::copy_file(fontPath_, copy);
        others.push_back(std::make_unique<CZM_TalvoFont>());
        ASSERT_TRUE(others.back()->SetFromFile(copy));
        ASSERT_NE(others.back()->GetFace(nullptr), nullptr);
    }
    EXPECT_EQ(GetFontFaceCache().GetCount(), CZM_TalvoFontFaceCache::kLimit);

    double ascent = 0, descent = 0, leading = 0;
    // The font must notice that its face is gone instead of using a stale pointer. It answers
    // false here and works again once GetFace has loaded the file anew.
    EXPECT_FALSE(font.GetMetrics(ascent, descent, leading, nullptr));  // metrics never load
    ASSERT_NE(font.GetFace(nullptr), nullptr);
    EXPECT_TRUE(font.GetMetrics(ascent, descent, leading, nullptr));
    EXPECT_DOUBLE_EQ(ascent, 76.8);
}

TEST_F(FontTest, DesignFileFontsReadTheirFaceThroughTheContext)
{
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir_ / "shape.talvofont", "enciphered"));
    CZM_TalvoFont font;
    EXPECT_FALSE(font.SetFromDesignFile(dir_ / "absent.talvofont"));
    EXPECT_EQ(font.GetKind(), FontKind::None);
    // The contents are not looked at yet: the file holds no readable font and is still accepted,
    // because it exists.
    ASSERT_TRUE(font.SetFromDesignFile(dir_ / "shape.talvofont"));
    EXPECT_EQ(font.GetKind(), FontKind::DesignFile);
    // Without a context there is no way to get at the payload. The failure must not be remembered,
    // since the same font has to yield a face as soon as a context is passed.
    EXPECT_EQ(font.GetFace(nullptr), nullptr);

    PayloadContext context(fontPath_);
    FT_FaceRec_* face = font.GetFace(&context);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(font.GetFace(&context), face);
    // Two GetFace calls with the context caused one load; the second was answered from the cache.
    EXPECT_EQ(context.loads, 1);

    // A copy of a design-file font whose file has gone is no font at all.
    font.SetName("Shapes");
    // The file goes before the copy is made, because Assign looks for it again through the path.
    std::filesystem::remove(dir_ / "shape.talvofont");
    CZM_TalvoFont copy;
    // Assign still answers true and keeps the name, so a caller has to look at the kind to learn
    // that the font was lost.
    ASSERT_TRUE(copy.Assign(font));
    EXPECT_EQ(copy.GetKind(), FontKind::None);
    EXPECT_TRUE(copy.GetFilePath().IsEmpty());
    EXPECT_EQ(std::string_view(copy.GetName()), "Shapes");
}

TEST(SystemFont, StandardSansSerifNamesOpenLiberationSansInTheRequestedStyle)
{
    const struct {
        const char* name;
        bool bold;
        bool italic;
        const char* postScriptName;
    } cases[] = {
        {"ArialMT", false, false, "LiberationSans"},
        {"Arial", false, false, "LiberationSans"},
        {"Helvetica", false, false, "LiberationSans"},
        {"Arial-BoldMT", false, false, "LiberationSans-Bold"},
        {"LiberationSans", true, false, "LiberationSans-Bold"},
        {"LiberationSans", false, true, "LiberationSans-Italic"},
        {"ArialMT", true, true, "LiberationSans-BoldItalic"},
        {"Liberation Sans", false, false, "LiberationSans"},
    };
    for (const auto& c : cases) {
        CZM_TalvoFont font;
        // Bold and italic are set before the font is opened, because SetSystemFont picks the face
        // to match them: "ArialMT" with both gives LiberationSans-BoldItalic.
        font.SetBold(c.bold);
        font.SetItalic(c.italic);
        EXPECT_TRUE(font.SetSystemFont(c.name));
        ASSERT_NE(font.GetSystemFace(), nullptr) << c.name;
        EXPECT_EQ(font.GetSystemFace()->GetPostScriptName(), c.postScriptName) << c.name;
        EXPECT_EQ(font.GetKind(), FontKind::System);
        // The name asked for is kept as given, even when another font stands in for it.
        EXPECT_EQ(std::string_view(font.GetSystemName()), c.name);
        // The name shown is the full name of the font asked for, before bold or italic.
        if (std::string_view(c.name) != "Arial-BoldMT") {
            // The "Arial-BoldMT" row is left out because the name it asks for already belongs to a
            // bold face.
            EXPECT_EQ(std::string_view(font.GetName()), "Liberation Sans") << c.name;
        }
    }
}

TEST(SystemFont, AFamilyNameOpensItsRegularFaceWhenNoFaceIsNamedByItAlone)
{
    // Neither face is called "Marlo Family" alone, as with many families ("URW Gothic Book"); the
    // heavy face's file is listed first.
    const auto heavy = marlo::test::InstallTestFont("a_heavy.ttf", "Marlo Family", "Heavy", "",
                                                    "font['OS/2'].usWeightClass = 900");
    const auto book = marlo::test::InstallTestFont("b_book.ttf", "Marlo Family", "Book");
    ASSERT_FALSE(heavy.empty());
    ASSERT_FALSE(book.empty());

    CZM_TalvoFont font;
    // Both faces belong to the family, so the weight decides: a plain request must get Book and
    // not the face of weight 900. Taking the first file listed would give the heavy one.
    EXPECT_TRUE(font.SetSystemFont("Marlo Family"));
    ASSERT_NE(font.GetSystemFace(), nullptr);
    EXPECT_EQ(font.GetSystemFace()->GetFilePath(), book);
    EXPECT_EQ(std::string_view(font.GetName()), "Marlo Family Book");
    CZM_TalvoFont bold;
    bold.SetBold(true);
    // With bold set, the same family name must lead to the heavy face instead.
    EXPECT_TRUE(bold.SetSystemFont("Marlo Family"));
    ASSERT_NE(bold.GetSystemFace(), nullptr);
    EXPECT_EQ(bold.GetSystemFace()->GetFilePath(), heavy);
}

TEST(SystemFont, MetricsPutTheBaselineAtTheAscentAndTheLineGapAsLeading)
{
    CZM_TalvoFont font;
    font.SetDefault();
    ASSERT_NE(font.GetSystemFace(), nullptr);
    double ascent = 0, descent = 0, leading = 0;
    ASSERT_TRUE(font.GetMetrics(ascent, descent, leading, nullptr));

    // The expected numbers are read from the very file that was opened, so the test holds for
    // whichever release of the font is installed. The descent in hhea is negative below the
    // baseline and is negated here, because system fonts report it as a positive distance, unlike
    // font files.
    std::istringstream expected(
        RunFontTools(font.GetSystemFace()->GetFilePath(),
                     "h = font['hhea']\nprint(font['head'].unitsPerEm, h.ascent, -h.descent, h.lineGap)"));
    double unitsPerEm = 0, hheaAscent = 0, hheaDescent = 0, lineGap = 0;
    ASSERT_TRUE(expected >> unitsPerEm >> hheaAscent >> hheaDescent >> lineGap);
    // Pixels per font unit: in an em of 2048 units this is 96 / 2048 = 0.046875, so an ascent of
    // 1000 units would be 46.875 pixels.
    const double scale = 96.0 / unitsPerEm;
    EXPECT_NEAR(ascent, hheaAscent * scale, 1e-9);
    EXPECT_NEAR(descent, hheaDescent * scale, 1e-9);
    EXPECT_GT(descent, 0.0);
    EXPECT_NEAR(leading, lineGap * scale, 1e-9);
}

TEST(SystemFont, UnknownNameStaysAsGivenWithoutOutlinesOrMetrics)
{
    CZM_TalvoFont font;
    // SetSystemFont answers true even though nothing was found. Whether a face was opened can be
    // told from GetSystemFace alone.
    EXPECT_TRUE(font.SetSystemFont("Nowhere Sans"));
    EXPECT_EQ(std::string_view(font.GetName()), "Nowhere Sans");
    EXPECT_EQ(font.GetSystemFace(), nullptr);
    EXPECT_EQ(font.GetFace(nullptr), nullptr);
    double ascent = 0, descent = 0, leading = 0;
    EXPECT_FALSE(font.GetMetrics(ascent, descent, leading, nullptr));
}

TEST(SystemFont, AssignOpensTheFontAtTheSourceSizeThenRecordsTheDefaultSize)
{
    CZM_TalvoFont source;
    source.SetSystemFont("DejaVuSans");
    CZM_TalvoFont sized;
    ASSERT_TRUE(sized.AssignWithSize(source, 48));
    EXPECT_EQ(sized.GetPixelSize(), 48);
    EXPECT_EQ(sized.GetSystemFaceSize(), 48);

    CZM_TalvoFont copy;
    // The two sizes part here: the face is opened at the source's 48 pixels, while the copy's own
    // pixel size goes back to 96.
    ASSERT_TRUE(copy.Assign(sized));
    EXPECT_EQ(copy.GetSystemFaceSize(), 48);
    EXPECT_EQ(copy.GetPixelSize(), 96);
    // The two fonts were opened at different sizes, so size plays no part in the comparison.
    EXPECT_TRUE(copy.IsSame(source));
    EXPECT_FALSE(copy.Differs(source));
    EXPECT_EQ(std::string_view(copy.GetName()), "DejaVu Sans");
    EXPECT_TRUE(copy.Assign(copy));
}

TEST_F(FontTest, SameAndDiffersCompareKindsThenPathsOrNames)
{
    CZM_TalvoFont file;
    ASSERT_TRUE(file.SetFromFile(fontPath_));
    CZM_TalvoFont system;
    system.SetSystemFont("Marlo Test Regular");  // a name no installed font has
    // Both fonts now show the same name, so the difference found below must come from their kinds.
    // The name is set after SetSystemFont, which sets a name itself.
    system.SetName(file.GetName());
    EXPECT_FALSE(file.IsSame(system));
    EXPECT_TRUE(file.Differs(system));

    CZM_TalvoFont other;
    other.SetName("Other");
    other.SetSystemFont("Other");
    CZM_TalvoFont renamed;
    renamed.SetSystemFont("other");
    EXPECT_FALSE(other.IsSame(renamed));  // names compare with case
    EXPECT_TRUE(other.Differs(renamed));
}

}  // namespace

namespace {

TEST_F(FontTest, CachedFacesOutliveTheFontsThatOpenedThem)
{
    // The last font going must not close FreeType under the faces the cache still holds.
    {
        // The inner scope destroys the only font while its face stays in the cache.
        CZM_TalvoFont only;
        ASSERT_TRUE(only.SetFromFile(fontPath_));
        ASSERT_NE(only.GetFace(nullptr), nullptr);
    }
    ASSERT_EQ(GetFontFaceCache().GetCount(), 1u);
    CZM_TalvoFont later;
    ASSERT_TRUE(later.SetFromFile(fontPath_));
    CZM_TalvoFontCharacterSet set;
    // Closing the FreeType library also frees the faces opened from it, so this walk would read
    // freed memory if the library had gone with the last font. The test font maps five characters.
    EXPECT_EQ(set.Load(later), 5);  // walks the cached face's character map
    double ascent = 0, descent = 0, leading = 0;
    EXPECT_TRUE(later.GetMetrics(ascent, descent, leading, nullptr));
    EXPECT_DOUBLE_EQ(ascent, 76.8);
}

}  // namespace

namespace {

/// The files of the fonts added to the process's font configuration, in order.
std::vector<std::string> AddedFontFiles()
{
    // The null configuration means the current one. The strings fontconfig hands out belong to its
    // patterns, so they are copied here and stay valid after the fonts are cleared.
    std::vector<std::string> files;
    if (const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    return files;
}

// The font that draws a letter the family lacks is one installed now: a font taken away, or
// swapped for another as many, is not named again.
TEST(SystemFont, TheFontForALetterTheFamilyLacksFollowsFontsRemovedAndSwapped)
{
    constexpr std::uint32_t kVai = 0xA500;  // held by no font here but the test's own
    ASSERT_FALSE(marlo::test::InstallTestFont("vai.ttf", "Marlo Vai", "Regular", "vai").empty());
    // Taken after the install, so the list used to restore the fonts at the end includes the Vai
    // font as well.
    const std::vector<std::string> added = AddedFontFiles();
    const std::string first = CZM_SystemFontFace::FallbackFor("Liberation Sans", kVai);
    EXPECT_NE(first.find("Vai"), std::string::npos) << first;

    TempDir dir;
    const auto swapped = MakeTestFont(dir.path(), "swapped.ttf", "Marlo Swapped", "Regular", "vai");
    ASSERT_FALSE(swapped.empty());
    FcConfigAppFontClear(nullptr);
    // Starts with one entry, and the loop adds one for each further file: three added fonts give
    // three entries. With the count unchanged, an answer remembered by the number of fonts would
    // wrongly still name the first one.
    std::vector<std::string> now = {swapped.string()};
    for (std::size_t i = 1; i < added.size(); ++i)
        now.push_back(swapped.string());  // as many fonts as before, all of them the other one
    for (const std::string& file : now)
        ASSERT_EQ(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())), FcTrue);
    const std::string second = CZM_SystemFontFace::FallbackFor("Liberation Sans", kVai);
    // With the added fonts gone, no font holds the letter, and the earlier answer must not come
    // back.
    FcConfigAppFontClear(nullptr);
    const std::string none = CZM_SystemFontFace::FallbackFor("Liberation Sans", kVai);

    for (const std::string& file : added)  // the other tests' fonts, as they were
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
    // The answers are checked after the configuration has been restored, because it is shared by
    // the whole process.
    EXPECT_NE(second.find("Swapped"), std::string::npos) << second;
    EXPECT_EQ(none, "");
}

}  // namespace
