// Long scripted sessions of node edits on mixed outlines: whatever the order of conversions,
// moves and deletions, every path keeps valid links and every closed path stays closed.

#include "../../geometry/editing/editing_fixtures.h"
#include "../../geometry/paths/path_fixtures.h"
#include "geometry/paths/path_hit.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "selection_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using marlo::test::CountingShape;
using marlo::test::LinksValid;

namespace {

// ASSERT_TRUE leaves only this helper, so a path with broken links fails the test but does not
// stop the session that called it.
void ExpectSound(const CZM_TalvoPathList& list, int step)
{
    for (const CZM_TalvoPath* path : list.Paths()) {
        ASSERT_TRUE(LinksValid(*path)) << "step " << step;
    }
}

}  // namespace

TEST(ScriptedEditsTest, RandomNodeEditsKeepPathsSound)
{
    // The seed is fixed, so the engine delivers the same numbers in each run. One draw more or
    // less shifts every later choice, and the counts checked at the end with it.
    std::mt19937 random(20261228);
    // Gives 0 to n - 1. n must not be 0, as the remainder would be undefined.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int deletions = 0;
    int conversions = 0;
    for (int session = 0; session < 40; ++session) {
        CountingShape object;
        object.GetPathList().AddPath(marlo::test::Square(0, 0, 100));
        object.GetPathList().AddPath(marlo::test::Circle(300, 300, 50));
        object.GetPathList().AddPath(marlo::test::Polyline({{0, 400}, {50, 420}, {100, 400}, {150, 430}}));
        // Indexed by the position of the path, so it holds only while all three paths are there.
        std::vector<bool> wasClosed;
        for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
            wasClosed.push_back(path->IsClosed());
        }
        CZM_TalvoNodeSelection selection;
        for (int step = 0; step < 60 && object.GetPathList().GetPathCount() == 3; ++step) {
            CZM_TalvoPath* path = object.GetPathList().GetPath(pick(3));
            CZM_TalvoPathNode* node = path->GetNode(pick(path->GetNodeCount()));
            switch (pick(6)) {
            // Two of the six draws convert a node. SetNodeKind can refuse, and only accepted
            // conversions are counted.
            case 0:
            case 1:
                conversions += path->SetNodeKind(node, static_cast<CZM_NodeKind>(pick(4))) ? 1 : 0;
                break;
            case 2:
                // The selection lasts from step to step: moves and deletions act on what earlier
                // steps picked, not on the node drawn in their own step.
                selection.ToggleNode(&object, node, path, static_cast<CZM_NodeToggle>(pick(2)));
                break;
            case 3:
                selection.MoveSelectedNodes(0.01 * (pick(21) - 10), 0.01 * (pick(21) - 10));
                break;
            case 4: {
                CZM_TalvoPathHit hit;
                hit.path = path;
                // The hit needs an anchor at both ends, so a control point stands for its anchor.
                // When either end is missing, there is no segment to drag.
                hit.startNode = node->IsAnchor() ? node : node->GetAnchor();
                hit.endNode = hit.startNode != nullptr ? hit.startNode->NextAnchor() : nullptr;
                if (hit.endNode != nullptr) {
                    // Nodes are in units of 1/96 inch and the drag is given in inches: 0.1 is 9.6
                    // units.
                    hit.BeginSegmentDrag(hit.startNode->x / 96.0, hit.startNode->y / 96.0);
                    hit.DragSegment(hit.startNode->x / 96.0 + 0.1, hit.startNode->y / 96.0 - 0.05);
                }
                break;
            }
            default:
                // The anchor count is that of the drawn path, while the deletion takes the
                // selected nodes of whichever paths hold them. A path can therefore still vanish,
                // which the path count below looks for.
                if (path->CountAnchors() > 3 && !selection.IsEmpty()) {
                    std::vector<CZM_TalvoObject*> emptied;
                    selection.DeleteSelectedNodes(emptied);
                    ++deletions;
                }
                break;
            }
            ExpectSound(object.GetPathList(), step);
            if (object.GetPathList().GetPathCount() != 3) {
                break;  // a path lost its last segments and left the object
            }
            for (int i = 0; i < object.GetPathList().GetPathCount(); ++i) {
                ASSERT_EQ(object.GetPathList().GetPath(i)->IsClosed(),
                          wasClosed[static_cast<std::size_t>(i)]);
            }
        }
        selection.Clear();
    }
    // Refused conversions and empty selections leave a step without effect, so without these two
    // counts the test could pass having edited next to nothing.
    EXPECT_GT(deletions, 40) << "the script must exercise deletion";
    EXPECT_GT(conversions, 200);
}
