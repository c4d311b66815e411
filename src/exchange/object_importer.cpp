#include "exchange/object_importer.h"

#include "exchange/file_bytes.h"
#include "foundation/files/file_path.h"
#include "foundation/system/in_parts.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "objects/text/object_group_text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::ImportWholeFile(const std::filesystem::path& path,
                                                                          CZM_ImportFlags flags,
                                                                          std::uintmax_t maxBytes,
                                                                          std::string tooLarge)
{
    error_.clear();
    const CZM_FileBytes file = ReadFileUpTo(path, maxBytes);
    switch (file.status) {
    case CZM_FileBytesStatus::Read:
        break;
    case CZM_FileBytesStatus::CannotOpen:
        return Fail("The file cannot be opened.");
    case CZM_FileBytesStatus::TooLarge:
        return Fail(std::move(tooLarge));
    case CZM_FileBytesStatus::CannotRead:
        return Fail("The file cannot be read.");
    }
    return ImportFromMemory(file.bytes, flags, path.filename().string());
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::Import(const std::filesystem::path&,
                                                                 CZM_ImportFlags)
{
    return Fail("This kind of file cannot be imported.");
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::ImportFromMemory(std::span<const std::uint8_t>,
                                                                           CZM_ImportFlags, std::string_view)
{
    return Fail("This kind of file cannot be imported.");
}

namespace {

/// Whether every edge of the object's box lies within the reach limit, in inches; a coordinate
/// that is no number at all is out of reach too.
bool InReach(const CZM_TalvoObject& object)
{
    const double edges[] = {object.GetLeft(), object.GetTop(), object.GetLeft() + object.GetWidth(),
                            object.GetTop() + object.GetHeight()};
    return std::all_of(std::begin(edges), std::end(edges), [](double inches) {
        return std::abs(inches) <= CZM_TalvoObjectImporter::kReachLimit;
    });
}

/// Whether the object is a plain group without a clip, whose members stand on their own.
bool HoldsMembersApart(const CZM_TalvoObject& object)
{
    return typeid(object) == typeid(CZM_TalvoObjectGroup) && object.GetClipChild() == nullptr;
}

/// Takes out of the container the members that reach beyond the limit, looking inside the groups
/// that hold their members apart; a text, a clipped group or a shape goes whole. Answers how many
/// it took out.
std::size_t LeaveOutBeyondReach(CZM_TalvoObject& container)
{
    std::size_t leftOut = 0;
    std::vector<CZM_TalvoObject*> doomed;
    for (const auto& child : container.Children()) {
        if (InReach(*child)) {
            continue;
        }
        if (HoldsMembersApart(*child)) {
            leftOut += LeaveOutBeyondReach(*child);
            if (child->HasChildren()) {
                continue;
            }
        } else {
            ++leftOut;
        }
        doomed.push_back(child.get());
    }
    for (CZM_TalvoObject* child : doomed) {
        container.DeleteChild(child);
    }
    container.UpdateBoundsFromChildren();
    return leftOut;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::ImportWithinReach(const std::filesystem::path& path,
                                                                            CZM_ImportFlags flags)
{
    return ImportPageWithinReach(path, 0, flags);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporter::ImportPageWithinReach(const std::filesystem::path& path, int pageIndex,
                                               CZM_ImportFlags flags)
{
    // What the reach leaves out is told after what the import itself tells, of this import alone:
    // not every format's reader clears its notice.
    notice_.clear();
    // A pipe would hold the reader in its open for ever, a device would never end.
    if (KindOfPath(path) != CZM_PathKind::File)
        return Fail("It is not a file on a disk: a folder, a pipe or a device cannot be imported.");
    const auto read = [&](CZM_ImportFlags how) {
        return pageIndex == 0 ? Import(path, how) : ImportPage(path, pageIndex, how);
    };
    std::unique_ptr<CZM_TalvoObject> root = read(flags);
    if (!root || InReach(*root) || Has(flags, CZM_ImportFlags::KeepPlacement))
        return RefuseBeyondReach(std::move(root));
    // Moved to the origin, a drawing with a shape far off its page no longer shows where its page
    // was, and the far shape could pass for the drawing. Read in place, the shapes near the page
    // are the ones kept; the rest is then moved to the origin as asked. The first reading goes
    // before the second is made: a large drawing would otherwise be held twice.
    root.reset();
    root = RefuseBeyondReach(read(flags | CZM_ImportFlags::KeepPlacement));
    if (root) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        root->UpdateBoundsFromChildren();
        if (CZM_TalvoObjectGroup* marks = GetRegistrationMarks()) {
            ShiftLeaves(*marks, -box.left, -box.top);
            marks->UpdateBoundsFromChildren();
        }
        MovePage(-box.left, -box.top);
    }
    return root;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporter::RefuseBeyondReach(std::unique_ptr<CZM_TalvoObject> root)
{
    if (!root || InReach(*root))
        return root;
    // A shape moved far off the page and forgotten there leaves the rest of the drawing as good
    // as it was: what lies within reach comes in, and the notice says what did not.
    const std::size_t leftOut = HoldsMembersApart(*root) ? LeaveOutBeyondReach(*root) : 0;
    if (leftOut == 0 || !root->HasChildren() || !InReach(*root))
        return Fail(
            "The drawing reaches farther than 1,000 inches, more than any cutter can cut: its numbers "
            "are damaged, or in units the file does not state.");
    notice_ += (notice_.empty() ? "" : " ")
        + (leftOut == 1
               ? std::string("1 shape more than 1,000 inches from the origin was left out.")
               : std::to_string(leftOut) + " shapes more than 1,000 inches from the origin were left out.");
    return root;
}

bool CZM_TalvoObjectImporter::Validate(const std::filesystem::path&)
{
    return false;
}

int CZM_TalvoObjectImporter::GetPageCount(const std::filesystem::path&)
{
    return 1;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::ImportPage(const std::filesystem::path& path,
                                                                     int pageIndex, CZM_ImportFlags flags)
{
    if (pageIndex != 0)
        return Fail("The file has no such page.");
    return Import(path, flags);
}

const std::optional<CZM_Bounds>& CZM_TalvoObjectImporter::GetPage() const
{
    static const std::optional<CZM_Bounds> none;
    return none;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::Fail(std::string message)
{
    error_ = std::move(message);
    return nullptr;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporter::FailAtWorkLimit(const CZM_WorkLimit& limit)
{
    if (limit.Cancelled()) {
        return Fail("The import was cancelled.");
    }
    return Fail("The file takes far longer to import than any drawing needs and was stopped.");
}

namespace {

bool Encloses(const CZM_Bounds& outer, const CZM_Bounds& box)
{
    return box.left >= outer.left && box.right <= outer.right && box.top >= outer.top
        && box.bottom <= outer.bottom;
}

/// For each box, by its rank, the lowest rank of another box that encloses it and comes before
/// it; -1 for none. A sweep from left to right: a box can only enclose boxes whose left edge it
/// has reached, and none once the sweep has passed its right edge, so each box is compared only
/// with the boxes that span the sweep line.
std::vector<int> FirstEnclosingRanks(const std::vector<CZM_Bounds>& boxes)
{
    const int count = static_cast<int>(boxes.size());
    std::vector<int> byLeft(boxes.size());
    for (int i = 0; i < count; ++i) {
        byLeft[static_cast<std::size_t>(i)] = i;
    }
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](int a, int b) {
        return boxes[static_cast<std::size_t>(a)].left < boxes[static_cast<std::size_t>(b)].left;
    });
    std::vector<int> host(boxes.size(), -1);
    std::vector<int> active;
    for (std::size_t start = 0; start < byLeft.size();) {
        // Boxes that share a left edge can enclose one another: all join before any is tested.
        const double left = boxes[static_cast<std::size_t>(byLeft[start])].left;
        std::size_t end = start;
        while (end < byLeft.size() && boxes[static_cast<std::size_t>(byLeft[end])].left == left) {
            active.push_back(byLeft[end++]);
        }
        std::erase_if(active, [&](int a) { return boxes[static_cast<std::size_t>(a)].right < left; });
        for (std::size_t k = start; k < end; ++k) {
            const int shape = byLeft[k];
            const CZM_Bounds& box = boxes[static_cast<std::size_t>(shape)];
            int& found = host[static_cast<std::size_t>(shape)];
            for (int candidate : active) {
                if (candidate < shape && (found < 0 || candidate < found)
                    && Encloses(boxes[static_cast<std::size_t>(candidate)], box)) {
                    found = candidate;
                }
            }
        }
        start = end;
    }
    return host;
}

}  // namespace

void CZM_TalvoObjectImporter::CombineEnclosedShapes(CZM_TalvoObject& group)
{
    // Largest first: each shape joins the first larger shape whose box encloses its own. A shape
    // enclosed by one that joined another is enclosed by that one's host too, which comes first,
    // so the host is simply the first of all the larger shapes that encloses it.
    std::vector<CZM_TalvoObject*> shapes;
    for (const auto& child : group.Children()) {
        if (!child->IsGroup() && child->GetKind() != CZM_ObjectKind::Image && child->GetPathCountRaw() > 0) {
            shapes.push_back(child.get());
        }
    }
    auto area = [](const CZM_TalvoObject* o) { return o->GetTightBox().Width() * o->GetTightBox().Height(); };
    std::stable_sort(shapes.begin(), shapes.end(),
                     [&](const CZM_TalvoObject* a, const CZM_TalvoObject* b) { return area(a) > area(b); });
    std::vector<CZM_Bounds> boxes;
    boxes.reserve(shapes.size());
    for (const CZM_TalvoObject* shape : shapes) {
        boxes.push_back(shape->GetTightBox());
    }
    const std::vector<int> hosts = FirstEnclosingRanks(boxes);
    std::vector<CZM_TalvoObject*> doomed;
    std::vector<CZM_TalvoObject*> hostOf;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (hosts[i] >= 0) {
            doomed.push_back(shapes[i]);
            hostOf.push_back(shapes[static_cast<std::size_t>(hosts[i])]);
        }
    }
    // One bulk edit: the group re-unites its boxes once at the end, not after every shape that
    // joins its host and leaves. The host's box already encloses the paths it takes.
    std::size_t next = 0;
    CZM_TalvoObject::EditEach(doomed, [&](CZM_TalvoObject& shape) {
        CZM_TalvoObject& host = *hostOf[next++];
        host.GetPathList().AppendCopies(&shape.GetPathList(), CZM_PathCopy::Plain);
        host.GetPathList().ClassifyContainment();
        host.RecomputePathBounds();
        group.DeleteChild(&shape);
    });
}

void CZM_TalvoObjectImporter::RemoveEmptyGroups(CZM_TalvoObject& object)
{
    std::vector<CZM_TalvoObject*> doomed;
    for (const auto& child : object.Children()) {
        if (child->IsGroup()) {
            RemoveEmptyGroups(*child);
            const bool onlyClip = child->GetChildCount() == 1 && child->GetClipChild() != nullptr;
            if (!child->HasChildren() || onlyClip) {
                doomed.push_back(child.get());
            }
        }
    }
    for (CZM_TalvoObject* child : doomed) {
        object.DeleteChild(child);
    }
}

namespace {

/// The outlines of the plain leaves below `object`, gathered in the order of the tree; pictures,
/// gradient fills and texts are moved on the way, as they share nothing with the outlines.
void GatherOutlines(CZM_TalvoObject& object, double dx, double dy, std::vector<CZM_TalvoObject*>& outlines)
{
    if (CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(&object)) {
        // A text lays its letters out again from its matrix (as a letter is typed): it moves by
        // the matrix, its letters' outlines, their frames and its lines together.
        text->Transform(CZM_Matrix::Translation(dx, dy), CZM_TransformFlags::StoreNoPropagate);
        return;
    }
    for (const auto& child : object.Children()) {
        GatherOutlines(*child, dx, dy, outlines);
    }
    if (object.IsGroup()) {
        return;
    }
    if (auto* image = dynamic_cast<CZM_TalvoObjectImage*>(&object)) {
        // A picture's outline follows its matrix.
        CZM_Matrix moved;
        CZM_Matrix::Multiply(image->GetImageMatrix(), CZM_Matrix::Translation(dx, dy), moved);
        image->SetMatrices(moved);
        return;
    }
    // A gradient fill is placed in the same units as the outline and moves with it.
    if (CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        gradient->Transform(CZM_Matrix::Translation(dx, dy), true);
    }
    outlines.push_back(&object);
}

}  // namespace

void CZM_TalvoObjectImporter::ShiftLeaves(CZM_TalvoObject& object, double dx, double dy)
{
    std::vector<CZM_TalvoObject*> outlines;
    GatherOutlines(object, dx, dy, outlines);
    // Each outline's nodes are blocks of their own, so the moves are bound by memory: a large
    // import's outlines move on several threads, each list quietly: its TranslateAll would tell
    // the owner, which re-unites every ancestor.
    const std::size_t count = outlines.size();
    InTakenParts(count, TakenPartsFor(count, kObjectsPerMovingPart, kMostMovingParts),
                 PartsFor(count, kObjectsPerMovingPart, kMostMovingParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         outlines[i]->GetPathList().TranslateQuietly(dx, dy);
                     }
                 });
    // The objects' boxes mark the tree they lie in as changed, which one thread does.
    for (CZM_TalvoObject* leaf : outlines) {
        const CZM_TalvoPathList& paths = leaf->GetPathList();
        leaf->SetBoxes(paths.GetHullBounds(), paths.GetTightBounds());
    }
}
