// What must hold of the documents after every step of a user's work, whatever the step was: every
// point and matrix is a finite number, each object's parent and page links agree with the tree it
// hangs in, and the selection and the pen's path point only into their page's tree.
#pragma once

#include <string>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoPage;

namespace marlo::test {

/// One line per broken rule of the page, naming the object by kind and id; empty when all hold.
std::vector<std::string> CheckPage(const CZM_TalvoPage& page);
/// CheckPage of every page of the document, and the document's current page among them.
std::vector<std::string> CheckDocument(const CZM_TalvoDocument& document);

/// The document's object trees in text: kinds, names, matrices and points, page by page. Two
/// snapshots are equal when the pages hold the same shapes in the same places and order.
std::string DocumentSnapshot(const CZM_TalvoDocument& document);

}  // namespace marlo::test
