// An undo test's saved document with its ids renumbered, to compare two documents built alike;
// and an undo or redo taken from what its step keeps in memory, or from its file.
#pragma once

#include "projectfile/undo/undo_action_talvo.h"
#include "support/temp_dir.h"
#include "undo_fixtures.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>

namespace marlo::test {

/// The text with each object's id, written as `#N` or ` id="N"`, replaced by the order in which
/// it first appears: two documents built alike give their objects other ids.
inline std::string Renumbered(const std::string& text)
{
    static const std::regex id(R"((#| id=")(\d+))");
    std::map<std::string, int> order;
    std::string out;
    auto from = text.cbegin();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.append(from, m[0].first);
        const auto [at, added] = order.try_emplace(m[2].str(), static_cast<int>(order.size()) + 1);
        out += m[1].str() + std::to_string(at->second);
        from = m[0].second;
    }
    out.append(from, text.cend());
    return out;
}

/// Undoes, redoes, undoes and redoes the step just done, whose item file is `itemFile`: from the
/// file, what the step keeps forgotten before each apply (`fromFile`); otherwise with the file
/// taken away during each, so that an apply goes through only on what the step keeps, which it
/// does where `kept` says so, and when it is refused, again with the file back. `between` runs
/// before the first undo, `take` after each apply with where it stands.
template <class Take>
void ApplyFourTimes(UndoFixture& f, const std::string& name, const CZM_FilePath& itemFile, bool fromFile,
                    const std::array<bool, 4>& kept, const std::function<void(UndoFixture&)>& between,
                    Take take)
{
    const std::string file = ReadFileBytes(itemFile.GetFsPath());
    for (int round = 0; round < 2; ++round) {
        for (const bool undo : {true, false}) {
            const std::string where
                = name + ", round " + std::to_string(round) + (undo ? ", undo" : ", redo");
            if (between && round == 0 && undo)
                between(f);
            const auto apply = [&] { return undo ? f.manager.Undo() : f.manager.Redo(); };
            if (fromFile) {
                CZM_UndoAction* next = undo ? f.manager.GetUndoAction() : f.manager.GetRedoAction();
                static_cast<CZM_UndoAction_Talvo&>(*next).ForgetKept();
                EXPECT_TRUE(apply()) << where;
            } else {
                std::filesystem::remove(itemFile.GetFsPath());
                const bool applied = apply();
                EXPECT_EQ(applied, kept[static_cast<std::size_t>(2 * round + (undo ? 0 : 1))]) << where;
                EXPECT_TRUE(WriteFileBytes(itemFile.GetFsPath(), file));
                if (!applied) {
                    EXPECT_TRUE(apply()) << where;
                }
            }
            take(where);
        }
    }
}

}  // namespace marlo::test
