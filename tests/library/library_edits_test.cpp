/*
 * Carries out edits on the user's library folders and checks that the disk, the tree of entries,
 * the index rows and the favourites rows still agree afterwards. The fixture starts with one
 * folder, Cards, holding one loaded design, owl.talvo, tagged bird; edits go through edits_, which
 * works on manager_. Another running copy is played by a second manager with its own database set,
 * or by changing the disk directly. The next start is played by Restart followed by a new manager,
 * which can only know what was written to disk.
 */
#include "foundation/files/small_disk.h"
#include "library/entries/file_entries.h"
#include "library/managers/designs_manager.h"
#include "library/managers/library_edits.h"
#include "library_fixture.h"
#include "string_ids/library.h"

#include <cstdlib>
#include <functional>
#include <span>

namespace {

namespace fs = std::filesystem;

// Members are built in the order they are declared, so manager_ has to stay above edits_, which is
// constructed from it.
class LibraryEdits : public marlo::test::LibraryTest {
protected:
    LibraryEdits()
        : manager_(services_)
    {
        designs_ = User(CZM_AppFolders::Folder::Designs);
        // Folder and design are written before Open, so that the manager finds them when it first
        // lists the library.
        fs::create_directories(designs_ / "Cards");
        WriteDesign(designs_ / "Cards" / "owl.talvo", "Owl", 0, {"bird"});
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(manager_.Open());
        EXPECT_TRUE(manager_.LoadFolder(*Cards()));
    }

    // Finds the folder by position and not by name, so it still works after a rename. Once the
    // folder has moved under another one, position 0 no longer means it, and tests that move it
    // keep the pointer instead.
    CZM_TalvoFileEntry* Cards() const { return manager_.GetMyLibraryFolder()->GetFolders().at(0); }
    // Gives one "path|fname|keywords" line for each row and an empty string when there are none.
    // Comparing the whole text therefore also catches a stale row left at an old path.
    std::string Rows() const { return Sql(Data("Designs.dat"), "SELECT path, fname, keywords FROM files;"); }

    CZM_TalvoMyLibraryManager_MyLibrary manager_;
    CZM_TalvoLibraryEdits edits_ {manager_};
    fs::path designs_;
};

TEST_F(LibraryEdits, NewFoldersJoinTheirParentAndNamesStayInside)
{
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    const CZM_LibraryEditResult made = edits_.AddFolder(top, "Birthdays");
    ASSERT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(designs_ / "Birthdays"));
    EXPECT_TRUE(top.Lists(made.entry));

    // Names that are empty, climb out of the parent or hold a separator are refused, as is one
    // already in use: "Birthdays" was made just above. An empty name and a taken one have messages
    // of their own; the others share the general one.
    const std::pair<const char*, StringId> refused[] = {
        {"", strings::LibraryNameEmpty},          {"../escape", strings::LibraryFolderNotMade},
        {"a/b", strings::LibraryFolderNotMade},   {"..", strings::LibraryFolderNotMade},
        {"Birthdays", strings::LibraryNameTaken},
    };
    for (const auto& [name, message] : refused) {
        const CZM_LibraryEditResult result = edits_.AddFolder(top, name);
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(result.message, message) << name;
    }
    // This is where "../escape" would have landed had the name simply been joined to the parent's
    // path.
    EXPECT_FALSE(fs::exists(User(CZM_AppFolders::Folder::User) / "escape"));
    EXPECT_FALSE(edits_.AddFolder(*manager_.GetBuiltInFolder(), "Mine")) << "built-in content is read-only";
    EXPECT_FALSE(edits_.RenameFolder(*Cards(), "../Outside"));
}

TEST_F(LibraryEdits, RenamingAFolderCarriesItsFilesRowsAndFavourites)
{
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    // The favourite is added before the rename, so that there is a favourites row whose path has
    // to follow.
    ASSERT_TRUE(manager_.AddFavorite(owl));
    ASSERT_TRUE(edits_.RenameFolder(*Cards(), "Greeting Cards"));
    const fs::path moved = designs_ / "Greeting Cards";
    EXPECT_EQ(Cards()->GetPath(), moved);
    // The same entry pointer is used after the rename: entries are updated in place, so pointers
    // held elsewhere stay good.
    EXPECT_EQ(owl->GetPath(), moved / "owl.talvo");
    EXPECT_EQ(Rows(), moved.native() + "|owl.talvo|bird\n");
    EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;"),
              moved.native() + "\n");
    // The folder itself already has this name on disk, and that must not count as the name being
    // taken.
    EXPECT_TRUE(edits_.RenameFolder(*Cards(), "Greeting Cards")) << "its own name changes nothing";
}

TEST_F(LibraryEdits, MovingAndRenamingAFileKeepsItsTags)
{
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    ASSERT_TRUE(manager_.AddFavorite(owl));
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    // The move gives back the entry to go on with, and the steps below use moved.entry rather than
    // the older pointer.
    const CZM_LibraryEditResult moved = edits_.MoveFile(*owl, top);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(fs::exists(designs_ / "owl.talvo"));
    EXPECT_TRUE(Cards()->GetFiles().empty());
    EXPECT_EQ(Rows(), designs_.native() + "|owl.talvo|bird\n");
    // The new name is given without an extension and the file keeps its own: "night owl" becomes
    // night owl.talvo.
    ASSERT_TRUE(edits_.RenameFile(*moved.entry, "night owl"));
    EXPECT_TRUE(fs::exists(designs_ / "night owl.talvo"));
    EXPECT_EQ(Rows(), designs_.native() + "|night owl.talvo|bird\n");
    // The favourites folder lists the very entry that was moved, not a second one for the same
    // file.
    EXPECT_EQ(manager_.GetFavoritesFolder()->GetFiles().at(0), moved.entry);
    EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT fname FROM favorites;"),
              "night owl.talvo\n");
    EXPECT_EQ(edits_.RenameFile(*moved.entry, "x/y").message, strings::LibraryFileNotRenamed);
}

TEST_F(LibraryEdits, AFolderMovesWithItsFilesRowsAndFavouritesButNeverIntoItself)
{
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    // Kept in a pointer because the folder leaves the top level below, after which Cards() would
    // find another folder.
    CZM_TalvoFileEntry* cards = Cards();
    CZM_TalvoFileEntry* owl = cards->GetFiles().at(0);
    ASSERT_TRUE(manager_.AddFavorite(owl));
    CZM_TalvoFileEntry* inner = edits_.AddFolder(*cards, "Inner").entry;
    CZM_TalvoFileEntry* parties = edits_.AddFolder(top, "Parties").entry;
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(parties, nullptr);

    // The first two targets would make the folder its own ancestor; the last two are not places on
    // disk in the user's library.
    const std::pair<CZM_TalvoFileEntry*, StringId> refused[] = {
        {cards, strings::LibraryFolderNotMoved},  // into itself
        {inner, strings::LibraryFolderNotMoved},  // into a folder of its own
        {manager_.GetBuiltInFolder(), strings::LibraryFolderNotMoved},
        {manager_.GetFavoritesFolder(), strings::LibraryFolderNotMoved},
    };
    for (const auto& [into, message] : refused)
        EXPECT_EQ(edits_.MoveFolder(*cards, *into).message, message) << into->GetName();
    EXPECT_EQ(edits_.MoveFolder(top, *parties).message, strings::LibraryFolderNotMoved)
        << "fixed folders stay";
    EXPECT_TRUE(edits_.MoveFolder(*cards, top)) << "where it is already";
    EXPECT_TRUE(fs::is_directory(designs_ / "Cards" / "Inner"));

    // Made directly on disk, without an entry in the tree, so the refusal has to come from looking
    // at the disk.
    fs::create_directories(designs_ / "Parties" / "Cards");
    EXPECT_EQ(edits_.MoveFolder(*cards, *parties).message, strings::LibraryNameTaken);
    EXPECT_TRUE(fs::exists(designs_ / "Cards" / "owl.talvo")) << "a refused move leaves everything";
    // Clears the way, so that the same move can now succeed.
    fs::remove(designs_ / "Parties" / "Cards");

    const CZM_LibraryEditResult moved = edits_.MoveFolder(*cards, *parties);
    ASSERT_TRUE(moved);
    const fs::path now = designs_ / "Parties" / "Cards";
    // The moved folder keeps its entry and only its parent changes; the entries below it, owl and
    // inner, get new paths without being loaded again.
    EXPECT_EQ(moved.entry, cards);
    EXPECT_EQ(cards->GetParent(), parties);
    EXPECT_FALSE(top.Lists(cards));
    EXPECT_EQ(owl->GetPath(), now / "owl.talvo");
    EXPECT_EQ(inner->GetPath(), now / "Inner");
    EXPECT_TRUE(fs::exists(now / "owl.talvo"));
    EXPECT_EQ(Rows(), now.native() + "|owl.talvo|bird\n");
    EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;"),
              now.native() + "\n");
}

// A folder is moved onto a folder that is a disk of its own: a full one and a read-only one refuse
// it and keep nothing of it, and the folder stays whole with the title and tags given to its
// design; with room the folder goes there whole, and they go with it to the next start.
TEST_F(LibraryEdits, AFolderMovedToAnotherDiskGoesWholeOrNotAtAll)
{
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    CZM_TalvoFileEntry* cards = Cards();
    CZM_TalvoFileEntry* owl = cards->GetFiles().at(0);
    owl->SetTitle("Snowy owl");
    owl->SetKeywords({"winter"});
    ASSERT_TRUE(manager_.UpdateEntry(owl));
    ASSERT_TRUE(manager_.AddFavorite(owl));
    // Inner and its files are put on disk without going through edits_, so the move has to carry
    // what the folder really holds and not just what has been listed.
    fs::create_directories(designs_ / "Cards" / "Inner");
    WriteDesign(designs_ / "Cards" / "Inner" / "bee.talvo", "Bee");
    // Larger than the full disk's room, so that its copy fails part-way, after the folders.
    ASSERT_TRUE(
        marlo::test::WriteFileBytes(designs_ / "Cards" / "Inner" / "hive.svg", std::string(64 << 10, ' ')));
    const CZM_LibraryEditResult stick = edits_.AddFolder(top, "Stick");
    ASSERT_TRUE(stick);
    // Taken before the refusals, so that each pass can check that neither the index nor the
    // favourites changed.
    const std::string rows = Rows();
    const std::string favourites
        = Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;");

    enum class Disk : std::uint8_t { Full, ReadOnly };
    const std::pair<Disk, StringId> refusals[] = {
        {Disk::Full, strings::LibraryDiskFull},
        {Disk::ReadOnly, strings::LibraryFolderReadOnly},
    };
    for (const auto& [kind, message] : refusals) {
        // The disk is mounted on Stick for one pass only, so the second refusal starts with an
        // empty one. It holds 32 << 10 = 32768 bytes, half of the 65536 in hive.svg.
        marlo::test::SmallDisk disk(designs_ / "Stick", 32 << 10);
        MARLO_REQUIRE_SMALL_DISK(disk);
        if (kind == Disk::ReadOnly) {
            ASSERT_TRUE(disk.MakeReadOnly());
        }
        EXPECT_EQ(edits_.MoveFolder(*cards, *stick.entry).message, message);
        // The disk is empty again, so folders and files copied before the failure have been taken
        // back.
        EXPECT_TRUE(fs::is_empty(disk.path())) << "the refused copy left part of the folder behind";
        EXPECT_EQ(cards->GetParent(), &top);
        EXPECT_EQ(owl->GetPath(), designs_ / "Cards" / "owl.talvo");
        EXPECT_TRUE(fs::exists(designs_ / "Cards" / "Inner" / "hive.svg"));
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;"),
                  favourites);
    }

    // With 1 << 20 = 1048576 bytes everything fits. This disk lives to the end of the test,
    // because the manager opened after Restart has to read the folder from it.
    const marlo::test::SmallDisk disk(designs_ / "Stick", 1 << 20);
    MARLO_REQUIRE_SMALL_DISK(disk);
    const CZM_LibraryEditResult moved = edits_.MoveFolder(*cards, *stick.entry);
    ASSERT_TRUE(moved) << IdNumber(moved.message);
    const fs::path now = disk / "Cards";
    // A rename cannot cross file systems, so the folder is copied and its old place removed; both
    // halves are checked here.
    EXPECT_FALSE(fs::exists(designs_ / "Cards"));
    EXPECT_TRUE(fs::exists(now / "Inner" / "bee.talvo"));
    EXPECT_EQ(fs::file_size(now / "Inner" / "hive.svg"), 64u << 10);
    EXPECT_EQ(owl->GetPath(), now / "owl.talvo");
    EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;"),
              now.native() + "\n");
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary again(services_);
    ASSERT_TRUE(again.Open());
    // Cards has left the top level, so folder 0 there is now Stick, and folder 0 inside that is
    // Cards.
    CZM_TalvoFileEntry* cardsAgain = again.GetMyLibraryFolder()->GetFolders().at(0)->GetFolders().at(0);
    ASSERT_TRUE(again.LoadFolder(*cardsAgain));
    // Only owl.talvo is counted, since bee.talvo and hive.svg lie in Inner, which is a folder of
    // its own.
    ASSERT_EQ(cardsAgain->GetFiles().size(), 1u);
    EXPECT_EQ(cardsAgain->GetFiles()[0]->GetTitle(), "Snowy owl");
    EXPECT_EQ(cardsAgain->GetFiles()[0]->GetKeywordsText(), "winter");
    EXPECT_EQ(Rows(), now.native() + "|owl.talvo|winter\n") << "no row is left at the old place";
}

// A design given a title, tags and a place among the favourites in one run lies in a sub-folder
// that the next run does not show before it renames or moves the folder above: they go with it.
TEST_F(LibraryEdits, ADesignInASubFolderNotShownKeepsItsTagsWhenItsFolderMoves)
{
    fs::create_directories(designs_ / "Cards" / "Inner");
    WriteDesign(designs_ / "Cards" / "Inner" / "bee.talvo", "Bee");
    {
        CZM_TalvoMyLibraryManager_MyLibrary first(services_);
        ASSERT_TRUE(first.Open());
        // Open alone lists folders at both levels, but the files in one are there only after
        // LoadFolder.
        CZM_TalvoFileEntry* inner = first.GetMyLibraryFolder()->GetFolders().at(0)->GetFolders().at(0);
        ASSERT_TRUE(first.LoadFolder(*inner));
        CZM_TalvoFileEntry* bee = inner->GetFiles().at(0);
        bee->SetTitle("Honey bee");
        bee->SetKeywords({"summer"});
        ASSERT_TRUE(first.UpdateEntry(bee));
        ASSERT_TRUE(first.AddFavorite(bee));
    }
    using Edit = std::function<CZM_LibraryEditResult(CZM_TalvoLibraryEdits&, CZM_TalvoFileEntry & top)>;
    // The edits build on each other and their order matters: the first turns Cards into Greetings,
    // and the second moves Greetings into Parties. The path beside each is where Inner should be
    // after it.
    const std::tuple<const char*, Edit, fs::path> edits[] = {
        {"rename",
         [](CZM_TalvoLibraryEdits& edits, CZM_TalvoFileEntry& top) {
             return edits.RenameFolder(*top.GetFolders().at(0), "Greetings");
         },
         designs_ / "Greetings" / "Inner"},
        {"move",
         [](CZM_TalvoLibraryEdits& edits, CZM_TalvoFileEntry& top) {
             CZM_TalvoFileEntry* parties = edits.AddFolder(top, "Parties").entry;
             return edits.MoveFolder(*top.GetFolders().at(0), *parties);
         },
         designs_ / "Parties" / "Greetings" / "Inner"},
    };
    for (const auto& [what, edit, now] : edits) {
        Restart();
        {
            // Inner is not loaded here, so bee has no entry in this run. Its rows can only be
            // found by the path they lie under.
            CZM_TalvoMyLibraryManager_MyLibrary next(services_);
            ASSERT_TRUE(next.Open());
            CZM_TalvoLibraryEdits nextEdits(next);
            ASSERT_TRUE(edit(nextEdits, *next.GetMyLibraryFolder())) << what;
        }
        Restart();
        CZM_TalvoMyLibraryManager_MyLibrary after(services_);
        ASSERT_TRUE(after.Open());
        CZM_TalvoFileEntry* inner = after.GetRoot().FindSubfolderByPath(now);
        ASSERT_NE(inner, nullptr) << what;
        ASSERT_TRUE(after.LoadFolder(*inner));
        ASSERT_EQ(inner->GetFiles().size(), 1u) << what;
        EXPECT_EQ(inner->GetFiles()[0]->GetTitle(), "Honey bee") << what;
        // Asks by file name and not by path, so a row left at the old place would come back as a
        // second line.
        EXPECT_EQ(Sql(Data("Designs.dat"), "SELECT path, keywords FROM files WHERE fname = 'bee.talvo';"),
                  now.native() + "|summer\n")
            << what << ": no row is left at the old place";
        EXPECT_EQ(Sql(User(CZM_AppFolders::Folder::Favorites) / "Library.fav", "SELECT path FROM favorites;"),
                  now.native() + "\n")
            << what;
    }
}

TEST_F(LibraryEdits, DeletingALinkKeepsTheFolderItLeadsTo)
{
    const fs::path elsewhere = temp_ / "Shared designs";
    fs::create_directories(elsewhere);
    WriteDesign(elsewhere / "fox.talvo", "Fox");
    const CZM_LibraryEditResult link = edits_.AddLink(*Cards(), "Shared", elsewhere);
    ASSERT_TRUE(link);
    EXPECT_EQ(link.entry->GetFolderType(), CZM_FolderType::Shortcut);
    // A link is refused when the folder it should lead to does not exist.
    EXPECT_EQ(edits_.AddLink(*Cards(), "Other", temp_ / "missing").message,
              strings::LibraryLinkTargetMissing);

    ASSERT_TRUE(edits_.DeleteFolder(*link.entry));
    // symlink_status looks at the link itself, where a plain exists would follow it to the folder.
    EXPECT_FALSE(fs::exists(fs::symlink_status(designs_ / "Cards" / "Shared")));
    EXPECT_TRUE(fs::exists(elsewhere / "fox.talvo"));
    EXPECT_TRUE(Cards()->GetFolders().empty());

    // A plain folder goes to the trash with what it holds, a design another running copy put
    // there since this one read it included; its favourites and rows go.
    const std::string data = (temp_ / "xdg").native();
    // Points the trash at the test's own folder, so that the deleted items do not land in the
    // trash of whoever runs the tests.
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    // Written after Cards was loaded, so no entry knows of it; it has to go along because the
    // folder is trashed as a whole.
    WriteDesign(designs_ / "Cards" / "hare.talvo", "Hare");
    ASSERT_TRUE(manager_.AddFavorite(Cards()->GetFiles().at(0)));
    ASSERT_TRUE(edits_.DeleteFolder(*Cards()));
    unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(fs::exists(designs_ / "Cards"));
    EXPECT_TRUE(fs::exists(temp_ / "xdg/Trash/files/Cards/owl.talvo"));
    EXPECT_TRUE(fs::exists(temp_ / "xdg/Trash/files/Cards/hare.talvo"));
    // The trash keeps the item itself under files and a record of where it came from under info.
    EXPECT_TRUE(fs::exists(temp_ / "xdg/Trash/info/Cards.trashinfo"));
    EXPECT_TRUE(manager_.GetFavoritesFolder()->GetFiles().empty());
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(edits_.DeleteFolder(*manager_.GetMyLibraryFolder())) << "the fixed folders stay";
}

TEST_F(LibraryEdits, ALinkWhoseFolderIsGoneIsListedAndCanBeDeleted)
{
    // Made directly on disk, because AddLink refuses a target that does not exist. The manager
    // learns of it through Reload.
    fs::create_directory_symlink(temp_ / "gone", designs_ / "Cards" / "Old link");
    ASSERT_TRUE(manager_.Reload());
    ASSERT_EQ(Cards()->GetFolders().size(), 1u);
    CZM_TalvoFileEntry* link = Cards()->GetFolders()[0];
    EXPECT_EQ(link->GetTitle(), "Old link");
    ASSERT_TRUE(edits_.DeleteFolder(*link));
    // The target is missing, so a plain exists would say false even with the link still there;
    // only the link's own status proves it was deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(designs_ / "Cards" / "Old link")));
}

TEST_F(LibraryEdits, DeletedFilesGoToTheTrash)
{
    const std::string data = (temp_ / "xdg").native();
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    // Searching first puts owl among the results, so the delete has to take it out of there as
    // well as out of its folder.
    ASSERT_TRUE(manager_.Search("bird"));
    ASSERT_EQ(manager_.GetSearchFolder()->GetFiles().size(), 1u);
    ASSERT_TRUE(edits_.DeleteFile(*owl));
    EXPECT_FALSE(fs::exists(designs_ / "Cards" / "owl.talvo"));
    EXPECT_TRUE(manager_.GetSearchFolder()->GetFiles().empty()) << "the search result lets go of it";
    EXPECT_EQ(Rows(), "");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

using NamedEdit = std::pair<const char*, std::function<CZM_LibraryEditResult()>>;

/// Each edit is refused with the message, and says which edit it was when it is not.
void ExpectRefused(std::span<const NamedEdit> edits, StringId message)
{
    // The edits run one after another on the same state, so a refused one must also leave things
    // fit for the next. Entries named inside a lambda are looked up only when it is called.
    for (const auto& [what, edit] : edits) {
        const CZM_LibraryEditResult result = edit();
        EXPECT_FALSE(result) << what;
        EXPECT_EQ(result.message, message) << what;
    }
}

// Another running copy (or a file manager) moved the file and then its folder away since this
// copy listed them: each change is refused as gone, and makes nothing in their place.
TEST_F(LibraryEdits, WhatAnotherCopyTookAwayIsRefusedAsGone)
{
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    const CZM_LibraryEditResult other = edits_.AddFolder(top, "Other");
    ASSERT_TRUE(other);
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    const fs::path elsewhere = temp_ / "elsewhere";
    fs::create_directories(elsewhere);
    // Moved behind the manager's back, so owl is still listed with a path where nothing lies any
    // more.
    fs::rename(designs_ / "Cards" / "owl.talvo", elsewhere / "owl.talvo");

    const NamedEdit fileEdits[] = {
        {"rename", [&] { return edits_.RenameFile(*owl, "night owl"); }},
        {"move", [&] { return edits_.MoveFile(*owl, *other.entry); }},
        {"delete", [&] { return edits_.DeleteFile(*owl); }},
    };
    ExpectRefused(fileEdits, strings::LibraryItemGone);
    EXPECT_FALSE(fs::exists(designs_ / "Cards" / "night owl.talvo"));
    // A refused move must not leave an empty or partial file at the target either.
    EXPECT_TRUE(fs::is_empty(designs_ / "Other"));

    // Now the folder itself goes, while the tree still lists it, so Cards() keeps finding an entry
    // to try the edits on.
    fs::rename(designs_ / "Cards", elsewhere / "Cards");
    const NamedEdit folderEdits[] = {
        {"rename", [&] { return edits_.RenameFolder(*Cards(), "Greeting Cards"); }},
        {"move", [&] { return edits_.MoveFolder(*Cards(), *other.entry); }},
        {"delete", [&] { return edits_.DeleteFolder(*Cards()); }},
        {"new folder inside", [&] { return edits_.AddFolder(*Cards(), "Birthdays"); }},
    };
    ExpectRefused(folderEdits, strings::LibraryItemGone);
    EXPECT_FALSE(fs::exists(designs_ / "Greeting Cards"));
    // Adding Birthdays must not bring the missing Cards back by making its parents along the way.
    EXPECT_FALSE(fs::exists(designs_ / "Cards"));
    EXPECT_TRUE(fs::is_empty(designs_ / "Other"));
}

// A second running copy gives a design a title and tags after this copy listed it; this copy then
// renames the design and moves it, and the title and tags go with it to the next start.
TEST_F(LibraryEdits, TagsGivenInAnotherCopyGoWithADesignThisCopyRenamesAndMoves)
{
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    {
        CZM_LibraryServices services = services_;
        // Key 0 belongs to the fixture's set, so the second copy registers under key 1. Both work
        // on the same folders and therefore the same index file.
        services.databases = CZM_TalvoLibraryDatabaseSet::Create(1, folders_);
        ASSERT_TRUE(services.databases->OpenAll());
        CZM_TalvoMyLibraryManager_MyLibrary other(services);
        ASSERT_TRUE(other.Open());
        CZM_TalvoFileEntry* cards = other.GetMyLibraryFolder()->GetFolders().at(0);
        ASSERT_TRUE(other.LoadFolder(*cards));
        CZM_TalvoFileEntry* owl = cards->GetFiles().at(0);
        owl->SetTitle("Barn owl");
        owl->SetKeywords({"night"});
        ASSERT_TRUE(other.UpdateEntry(owl));
    }
    // This entry was loaded by the fixture before the other copy wrote, so it still holds the
    // title Owl and the tag bird. The rename has to take the newer values from the index instead
    // of writing the old ones back.
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    ASSERT_TRUE(edits_.RenameFile(*owl, "barn owl"));
    ASSERT_TRUE(edits_.MoveFile(*owl, top));
    // The entry in memory has picked up the other copy's title too, and not only the row.
    EXPECT_EQ(owl->GetTitle(), "Barn owl");
    Restart();
    CZM_TalvoMyLibraryManager_MyLibrary again(services_);
    ASSERT_TRUE(again.Open());
    ASSERT_TRUE(again.LoadFolder(*again.GetMyLibraryFolder()));
    ASSERT_EQ(again.GetMyLibraryFolder()->GetFiles().size(), 1u);
    const CZM_TalvoFileEntry* moved = again.GetMyLibraryFolder()->GetFiles()[0];
    EXPECT_EQ(moved->GetName(), "barn owl.talvo");
    EXPECT_EQ(moved->GetTitle(), "Barn owl");
    EXPECT_EQ(moved->GetKeywordsText(), "night");
    EXPECT_EQ(Rows(), designs_.native() + "|barn owl.talvo|night\n") << "no row is left at the old place";
}

// A second running copy moves a design out of a folder, makes a folder in it and deletes another
// folder, and another program puts a design in: the first copy's move into the deleted folder
// says that folder has gone, and bringing its folders up to date lists what is there now, keeping
// the entries of what stayed.
TEST_F(LibraryEdits, WhatAnotherCopyChangedIsListedOnceTheFoldersAreBroughtUpToDate)
{
    // The other copy deletes a folder below, which sends it to the trash, so the trash is pointed
    // at the test's folder first.
    const std::string data = (temp_ / "xdg").native();
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    CZM_TalvoFileEntry& top = *manager_.GetMyLibraryFolder();
    WriteDesign(designs_ / "kite.talvo", "Kite");
    ASSERT_TRUE(manager_.LoadFolder(top));
    CZM_TalvoFileEntry* kite = top.GetFiles().at(0);
    const CZM_LibraryEditResult trip = edits_.AddFolder(top, "Trip");
    ASSERT_TRUE(trip);
    {
        CZM_LibraryServices services = services_;
        services.databases = CZM_TalvoLibraryDatabaseSet::Create(1, folders_);
        ASSERT_TRUE(services.databases->OpenAll());
        CZM_TalvoMyLibraryManager_MyLibrary other(services);
        ASSERT_TRUE(other.Open());
        CZM_TalvoFileEntry& otherTop = *other.GetMyLibraryFolder();
        CZM_TalvoFileEntry* otherCards = otherTop.GetFolders().at(0);
        CZM_TalvoFileEntry* otherTrip = otherTop.GetFolders().at(1);
        // Makes sure that position 1 really is Trip before it is deleted.
        ASSERT_EQ(otherTrip->GetTitle(), "Trip");
        ASSERT_TRUE(other.LoadFolder(*otherCards));
        CZM_TalvoLibraryEdits otherEdits(other);
        ASSERT_TRUE(otherEdits.MoveFile(*otherCards->GetFiles().at(0), otherTop));
        ASSERT_TRUE(otherEdits.AddFolder(*otherCards, "New"));
        ASSERT_TRUE(otherEdits.DeleteFolder(*otherTrip));
    }
    WriteDesign(designs_ / "Cards" / "wren.talvo", "Wren");

    // Here the target is gone and not the file, so the message differs from the one for a missing
    // item.
    const CZM_LibraryEditResult refused = edits_.MoveFile(*kite, *trip.entry);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message, strings::LibraryFolderGone);
    EXPECT_TRUE(fs::exists(designs_ / "kite.talvo"));

    bool changed = false;
    // The returned list names new folders only: Cards gained both New and wren.talvo, yet one
    // entry comes back. The flag covers files as well.
    const std::vector<CZM_TalvoFileEntry*> added = manager_.RefreshFolder(*Cards(), &changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->GetTitle(), "New");
    ASSERT_EQ(Cards()->GetFiles().size(), 1u);
    EXPECT_EQ(Cards()->GetFiles()[0]->GetTitle(), "Wren");
    // Nothing is returned this time, but the flag is set: Trip has gone and owl.talvo has arrived.
    EXPECT_TRUE(manager_.RefreshFolder(top, &changed).empty());
    EXPECT_TRUE(changed);
    ASSERT_EQ(top.GetFolders().size(), 1u) << "the deleted folder is no longer listed";
    ASSERT_EQ(top.GetFiles().size(), 2u);
    // Compares pointers, since code holding an entry for a file that stayed must be able to go on
    // using it.
    EXPECT_EQ(top.GetFiles()[0], kite) << "what stayed keeps its entry";
    EXPECT_EQ(top.GetFiles()[1]->GetTitle(), "Owl");
    EXPECT_EQ(top.GetFiles()[1]->GetKeywordsText(), "bird");
    (void)manager_.RefreshFolder(top, &changed);
    // With nothing new on disk the flag goes from true back to false, so a refresh writes it both
    // ways.
    EXPECT_FALSE(changed);
    unsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

/// Makes the folder take no changes, not even from the superuser, while it lives: what a
/// read-only disk does. Not every file system has the attribute.
class UnchangeableFolder {
public:
    // The attribute counts as set only when chattr ends with 0. The command reads folder_ and not
    // the parameter, which has been moved from by then.
    explicit UnchangeableFolder(fs::path folder)
        : folder_(std::move(folder))
        , set_(marlo::test::RunProgram({"chattr", "+i", folder_.native()}, nullptr) == 0)
    { }
    // Takes the attribute off again only if it was put on; left behind, it would keep the test's
    // folder from being deleted.
    ~UnchangeableFolder()
    {
        if (set_)
            (void)marlo::test::RunProgram({"chattr", "-i", folder_.native()}, nullptr);
    }
    // A copy would take the attribute off when it went, while the first object still relied on it.
    UnchangeableFolder(const UnchangeableFolder&) = delete;
    UnchangeableFolder& operator=(const UnchangeableFolder&) = delete;
    bool IsSet() const { return set_; }

private:
    // Has to stay above set_, whose initialiser uses it.
    fs::path folder_;
    bool set_;
};

TEST_F(LibraryEdits, AFolderThatTakesNoChangesIsSaidToBeReadOnly)
{
    CZM_TalvoFileEntry* owl = Cards()->GetFiles().at(0);
    // Set after the fixture has written and loaded the folder, and held until the test ends, so
    // the checks on the disk run while it is still locked.
    const UnchangeableFolder locked(designs_ / "Cards");
    if (!locked.IsSet())
        GTEST_SKIP() << "this file system cannot make a folder unchangeable";
    const NamedEdit edits[] = {
        {"new folder", [&] { return edits_.AddFolder(*Cards(), "Birthdays"); }},
        {"rename", [&] { return edits_.RenameFile(*owl, "night owl"); }},
        {"delete", [&] { return edits_.DeleteFile(*owl); }},
    };
    ExpectRefused(edits, strings::LibraryFolderReadOnly);
    EXPECT_TRUE(fs::exists(designs_ / "Cards" / "owl.talvo"));
    // The refused delete must leave the entry listed, as the file is still there.
    EXPECT_EQ(Cards()->GetFiles().size(), 1u);
}

}  // namespace
