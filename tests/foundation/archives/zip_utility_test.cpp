/*
 * Runs ZipUtility on real archives in temporary folders and checks what it packs, lists, unpacks
 * and refuses; the search for a common top folder works on name lists alone. Archives with unusual
 * names, false sizes or too many entries come from Python scripts, so these tests need
 * /usr/bin/python3. After unpacking, the tests look at the target folder itself as well as the
 * returned flag, because a refusal must also leave the right files behind, or none.
 */
#include "foundation/archives/zip_utility.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Archives with names our own writer would never produce are made by Python's zipfile:
// arguments are the archive, then name and content pairs; entries are stored.
const char* const kMakeArchive = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    args = sys.argv[2:]
    for name, content in zip(args[0::2], args[1::2]):
        z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), content)
)";

// Each entry becomes two arguments, its name and then its content, which the script pairs up
// again, so entries keep the order given here. The function returns nothing because ASSERT_EQ can
// only be used in a void function.
void MakeArchive(const fs::path& archive, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::string> argv {"/usr/bin/python3", "-c", kMakeArchive, archive.native()};
    for (const auto& [name, content] : entries) {
        argv.push_back(name);
        argv.push_back(content);
    }
    ASSERT_EQ(RunProgram(argv), 0);
}

// Lists folders as well as files, relative to the given folder and without a trailing slash.
// Directory iteration has no fixed order, hence the sort; expected lists must be sorted too.
std::vector<std::string> Contents(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).native());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ZipNameList NamesOf(std::initializer_list<const char*> names)
{
    ZipNameList list;
    for (const char* name : names) {
        list.names.AddCopy(name);
    }
    // The count is a field of its own beside the names and has to be set to agree with them.
    list.count = list.names.GetCount();
    return list;
}

}  // namespace

TEST(ZipUtilityTest, PacksFilesUnderTheirNamesAndReportsAMissingOne)
{
    TempDir dir;
    fs::create_directories(dir / "a" / "b");
    ASSERT_TRUE(WriteFileBytes(dir / "a" / "design.svg", "<svg/>"));
    ASSERT_TRUE(WriteFileBytes(dir / "a" / "b" / "preview.png", std::string(3000, 'p')));

    CZM_FilePathList files;
    AddFilePathToList(files, CZM_FilePath(dir / "a" / "design.svg"));
    AddFilePathToList(files, CZM_FilePath(dir / "a" / "b" / "preview.png"));
    ZipUtility zip;
    ASSERT_TRUE(zip.ZipFileList(files, CZM_FilePath(dir / "upload.zip")));
    if (HasProgram("unzip")) {
        EXPECT_EQ(RunProgram({"unzip", "-tq", (dir / "upload.zip").native()}), 0);
    }
    ZipNameList names;
    ASSERT_TRUE(zip.ListZipEntries(CZM_FilePath(dir / "upload.zip"), names));
    EXPECT_EQ(names.count, 2U);
    // Entries carry the bare file name, without the folders "a" and "a/b", in the order of the
    // file list.
    EXPECT_EQ(names.names.IndexOf("design.svg"), 0);
    EXPECT_EQ(names.names.IndexOf("preview.png"), 1);

    AddFilePathToList(files, CZM_FilePath(dir / "gone.png"));
    // A file that is gone turns the result false, yet the archive is still written with the two
    // that exist.
    EXPECT_FALSE(zip.ZipFileList(files, CZM_FilePath(dir / "partial.zip")));
    ZipNameList partial;
    ASSERT_TRUE(zip.ListZipEntries(CZM_FilePath(dir / "partial.zip"), partial));
    EXPECT_EQ(partial.count, 2U);
    ClearZipNameList(partial);
    EXPECT_EQ(partial.count, 0U);
    EXPECT_TRUE(partial.names.IsEmpty());

    EXPECT_FALSE(zip.ListZipEntries(CZM_FilePath(dir / "missing.zip"), names));
    ASSERT_TRUE(WriteFileBytes(dir / "not.zip", "this is no archive"));
    EXPECT_FALSE(zip.ListZipEntries(CZM_FilePath(dir / "not.zip"), names));
}

TEST(ZipUtilityTest, FindsTheCommonTopFolder)
{
    ZipUtility zip;
    CZM_String root;
    EXPECT_TRUE(zip.GetZipCommonRootFolder(NamesOf({"designs/a.svg", "designs/b/c.svg"}), &root));
    EXPECT_EQ(root.str(), "designs");
    // The out parameter may be null when only the answer matters, and a lone folder entry is
    // enough to name the top folder.
    EXPECT_TRUE(zip.GetZipCommonRootFolder(NamesOf({"designs/"}), nullptr));

    // In turn: a file beside the folder, a file with no folder, no names at all, folders that
    // differ only in case, and backslashes, which do not count as separators here although
    // unpacking treats them so.
    for (const auto& names :
         {NamesOf({"designs/a.svg", "x.txt"}), NamesOf({"x.txt"}), NamesOf({}),
          NamesOf({"designs/a.svg", "Designs/b.svg"}), NamesOf({"d\\a.svg", "d\\b.svg"})}) {
        EXPECT_FALSE(zip.GetZipCommonRootFolder(names, &root));
    }
}

TEST(ZipUtilityTest, UnpacksFoldersAndFilesIntoTheTarget)
{
    TempDir dir;
    // The names cover backslashes as separators, a folder entry of its own, a file that already
    // exists in the target, and "./" with a doubled slash, which must come out as plain e/f.txt.
    MakeArchive(dir / "in.zip",
                {{"a\\b\\c.txt", "deep"}, {"d/", ""}, {"x.txt", "from archive"}, {"./e//f.txt", "f"}});
    fs::create_directory(dir / "T");
    ASSERT_TRUE(WriteFileBytes(dir / "T" / "x.txt", "mine"));
    // The working directory belongs to the whole process, so unpacking must leave it as it was.
    const fs::path before = fs::current_path();

    ZipUtility zip;
    // With false as the last argument an existing file is kept and the call still succeeds; the
    // same call with true below replaces it.
    ASSERT_TRUE(zip.UnzipToFolder(CZM_FilePath(dir / "in.zip"), CZM_FilePath(dir / "T"), false));
    EXPECT_EQ(Contents(dir / "T"),
              (std::vector<std::string> {"a", "a/b", "a/b/c.txt", "d", "e", "e/f.txt", "x.txt"}));
    EXPECT_EQ(ReadFileBytes(dir / "T" / "a" / "b" / "c.txt"), "deep");
    EXPECT_EQ(ReadFileBytes(dir / "T" / "x.txt"), "mine");
    EXPECT_EQ(fs::current_path(), before);

    ASSERT_TRUE(zip.UnzipToFolder(CZM_FilePath(dir / "in.zip"), CZM_FilePath(dir / "T"), true));
    EXPECT_EQ(ReadFileBytes(dir / "T" / "x.txt"), "from archive");

    EXPECT_FALSE(zip.UnzipToFolder(CZM_FilePath(dir / "missing.zip"), CZM_FilePath(dir / "T"), true));
    // The target folder must already exist; it is not created.
    EXPECT_FALSE(zip.UnzipToFolder(CZM_FilePath(dir / "in.zip"), CZM_FilePath(dir / "no-such-folder"), true));
}

TEST(ZipUtilityTest, RefusesNamesThatLeaveTheTarget)
{
    for (const char* name : {"../x.txt", "", "a/../../x.txt", "a\\..\\..\\x.txt", "\\x.txt"}) {
        TempDir dir;
        // The absolute name lies in this test's own folder: no file another run left can stand for it.
        const std::string evil = *name != '\0' ? std::string(name) : (dir / "abs.txt").string();
        SCOPED_TRACE(evil);
        // The bad name stands between two good ones to show where unpacking stops: first.txt is
        // already written and stays, last.txt is never reached.
        MakeArchive(dir / "evil.zip", {{"first.txt", "1"}, {evil, "escaped"}, {"last.txt", "3"}});
        // The target lies two levels down, so a name that climbs one level out of T would land in
        // "inner", where the listing below would show it.
        fs::create_directories(dir / "inner" / "T");

        ZipUtility zip;
        EXPECT_FALSE(
            zip.UnzipToFolder(CZM_FilePath(dir / "evil.zip"), CZM_FilePath(dir / "inner" / "T"), true));
        EXPECT_EQ(Contents(dir / "inner"), (std::vector<std::string> {"T", "T/first.txt"}));
        EXPECT_FALSE(fs::exists(dir / "x.txt"));
        EXPECT_FALSE(fs::exists(dir / "abs.txt"));
    }
}

TEST(ZipUtilityTest, ACorruptedEntryStopsTheUnpackingAndLeavesNoFile)
{
    TempDir dir;
    MakeArchive(dir / "in.zip", {{"good.txt", "fine"}, {"bad.txt", "original data"}, {"after.txt", "x"}});
    std::string bytes = ReadFileBytes(dir / "in.zip");
    const std::size_t at = bytes.find("original data");
    ASSERT_NE(at, std::string::npos);
    // The entries are stored uncompressed, so the content can be found in the archive's bytes.
    // Changing one letter keeps every length and offset valid and leaves only the entry's checksum
    // to give the damage away.
    bytes[at] = 'O';
    ASSERT_TRUE(WriteFileBytes(dir / "in.zip", bytes));
    fs::create_directory(dir / "T");

    ZipUtility zip;
    EXPECT_FALSE(zip.UnzipToFolder(CZM_FilePath(dir / "in.zip"), CZM_FilePath(dir / "T"), true));
    // The entry before the damaged one stays, the damaged one leaves no partial file, and the one
    // after it is not unpacked.
    EXPECT_EQ(Contents(dir / "T"), (std::vector<std::string> {"good.txt"}));
}

TEST(ZipUtilityTest, ReplacesALinkInTheWayInsteadOfWritingThroughIt)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "outside.txt", "keep"));
    fs::create_directory(dir / "T");
    // Opening T/x.txt for writing would follow this link and overwrite outside.txt, so the link
    // itself has to be removed first.
    fs::create_symlink(dir / "outside.txt", dir / "T" / "x.txt");
    MakeArchive(dir / "in.zip", {{"x.txt", "unpacked"}});

    ZipUtility zip;
    ASSERT_TRUE(zip.UnzipToFolder(CZM_FilePath(dir / "in.zip"), CZM_FilePath(dir / "T"), true));
    EXPECT_FALSE(fs::is_symlink(dir / "T" / "x.txt"));
    EXPECT_EQ(ReadFileBytes(dir / "T" / "x.txt"), "unpacked");
    EXPECT_EQ(ReadFileBytes(dir / "outside.txt"), "keep");
}

TEST(ZipUtilityTest, ArchivesBeyondTheUnpackBoundsAreRefusedBeforeAnythingIsWritten)
{
    // Python makes each: a bomb of zeros, two entries whose directory states 768 MiB each, and
    // one entry more than an archive may hold.
    const char* const kMakeBounds = R"(
import struct, sys, zipfile
kind, path = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    if kind == 'bomb':
        z.writestr('zeros.svg', bytes(4 << 20))
    elif kind == 'stated':
        z.writestr('a.svg', 'a')
        z.writestr('b.svg', 'b')
    elif kind == 'many':
        for i in range(10001):
            z.writestr('d/%d.svg' % i, '')
    else:
        z.writestr('d/ok.svg', '<svg/>')
if kind == 'stated':
    data = bytearray(open(path, 'rb').read())
    at = data.find(b'PK\x01\x02')
    while at >= 0:
        struct.pack_into('<II', data, at + 20, 256 << 20, 768 << 20)
        at = data.find(b'PK\x01\x02', at + 4)
    open(path, 'wb').write(bytes(data))
)";
    TempDir dir;
    // In "stated" each entry holds one byte, but its directory record is patched to claim 768 MiB
    // unpacked from 256 MiB packed, 1.5 GiB for the two. "many" has 10,001 empty files, so its
    // count alone is at issue. "fine" shows that an ordinary archive from the same script passes.
    for (const std::string kind : {"bomb", "stated", "many", "fine"}) {
        const fs::path archive = dir.path() / (kind + ".zip");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", kMakeBounds, kind, archive.native()}), 0) << kind;
        const fs::path target = dir.path() / kind;
        fs::create_directory(target);
        ZipUtility zip;
        const bool fine = kind == "fine";
        // The check on its own and the unpacking must agree on every archive.
        EXPECT_EQ(ZipUtility::IsWithinUnpackBounds(CZM_FilePath(archive)), fine) << kind;
        EXPECT_EQ(zip.UnzipToFolder(CZM_FilePath(archive), CZM_FilePath(target), true), fine) << kind;
        // An empty target shows that the refusal came before the first entry was written, unlike a
        // bad name, which is met only on the way.
        EXPECT_EQ(fs::is_empty(target), !fine) << kind;
    }
}
