// An undo test's saved document with its ids renumbered, to compare two documents built alike;
// and an undo or redo taken from what its step keeps in memory, or from its file.
#pragma once

#include "projectfile/undo/undo_action_talvo.h"
#include "support/temp_dir.h"
#include "undo_fixtures.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// A real to the bit, a negative zero apart from a zero, after a blank: the saved form and the
/// description round their reals.
inline std::string Exact(double value)
{
    std::array<char, 32> text {};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return ' ' + std::string(text.data(), end);
}

/// A line that tells the page's pixels apart, as the canvas paints them.
inline std::string PixelsLine(const UndoFixture& f)
{
    const std::vector<std::uint8_t> pixels = Render(f.document);
    return "\npixels "
        + std::to_string(std::hash<std::string_view> {}(
            std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size())));
}

/// Whether each apply of a step, undo, redo, undo, redo, takes what the step keeps in memory.
using KeptApplies = std::array<bool, 4>;
inline constexpr KeptApplies kKeptAtEveryApply {true, true, true, true};

/// Undoes, redoes, undoes and redoes the step just done, whose item file is `itemFile`: from the
/// file, what the step keeps forgotten before each apply (`fromFile`); otherwise with the file
/// taken away during each, so that an apply goes through only on what the step keeps, which it
/// does where `kept` says so, and when it is refused, again with the file back. `between` runs
/// before the first undo, `take` after each apply with where it stands.
template <class Take>
void ApplyFourTimes(UndoFixture& f, const std::string& name, const CZM_FilePath& itemFile, bool fromFile,
                    const KeptApplies& kept, const std::function<void(UndoFixture&)>& between, Take take)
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

/// Runs a step on a fresh page twice: once taking what the step keeps in memory where it serves,
/// each apply going through on that alone where `kept` says so (ApplyFourTimes), once reading
/// every apply from the file. `page` lays the page out, `record` makes the step's change and
/// records it, `stateOf` tells a stage. Each stage, before the step, after it and after each
/// apply, is the same in both runs, and the step changes the page; with `ends`, each undo gives
/// the page as it stood before the step and each redo as the step left it.
inline void ExpectKeptAsItsFile(const std::string& name, const std::function<void(UndoFixture&)>& page,
                                const std::function<void(UndoFixture&, CZM_UndoAction_Talvo&)>& record,
                                const KeptApplies& kept, const std::function<void(UndoFixture&)>& between,
                                const std::function<std::string(UndoFixture&)>& stateOf, bool ends)
{
    using States = std::vector<std::pair<std::string, std::string>>;
    const auto run = [&](bool fromFile) {
        States states;
        UndoFixture f;
        page(f);
        states.emplace_back("before the step", stateOf(f));
        CZM_FilePath itemFile;
        EXPECT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            record(f, a);
            itemFile = a.GetItemFilePath();
        })) << name;
        states.emplace_back("the step", stateOf(f));
        ApplyFourTimes(f, name, itemFile, fromFile, kept, between,
                       [&](const std::string& where) { states.emplace_back(where, stateOf(f)); });
        return states;
    };
    // Each runs alone: whether nothing changed since a step is counted over every document.
    const States fromMemory = run(false);
    const States fromFile = run(true);
    ASSERT_EQ(fromMemory.size(), fromFile.size()) << name;
    for (std::size_t i = 0; i < fromMemory.size(); ++i)
        EXPECT_EQ(fromMemory[i].second, fromFile[i].second) << fromMemory[i].first;
    // Before, the step, then undo, redo, undo, redo.
    ASSERT_EQ(fromFile.size(), 6U) << name;
    EXPECT_NE(fromFile[0].second, fromFile[1].second) << name;
    if (!ends)
        return;
    for (std::size_t i = 2; i < fromFile.size(); ++i) {
        EXPECT_EQ(fromMemory[i].second, fromMemory[i % 2].second) << fromMemory[i].first;
        EXPECT_EQ(fromFile[i].second, fromFile[i % 2].second) << fromFile[i].first;
    }
}

}  // namespace marlo::test
