// What must hold of the documents after every step of a user's work, whatever the step was: every
// point and matrix is a finite number, each object's parent and page links agree with the tree it
// hangs in, and the selection and the pen's path point only into their page's tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoPage;

namespace marlo::test {

/// One line per broken rule of the page, naming the object by kind and id; empty when all hold.
std::vector<std::string> CheckPage(const CZM_TalvoPage& page);
/// CheckPage of every page of the document, and the document's current page among them.
std::vector<std::string> CheckDocument(const CZM_TalvoDocument& document);

/// The document's object trees: kinds, names and path structure as text, page by page, and
/// every point where it is drawn. Two snapshots agree when the pages hold the same shapes in the
/// same places and order, to the precision undo keeps.
struct TreeSnapshot {
    /// Relative to the larger of 1 unit and the coordinates compared: undo keeps its copies as
    /// text, and a coordinate it hands back may differ in its last digits.
    static constexpr double kTolerance = 1e-5;

    std::string text;
    std::vector<double> numbers;
    /// For each object's line, where it starts in the text and the index of its first number, so
    /// that a coordinate that differs names its object.
    struct Line {
        std::size_t textAt;
        std::size_t firstNumber;
    };
    std::vector<Line> lines;

    /// Where the two first differ, in words; nothing when they agree.
    std::optional<std::string> DifferenceFrom(const TreeSnapshot& other) const;
};

TreeSnapshot DocumentSnapshot(const CZM_TalvoDocument& document);

}  // namespace marlo::test
