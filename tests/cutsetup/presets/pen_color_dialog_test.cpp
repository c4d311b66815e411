/*
 * Checks how pen sets are named, stored and edited through the pen colour dialog, using a real
 * temporary folder and a group of sets in memory. The fixture's Run replaces the dialog's
 * questions (name, colour, delete confirmation) with canned answers, opens it modally and hands
 * control to a script that has to close it. The script sends menu commands and clicks, and the
 * test then looks at the folder, the group and the name of the applied pen. Sets added straight to
 * the group have no file until something saves them, and several tests depend on that difference.
 */
#include "cutsetup/presets/pen_color_dialog.h"

#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set.h"
#include "objects/pens/pen_set_group.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

constexpr std::uint32_t kSets = FourCharCode("mShw");
constexpr std::uint32_t kNewSet = FourCharCode("cPsN");
constexpr std::uint32_t kRenameSet = FourCharCode("cPsR");
constexpr std::uint32_t kDeleteSet = FourCharCode("cPsD");
constexpr std::uint32_t kNewPen = FourCharCode("cPnN");
constexpr std::uint32_t kRenamePen = FourCharCode("cPnR");
constexpr std::uint32_t kDeletePen = FourCharCode("cPnD");

// Builds an unsaved set holding one pen, "Red". The colour 0xFF0000FF carries its red part in the
// lowest byte.
std::unique_ptr<CZM_TalvoPenSet> Set(std::string name, bool locked)
{
    auto set = std::make_unique<CZM_TalvoPenSet>();
    set->SetName(name);
    set->SetLocked(locked);
    auto pen = std::make_unique<CZM_TalvoPenColor>();
    pen->SetColorAndName(0xFF0000FF, "Red");
    set->AddPen(std::move(pen));
    return set;
}

}  // namespace

TEST(PenSetFiles, ASetNameNeverBecomesAPathAndNeverTakesAnotherSetsFile)
{
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder / "Shop.pens", "taken"));
    struct Case {
        const char* name;
        const char* file;
    };
    // Separators and control characters become underscores and leading dots go, so "../x" turns
    // into ".._x" and then "_x". A name of dots alone leaves nothing and falls back to "Pens".
    // "Shop" gets a number because Shop.pens already exists above, while the dot inside "Shop.old"
    // stays and is not taken for an extension.
    for (const Case& c : {Case {"../x", "_x.pens"}, Case {"Shop.old", "Shop.old.pens"},
                          Case {"Shop", "Shop 2.pens"}, Case {"...", "Pens.pens"},
                          Case {"a/b\\c\td", "a_b_c_d.pens"}, Case {"Feutres été", "Feutres été.pens"}}) {
        const std::filesystem::path file = CZM_TalvoPenColorDialog::UnusedSetFile(folder.path(), c.name);
        EXPECT_EQ(file.parent_path(), folder.path()) << c.name;
        EXPECT_EQ(file.filename().string(), c.file) << c.name;
    }
    // The bound leaves 100 bytes for the name and 5 for ".pens". size() counts bytes, not
    // characters, which matters for accented names.
    const std::string longName(300, 'x');
    EXPECT_LE(CZM_TalvoPenColorDialog::UnusedSetFile(folder.path(), longName).filename().string().size(),
              105u);
}

// Starts each test with a locked set at index 0 and an editable one at index 1. Neither is saved,
// so the folder is empty until a test or the dialog writes to it.
class PenColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group.SetFolder(folder.path());
        group.AddSet(Set("Standard", true));
        group.AddSet(Set("Mine", false));
    }

    /// Runs the dialog with the script; the names asked for come from `names`, in order.
    std::int32_t Run(const CZM_TalvoPenColor* current,
                     std::function<void(CZM_DialogDriver&, CZM_TalvoPenColorDialog&)> script)
    {
        // The callback keeps only the pen's name, so `applied` stays empty unless the dialog
        // really hands over a pen.
        CZM_TalvoPenColorDialog dialog(
            group, current, [this](const CZM_TalvoPenColor& pen) { applied = pen.GetName().str(); });
        // Takes names from the front and answers nullopt when none are left, as if the user had
        // cancelled the question. What remains in `names` afterwards shows how many times the
        // dialog asked.
        dialog.SetNameAsker([this](PenNameKind, std::string_view) -> std::optional<std::string> {
            if (names.empty()) {
                return std::nullopt;
            }
            std::string name = names.front();
            names.erase(names.begin());
            return name;
        });
        dialog.SetColorPicker([] { return std::optional<std::uint32_t>(0x00FF00); });
        dialog.SetDeleteConfirm([](bool, std::string_view) { return true; });
        // The script is queued before Run and captures the dialog by reference, which is valid
        // because Run does not return until the dialog has closed.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run(nullptr);
    }

    // Declared before the group, so the folder is removed only after the group that refers to it
    // is destroyed.
    TempDir folder;
    CZM_TalvoPenSetGroup group {7};
    std::vector<std::string> names;
    std::string applied;
};

TEST_F(PenColorDialogTest, NewSetsAndPensAreWrittenAtOnceAndTheirNamesSurviveARestart)
{
    // The first name goes to the new set and the second to the new pen, in the order of the
    // commands below.
    names = {"Stylos – été", "Vert sapin"};
    (void)Run(nullptr, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        dialog.OnMenuCommand(kNewSet);
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kSets))->currentText().toStdString(), "Stylos – été");
        dialog.OnMenuCommand(kNewPen);
        d.Click(CommonCommand::Cancel);
    });
    const std::filesystem::path file = folder / "Stylos – été.pens";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(ReadFileBytes(file).find("name=\"Vert sapin\""), std::string::npos);
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--noout", file.string()}), 0);
    }
    // A fresh group reading the same folder stands for the next start. It finds one set, because
    // "Standard" and "Mine" were never written.
    CZM_TalvoPenSetGroup restarted(8);
    restarted.LoadFolder(folder.path());
    ASSERT_EQ(restarted.GetSetCount(), 1);
    EXPECT_EQ(restarted.SetAt(0)->GetName().str(), "Stylos – été");
    // The picker answered 0x00FF00, and the stored colour has 0xFF in its top byte as well.
    EXPECT_EQ(restarted.SetAt(0)->PenAt(0)->GetColor(), 0xFF00FF00u);
}

TEST_F(PenColorDialogTest, RenamingASetKeepsItsFileAndDeletingItRemovesTheFile)
{
    // The first name creates the set and its file, Shop.pens; the second renames the set. The file
    // must keep its old name while the name stored inside it changes.
    names = {"Shop", "Shop renamed"};
    (void)Run(nullptr, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        dialog.OnMenuCommand(kNewSet);
        dialog.OnMenuCommand(kRenameSet);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_TRUE(std::filesystem::exists(folder / "Shop.pens"));
    EXPECT_NE(ReadFileBytes(folder / "Shop.pens").find("name=\"Shop renamed\""), std::string::npos);
    (void)Run(nullptr, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        // The new set was added after "Standard" and "Mine", so it sits at index 2.
        d.Choose(kSets, 2);
        dialog.OnMenuCommand(kDeleteSet);
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kSets))->count(), 2);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_FALSE(std::filesystem::exists(folder / "Shop.pens"));
    EXPECT_EQ(group.GetDefaultSet(), group.SetAt(0));
}

// Another running copy of the program shares the pens folder: a set name it gave a set since this
// copy read the folder is taken, or the next start would list two sets of one name. The set's own
// file does not count against its rename.
TEST_F(PenColorDialogTest, ASetNameAnotherCopyGaveMeanwhileIsTaken)
{
    ASSERT_TRUE(group.SetAt(1)->Save(folder / "Mine.pens"));
    ASSERT_TRUE(Set("Shop", false)->Save(folder / "Shop.pens"));  // made by the other copy
    // Loading Mine.pens into a separate object and saving it back changes the name on disk to
    // "Work", while this copy's group still calls that set "Mine".
    CZM_TalvoPenSet renamedThere;
    ASSERT_TRUE(renamedThere.Load(folder / "Mine.pens"));
    renamedThere.SetName("Work");
    ASSERT_TRUE(renamedThere.Save());

    (void)Run(nullptr, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        d.Choose(kSets, 1);
        // "Shop" is known only from the folder, not from the group, so a check of the sets in
        // memory alone would accept it. Each refusal opens a message box, hence one queued answer
        // per call.
        for (const PenNameKind kind : {PenNameKind::NewSet, PenNameKind::RenameSet}) {
            marlo::test::AnswerNextMessageBox(true);
            EXPECT_FALSE(dialog.ValidateName("Shop", kind, nullptr)) << static_cast<int>(kind);
        }
        marlo::test::AnswerNextMessageBox(true);
        // The same name gives two results: a new set may not be "Work", because Mine.pens holds
        // that name, but the chosen set may take it, because Mine.pens is its own file.
        EXPECT_FALSE(dialog.ValidateName("Work", PenNameKind::NewSet, nullptr));
        EXPECT_TRUE(dialog.ValidateName("Work", PenNameKind::RenameSet, nullptr));
        EXPECT_TRUE(dialog.ValidateName("Shop 2", PenNameKind::NewSet, nullptr));
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(PenColorDialogTest, ALockedSetCannotBeEditedAndOkNeedsAPen)
{
    const CZM_TalvoPenColor* red = group.SetAt(1)->PenAt(0);
    const auto result = Run(red, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find(kSets))->currentIndex(), 1) << "the current pen's set";
        EXPECT_NE(dialog.PenList().GetSelectedPen(), nullptr);
        // The menu's enabled states are brought up to date when it opens, so this is called again
        // after every change of set before they are read.
        dialog.OnMenuOpening();
        EXPECT_TRUE(dialog.Menu().IsItemEnabled(kDeletePen, false));
        d.Choose(kSets, 0);  // the locked "Standard"
        dialog.OnMenuOpening();
        for (std::uint32_t command : {kDeleteSet, kRenameSet, kNewPen, kDeletePen, kRenamePen}) {
            EXPECT_FALSE(dialog.Menu().IsItemEnabled(command, false));
        }
        EXPECT_TRUE(dialog.Menu().IsItemEnabled(kNewSet, false));
        // Changing sets dropped the selection, so OK has no pen to apply and must leave the dialog
        // open.
        d.Click(CommonCommand::Ok);
        EXPECT_TRUE(d.Window()->isVisible()) << "no pen chosen in this set";
        // The set holds a single pen, so 5 is not a pen index. A pen of a locked set may still be
        // applied; the lock only bars editing.
        dialog.PenList().SelectAt(5);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, CommonCommand::Ok);
    EXPECT_EQ(applied, "Red");
}

TEST_F(PenColorDialogTest, ADeletedPenIsSelectedNoMore)
{
    // The set owns this pen, so the pointer dangles once the delete command has run and is not
    // used after that.
    const CZM_TalvoPenColor* red = group.SetAt(1)->PenAt(0);
    (void)Run(red, [](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        dialog.OnMenuCommand(kDeletePen);
        EXPECT_EQ(dialog.PenList().GetSelectedPen(), nullptr);
        d.Click(CommonCommand::Ok);
        EXPECT_TRUE(d.Window()->isVisible());
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(group.SetAt(1)->GetPenCount(), 0);
    EXPECT_TRUE(applied.empty());
}

// Two running copies share the pens folder; `other` is the second copy's group. A set the other
// copy deleted is gone here too before this copy uses or writes it, and a pen name the other copy
// gave meanwhile is taken, whatever its case, as it is in one copy.
TEST_F(PenColorDialogTest, ThisCopySeesTheOtherCopysDeleteAndPenNames)
{
    // Gives the group a third set and saves the two editable ones. "Standard" stays without a
    // file, so the other group loads two sets, and the dialog must not mistake a set that was
    // never saved for a deleted one.
    group.AddSet(Set("Shop", false));
    ASSERT_TRUE(group.SetAt(1)->Save(folder / "Mine.pens"));
    ASSERT_TRUE(group.SetAt(2)->Save(folder / "Shop.pens"));
    CZM_TalvoPenSetGroup other(9);
    other.LoadFolder(folder.path());
    ASSERT_EQ(other.GetSetCount(), 2);
    // Picks the set by name, so the test does not depend on the order in which LoadFolder lists
    // the files.
    CZM_TalvoPenSet* otherMine = other.SetAt(0)->GetName().str() == "Mine" ? other.SetAt(0) : other.SetAt(1);
    auto blue = std::make_unique<CZM_TalvoPenColor>();
    blue->SetColorAndName(0xFFFF0000, "blue");
    otherMine->AddPen(std::move(blue));
    ASSERT_TRUE(otherMine->Save());

    names = {"Green"};
    (void)Run(group.SetAt(1)->PenAt(0), [&](CZM_DialogDriver& d, CZM_TalvoPenColorDialog& dialog) {
        marlo::test::AnswerNextMessageBox(true);
        // The pen is stored as "blue" by the other copy and is absent from this copy's set. Both
        // spellings have to be refused, for a new pen and for a rename.
        EXPECT_FALSE(dialog.ValidateName("Blue", PenNameKind::NewPen, nullptr));
        marlo::test::AnswerNextMessageBox(true);
        EXPECT_FALSE(dialog.ValidateName("BLUE", PenNameKind::RenamePen, nullptr));
        EXPECT_TRUE(dialog.ValidateName("Green", PenNameKind::NewPen, nullptr));

        std::filesystem::remove(folder / "Mine.pens");  // the other copy deletes the set
        std::string told;
        marlo::test::AnswerNextMessageBox(true, &told);
        // The command must notice the missing file before it asks for a name or saves anything. It
        // reports the lost set and drops it, so the list shrinks from three to two and "Shop"
        // moves up to index 1.
        dialog.OnMenuCommand(kNewPen);
        EXPECT_NE(told.find("Mine"), std::string::npos) << told;
        EXPECT_FALSE(std::filesystem::exists(folder / "Mine.pens")) << "the new pen brought the set back";
        auto* sets = qobject_cast<QComboBox*>(d.Find(kSets));
        EXPECT_EQ(sets->count(), 2);
        EXPECT_EQ(sets->itemText(1).toStdString(), "Shop");

        d.Choose(kSets, 1);
        // A pen has to be selected here, or OK would refuse for want of a pen and the check of the
        // deleted set would prove nothing.
        dialog.PenList().SelectAt(5);
        EXPECT_NE(dialog.PenList().GetSelectedPen(), nullptr);
        std::filesystem::remove(folder / "Shop.pens");
        marlo::test::AnswerNextMessageBox(true);
        d.Click(CommonCommand::Ok);
        EXPECT_TRUE(d.Window()->isVisible()) << "OK took a pen of a deleted set";
        EXPECT_EQ(sets->count(), 1);
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(group.GetSetCount(), 1);
    EXPECT_EQ(names, std::vector<std::string> {"Green"}) << "a new pen was asked for in a deleted set";
}
