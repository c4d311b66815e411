/*
 * Checks the undo stack by filling it with actions that write each commit, undo, redo and deletion
 * into a shared log. The tests compare that log with the manager's action count and position, so
 * both the result and the order of calls are pinned down. Actions can be told to fail, and one
 * given the manager also records the state it sees during undo or redo. The fixture owns the log
 * and the manager, and the manager owns the actions added to it.
 */
#include "projectfile/undo/undo_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// An action that logs what the stack does with it, and fails where told to.
class LoggedAction : public CZM_UndoAction {
public:
    LoggedAction(std::vector<std::string>& log, std::string name, const CZM_UndoManager* manager = nullptr)
        : log_(log)
        , name_(std::move(name))
        , manager_(manager)
    { }
    ~LoggedAction() override { log_.push_back("delete " + name_); }

    bool Commit() override { return Note("commit", commitOk); }
    bool Undo() override
    {
        if (manager_ != nullptr)
            stateSeen = manager_->GetState();
        return Note("undo", undoOk);
    }
    bool Redo() override
    {
        if (manager_ != nullptr)
            stateSeen = manager_->GetState();
        return Note("redo", redoOk);
    }

    bool commitOk = true;
    bool undoOk = true;
    bool redoOk = true;
    CZM_UndoState stateSeen = CZM_UndoState::Idle;

private:
    // Logs the call before returning the chosen result, so a failing call leaves a line too.
    bool Note(const char* what, bool ok)
    {
        log_.push_back(std::string(what) + " " + name_);
        return ok;
    }

    std::vector<std::string>& log_;
    std::string name_;
    const CZM_UndoManager* manager_;
};

class UndoManagerTest : public ::testing::Test {
protected:
    void Add(const std::string& name)
    {
        ASSERT_TRUE(manager.AddAction(std::make_unique<LoggedAction>(log, name)));
    }

    // Declared before the manager so that it is destroyed after it: the actions still write their
    // "delete" lines here while the manager is torn down.
    std::vector<std::string> log;
    CZM_UndoManager manager;
};

TEST_F(UndoManagerTest, DepthDropsTheOldestAndApplies)
{
    // Six actions against a depth of five: a1 is dropped, and the position stays at the top, 5.
    for (int i = 1; i <= 6; ++i)
        Add("a" + std::to_string(i));
    EXPECT_EQ(manager.GetActionCount(), 5);
    EXPECT_EQ(manager.GetPosition(), 5);
    EXPECT_EQ(log[log.size() - 1], "delete a1");

    // A smaller depth waits for the next action, then keeps the newest.
    manager.SetMaxDepth(2);
    EXPECT_EQ(manager.GetActionCount(), 5);
    log.clear();
    Add("a7");
    EXPECT_EQ(manager.GetActionCount(), 2);
    EXPECT_EQ(log,
              (std::vector<std::string> {"commit a7", "delete a2", "delete a3", "delete a4", "delete a5"}));
}

TEST_F(UndoManagerTest, UndoRedoAndANewActionCutTheRedoHistory)
{
    Add("a");
    Add("b");
    Add("c");
    EXPECT_FALSE(manager.Redo());  // nothing undone yet
    ASSERT_TRUE(manager.Undo());
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(manager.GetPosition(), 1);
    ASSERT_TRUE(manager.CanRedo());
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(manager.GetPosition(), 2);
    log.clear();
    Add("d");
    // The position was 2 of 3, so c was the redo part. The new action commits first and only then
    // is c deleted, leaving a, b and d.
    EXPECT_EQ(log, (std::vector<std::string> {"commit d", "delete c"}));
    EXPECT_EQ(manager.GetActionCount(), 3);
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(manager.GetRedoAction(), nullptr);
    EXPECT_FALSE(manager.Redo());
}

TEST_F(UndoManagerTest, EmptyStackAnswersNothing)
{
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(manager.GetUndoAction(), nullptr);
    EXPECT_EQ(manager.GetRedoAction(), nullptr);
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(manager.GetState(), CZM_UndoState::Idle);
    EXPECT_FALSE(manager.AddAction(nullptr));
}

TEST_F(UndoManagerTest, FailuresKeepThePositionAndRefuseTheAction)
{
    auto refused = std::make_unique<LoggedAction>(log, "refused");
    refused->commitOk = false;
    EXPECT_FALSE(manager.AddAction(std::move(refused)));
    EXPECT_EQ(manager.GetActionCount(), 0);

    auto action = std::make_unique<LoggedAction>(log, "a", &manager);
    // Ownership moves to the manager on the next line; this pointer stays usable because the
    // action remains on the stack throughout the test.
    LoggedAction* a = action.get();
    ASSERT_TRUE(manager.AddAction(std::move(action)));
    a->undoOk = false;
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(a->stateSeen, CZM_UndoState::Undoing);
    EXPECT_EQ(manager.GetState(), CZM_UndoState::Idle);
    // A failed undo leaves the action on the done side, so the same one is offered again.
    EXPECT_EQ(manager.GetPosition(), 1);
    EXPECT_EQ(manager.GetUndoAction(), a);

    a->undoOk = true;
    ASSERT_TRUE(manager.Undo());
    a->redoOk = false;
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ(a->stateSeen, CZM_UndoState::Redoing);
    EXPECT_EQ(manager.GetPosition(), 0);
    EXPECT_EQ(manager.GetRedoAction(), a);
}

TEST_F(UndoManagerTest, ClearAndDestructionDeleteOldestFirst)
{
    {
        CZM_UndoManager local;
        ASSERT_TRUE(local.AddAction(std::make_unique<LoggedAction>(log, "x")));
        ASSERT_TRUE(local.AddAction(std::make_unique<LoggedAction>(log, "y")));
        // Drops the commit lines, so that the log holds just what the destructor does at the
        // closing brace.
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string> {"delete x", "delete y"}));
    Add("a");
    Add("b");
    log.clear();
    manager.Clear();
    EXPECT_EQ(log, (std::vector<std::string> {"delete a", "delete b"}));
    EXPECT_EQ(manager.GetPosition(), 0);
    EXPECT_FALSE(manager.CanUndo());
}

}  // namespace
