// The projects pane: its tree and folder buttons, opening a project, favourites, drops on folders,
// folders that go while shown and what another copy or program changed in them.
#include "foundation/logs/debug_log.h"
#include "library/managers/library_edits.h"
#include "library/views/library_dialog.h"
#include "library/views/library_thumbnails.h"
#include "library/views/project_view.h"
#include "library_window_fixture.h"
#include "string_ids/library_fonts.h"
#include "support/refused_writes.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/testing/dialog_driver.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

const std::string kProject = "<?xml version=\"1.0\"?><zorvek_file version_major=\"4\"></zorvek_file>";

class ProjectsPane : public LibraryWindowTest {
protected:
    ProjectsPane()
    {
        // The managers' log names each reading of the favourites.
        host_.reset();
        libraries_.reset();
        EXPECT_TRUE(log_.Open(temp_ / "library.log", true));
        services_.log = &log_;
        libraries_ = std::make_unique<CZM_TalvoLibraries>(services_);
        (void)libraries_->Open();
        host_ = std::make_unique<FakeLibraryHost>(*libraries_);
        EXPECT_TRUE(WriteFileBytes(Projects() / "card.drelm4", kProject));
        EXPECT_TRUE(WriteFileBytes(Projects() / "box.drelm4", kProject));
        fs::create_directories(Projects() / "Gifts");
        EXPECT_TRUE(WriteFileBytes(Projects() / "Gifts" / "tag.drelm4", kProject));
        (void)libraries_->Projects().Reload();
        window_ = std::make_unique<CZM_TalvoMyLibraryDialog>(
            *host_, CZM_TalvoMyLibraryDialog::PaneMakers {{}, &MakeProjectsPane});
        EXPECT_TRUE(window_->Create(nullptr));
        pane_ = dynamic_cast<CZM_TalvoMyLibraryView_Projects*>(window_->GetProjectsView());
    }
    ~ProjectsPane() override
    {
        window_.reset();
        host_.reset();
        libraries_.reset();  // before the log they write to
    }

    fs::path Projects() const { return User(CZM_AppFolders::Folder::Projects); }
    CZM_TalvoFileEntry& MyProjects() { return *libraries_->Projects().GetMyProjectsFolder(); }
    CZM_TalvoFileEntry* Subfolder(const char* name)
    {
        return MyProjects().FindSubfolderByPath(Projects() / name);
    }
    CZM_TalvoControlMyLibraryThumbnails& Grid() { return *pane_->GetThumbView()->GetThumbnailGrid(); }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Grid().GetEntryCount(); ++i)
            names.push_back(Grid().GetEntryAt(i)->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    QTreeWidget& TreeWidget()
    {
        auto* widget = qobject_cast<QTreeWidget*>(pane_->GetProjectsTree().GetTreeControl()->GetWidget());
        EXPECT_NE(widget, nullptr);
        return *widget;
    }
    /// The texts of the tree's rows, each folder followed by those inside it.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const auto walk = [&rows](const auto& self, const QTreeWidgetItem& row) -> void {
            rows.push_back(row.text(0).toStdString());
            for (int i = 0; i < row.childCount(); ++i)
                self(self, *row.child(i));
        };
        for (int i = 0; i < TreeWidget().topLevelItemCount(); ++i)
            walk(walk, *TreeWidget().topLevelItem(i));
        return rows;
    }
    /// Clicks the tree's row whose text begins with the name.
    void Choose(const std::string& name)
    {
        for (QTreeWidgetItem* row :
             TreeWidget().findItems(QString::fromStdString(name), Qt::MatchStartsWith | Qt::MatchRecursive)) {
            TreeWidget().setCurrentItem(row);
            return;
        }
        ADD_FAILURE() << "no row " << name;
    }
    int FavouritesReads() const
    {
        std::ifstream in(temp_ / "library.log");
        int reads = 0;
        for (std::string line; std::getline(in, line);)
            reads += line == "Load Lib Favorites" ? 1 : 0;
        return reads;
    }
    /// Answers every alert with OK and keeps its text.
    void CollectAlerts()
    {
        CZM_DialogDriver::WhenModalOpens([this](CZM_DialogDriver& alert) {
            std::string text;
            for (const QLabel* label : alert.Window()->findChildren<QLabel*>())
                text += label->text().toStdString();
            alerts_.push_back(text);
            alert.Click(CommonCommand::Ok);
        });
    }

    CZM_DebugLog log_;
    std::unique_ptr<CZM_TalvoMyLibraryDialog> window_;
    CZM_TalvoMyLibraryView_Projects* pane_ = nullptr;
    std::vector<std::string> alerts_;
};

TEST_F(ProjectsPane, OpensOnMyProjectsAndADoubleClickOpensTheProjectInPlaceOfTheDocument)
{
    ASSERT_NE(pane_, nullptr);
    ASSERT_TRUE(window_->SelectView(1));
    EXPECT_EQ(pane_->GetShownFolder(), &MyProjects());
    EXPECT_EQ(Shown(), (std::vector<std::string> {"box.drelm4", "card.drelm4"}));
    const double cell = Grid().CellSize();
    ASSERT_TRUE(Grid().OnDoubleClick(static_cast<int>(cell / 2), static_cast<int>(cell / 2)));
    ASSERT_EQ(host_->openedProjects.size(), 1u);
    EXPECT_EQ(host_->openedProjects[0].first.parent_path(), Projects());
    EXPECT_FALSE(host_->openedProjects[0].second);  // in place of the current document, after asking
}

TEST_F(ProjectsPane, TheFolderButtonsFollowTheKindOfTheSelectedFolder)
{
    using Buttons = CZM_TalvoMyLibraryTreeView_Projects::Buttons;
    const auto states = [](const CZM_TalvoFileEntry* entry) {
        const Buttons b = CZM_TalvoMyLibraryTreeView_Projects::ButtonsFor(entry);
        return std::array<bool, 3> {b.addFolder, b.deleteFolder, b.addFiles};
    };
    using S = std::array<bool, 3>;
    EXPECT_EQ(states(nullptr), (S {false, false, false}));
    EXPECT_EQ(states(MyProjects().GetFiles().front()), (S {false, false, false}));  // a project
    EXPECT_EQ(states(libraries_->Projects().GetFavoritesFolder()), (S {false, false, false}));
    EXPECT_EQ(states(&MyProjects()), (S {true, false, true}));
    ASSERT_NE(Subfolder("Gifts"), nullptr);
    EXPECT_EQ(states(Subfolder("Gifts")), (S {true, true, true}));

    // A link is the user's folder: it takes new folders and files, and Delete removes the link.
    const fs::path outside = temp_ / "elsewhere";
    fs::create_directories(outside);
    ASSERT_TRUE(WriteFileBytes(outside / "kept.drelm4", kProject));
    CZM_TalvoLibraryEdits& edits = *pane_->GetEdits();
    const CZM_LibraryEditResult linked = edits.AddLink(MyProjects(), "Linked", outside);
    ASSERT_TRUE(linked);
    CZM_TalvoFileEntry* link = linked.entry;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(states(link), (S {true, true, true}));
    ASSERT_TRUE(pane_->GetProjectsTree().DeleteFolder(*link));
    EXPECT_TRUE(fs::exists(outside / "kept.drelm4"));
    EXPECT_FALSE(fs::exists(Projects() / "Linked"));

    // The buttons themselves follow the tree's selection.
    pane_->GetProjectsTree().OnFolderSelected(libraries_->Projects().GetFavoritesFolder());
    EXPECT_FALSE(pane_->GetProjectsTree().GetButtons().addFiles);
    pane_->GetProjectsTree().OnFolderSelected(&MyProjects());
    EXPECT_TRUE(pane_->GetProjectsTree().GetButtons().addFiles);
}

TEST_F(ProjectsPane, AProjectThatIsAlreadyAFavouriteIsNotAddedTwice)
{
    CZM_TalvoFileEntry* card = MyProjects().GetFiles().front();
    ASSERT_TRUE(pane_->AddFavorite(card, true));
    EXPECT_FALSE(pane_->AddFavorite(card, true));
    EXPECT_EQ(Sql(Data("Favorites") / "Projects.fav", "SELECT COUNT(*) FROM favorites;"), "1\n");
    pane_->ShowFolder(libraries_->Projects().GetFavoritesFolder());
    EXPECT_EQ(Grid().GetEntryCount(), 1);
    ASSERT_TRUE(pane_->RemoveFavorite(Grid().GetEntryAt(0)));
    EXPECT_EQ(Grid().GetEntryCount(), 0);
    EXPECT_FALSE(pane_->RemoveFavorite(card));
}

TEST_F(ProjectsPane, ShowingAFolderAgainKeepsTheFavouritesPointingAtLiveEntries)
{
    ASSERT_TRUE(pane_->AddFavorite(MyProjects().GetFiles().front(), true));
    // Showing My Projects reads its files afresh; the old entries are gone.
    pane_->ShowFolder(&MyProjects());
    pane_->ShowFolder(&MyProjects());
    const CZM_TalvoFileEntry& favorites = *libraries_->Projects().GetFavoritesFolder();
    ASSERT_EQ(favorites.GetFiles().size(), 1u);
    const auto& files = MyProjects().GetFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), favorites.GetFiles().front()), files.end());
    pane_->ShowFolder(nullptr);
    EXPECT_EQ(pane_->GetShownFolder(), nullptr);
    EXPECT_EQ(Grid().GetEntryCount(), 0);
}

TEST_F(ProjectsPane, DroppedProjectsMoveIntoAFolderAndWhatCannotMoveIsReportedOnce)
{
    CZM_TalvoFileEntry* gifts = Subfolder("Gifts");
    ASSERT_NE(gifts, nullptr);
    std::vector<CZM_TalvoFileEntry*> dropped(MyProjects().GetFiles().begin(), MyProjects().GetFiles().end());
    ASSERT_EQ(dropped.size(), 2u);
    dropped.push_back(gifts);  // a folder does not move onto itself
    CollectAlerts();
    EXPECT_TRUE(pane_->GetProjectsTree().OnDropOnFolder(false, *gifts, dropped));
    EXPECT_EQ(alerts_.size(), 1u);
    EXPECT_TRUE(fs::exists(Projects() / "Gifts" / "card.drelm4"));
    EXPECT_TRUE(fs::exists(Projects() / "Gifts" / "box.drelm4"));
    EXPECT_FALSE(fs::exists(Projects() / "card.drelm4"));

    // The favourites take drops as favourites; anything else refuses them.
    alerts_.clear();
    CollectAlerts();
    pane_->ShowFolder(gifts);
    CZM_TalvoFileEntry* tag = Grid().GetEntryAt(0);
    EXPECT_TRUE(
        pane_->GetProjectsTree().OnDropOnFolder(false, *libraries_->Projects().GetFavoritesFolder(), {tag}));
    EXPECT_FALSE(pane_->GetProjectsTree().OnDropOnFolder(false, *tag, {tag}));
    EXPECT_EQ(alerts_.size(), 1u);
}

TEST_F(ProjectsPane, EveryFolderInTheTreeCountsItsProjectsWhetherChosenYetOrNot)
{
    using Rows = std::vector<std::string>;
    EXPECT_EQ(this->Rows(), (Rows {"Favorites", "My Projects (2)", "Gifts (1)"}));
    CZM_TalvoFileEntry* gifts = Subfolder("Gifts");
    ASSERT_NE(gifts, nullptr);
    EXPECT_TRUE(gifts->GetFiles().empty()) << "a folder not chosen yet is counted, not read";

    // A project dropped on a folder not chosen yet counts there and no longer where it was.
    ASSERT_TRUE(pane_->GetProjectsTree().OnDropOnFolder(false, *gifts, {MyProjects().GetFiles().front()}));
    EXPECT_EQ(this->Rows(), (Rows {"Favorites", "My Projects (1)", "Gifts (2)"}));
    EXPECT_EQ(gifts->GetFiles().size(), 1u) << "only the dropped project is listed there";

    // Folders that another program made come with their counts when My Projects is chosen again.
    fs::create_directories(Projects() / "Cards" / "Old");
    ASSERT_TRUE(WriteFileBytes(Projects() / "Cards" / "invite.drelm4", kProject));
    ASSERT_TRUE(WriteFileBytes(Projects() / "Cards" / "Old" / "a.drelm4", kProject));
    ASSERT_TRUE(WriteFileBytes(Projects() / "Cards" / "Old" / "b.drelm4", kProject));
    Choose("Favorites");
    Choose("My Projects");
    EXPECT_EQ(this->Rows(), (Rows {"Favorites", "My Projects (1)", "Cards (1)", "Old (2)", "Gifts (2)"}));
    ASSERT_NE(Subfolder("Cards/Old"), nullptr);
    EXPECT_TRUE(Subfolder("Cards/Old")->GetFiles().empty());
    Choose("Old");
    EXPECT_EQ(Shown(), (std::vector<std::string> {"a.drelm4", "b.drelm4"}));
    EXPECT_EQ(this->Rows(), (Rows {"Favorites", "My Projects (1)", "Cards (1)", "Old (2)", "Gifts (2)"}));
}

// A folder's count before it is chosen, taken from its listing's names, is the number of projects
// that choosing it lists: hidden files, links to projects and any case of extension count; other
// files, a folder or broken link named as a project and a pipe do not. A linked folder counts too.
TEST_F(ProjectsPane, AFolderCountsBeforeItIsChosenTheProjectsChoosingItLists)
{
    const fs::path mixed = Projects() / "Mixed";
    fs::create_directories(mixed / "folder.drelm4");
    for (const char* name : {"a.drelm4", ".hidden.drelm4", "B.DRELM4", "notes.txt"})
        ASSERT_TRUE(WriteFileBytes(mixed / name, kProject));
    ASSERT_TRUE(WriteFileBytes(temp_ / "elsewhere.drelm4", kProject));
    fs::create_symlink(temp_ / "elsewhere.drelm4", mixed / "link.drelm4");
    fs::create_symlink(temp_ / "gone.drelm4", mixed / "broken.drelm4");
    ASSERT_EQ(::mkfifo((mixed / "pipe.drelm4").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_directory_symlink(Projects() / "Gifts", Projects() / "Linked");
    ASSERT_TRUE(pane_->Reload());

    const auto row = [this](const std::string& name) {
        for (const std::string& text : Rows()) {
            if (text.starts_with(name))
                return text;
        }
        return std::string {};
    };
    EXPECT_EQ(row("Mixed"), "Mixed (4)");
    EXPECT_EQ(row("Linked"), "Linked (1)") << "a linked folder counts what it leads to";
    CZM_TalvoFileEntry* folder = Subfolder("Mixed");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->GetFiles().empty());
    // A drop counts the folder's listing again.
    Choose("My Projects");
    ASSERT_EQ(Grid().GetEntryCount(), 2);
    ASSERT_TRUE(pane_->GetProjectsTree().OnDropOnFolder(
        false, *folder, std::vector<CZM_TalvoFileEntry*>(MyProjects().GetFiles())));
    EXPECT_EQ(row("Mixed"), "Mixed (6)");
    Choose("Mixed");
    EXPECT_EQ(Shown(),
              (std::vector<std::string> {".hidden.drelm4", "B.DRELM4", "a.drelm4", "box.drelm4",
                                         "card.drelm4", "link.drelm4"}));
    EXPECT_EQ(row("Mixed"), "Mixed (6)");
}

TEST_F(ProjectsPane, ChoosingAFolderReadsTheFavouritesOnce)
{
    Choose("Gifts");
    ASSERT_EQ(Grid().GetEntryCount(), 1);
    ASSERT_TRUE(pane_->AddFavorite(Grid().GetEntryAt(0), true));
    for (const char* folder : {"My Projects", "Gifts", "Favorites", "Gifts"}) {
        const int before = FavouritesReads();
        Choose(folder);
        EXPECT_EQ(FavouritesReads() - before, 1) << folder;
        EXPECT_EQ(libraries_->Projects().GetFavoritesFolder()->GetFiles().size(), 1u) << folder;
    }
    Choose("Favorites");
    EXPECT_EQ(Shown(), std::vector<std::string> {"tag.drelm4"});
}

// Files the kernel refuses to write are not added, and the alert says why: a used-up quota is told
// apart from a full disk, where making room on the disk would not lift it.
TEST_F(ProjectsPane, FilesTheDiskRefusesAreNotAddedAndTheAlertSaysWhy)
{
    const fs::path outside = temp_ / "elsewhere";
    fs::create_directories(outside);
    ASSERT_TRUE(WriteFileBytes(outside / "gift.drelm4", kProject));
    host_->filesToAdd = {outside / "gift.drelm4"};
    const struct {
        int error;
        StringId told;
    } cases[]
        = {{EDQUOT, strings::LibraryFilesNotAddedQuotaFull}, {ENOSPC, strings::LibraryFilesNotAddedDiskFull}};
    for (const auto& refusal : cases) {
        SCOPED_TRACE(std::strerror(refusal.error));
        const std::optional<int> outcome = marlo::test::RunRefusingFileWrites(refusal.error, [&] {
            CollectAlerts();
            if (pane_->GetProjectsTree().AddFiles(MyProjects()) || fs::exists(Projects() / "gift.drelm4"))
                return 1;
            // The alert's title comes first.
            const std::string told = FillFormat(UiText(refusal.told), {"gift.drelm4"});
            return alerts_.size() == 1 && alerts_[0].ends_with(told) ? 0 : 2;
        });
        if (!outcome)
            GTEST_SKIP() << "the kernel takes no seccomp filter here";
        EXPECT_EQ(*outcome, 0) << "1: the file was added, 2: another alert";
    }
    EXPECT_TRUE(pane_->GetProjectsTree().AddFiles(MyProjects())) << "once the disk takes it";
}

TEST_F(ProjectsPane, DeletingTheShownFolderLeavesThePaneShowingNothing)
{
    CZM_TalvoFileEntry* gifts = Subfolder("Gifts");
    ASSERT_NE(gifts, nullptr);
    pane_->ShowFolder(gifts);
    ASSERT_EQ(pane_->GetShownFolder(), gifts);
    ASSERT_TRUE(pane_->GetProjectsTree().DeleteFolder(*gifts));
    EXPECT_EQ(pane_->GetShownFolder(), nullptr);
    EXPECT_EQ(Grid().GetFolder(), nullptr);
    EXPECT_FALSE(fs::exists(Projects() / "Gifts"));
    EXPECT_TRUE(pane_->Reload());
    EXPECT_EQ(MyProjects().GetFolders().size(), 0u);
}

TEST_F(ProjectsPane, TheListModeListsTheShownProjectsAndOpensAnActivatedRow)
{
    CZM_TalvoMyLibraryThumbView_Projects& thumbs = pane_->GetProjectsThumbs();
    CZM_TalvoControlMyLibraryThumbListView& list = thumbs.GetList();
    ASSERT_TRUE(thumbs.OnCommand(CZM_TalvoMyLibraryThumbView_Projects::kListMode));
    EXPECT_EQ(thumbs.GetMode(), CZM_TalvoMyLibraryThumbView_Projects::Mode::List);
    ASSERT_EQ(list.GetRowCount(), 2);
    std::vector<std::string> files {list.GetEntryForRow(0)->GetName(), list.GetEntryForRow(1)->GetName()};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string> {"box.drelm4", "card.drelm4"}));
    EXPECT_EQ(list.GetEntryForRow(2), nullptr);

    // Another folder refills the rows; an activated row opens its project.
    pane_->ShowFolder(Subfolder("Gifts"));
    ASSERT_EQ(list.GetRowCount(), 1);
    list.ActivateRow(0);
    ASSERT_EQ(host_->openedProjects.size(), 1u);
    EXPECT_EQ(host_->openedProjects[0].first, Projects() / "Gifts" / "tag.drelm4");
    list.ActivateRow(5);
    EXPECT_EQ(host_->openedProjects.size(), 1u);

    ASSERT_TRUE(thumbs.OnCommand(CZM_TalvoMyLibraryThumbView_Projects::kIconMode));
    EXPECT_EQ(thumbs.GetMode(), CZM_TalvoMyLibraryThumbView_Projects::Mode::Icons);
    EXPECT_EQ(Grid().GetEntryCount(), 1);
}

TEST_F(ProjectsPane, AWrittenProjectIsListedAtOnceAndWhatTheLibraryDoesNotTakeChangesNothing)
{
    ASSERT_TRUE(window_->SelectView(1));
    ASSERT_EQ(Shown(), (std::vector<std::string> {"box.drelm4", "card.drelm4"}));
    // Into the folder shown: the grid lists it without reading the folder again; written again,
    // it keeps one entry.
    ASSERT_TRUE(WriteFileBytes(Projects() / "plan.mq4", kProject));
    EXPECT_TRUE(window_->OpenLibraryFile(Projects() / "plan.mq4", 0));
    EXPECT_TRUE(window_->OpenLibraryFile(Projects() / "plan.mq4", 0));
    EXPECT_EQ(Shown(), (std::vector<std::string> {"box.drelm4", "card.drelm4", "plan.mq4"}));

    // Into folders made after the tree was read: they join the tree, the deepest lists the file.
    fs::create_directories(Projects() / "Later" / "Deep");
    ASSERT_TRUE(WriteFileBytes(Projects() / "Later" / "Deep" / "kite.mq4", kProject));
    EXPECT_TRUE(window_->OpenLibraryFile(Projects() / "Later" / "Deep" / "kite.mq4", 0));
    const CZM_TalvoFileEntry* deep = Subfolder("Later/Deep");
    ASSERT_NE(deep, nullptr);
    ASSERT_EQ(deep->GetFiles().size(), 1u);
    EXPECT_EQ(deep->GetFiles().front()->GetName(), "kite.mq4");
    EXPECT_NE(pane_->GetTreeView()->GetTreeControl()->FindItem(deep), nullptr);

    // Outside the library, not a project, or gone: refused, and the grid stays as it was.
    ASSERT_TRUE(WriteFileBytes(temp_ / "elsewhere.mq4", kProject));
    ASSERT_TRUE(WriteFileBytes(Projects() / "notes.txt", "notes"));
    for (const fs::path& refused :
         {temp_ / "elsewhere.mq4", Projects() / "notes.txt", Projects() / "gone.mq4"})
        EXPECT_FALSE(window_->OpenLibraryFile(refused, 0)) << refused;
    EXPECT_EQ(Shown(), (std::vector<std::string> {"box.drelm4", "card.drelm4", "plan.mq4"}));
}

// Another running copy or another program changes My Projects while the window shows it: a folder
// chosen again lists the projects and folders it holds now, a chosen folder that was deleted leaves
// the tree for the folder it was in, and the shown folder is brought up to date when the window is
// shown again.
TEST_F(ProjectsPane, WhatAnotherCopyChangedShowsWhenAFolderIsChosenOrTheWindowShownAgain)
{
    CZM_TalvoMyLibraryTreeView_Projects& tree = pane_->GetProjectsTree();
    CZM_TalvoControlMyLibraryTree& control = *tree.GetTreeControl();
    CZM_TalvoFileEntry* gifts = Subfolder("Gifts");
    ASSERT_NE(gifts, nullptr);
    fs::remove(Projects() / "card.drelm4");
    fs::rename(Projects() / "box.drelm4", Projects() / "crate.drelm4");
    ASSERT_TRUE(WriteFileBytes(Projects() / "new.drelm4", kProject));
    fs::create_directory(Projects() / "Cards");
    ASSERT_TRUE(WriteFileBytes(Projects() / "Cards" / "invite.drelm4", kProject));
    fs::remove_all(Projects() / "Gifts");

    tree.OnFolderSelected(gifts);
    EXPECT_EQ(control.FindItem(gifts), nullptr) << "the deleted folder leaves the tree";
    EXPECT_EQ(Subfolder("Gifts"), nullptr);
    EXPECT_EQ(pane_->GetShownFolder(), &MyProjects());
    EXPECT_EQ(control.GetSelectedEntry(), &MyProjects());
    EXPECT_TRUE(tree.GetButtons().addFiles) << "the buttons follow the folder shown in its place";
    EXPECT_EQ(Shown(), (std::vector<std::string> {"crate.drelm4", "new.drelm4"}));
    EXPECT_EQ(CZM_TalvoControlMyLibraryTree::ItemText(MyProjects()), "My Projects (2)");
    CZM_TalvoFileEntry* cards = Subfolder("Cards");
    ASSERT_NE(cards, nullptr);
    EXPECT_NE(control.FindItem(cards), nullptr);
    tree.OnFolderSelected(cards);
    EXPECT_EQ(Shown(), std::vector<std::string> {"invite.drelm4"});

    tree.OnFolderSelected(&MyProjects());
    ASSERT_TRUE(window_->SelectView(1));  // the Projects tab
    ASSERT_TRUE(window_->Show(true));
    ASSERT_TRUE(window_->Show(false));
    ASSERT_TRUE(WriteFileBytes(Projects() / "more.drelm4", kProject));
    fs::remove(Projects() / "new.drelm4");
    ASSERT_TRUE(window_->Show(true));
    EXPECT_EQ(Shown(), (std::vector<std::string> {"crate.drelm4", "more.drelm4"}));
    EXPECT_EQ(CZM_TalvoControlMyLibraryTree::ItemText(MyProjects()), "My Projects (2)");
}

}  // namespace
}  // namespace marlo::test
