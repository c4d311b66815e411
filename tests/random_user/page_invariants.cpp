/*
 * Walks the object tree of a page or document and either lists what is broken in it or writes it
 * down for comparison. The checking side goes down from the root through every child, then tests
 * the selected objects by climbing from each towards the root. The snapshot side visits the
 * objects in the same order and splits them into text, which must match exactly, and coordinates,
 * which may differ slightly. DifferenceFrom compares the text first, since coordinates can be
 * paired by index only when the structure is the same.
 */
#include "random_user/page_invariants.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace marlo::test {
namespace {

std::string Describe(const CZM_TalvoObject& object)
{
    return "object " + std::to_string(object.GetId()) + " (kind "
        + std::to_string(static_cast<int>(object.GetKind())) + ")";
}

// Serves one page and one Run: the problems gather in a member that Run moves out at the end. It
// keeps a reference to the page, so the page must outlive it.
class PageChecker {
public:
    explicit PageChecker(const CZM_TalvoPage& page)
        : page_(page)
    { }

    std::vector<std::string> Run()
    {
        const CZM_TalvoObject& root = page_.GetRoot();
        if (root.GetParent() != nullptr) {
            problems_.push_back("the page root has a parent");
        }
        Walk(root);
        CheckSelection();
        // A member is not moved by a plain return, which would copy the list.
        return std::move(problems_);
    }

private:
    // Goes depth first, parent before children. A child with a wrong link is reported and still
    // walked, so damage further down shows in the same run.
    void Walk(const CZM_TalvoObject& object)
    {
        CheckNumbers(object);
        for (const auto& child : object.Children()) {
            if (child == nullptr) {
                problems_.push_back(Describe(object) + " holds an empty child slot");
                // An empty slot is noted and passed over, as the checks below read through the
                // pointer.
                continue;
            }
            if (child->GetParent() != &object) {
                problems_.push_back(Describe(*child) + " names another parent than " + Describe(object));
            }
            if (child->GetPage() != &page_) {
                problems_.push_back(Describe(*child) + " names another page");
            }
            Walk(*child);
        }
    }

    // Reports a bad matrix once, however many of its entries are not finite, and then leaves the
    // object's paths unchecked.
    void CheckNumbers(const CZM_TalvoObject& object)
    {
        const CZM_Matrix& matrix = object.GetMatrix();
        for (const auto& row : matrix.m) {
            for (const double value : row) {
                if (!std::isfinite(value)) {
                    problems_.push_back(Describe(object) + " has a matrix that is not finite");
                    return;
                }
            }
        }
        CheckPaths(object, object.GetPathList(), "its outline");
        // The outline in use can be the path list itself. Comparing addresses keeps one bad point
        // from being reported twice, and the test counts on exactly one problem for it.
        if (&object.GetOutlineInUse() != &object.GetPathList()) {
            CheckPaths(object, object.GetOutlineInUse(), "the outline it cuts");
        }
    }

    void CheckPaths(const CZM_TalvoObject& object, const CZM_TalvoPathList& paths, std::string_view which)
    {
        for (const CZM_TalvoPath* path : paths.Paths()) {
            for (int i = 0; i < path->GetNodeCount(); ++i) {
                const CZM_TalvoPathNode& node = *path->GetNode(i);
                if (!std::isfinite(node.x) || !std::isfinite(node.y) || !std::isfinite(node.originalX)
                    || !std::isfinite(node.originalY)) {
                    problems_.push_back(Describe(object) + " has a point that is not finite in "
                                        + std::string(which));
                    // One report per outline is enough; a list full of bad points would otherwise
                    // give a line for each.
                    return;
                }
            }
        }
    }

    // True when the climb from the object reaches this page's root and each parent on the way also
    // lists the object below it as a child. A parent link alone does not count: an object taken
    // out of its parent's children may still name that parent.
    bool InTree(const CZM_TalvoObject* object) const
    {
        for (const CZM_TalvoObject* at = object; at != nullptr; at = at->GetParent()) {
            if (at == &page_.GetRoot()) {
                return true;
            }
            const CZM_TalvoObject* parent = at->GetParent();
            if (parent != nullptr && parent->IndexOfChild(at) < 0) {
                return false;
            }
        }
        // The climb ran out of parents before it met the root, so the object is detached or hangs
        // in another tree.
        return false;
    }

    void CheckSelection()
    {
        for (const CZM_TalvoObject* selected : page_.GetSelection().Objects()) {
            if (selected == nullptr || !InTree(selected)) {
                problems_.push_back("the selection holds an object outside the page");
            }
        }
    }

    const CZM_TalvoPage& page_;
    std::vector<std::string> problems_;
};

/// A line per object of the tree, below its parent: kind, name and its paths, open or closed, with
/// their points where they are drawn (the matrix is not compared: an undo may hand back the same
/// outline with the matrix baked into its points). The coordinates go to the snapshot's numbers,
/// in the text's order.
void WriteObject(const CZM_TalvoObject& object, int depth, TreeSnapshot& snapshot)
{
    std::string& text = snapshot.text;
    // Both sizes are taken before anything of this object is added, so they mark where its text
    // and its numbers begin.
    snapshot.lines.push_back({text.size(), snapshot.numbers.size()});
    text.append(static_cast<std::size_t>(depth) * 2, ' ');
    text += "kind " + std::to_string(static_cast<int>(object.GetKind())) + " \"" + object.GetName().str()
        + "\"";
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        text += path->IsClosed() ? " closed path" : " path";
        for (int i = 0; i < path->GetNodeCount(); ++i) {
            const CZM_TalvoPathNode& node = *path->GetNode(i);
            // Each node leaves one letter in the text and two numbers, x then y. A changed node
            // count or kind therefore shows as a text difference, before any coordinates are
            // compared.
            text += node.IsAnchor() ? " a" : " c";
            snapshot.numbers.push_back(node.x);
            snapshot.numbers.push_back(node.y);
        }
    }
    text += "\n";
    for (const auto& child : object.Children()) {
        if (child != nullptr) {
            WriteObject(*child, depth + 1, snapshot);
        }
    }
}

}  // namespace

std::vector<std::string> CheckPage(const CZM_TalvoPage& page)
{
    return PageChecker(page).Run();
}

std::vector<std::string> CheckDocument(const CZM_TalvoDocument& document)
{
    std::vector<std::string> problems;
    // A document without a current page passes; only a current page missing from the list is a
    // problem.
    bool currentFound = document.GetCurrentPage() == nullptr;
    for (int index = 0; index < document.GetPageCount(); ++index) {
        const CZM_TalvoPage* page = document.GetPageAt(index);
        currentFound = currentFound || page == document.GetCurrentPage();
        for (std::string& problem : CheckPage(*page)) {
            problems.push_back("page " + std::to_string(index + 1) + ": " + std::move(problem));
        }
    }
    if (!currentFound) {
        problems.emplace_back("the current page is not among the document's pages");
    }
    return problems;
}

TreeSnapshot DocumentSnapshot(const CZM_TalvoDocument& document)
{
    TreeSnapshot snapshot;
    for (int index = 0; index < document.GetPageCount(); ++index) {
        snapshot.text += "page " + std::to_string(index + 1) + "\n";
        // Page headings get no entry in the lines, since they own no numbers. The root starts at
        // depth 1, which indents it below its heading.
        WriteObject(document.GetPageAt(index)->GetRoot(), 1, snapshot);
    }
    return snapshot;
}

std::optional<std::string> TreeSnapshot::DifferenceFrom(const TreeSnapshot& other) const
{
    if (text != other.text) {
        std::size_t at = 0;
        while (at < text.size() && at < other.text.size() && text[at] == other.text[at]) {
            ++at;
        }
        // The start of the object's line, which names it, and the text around the difference.
        const std::size_t line = text.rfind('\n', at == 0 ? 0 : at - 1);
        // Everything before the difference is the same in both texts, so an offset found in this
        // one also fits the other.
        const std::size_t from = line == std::string::npos || line > at ? 0 : line + 1;
        // The excerpt takes up to 60 characters from the line's start, then 120 from shortly
        // before the difference. With a line starting at 100 and a difference at 300, it shows 100
        // to 159, an ellipsis, and the text from 260 on. With the difference at 130, the two parts
        // join without a gap.
        const std::size_t head = std::min<std::size_t>(at - from, 60);
        const auto excerpt = [&](const std::string& of) {
            return of.substr(from, head) + (at - from > head ? " ... " : "")
                + of.substr(std::max(from + head, at > 40 ? at - 40 : 0), 120);
        };
        return "the trees part at:\n  " + excerpt(text) + "\nand\n  " + excerpt(other.text) + "\n";
    }
    for (std::size_t i = 0; i < numbers.size() && i < other.numbers.size(); ++i) {
        const double a = numbers[i];
        const double b = other.numbers[i];
        // The limit grows with the coordinates: at 96 it is 0.00096, so 96.0005 agrees and 96.002
        // does not. Below 1 it stays at 0.00001, so values near zero are not held to an ever
        // smaller limit.
        if (std::abs(a - b) > kTolerance * std::max({1.0, std::abs(a), std::abs(b)})) {
            // Finds the first line that starts beyond number i; the one before it owns the number.
            // With first numbers 0, 0 and 6, number 4 belongs to the second line, because the
            // first object has no points and shares its start with the next.
            const auto line
                = std::upper_bound(lines.begin(), lines.end(), i,
                                   [](std::size_t number, const Line& l) { return number < l.firstNumber; });
            std::string where;
            if (line != lines.begin()) {
                const Line& of = *std::prev(line);
                where = " (number " + std::to_string(i - of.firstNumber) + " of "
                    + text.substr(of.textAt,
                                  std::min<std::size_t>(text.find('\n', of.textAt) - of.textAt, 60))
                    + ")";
            }
            return "coordinate " + std::to_string(i) + where + " is " + std::to_string(a) + " against "
                + std::to_string(b);
        }
    }
    return std::nullopt;
}

}  // namespace marlo::test
