#include "projectfile/undo/undo_action_talvo.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/system/in_parts.h"
#include "foundation/system/let_go.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_stream_reader.h"
#include "foundation/xml/xml_writer.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/root_union_deferral.h"
#include "objects/text/font_manager.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_record_reader.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_files.h"
#include "projectfile/undo/undo_items_layers.h"
#include "projectfile/undo/undo_items_move.h"
#include "projectfile/undo/undo_items_state.h"
#include "projectfile/undo/undo_items_writer.h"
#include "projectfile/undo/undo_touched_objects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

using drelm_v4::ForEachChild;
using undo_xml::IntAttr;

namespace {

/// Plain shapes and paths, and the groups and folders of them: a step's file holds all of them
/// but a selected object's mark, which `unselected` refuses. `budget` is how many objects may
/// yet be looked at: false once it runs out.
bool IsPlain(const CZM_TalvoObject& object, std::size_t& budget, bool unselected)
{
    if (budget == 0 || (unselected && object.IsSelected()))
        return false;
    --budget;
    switch (object.GetKind()) {
    case CZM_ObjectKind::Shape:
    case CZM_ObjectKind::Path:
        return object.GetChildCount() == 0;
    case CZM_ObjectKind::Group:
    case CZM_ObjectKind::LayerFolder:
        return std::all_of(object.Children().begin(), object.Children().end(),
                           [&](const auto& child) { return IsPlain(*child, budget, unselected); });
    default:
        return false;
    }
}

/// Whether an object an apply took out is still as its step's file holds it, so that the next
/// apply may put it back itself: plain, none selected. Anything else is read back from the file:
/// a text, for one, keeps its caret apart from it, and a selected object its mark.
bool KeepsAsWritten(const CZM_TalvoObject& object)
{
    std::size_t any = std::numeric_limits<std::size_t>::max();
    return IsPlain(object, any, true);
}

/// An item that puts an object on a page or takes one off it, either way round.
bool IsLayerItem(const CZM_UndoActionItem_Talvo& item)
{
    return item.GetKind() == CZM_UndoItemKind::AddLayer || item.GetKind() == CZM_UndoItemKind::DeleteLayer;
}

/// An item of some attributes of one object: its common ones, or its layer properties.
bool IsAttributesItem(const CZM_UndoActionItem_Talvo& item)
{
    return item.GetKind() == CZM_UndoItemKind::EditObjectAppearanceSimple
        || item.GetKind() == CZM_UndoItemKind::EditObjectLayerAttributes;
}

/// Whether the layer item's next apply, a redo or an undo, puts its object in: an addition redone,
/// a deletion undone.
bool PutsInNext(const CZM_UndoActionItem_Talvo& item, bool redo)
{
    return (item.GetKind() == CZM_UndoItemKind::AddLayer) == redo;
}

/// Whether the element a step's file wrote of an object it added is the object's recovery form
/// for as long as no change is counted: plain, none drawn on one thread alone. A picture's or a
/// pattern's element names the step's stored files, which a recovery form does not, and a
/// text's caret moves uncounted.
bool HandsItsForm(const CZM_TalvoObject& object)
{
    std::size_t any = std::numeric_limits<std::size_t>::max();
    return object.GetPaintCounts().singleThreaded == 0 && IsPlain(object, any, false);
}

/// Gives a copy's objects the selection marks of those it copies, as the element written of
/// them holds them.
void MarkAsSelected(const CZM_TalvoObject& object, CZM_TalvoObject& copy)
{
    copy.SetSelected(object.IsSelected(), false);
    const auto& children = object.Children();
    const auto& copies = copy.Children();
    for (std::size_t i = 0; i < children.size() && i < copies.size(); ++i)
        MarkAsSelected(*children[i], *copies[i]);
}

/// The copy of an object, put back by the step's undo, shows in the layers list with the
/// thumbnails the object and its members showed, where they are up to date.
void KeepThumbnails(const CZM_TalvoObject& object, CZM_TalvoObject& copy)
{
    copy.CopyThumbnailFrom(object);
    const auto& children = object.Children();
    const auto& copies = copy.Children();
    for (std::size_t i = 0; i < children.size() && i < copies.size(); ++i)
        KeepThumbnails(*children[i], *copies[i]);
}

/// A large plain group on top of its page, unmoved: what an edit that takes it apart leaves of
/// its members may be what its element holds of them, found once the step's file is written
/// (CZM_UndoActionItem_Talvo_AddLayer::TakeApartInto).
bool MayBeTakenApartAsWritten(const CZM_TalvoObject& unit)
{
    const CZM_TalvoObject* parent = unit.GetParent();
    std::size_t any = std::numeric_limits<std::size_t>::max();
    return unit.GetKind() == CZM_ObjectKind::Group && parent != nullptr
        && parent->GetKind() == CZM_ObjectKind::Root && CZM_Matrix::IsIdentity(unit.GetMatrix())
        && IsPlain(unit, any, false);
}

/// Whether an edit that passes the group's identity transform down to its members and hands each
/// out with it (a conversion does both) leaves each member as its element holds it, to the bit:
/// plain shapes and paths without a gradient, whose matrices hold only finite numbers and no
/// negative zero, which a product with the identity gives back positive.
bool MembersKeepThroughIdentity(const CZM_TalvoObject& group)
{
    const auto keeps = [](const std::unique_ptr<CZM_TalvoObject>& member) {
        if ((member->GetKind() != CZM_ObjectKind::Shape && member->GetKind() != CZM_ObjectKind::Path)
            || member->GetChildCount() != 0 || member->GetFillGradient() != nullptr)
            return false;
        for (const auto& row : member->GetMatrix().m)
            for (const double value : row)
                if (!std::isfinite(value) || (value == 0.0 && std::signbit(value)))
                    return false;
        return true;
    };
    return std::all_of(group.Children().begin(), group.Children().end(), keeps);
}

/// The most objects of a unit an edit of a few objects copies before it runs, for its undo to
/// put back without reading the step's file; a larger unit is read back from the file, sparing
/// its do a walk of the whole unit and as much memory again.
constexpr std::size_t kMostObjectsCopied = 64;

/// The most items of a step whose apply finds where drawing changes with a set of the objects
/// measured. Measuring each object before and after its change that way took a third of the apply
/// of a step on every object of a large page: an apply of more measures in one pass over a list
/// (CZM_UndoApplyContext::MeasureAreaInOnePass), or not at all.
constexpr std::size_t kMostItemsMeasured = 4'096;

/// Numbers the files of every action of the process. Never reset: two documents, or a cleared
/// stack and its successor, never write over each other's files.
std::uint64_t NextFileNumber()
{
    static std::atomic<std::uint64_t> next {1};
    return next++;
}

void RemoveFile(const CZM_FilePath& path)
{
    if (path.IsEmpty())
        return;
    std::error_code ignored;
    std::filesystem::remove(path.GetFsPath(), ignored);
}

/// The files of an action, removed when this is destroyed: on the releasing thread, since a
/// step's files carry a number no other action of the process takes, so no later file has their
/// names. A process killed before leaves them, as it would between the step's end and their
/// removal here; nothing reads an item or snapshot file its action no longer names.
class RemovedWhenDestroyed {
public:
    explicit RemovedWhenDestroyed(std::array<std::filesystem::path, 3> paths)
        : paths_(std::move(paths))
    { }
    RemovedWhenDestroyed(RemovedWhenDestroyed&& other) noexcept
        : paths_(std::exchange(other.paths_, {}))
    { }
    RemovedWhenDestroyed(const RemovedWhenDestroyed&) = delete;
    RemovedWhenDestroyed& operator=(const RemovedWhenDestroyed&) = delete;
    RemovedWhenDestroyed& operator=(RemovedWhenDestroyed&&) = delete;
    ~RemovedWhenDestroyed()
    {
        for (const std::filesystem::path& path : paths_) {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove(path, ignored);
        }
    }

private:
    std::array<std::filesystem::path, 3> paths_;
};

/// A select block whose ids are those of the page's first move item in the file says so instead
/// of listing them: a move of every object of a large page writes and reads its 100,000 ids once.
constexpr std::string_view kIdsOfMove = "ids_of_move";

void WriteSelectBlock(CZM_XmlWriter& writer, std::string_view tag, int pageId, bool textCursor,
                      const std::vector<int>& ids, const std::vector<int>& places, bool idsOfMove)
{
    writer.WriteText("<").WriteText(tag);
    undo_xml::Int(writer, "pg", pageId);
    undo_xml::Text(writer, "txt_cursor", textCursor ? "true" : "false");
    // The ids in one attribute: a selection of every object of a large page reads back as one
    // element, not one per object.
    if (idsOfMove)
        undo_xml::Text(writer, kIdsOfMove, "1");
    else
        undo_xml::Ids(writer, "ids", ids);
    if (!ids.empty() && places.size() == ids.size())
        undo_xml::Ids(writer, "at", places);
    writer.WriteText(" />\n");
}

/// The ids of a select block: its `ids` list, then those of its `select` children, as older
/// files wrote them; and the places written beside the ids, if any (older files have none).
/// A block that takes its ids from the move item leaves them to the caller; `idsOfMove` says so.
void ReadSelectBlock(const CZM_XmlNode& block, std::vector<int>& ids, std::vector<int>& places,
                     bool& idsOfMove)
{
    idsOfMove = undo_xml::HasAttr(block, kIdsOfMove);
    if (!idsOfMove)
        (void)undo_xml::IdsAttr(block, "ids", ids);
    ForEachChild(block, [&ids](const CZM_XmlNode& select, const std::string& selectName) {
        if (selectName == "select" && undo_xml::HasAttr(select, "id"))
            ids.push_back(IntAttr(select, "id", -1));
    });
    if (!undo_xml::IdsAttr(block, "at", places))
        places.clear();
}

/// The kind code of an item element; nothing for one without a kind, which holds nothing that
/// could be applied, and -1 for an empty or unreadable kind, which no kind of this program is.
std::optional<int> ItemKindOf(const CZM_XmlNode& item)
{
    constexpr int kNoKind = std::numeric_limits<int>::min();
    const int kind = IntAttr(item, "t", kNoKind);
    if (kind != kNoKind)
        return kind;
    return undo_xml::HasAttr(item, "t") ? std::optional(-1) : std::nullopt;
}

/// Whether the object's matrix differs from the one SaveTransform kept in its offset alone, to
/// the bit, and its rotation handles, its aspect and its fill's placing are as they were.
bool IsShiftedAlone(const CZM_TalvoObject& object)
{
    if (object.GetSavedRotateType() != object.GetRotateType()
        || object.GetSavedKeepAspectRatio() != object.GetKeepAspectRatio()
        || object.GetFillGradient() != nullptr)
        return false;
    const CZM_Matrix& before = object.GetSavedMatrix();
    const CZM_Matrix& after = object.GetMatrix();
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            if (row != 2 || column == 2) {
                if (std::bit_cast<std::uint64_t>(before.m[row][column])
                    != std::bit_cast<std::uint64_t>(after.m[row][column]))
                    return false;
            }
    return true;
}

/// Whether the object is a plain shape on the page shifted alone, by whatever offset: its saved
/// form differs only in the transform and the flag, which the recovery write puts in, whether or
/// not the shift undoes exactly by its own offset.
bool IsShapeShiftedOnThePage(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    return object.GetKind() == CZM_ObjectKind::Shape && !object.HasChildren() && !object.HasDecorations()
        && parent != nullptr && parent->GetKind() == CZM_ObjectKind::Root && IsShiftedAlone(object);
}

/// Whether the object is a large group on the page, the kind whose move a step may note alone.
bool IsLargeOnThePage(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    return parent != nullptr && parent->GetKind() == CZM_ObjectKind::Root
        && CZM_TalvoAutosave::IsLarge(object);
}

/// Whether every member of the container, at any depth, is shifted alone. A long list of members
/// is read in ranges on a few threads.
bool MembersShiftedAlone(const CZM_TalvoObject& container)
{
    const auto& children = container.Children();
    return AllInParts(children.size(), PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts),
                      [&](std::size_t i) {
                          const CZM_TalvoObject& child = *children[i];
                          return IsShiftedAlone(child)
                              && (!child.HasChildren() || MembersShiftedAlone(child));
                      });
}

/// A large group on the page whose step moved it and what it holds by offsets and changed
/// nothing else (a nudge passes the group's matrix to its members first): its saved form
/// differs only in the transforms and the flags, which the recovery write puts in.
bool IsLargeGroupMovedAlone(const CZM_TalvoObject& object)
{
    return IsLargeOnThePage(object) && IsShiftedAlone(object) && MembersShiftedAlone(object);
}

/// Whether every member of the container is shifted alone and shows the shift MembersShift
/// proves: each container kept its matrix, each member holding no others moved by `offset`.
bool MembersShiftedAloneBy(const CZM_TalvoObject& container, CZM_PointD offset)
{
    const auto& children = container.Children();
    return AllInParts(children.size(), PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts),
                      [&](std::size_t i) {
                          const CZM_TalvoObject& member = *children[i];
                          if (!IsShiftedAlone(member))
                              return false;
                          if (HoldsMembers(member))
                              return member.IsMovedExactlyBy({}) && MembersShiftedAloneBy(member, offset);
                          return !member.HasChildren() && member.IsMovedExactlyBy(offset);
                      });
}

/// How a step notes a moved object: whether it is a large group moved alone and, if so, the shift
/// of its members (MembersShift). A drag or a nudge of the group leaves every member shifted by
/// one offset, which one walk of the members proves for both; any other change is read as each
/// asks. `membersKept`: the move itself found every member a plain shape that IsKeptAsSaved, and
/// nothing changed since, which proves them shifted alone by no offset at all. `membersShifted`:
/// the move found every member a shape ShiftedSinceSave by one offset, and nothing changed since,
/// which proves them shifted alone by the first member's offset, which is that one.
struct MovedGroup {
    bool largeMovedAlone = false;
    std::optional<CZM_PointD> shift;
    // Not a large group: a plain shape on the page shifted alone (IsShapeShiftedOnThePage).
    bool shapeShifted = false;
};

bool IsNoOffset(CZM_PointD offset)
{
    return std::bit_cast<std::uint64_t>(offset.x) == 0 && std::bit_cast<std::uint64_t>(offset.y) == 0;
}

/// What a step of moves and placed matrices showed of itself, once applied: one move, when every
/// item moved objects standing on the page by one offset, no object of one item another's. The
/// offsets agree to far less than a pixel: a group's is the difference of its members' shift and
/// its own translations, rounded apart. None when any item did anything else.
std::optional<CZM_UndoAppliedMove>
OneMoveOfItems(std::span<const std::unique_ptr<CZM_UndoActionItem_Talvo>> items)
{
    constexpr double kShift = 1e-6;  // internal units
    std::optional<CZM_UndoAppliedMove> joined;
    const CZM_UndoActionItem_Talvo_MoveObjects* many = nullptr;
    std::vector<int> ones;  // the ids of the objects of the items that move one each
    ones.reserve(items.size());
    for (const auto& item : items) {
        const CZM_UndoAppliedMove* move = nullptr;
        switch (item->GetKind()) {
        case CZM_UndoItemKind::MoveObjects:
            if (many != nullptr)
                return std::nullopt;
            many = static_cast<const CZM_UndoActionItem_Talvo_MoveObjects*>(item.get());
            move = &many->GetApplied();
            break;
        case CZM_UndoItemKind::ShiftGroup: {
            const auto& shift = static_cast<const CZM_UndoActionItem_Talvo_ShiftGroup&>(*item);
            move = shift.GetApplied() ? &*shift.GetApplied() : nullptr;
            ones.push_back(shift.GetObjectId());
            break;
        }
        case CZM_UndoItemKind::EditObjectTransform: {
            const auto& placed = static_cast<const CZM_UndoActionItem_Talvo_EditObjectTransform&>(*item);
            move = placed.GetApplied() ? &*placed.GetApplied() : nullptr;
            ones.push_back(placed.GetObjectId());
            break;
        }
        default:
            return std::nullopt;
        }
        if (move == nullptr)
            return std::nullopt;
        if (!joined)
            joined = CZM_UndoAppliedMove {move->pageId, move->offset, 0, std::nullopt};
        else if (move->pageId != joined->pageId || std::abs(move->offset.x - joined->offset.x) > kShift
                 || std::abs(move->offset.y - joined->offset.y) > kShift)
            return std::nullopt;
        joined->moved += move->moved;
    }
    std::sort(ones.begin(), ones.end());
    if (std::adjacent_find(ones.begin(), ones.end()) != ones.end())
        return std::nullopt;
    if (many != nullptr && !ones.empty()
        && std::any_of(many->GetIds().begin(), many->GetIds().end(),
                       [&ones](int id) { return std::binary_search(ones.begin(), ones.end(), id); }))
        return std::nullopt;
    return joined;
}

MovedGroup ReadMovedGroup(const CZM_TalvoObject& object, bool membersKept, bool membersShifted)
{
    if (!IsLargeOnThePage(object) || !IsShiftedAlone(object))
        return {};
    bool ruledOut = false;
    if (const std::optional<CZM_PointD> offset
        = CZM_UndoActionItem_Talvo_ShiftGroup::FirstMemberShift(object, ruledOut);
        offset
        && (membersShifted || (membersKept && IsNoOffset(*offset)) || MembersShiftedAloneBy(object, *offset)))
        return {true, offset};
    if (!MembersShiftedAlone(object))
        return {};
    return {true, CZM_UndoActionItem_Talvo_ShiftGroup::MembersShift(object)};
}
}  // namespace

CZM_UndoAction_Talvo::CZM_UndoAction_Talvo(CZM_TalvoDocument& document, std::string_view name,
                                           const CZM_FilePath& workingFolder, int creatorFlags)
    : CZM_UndoAction(name)
    , document_(document)
    , creatorFlags_(creatorFlags)
{
    const std::string number = std::to_string(NextFileNumber());
    undoSnapshot_.SetToChild("_undo" + number, workingFolder);
    redoSnapshot_.SetToChild("_redo" + number, workingFolder);
    itemFile_.SetToChild("cp_" + number, workingFolder);
}

CZM_UndoAction_Talvo::~CZM_UndoAction_Talvo()
{
    // The files go with the action that needs them: its numbered ones on the releasing thread,
    // the live preview's copy, whose name the next preview takes again, here.
    CZM_LetGo::Later(
        RemovedWhenDestroyed({itemFile_.GetFsPath(), undoSnapshot_.GetFsPath(), redoSnapshot_.GetFsPath()}));
    RemoveFile(temporaryCopy_);
}

// ---- Recording

void CZM_UndoAction_Talvo::AddItem(std::unique_ptr<CZM_UndoActionItem_Talvo> item)
{
    // An item made by its caller does not say which object it changes.
    changesUnknownObjects_ = changesUnknownObjects_ || item != nullptr;
    Append(std::move(item));
}

void CZM_UndoAction_Talvo::Append(std::unique_ptr<CZM_UndoActionItem_Talvo> item)
{
    if (!item)
        return;
    if (item->GetKind() == CZM_UndoItemKind::AddGlyph)
        typing_ = true;
    items_.push_back(std::move(item));
}

void CZM_UndoAction_Talvo::NoteChangedTop(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    while (top->GetParent() && top->GetParent()->GetKind() != CZM_ObjectKind::Root)
        top = top->GetParent();
    if (top->GetKind() == CZM_ObjectKind::Root) {
        changesUnknownObjects_ = true;
        return;
    }
    // Asked at every note: a container noted before it was filled is noted again through the
    // objects put in it.
    notesLargeTop_ = notesLargeTop_ || CZM_TalvoAutosave::IsLarge(*top);
    if (changedTopSet_.insert(top->GetId()).second)
        changedTops_.push_back(top->GetId());
}

void CZM_UndoAction_Talvo::NoteChangedPage(int pageId)
{
    if (pageId >= 0 && std::find(changedPages_.begin(), changedPages_.end(), pageId) == changedPages_.end())
        changedPages_.push_back(pageId);
}

bool CZM_UndoAction_Talvo::SaveUndoSnapshot(CZM_UndoMode mode)
{
    mode_ = mode;
    bool ok = true;
    if (mode == CZM_UndoMode::WholePage) {
        ok = WriteSnapshot(undoSnapshot_);
        changesUnknownObjects_ = true;
    }
    placesBefore_.clear();
    for (int i = 0; i < document_.GetPageCount(); ++i) {
        CZM_TalvoPage& page = *document_.GetPageAt(i);
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.SaveSelectedIds(false);
        if (std::vector<int> places = undo_selection::PlacesOf(selection.Objects()); !places.empty())
            placesBefore_.push_back({page.GetId(), selection.GetSavedIds(false), std::move(places)});
    }
    storeFailed_ = storeFailed_ || !ok;
    return ok;
}

bool CZM_UndoAction_Talvo::SaveRedoSnapshot(CZM_UndoMode mode)
{
    mode_ = mode;
    if (mode != CZM_UndoMode::WholePage)
        return true;
    const bool ok = WriteSnapshot(redoSnapshot_);
    storeFailed_ = storeFailed_ || !ok;
    return ok;
}

bool CZM_UndoAction_Talvo::WriteSnapshot(const CZM_FilePath& path)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document_);
    CZM_TalvoPage* page = document_.GetCurrentPage();
    if (page) {
        snapshotPageId_ = page->GetId();
        NoteChangedPage(snapshotPageId_);
    }
    const bool written = undo_files::WriteXmlFile(path, codec, [&](CZM_XmlWriter& writer) {
        if (!page)
            return;
        writer.WriteText("<talvo_undo_page");
        undo_xml::Int(writer, "pg", page->GetId());
        writer.WriteText(" >\n");
        codec.WritePage(*page, writer);
        writer.WriteText("</talvo_undo_page>\n");
    });
    heldPictures_.TakeFrom(codec.State().namedPictures);
    return written;
}

bool CZM_UndoAction_Talvo::WriteItemFile(const CZM_FilePath& path)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document_);
    for (const auto& item : items_)
        NoteChangedPage(item->GetChangedPageId());
    // The page stands still while the items are written: each parent is indexed at most once.
    CZM_UndoPlaces places;
    const bool written = undo_files::WriteXmlFile(path, codec, [&](CZM_XmlWriter& writer) {
        writer.WriteText("<talvo_undo>\n");
        WriteSelectionLists(writer);
        // Newest first: the file's order is the order of undoing.
        undo_items::WriteNewestFirst(items_, writer, codec, document_);
        writer.WriteText("</talvo_undo>\n");
    });
    heldPictures_.TakeFrom(codec.State().namedPictures);
    return written;
}

void CZM_UndoAction_Talvo::WriteSelectionLists(CZM_XmlWriter& writer)
{
    // The selection of every page the items touch, before the edit and as it is now.
    std::vector<int> pages;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const int id = (*it)->GetPageId();
        if (id >= 0 && std::find(pages.begin(), pages.end(), id) == pages.end())
            pages.push_back(id);
    }
    moveSelection_.reset();
    writtenLists_ = {};
    for (int id : pages) {
        CZM_TalvoPage* page = document_.FindPageById(id);
        if (!page)
            continue;
        if (std::find(selectionPages_.begin(), selectionPages_.end(), id) == selectionPages_.end())
            selectionPages_.push_back(id);
        CZM_TalvoSelection& selection = page->GetSelection();
        selection.SaveSelectedIds(true);
        // The move item the reader takes a list's ids from: the page's first in the file.
        const CZM_UndoActionItem_Talvo_MoveObjects* move = nullptr;
        for (auto it = items_.rbegin(); it != items_.rend() && move == nullptr; ++it)
            if ((*it)->GetKind() == CZM_UndoItemKind::MoveObjects && (*it)->GetPageId() == id)
                move = static_cast<const CZM_UndoActionItem_Talvo_MoveObjects*>(it->get());
        const auto idsOfMove = [move](const std::vector<int>& ids) {
            return move != nullptr && !ids.empty() && move->GetIds() == ids;
        };
        // The places taken when the step opened hold for the ids saved then alone.
        const auto before = std::find_if(placesBefore_.begin(), placesBefore_.end(), [&](const auto& each) {
            return each.pageId == id && each.ids == selection.GetSavedIds(false);
        });
        std::array<std::vector<int>, 2> places {before != placesBefore_.end() ? before->places
                                                                              : std::vector<int> {},
                                                undo_selection::PlacesOf(selection.Objects())};
        const bool beforeOfMove = idsOfMove(selection.GetSavedIds(false));
        const bool afterOfMove = idsOfMove(selection.GetSavedIds(true));
        WriteSelectBlock(writer, "select0", id, selection.GetSavedTextCursorFlag(false),
                         selection.GetSavedIds(false), places[0], beforeOfMove);
        WriteSelectBlock(writer, "select1", id, selection.GetSavedTextCursorFlag(true),
                         selection.GetSavedIds(true), places[1], afterOfMove);
        for (std::size_t end = 0; end < 2; ++end) {
            const std::vector<int>& ids = selection.GetSavedIds(end == 1);
            writtenLists_[end].emplace_back(
                id,
                SelectList {nullptr, ids,
                            places[end].size() == ids.size() ? places[end] : std::vector<int> {},
                            end == 0 ? beforeOfMove : afterOfMove});
        }
        if (pages.size() == 1 && beforeOfMove && afterOfMove)
            moveSelection_ = MoveSelection {id, std::move(places), selection.GetMembershipRevision()};
    }
}

bool CZM_UndoAction_Talvo::FinishItems()
{
    if (!temporaryCopy_.IsEmpty()) {
        RemoveFile(temporaryCopy_);
        temporaryCopy_.Release();
    }
    const bool ok = WriteItemFile(itemFile_);
    FindGroupsTakenApart(ok);
    KeepRecordedMove(ok);
    keptAdds_.reset();
    TakeTopForms(ok);
    if (ok) {
        // Newest first, as the file holds them.
        std::reverse(items_.begin(), items_.end());
        KeepAdds(items_, std::exchange(writtenLists_, {}), false, true);
    }
    items_.clear();
    itemFileWritten_ = itemFileWritten_ || ok;
    storeFailed_ = storeFailed_ || !ok;
    return ok;
}

void CZM_UndoAction_Talvo::FindGroupsTakenApart(bool written)
{
    // A step of many objects that took no group apart looks at none of its items.
    if (!std::exchange(notesTakenApart_, false))
        return;
    std::vector<CZM_UndoActionItem_Talvo_AddLayer*> added;
    for (const auto& item : items_)
        if (item->GetKind() == CZM_UndoItemKind::AddLayer)
            added.push_back(static_cast<CZM_UndoActionItem_Talvo_AddLayer*>(item.get()));
    for (const auto& item : items_)
        if (item->GetKind() == CZM_UndoItemKind::DeleteLayer) {
            auto& group = static_cast<CZM_UndoActionItem_Talvo_AddLayer&>(*item);
            group.TakeApartInto(added, written);
        }
}

void CZM_UndoAction_Talvo::KeepRecordedMove(bool written)
{
    keptMove_.reset();
    std::optional<RecordedMove> recorded = std::exchange(recordedMove_, std::nullopt);
    std::optional<MoveSelection> selection = std::exchange(moveSelection_, std::nullopt);
    if (!written || !recorded || !selection || items_.size() != 1
        || items_.front()->GetKind() != CZM_UndoItemKind::MoveObjects)
        return;
    auto* move = static_cast<CZM_UndoActionItem_Talvo_MoveObjects*>(items_.front().get());
    CZM_TalvoPage* page = document_.FindPageById(move->GetPageId());
    // The file holds an offset it reads back only when it is a number.
    if (page == nullptr || selection->pageId != move->GetPageId()
        || page->GetRoot().GetTreeRevision() != recorded->revision
        || recorded->objects.size() != move->GetIds().size() || !std::isfinite(move->GetOffset().x)
        || !std::isfinite(move->GetOffset().y))
        return;
    std::unique_ptr<CZM_UndoActionItem_Talvo_MoveObjects> item(
        static_cast<CZM_UndoActionItem_Talvo_MoveObjects*>(items_.front().release()));
    keptMove_ = KeptMove {std::move(item),
                          page,
                          std::move(recorded->objects),
                          recorded->read,
                          std::move(selection->places),
                          recorded->revision,
                          selection->listing};
}

void CZM_UndoAction_Talvo::TakeTopForms(bool written)
{
    addedForms_.clear();
    for (const auto& item : items_) {
        // A kept move has taken its item already.
        if (item == nullptr || item->GetKind() != CZM_UndoItemKind::AddLayer)
            continue;
        std::optional<CZM_TalvoAutosave::MadeForm> form
            = static_cast<CZM_UndoActionItem_Talvo_AddLayer&>(*item).TakeWrittenTopForm();
        if (written && form && HandsItsForm(*form->object))
            addedForms_.push_back(std::move(*form));
    }
    formsDue_ = !addedForms_.empty();
    formsAt_ = CZM_TalvoObject::GetChangesEver();
}

void CZM_UndoAction_Talvo::HandFormsTo(CZM_TalvoAutosave& autosave)
{
    if (!std::exchange(formsDue_, false))
        return;
    if (CZM_TalvoObject::GetChangesEver() == formsAt_)
        autosave.KeepMadeForms(addedForms_);
    // Kept for a redo only beside the items an undo needs.
    if (!keptAdds_ || CZM_TalvoObject::GetChangesEver() != formsAt_)
        addedForms_.clear();
}

void CZM_UndoAction_Talvo::KeepFormsAfterApply(bool redo, bool fromKept,
                                               std::vector<CZM_TalvoAutosave::MadeForm> forms)
{
    // The forms name the objects the step's items kept: any other apply put other ones in.
    if (!fromKept || forms.empty())
        return;
    if (redo) {
        addedForms_ = std::move(forms);
        formsDue_ = true;
        formsAt_ = CZM_TalvoObject::GetChangesEver();
        return;
    }
    // The root gave up each object it took out mapped by its identity transform: the objects it
    // keeps for the redo come back as the forms hold them unless a number of theirs changed so.
    if (keptAdds_ && keptAdds_->forRedo
        && std::all_of(forms.begin(), forms.end(),
                       [](const CZM_TalvoAutosave::MadeForm& form) { return form.holdsUnderIdentity; }))
        addedForms_ = std::move(forms);
}

void CZM_UndoAction_Talvo::NoteChangesAfterStep()
{
    changesAfter_ = CZM_TalvoObject::GetChangesEver();
    if (keptMove_ && keptMove_->page->GetRoot().GetTreeRevision() != keptMove_->revision)
        keptMove_.reset();
}

bool CZM_UndoAction_Talvo::SaveTemporaryCopy()
{
    CZM_FilePath copy = itemFile_;
    copy.SetToSibling("tmp_cp");
    if (!WriteItemFile(copy))
        return false;
    temporaryCopy_ = copy;
    return true;
}

// ---- Edits of a few objects

bool CZM_UndoAction_Talvo::BeginObjectEdit(CZM_TalvoPage& page, const std::vector<CZM_TalvoObject*>& objects,
                                           const std::vector<CZM_TalvoObject*>& arriving,
                                           CZM_GroupsInEdit groups)
{
    // The root's boxes as they stand before the first change of a step that records nothing else.
    rootEnds_.reset();
    if (items_.empty() && !itemFileWritten_ && arriving.empty() && !CZM_RootUnionDeferral::Active()) {
        const CZM_TalvoObject& root = page.GetRoot();
        rootEnds_ = RootEnds {page.GetId(), {root.GetHullBox(), {}}, {root.GetTightBox(), {}}};
    }
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document_);
    touched_ = std::make_unique<CZM_UndoTouchedObjects>(page, objects, codec, arriving);
    heldPictures_.TakeFrom(codec.State().namedPictures);
    copiesBefore_.clear();
    takenApart_.clear();
    membersWritten_.clear();
    takenOut_.clear();
    for (const CZM_TalvoObject* unit : touched_->GetUnits()) {
        NoteChangedTop(*unit);
        // The undo that follows the step puts back a small plain unit from this copy, once it
        // writes as the unit's element.
        if (std::size_t budget = kMostObjectsCopied; IsPlain(*unit, budget, false)) {
            // The copy keeps the unit's ids: it takes none from the counter.
            const CZM_TalvoObject::IdsTakenLater keptIds;
            std::unique_ptr<CZM_TalvoObject> copy = CloneForStep(*unit);
            MarkAsSelected(*unit, *copy);
            KeepThumbnails(*unit, *copy);
            copiesBefore_.emplace_back(unit->GetId(), std::move(copy));
        } else if (groups == CZM_GroupsInEdit::MayBeTakenApart && MayBeTakenApartAsWritten(*unit)) {
            takenApart_.push_back(unit->GetId());
            if (MembersKeepThroughIdentity(*unit)) {
                MembersWritten& written = membersWritten_.emplace_back(MembersWritten {unit->GetId(), {}});
                written.members.reserve(unit->Children().size());
                for (const auto& member : unit->Children())
                    written.members.push_back(member.get());
            }
        }
    }
    const bool ok = !codec.WriteFailed();
    storeFailed_ = storeFailed_ || !ok;
    return ok;
}

bool CZM_UndoAction_Talvo::EndObjectEdit()
{
    changedArea_.reset();
    const std::unique_ptr<CZM_UndoTouchedObjects> touched = std::move(touched_);
    if (!touched)
        return false;
    const std::optional<CZM_UndoTouchedObjects::After> after = touched->FindAfter();
    if (!after) {
        storeFailed_ = true;
        return false;
    }
    const int pageId = touched->GetPage().GetId();
    // Taken out first, the last of each parent first; then put in, the first first: the indices
    // hold at every step, both ways.
    // The copies sorted by id, the first of an id found first: a step of every object on the page
    // finds each by a search of one flat list.
    std::vector<std::pair<int, std::unique_ptr<CZM_TalvoObject>>> copies = std::exchange(copiesBefore_, {});
    std::stable_sort(copies.begin(), copies.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto copyOf = [&copies](int id) -> std::unique_ptr<CZM_TalvoObject>* {
        const auto found
            = std::lower_bound(copies.begin(), copies.end(), id,
                               [](const auto& entry, int wanted) { return entry.first < wanted; });
        return found != copies.end() && found->first == id && found->second ? &found->second : nullptr;
    };
    const std::vector<int> takenApart = std::exchange(takenApart_, {});
    const std::vector<MembersWritten> membersWritten = std::exchange(membersWritten_, {});
    for (CZM_UndoTouchedObjects::Before& before : touched->TakeBefore()) {
        auto item = std::make_unique<CZM_UndoActionItem_Talvo_DeleteLayer>(
            pageId, before.parentId, before.index, std::move(before.form));
        if (std::unique_ptr<CZM_TalvoObject>* copy = copyOf(before.id))
            item->KeepCopyBeforeEdit(std::move(*copy));
        else if (std::find(takenApart.begin(), takenApart.end(), before.id) != takenApart.end()) {
            item->NoteTakenApart();
            notesTakenApart_ = true;
            const auto written = std::find_if(membersWritten.begin(), membersWritten.end(),
                                              [&before](const auto& each) { return each.id == before.id; });
            if (written != membersWritten.end() && !takenOut_.empty())
                item->KeepMembersTakenOut(TakeMembersTakenOut(*written));
        }
        Append(std::move(item));
    }
    takenOut_.clear();
    for (const auto& [object, index] : *after) {
        NoteChangedTop(*object);
        Append(std::make_unique<CZM_UndoActionItem_Talvo_AddLayer>(
            *object, CZM_UndoActionItem_Talvo_AddLayer::Standing {index}));
    }
    if (const std::optional<CZM_Bounds> area = touched->ChangedArea(*after))
        changedArea_ = std::pair {pageId, *area};
    if (rootEnds_ && rootEnds_->pageId == pageId)
        NoteRootBoxesAround(touched->GetPage(), rootEnds_->hull[0], rootEnds_->tight[0]);
    else
        rootEnds_.reset();
    return true;
}

void CZM_UndoAction_Talvo::KeepTakenOut(std::vector<std::unique_ptr<CZM_TalvoObject>> objects)
{
    if (!touched_ || membersWritten_.empty())
        return;
    for (std::unique_ptr<CZM_TalvoObject>& object : objects)
        takenOut_.push_back(std::move(object));
}

std::vector<std::unique_ptr<CZM_TalvoObject>>
CZM_UndoAction_Talvo::TakeMembersTakenOut(const MembersWritten& written)
{
    // The edit hands its objects in the order it took them out, which is mostly the members'
    // own: they are matched from the first member on, and by address where that order breaks.
    std::vector<std::unique_ptr<CZM_TalvoObject>> members;
    const std::vector<const CZM_TalvoObject*>& wanted = written.members;
    if (wanted.empty() || wanted.size() > takenOut_.size())
        return members;
    const auto first = std::find_if(takenOut_.begin(), takenOut_.end(),
                                    [&wanted](const auto& each) { return each.get() == wanted.front(); });
    if (first == takenOut_.end())
        return members;
    const auto start = static_cast<std::size_t>(first - takenOut_.begin());
    std::size_t run = 0;
    while (run < wanted.size() && start + run < takenOut_.size()
           && takenOut_[start + run].get() == wanted[run])
        ++run;
    std::vector<std::size_t> places;
    if (run < wanted.size()) {
        std::unordered_map<const CZM_TalvoObject*, std::size_t> placeOf;
        placeOf.reserve(takenOut_.size());
        for (std::size_t i = 0; i < takenOut_.size(); ++i)
            if (takenOut_[i] != nullptr)
                (void)placeOf.try_emplace(takenOut_[i].get(), i);
        places.reserve(wanted.size());
        for (const CZM_TalvoObject* member : wanted) {
            const auto place = placeOf.find(member);
            if (place == placeOf.end())
                return members;
            places.push_back(place->second);
        }
    }
    // The reader gives each member back unselected, whatever its element's mark: a member still
    // selected, or one back in a parent, is read from the file.
    const auto at = [&](std::size_t i) -> std::unique_ptr<CZM_TalvoObject>& {
        return takenOut_[places.empty() ? start + i : places[i]];
    };
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (at(i)->IsSelected() || at(i)->GetParent() != nullptr)
            return members;
    members.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        members.push_back(std::move(at(i)));
    return members;
}

void CZM_UndoAction_Talvo::NoteRootBoxesAround(const CZM_TalvoPage& page, const CZM_Bounds& hull,
                                               const CZM_Bounds& tight)
{
    // A root whose union still waits has no boxes to keep.
    rootEnds_.reset();
    if (mode_ != CZM_UndoMode::Items || CZM_RootUnionDeferral::Active())
        return;
    const CZM_TalvoObject& root = page.GetRoot();
    rootEnds_ = RootEnds {page.GetId(), {hull, root.GetHullBox()}, {tight, root.GetTightBox()}};
    rootEnds_->revision = root.GetTreeRevision();
    rootEnds_->at = 1;
}

// ---- The stack's side

bool CZM_UndoAction_Talvo::Commit()
{
    // Items the creator left unwritten still go to the file; the action is kept only when all it
    // needs could be stored.
    if (!items_.empty())
        (void)FinishItems();
    // A step of items that recorded none has no file to give back: kept, its undo would fail
    // and stay on the stack, and nothing after it could be reached.
    if (mode_ == CZM_UndoMode::Items && !itemFileWritten_)
        return false;
    return !storeFailed_;
}

bool CZM_UndoAction_Talvo::Undo()
{
    changedArea_.reset();
    appliedMove_.reset();
    const bool measured = !std::exchange(areaUnmeasured_, false);
    if (mode_ == CZM_UndoMode::WholePage) {
        addedForms_.clear();  // the snapshot's page holds objects of its own
        formsDue_ = false;
        return RestoreSnapshot(undoSnapshot_);
    }
    return ApplyItemFile(CZM_UndoDirection::Undo, measured);
}

bool CZM_UndoAction_Talvo::Redo()
{
    changedArea_.reset();
    appliedMove_.reset();
    const bool measured = !std::exchange(areaUnmeasured_, false);
    if (mode_ == CZM_UndoMode::WholePage) {
        addedForms_.clear();  // the snapshot's page holds objects of its own
        formsDue_ = false;
        return RestoreSnapshot(redoSnapshot_);
    }
    return ApplyItemFile(CZM_UndoDirection::Redo, measured);
}

void CZM_UndoAction_Talvo::PrepareSnapshotCodec(CZM_TalvoDrelmV4& codec)
{
    undo_files::PrepareCodec(codec, document_);
    // A text emptied by Backspace is still being edited: the page comes back with it, as item
    // undo gives it back, so that the next letters join it with its appearance.
    codec.State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepEmptyTexts);
}

bool CZM_UndoAction_Talvo::RestoreSnapshot(const CZM_FilePath& path)
{
    // Read aside first, element by element as a project is opened: a snapshot that cannot be
    // read back leaves the page as it is.
    std::optional<int> pageId;
    {
        const int nameNumber = document_.GetPageNameNumber();
        CZM_TalvoDrelmV4 codec(-1);
        PrepareSnapshotCodec(codec);
        const std::unique_ptr<CZM_TalvoPage> trial
            = codec.ReadPageFile(path.GetFsPath(), "talvo_undo_page", document_,
                                 [&pageId](const CZM_XmlNode& top) { pageId = IntAttr(top, "pg", -1); });
        document_.SetPageNameNumber(nameNumber);
        // A page deleted since has nothing to restore: the step is done, and the ones before it
        // stay reachable.
        if (pageId && document_.FindPageById(*pageId) == nullptr)
            return true;
        if (!trial || !pageId)
            return false;
    }
    // The page object itself stays, since the windows hold it: the snapshot is read into it.
    CZM_TalvoPage* page = document_.FindPageById(*pageId);
    CZM_TalvoDrelmV4 codec(-1);
    PrepareSnapshotCodec(codec);
    page->GetSelection().Clear();
    page->RemoveAllLayers();
    const bool read = codec.ReadPageFileInto(path.GetFsPath(), "talvo_undo_page", document_, *page);
    CZM_TalvoObject::AddToChangeCount(1);
    return read;
}

bool CZM_UndoAction_Talvo::ApplyItemFile(CZM_UndoDirection direction, bool measured)
{
    items_.clear();
    // Kept past this apply only where it puts back or takes out the very objects they name.
    std::vector<CZM_TalvoAutosave::MadeForm> forms = std::exchange(addedForms_, {});
    formsDue_ = false;
    bool fromKept = false;
    direction_ = direction;
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document_);
    codec.State().undoAction = this;
    CZM_UndoApplyContext context(document_, codec, direction);
    if (!measured)
        context.LeaveAreaUnmeasured();
    // What the last undo kept serves the redo that follows it, while no object changed since.
    const bool stood = changesAfter_ && CZM_TalvoObject::GetChangesEver() == *changesAfter_;
    changesAfter_.reset();
    const bool after = direction == CZM_UndoDirection::Redo;
    std::optional<KeptMove> standing = TakeStandingMove(stood);
    // Objects kept to put back (a paste's redo, a deletion's undo) and a redo's copies of texts
    // serve while no object changed since the apply or the recording that kept them; the ids of
    // objects to take out, what the step's file gives, serve any undo.
    std::optional<KeptAdds> adds = std::exchange(keptAdds_, std::nullopt);
    if (adds && (adds->forRedo != after || ((after || adds->putsIn) && !stood) || !temporaryCopy_.IsEmpty()))
        adds.reset();
    // The copies the recording took before its edit serve only as they write as the file holds
    // them: the undo reads the file otherwise.
    if (adds && !after && !TakeCopiesAsWritten(adds->items))
        adds.reset();

    // Everything is read before anything is applied, so a damaged file changes nothing. The file
    // is read one item at a time: a step that touched every object of a large page never builds
    // the whole file as one tree.
    std::vector<SelectList> selects;
    std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>> read;  // file order: newest first
    const std::string_view selectTag = after ? "select1" : "select0";
    // An apply whose items may serve the next one the other way reads that one's lists too (an
    // undo keeps the objects it takes out only as they are written); otherwise the other
    // direction's list is never built.
    // The other direction's list is read in any case: it names where the step's objects stand on
    // the page as the step left it, which is how the page stands now, and the items find them
    // there instead of indexing the page.
    const bool mayKeep = temporaryCopy_.IsEmpty() && (after || stood);
    const std::string_view otherTag = after ? "select0" : "select1";
    std::vector<SelectList> others;
    bool ok = true;
    const CZM_FilePath& file = temporaryCopy_.IsEmpty() ? itemFile_ : temporaryCopy_;
    const std::array<std::string_view, 3> wanted {"item", selectTag, otherTag};
    // Each item is made as its element starts and says what of it is read as the file is
    // parsed: the objects and pages it puts in, built as their elements end, never stand in
    // memory as a tree; of an object it takes out only its id is built. The rest of the item is
    // read once its element has ended.
    CZM_DrelmV4RecordReader contents(codec, document_);
    std::unique_ptr<CZM_UndoActionItem_Talvo> started;
    const CZM_XmlStreamReader::Inner inner
        = [&](const CZM_XmlNode& record, std::string_view name) -> CZM_XmlStreamHandler* {
        started.reset();
        const std::optional<int> kind = name == "item" ? ItemKindOf(record) : std::nullopt;
        if (!ok || !kind)
            return contents.Follow({});
        started = CZM_UndoActionItem_Talvo::CreateOfKind(*kind);
        return contents.Follow(started ? started->ReadsAhead(context) : CZM_RecordReading {});
    };
    const CZM_XmlStreamReader::Visit visit = [&](const CZM_XmlNode& child, const std::string& name) {
        if (!ok)
            return;
        if (name == "item") {
            // An item without a kind holds nothing that could be applied.
            if (!ItemKindOf(child))
                return;
            std::unique_ptr<CZM_UndoActionItem_Talvo> item = std::move(started);
            ok = item && contents.ReadRecord([&] { return item->ReadXml(child, context); });
            if (ok)
                read.push_back(std::move(item));
        } else if (name == selectTag || name == otherTag) {
            CZM_TalvoPage* page = document_.FindPageById(IntAttr(child, "pg", -1));
            if (!page)
                return;
            SelectList& list = (name == selectTag ? selects : others).emplace_back(SelectList {page, {}, {}});
            ReadSelectBlock(child, list.ids, list.places, list.idsOfMove);
        }
    };
    if (standing) {
        // What the file holds, kept as it was written.
        selects.push_back(
            SelectList {standing->page, standing->item->GetIds(), standing->places[after ? 1 : 0]});
        context.KnowMoved(standing->item->GetPageId(), std::move(standing->objects), standing->read);
        read.push_back(std::move(standing->item));
    } else if (adds && TakeKeptAdds(*adds, after, read, selects, others)) {
        // What the file holds, kept as the last apply or the recording had it.
        fromKept = true;
    } else if (!CZM_XmlStreamReader::ForEachInSection(file.GetFsPath(), "talvo_undo", wanted, inner, visit)
               || !ok) {
        return false;
    }
    for (SelectList& list : others)
        if (list.places.size() != list.ids.size())
            list.places.clear();
    KeptLists lists;
    if (mayKeep)
        lists = after ? KeptLists {ById(others), ById(selects)} : KeptLists {ById(selects), ById(others)};
    for (SelectList& list : selects) {
        if (list.idsOfMove) {
            const auto move = std::find_if(read.begin(), read.end(), [&list](const auto& item) {
                return item->GetKind() == CZM_UndoItemKind::MoveObjects
                    && item->GetPageId() == list.page->GetId();
            });
            // A list of the move's ids without the move: the file is damaged.
            if (move == read.end())
                return false;
            const std::vector<int>& ids
                = static_cast<const CZM_UndoActionItem_Talvo_MoveObjects&>(**move).GetIds();
            list.ids.insert(list.ids.begin(), ids.begin(), ids.end());
        }
        if (list.places.size() != list.ids.size())
            list.places.clear();
    }
    for (const auto& item : read) {
        const CZM_UndoItemKind kind = item->GetKind();
        if (kind == CZM_UndoItemKind::AddPage || kind == CZM_UndoItemKind::DeletePage
            || kind == CZM_UndoItemKind::EditPage)
            context.NoteUnknownChange();
        else if (kind == CZM_UndoItemKind::EditPageMarks)
            context.NotePageSettingsChange();
    }

    // A step on more of the page's objects than it leaves changes most of what the view shows of
    // the page: drawn again whole, its area is not measured.
    if (read.size() > kMostItemsMeasured) {
        const CZM_TalvoPage* page = document_.FindPageById(read.front()->GetPageId());
        if (page != nullptr && 2 * read.size() <= page->GetRoot().Children().size())
            context.MeasureAreaInOnePass();
        else
            context.LeaveAreaUnmeasured();
    }
    context.ExpectObjects(read.size());
    for (const SelectList& list : others)
        context.KnowPlaced(*list.page, list.ids, list.places);
    for (const TypedText& text : typedTexts_)
        if (CZM_TalvoPage* page = document_.FindPageById(text.pageId))
            context.KnowAt(*page, text.id, text.path);
    const std::size_t end = after ? 1 : 0;
    CZM_TalvoPage* endPage = rootEnds_ ? document_.FindPageById(rootEnds_->pageId) : nullptr;
    if (endPage && temporaryCopy_.IsEmpty() && rootEnds_->at != end
        && endPage->GetRoot().GetTreeRevision() == rootEnds_->revision)
        context.KnowRootBoxes(*endPage, rootEnds_->hull[end], rootEnds_->tight[end]);
    else
        rootEnds_.reset();
    // Moves and matrices put back put no object in and take none out: the selection may stay
    // while they apply, and stays after them when it is the one the step gives back. A nudge of
    // pages of a few hundred objects each gives a transform item to each such page.
    const bool noneInOrOut = !read.empty() && std::all_of(read.begin(), read.end(), [](const auto& item) {
        return item->GetKind() == CZM_UndoItemKind::MoveObjects
            || item->GetKind() == CZM_UndoItemKind::ShiftGroup
            || item->GetKind() == CZM_UndoItemKind::EditObjectTransform;
    });
    // A step that only moves objects leaves a selection listing exactly them as a nudge read it
    // (each object's id, each moving alone on the page itself); the reading holds again after it.
    const bool oneMove = read.size() == 1 && read.front()->GetKind() == CZM_UndoItemKind::MoveObjects;
    const CZM_TalvoSelection* nudgeReadBefore = nullptr;
    for (SelectList& list : selects) {
        document_.SetCurrentPage(list.page);
        CZM_TalvoSelection& selection = list.page->GetSelection();
        if (oneMove && list.page->GetId() == read.front()->GetPageId() && selection.NudgeReadingStands())
            nudgeReadBefore = &selection;
        // A decoration laid out again by the apply takes its nodes with it: none stays picked.
        if (noneInOrOut)
            selection.GetNodeSelection().Clear();
        else
            selection.Clear();
        selection.ClearLoadedIds();
        selection.SetSavedIds(after, std::move(list.ids));
    }
    if (after) {
        // Oldest first: the order in which the edit made the changes.
        for (auto it = read.rbegin(); it != read.rend(); ++it) {
            context.BeforeItem((*it)->GetKind());
            (*it)->Redo(context);
        }
        // What the redo took out was put in by the undo before it: as its file holds it while
        // no object changed since.
        if (mayKeep)
            KeepAdds(read, std::move(lists), false, stood);
    } else {
        // What the step left of an edited text or a typed letter, with nothing changed since,
        // serves the redo: the text as the newest item of it finds it, which the file's copies
        // were written from, in a step that changes texts alone.
        const bool textsAlone = std::all_of(read.begin(), read.end(), [](const auto& item) {
            return item->GetKind() == CZM_UndoItemKind::EditText
                || item->GetKind() == CZM_UndoItemKind::AddGlyph
                || item->GetKind() == CZM_UndoItemKind::DeleteGlyph;
        });
        std::vector<int> textsCloned;
        const auto newestOf = [&textsCloned](int text) {
            if (std::find(textsCloned.begin(), textsCloned.end(), text) != textsCloned.end())
                return false;
            textsCloned.push_back(text);
            return true;
        };
        for (auto& item : read) {
            context.BeforeItem(item->GetKind());
            if (mayKeep && textsAlone && item->GetKind() == CZM_UndoItemKind::EditText) {
                auto& edit = static_cast<CZM_UndoActionItem_Talvo_EditText&>(*item);
                if (newestOf(edit.GetTextId()))
                    edit.CloneLiveAtUndo();
            } else if (mayKeep && textsAlone) {
                auto& typed = static_cast<CZM_UndoActionItem_Talvo_AddGlyph&>(*item);
                if (newestOf(typed.GetTextId()) && item->GetKind() == CZM_UndoItemKind::AddGlyph)
                    typed.CloneGlyphAtUndo();
            }
            item->Undo(context);
        }
        if (mayKeep)
            KeepAdds(read, std::move(lists), true, true);
    }
    // A step that is one move and nothing else can be shown as the view's picture moved.
    std::vector<int> movedIds;
    if (oneMove) {
        const auto& move = static_cast<const CZM_UndoActionItem_Talvo_MoveObjects&>(*read.front());
        appliedMove_ = move.GetApplied();
        if (appliedMove_->measured || nudgeReadBefore != nullptr)
            movedIds = move.GetIds();
    } else if (noneInOrOut) {
        appliedMove_ = OneMoveOfItems(read);
    }
    // The kept move stays kept for the next apply, the other way.
    std::unique_ptr<CZM_UndoActionItem_Talvo_MoveObjects> keep;
    if (standing)
        keep.reset(static_cast<CZM_UndoActionItem_Talvo_MoveObjects*>(read.front().release()));
    read.clear();
    context.FinishBounds();
    changedArea_ = context.ChangedArea();
    PlaceTypedTexts(context);
    // The selection comes back through the apply's index: one lookup per id, not one search.
    // A selection kept that lists exactly the objects of the one move, in its order, takes the
    // boxes the move measured, once the step's change is counted.
    CZM_TalvoSelection* measuredBy = nullptr;
    CZM_TalvoSelection* nudgeReadAgain = nullptr;
    std::optional<std::uint64_t> listing;
    for (const SelectList& list : selects) {
        if (document_.IndexOfPage(list.page) < 0)
            continue;
        CZM_TalvoSelection& selection = list.page->GetSelection();
        const std::vector<int> ids = selection.GetSavedIds(after);
        // The selection that listed the kept move's objects at the step's last end, and whose
        // membership has not changed since, lists them now: no object changed either.
        const bool stillListing = noneInOrOut && standing && standing->listing && list.page == standing->page
            && selection.KeepIfStillListing(*standing->listing);
        if (noneInOrOut && (stillListing || selection.KeepIfListing(ids))) {
            listing = selection.GetMembershipRevision();
            if (appliedMove_ && appliedMove_->measured && appliedMove_->pageId == list.page->GetId()
                && ids == movedIds)
                measuredBy = &selection;
            if (&selection == nudgeReadBefore && ids == movedIds)
                nudgeReadAgain = &selection;
            selection.SetSavedIds(after, {});
            continue;
        }
        if (noneInOrOut)
            selection.Clear();
        context.SelectIds(*list.page, ids, list.places);
        selection.SetSavedIds(after, {});
    }
    if (rootEnds_ && document_.IndexOfPage(endPage) >= 0) {
        rootEnds_->revision = endPage->GetRoot().GetTreeRevision();
        rootEnds_->at = end;
    } else {
        rootEnds_.reset();
    }
    CZM_TalvoObject::AddToChangeCount(1);
    changesAfter_ = CZM_TalvoObject::GetChangesEver();
    KeepFormsAfterApply(after, fromKept, std::move(forms));
    if (measuredBy != nullptr)
        measuredBy->KeepMeasuredBounds(*appliedMove_->measured);
    if (nudgeReadAgain != nullptr)
        nudgeReadAgain->KeepNudgeReadingAcrossMove();
    if (keep) {
        std::optional<CZM_UndoApplyContext::FoundMoved> found = context.TakeFoundMoved();
        if (found && found->page == standing->page && document_.IndexOfPage(found->page) >= 0
            && found->objects.size() == keep->GetIds().size()
            && std::find(found->objects.begin(), found->objects.end(), nullptr) == found->objects.end())
            keptMove_ = KeptMove {std::move(keep),
                                  found->page,
                                  std::move(found->objects),
                                  found->read,
                                  std::move(standing->places),
                                  found->page->GetRoot().GetTreeRevision(),
                                  listing};
    }
    return true;
}

std::vector<std::pair<int, CZM_UndoAction_Talvo::SelectList>>
CZM_UndoAction_Talvo::ById(const std::vector<SelectList>& lists)
{
    std::vector<std::pair<int, SelectList>> byId;
    byId.reserve(lists.size());
    for (const SelectList& list : lists)
        byId.emplace_back(list.page->GetId(), SelectList {nullptr, list.ids, list.places, list.idsOfMove});
    return byId;
}

void CZM_UndoAction_Talvo::KeepAdds(std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>>& items,
                                    KeptLists lists, bool forRedo, bool asWritten)
{
    const CZM_UndoDirection next = forRedo ? CZM_UndoDirection::Redo : CZM_UndoDirection::Undo;
    const auto serves = [&](const std::unique_ptr<CZM_UndoActionItem_Talvo>& item) {
        if (item != nullptr && item->GetKind() == CZM_UndoItemKind::EditText)
            return static_cast<const CZM_UndoActionItem_Talvo_EditText&>(*item).HoldsCopyFor(next);
        if (item != nullptr && IsAttributesItem(*item))
            return static_cast<const CZM_UndoActionItem_Talvo_ObjectAttributes&>(*item).HoldsCopyFor(next);
        if (item != nullptr && item->GetKind() == CZM_UndoItemKind::EditObjectFlags)
            return static_cast<const CZM_UndoActionItem_Talvo_EditObjectFlags&>(*item).HoldsCopyFor(next);
        if (item != nullptr && item->GetKind() == CZM_UndoItemKind::EditObjectTransform)
            return static_cast<const CZM_UndoActionItem_Talvo_EditObjectTransform&>(*item).HoldsCopyFor(next);
        // A step that is one move keeps it as its move (keptMove_), with the objects it moves.
        if (item != nullptr && item->GetKind() == CZM_UndoItemKind::MoveObjects)
            return items.size() > 1
                && static_cast<const CZM_UndoActionItem_Talvo_MoveObjects&>(*item).HoldsWhatItsFileGives();
        if (item != nullptr && item->GetKind() == CZM_UndoItemKind::AddGlyph) {
            const auto& typed = static_cast<const CZM_UndoActionItem_Talvo_AddGlyph&>(*item);
            return forRedo ? typed.HoldsGlyphToPutBack() : typed.UndoesAsItsFileGives();
        }
        if (item == nullptr || !IsLayerItem(*item))
            return false;
        // An edit's items serve as a deletion's do: a node edit's redo puts back the very path
        // its undo took out, and the next undo the path's form from before, which the redo took out.
        const auto& layer = static_cast<const CZM_UndoActionItem_Talvo_AddLayer&>(*item);
        if (!PutsInNext(*item, forRedo))
            return layer.KnowsWhatToTakeOut();
        // Checked against the item's element by the undo that puts it back (TakeCopiesAsWritten).
        // A group taken apart and its members serve together, the group holding them or they it.
        if (layer.HoldsCopyBeforeEdit() || layer.RegroupsMembers() || layer.IsMemberTakenApart())
            return true;
        const CZM_TalvoObject* object = layer.GetObjectToPutBack();
        return asWritten && object != nullptr && KeepsAsWritten(*object);
    };
    // A list of a move's ids leaves its ids to the file.
    const auto ofMove = [](const std::vector<std::pair<int, SelectList>>& each) {
        return std::any_of(each.begin(), each.end(), [](const auto& list) { return list.second.idsOfMove; });
    };
    if (items.empty() || ofMove(lists[0]) || ofMove(lists[1])
        || !std::all_of(items.begin(), items.end(), serves))
        return;
    bool putsIn = false;
    for (std::unique_ptr<CZM_UndoActionItem_Talvo>& item : items) {
        if (item->GetKind() == CZM_UndoItemKind::EditText) {
            static_cast<CZM_UndoActionItem_Talvo_EditText&>(*item).KeepCopies();
        } else if (IsAttributesItem(*item)) {
            static_cast<CZM_UndoActionItem_Talvo_ObjectAttributes&>(*item).KeepCopies();
        } else if (item->GetKind() == CZM_UndoItemKind::EditObjectFlags) {
            static_cast<CZM_UndoActionItem_Talvo_EditObjectFlags&>(*item).KeepCopies();
        } else if (item->GetKind() == CZM_UndoItemKind::EditObjectTransform) {
            static_cast<CZM_UndoActionItem_Talvo_EditObjectTransform&>(*item).KeepCopies();
        } else if (IsLayerItem(*item) && PutsInNext(*item, forRedo)) {
            auto& layer = static_cast<CZM_UndoActionItem_Talvo_AddLayer&>(*item);
            if (!layer.HoldsCopyBeforeEdit()) {
                layer.KeepRemovedForInsert();
                putsIn = true;
            }
        }
    }
    keptAdds_ = KeptAdds {std::move(items), std::move(lists), forRedo, putsIn};
    items.clear();
}

bool CZM_UndoAction_Talvo::TakeCopiesAsWritten(
    std::span<const std::unique_ptr<CZM_UndoActionItem_Talvo>> items)
{
    std::optional<CZM_TalvoDrelmV4> codec;
    for (const auto& item : items) {
        if (!IsLayerItem(*item))
            continue;
        auto& layer = static_cast<CZM_UndoActionItem_Talvo_AddLayer&>(*item);
        if (!layer.HoldsCopyBeforeEdit() && !layer.RegroupsMembers())
            continue;
        if (!codec) {
            codec.emplace(-1);
            undo_files::PrepareCodec(*codec, document_);
        }
        if (layer.RegroupsMembers() ? !layer.BuildGroupWithoutMembers(*codec)
                                    : !layer.TakeCopyIfAsWritten(*codec))
            return false;
    }
    return true;
}

bool CZM_UndoAction_Talvo::TakeKeptAdds(KeptAdds& kept, bool redo,
                                        std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>>& read,
                                        std::vector<SelectList>& selects, std::vector<SelectList>& others)
{
    for (auto& each : kept.lists)
        for (auto& [pageId, list] : each) {
            list.page = document_.FindPageById(pageId);
            if (list.page == nullptr)
                return false;
        }
    for (auto& [pageId, list] : kept.lists[redo ? 1 : 0])
        selects.push_back(std::move(list));
    for (auto& [pageId, list] : kept.lists[redo ? 0 : 1])
        others.push_back(std::move(list));
    read = std::move(kept.items);
    return true;
}

std::optional<CZM_UndoAction_Talvo::KeptMove> CZM_UndoAction_Talvo::TakeStandingMove(bool stood)
{
    std::optional<KeptMove> kept = std::exchange(keptMove_, std::nullopt);
    if (!kept || !stood || !temporaryCopy_.IsEmpty() || document_.IndexOfPage(kept->page) < 0
        || kept->page->GetRoot().GetTreeRevision() != kept->revision)
        return std::nullopt;
    return kept;
}

// ---- Recorder

void CZM_UndoAction_Talvo::ExpectAddedLayers(std::size_t count)
{
    // Room at least doubles, so that many small batches in one step still grow geometrically.
    const std::size_t wanted = items_.size() + count;
    if (wanted > items_.capacity())
        items_.reserve(std::max(wanted, 2 * items_.capacity()));
    const std::size_t tops = changedTops_.size() + count;
    if (tops > changedTops_.capacity()) {
        changedTops_.reserve(std::max(tops, 2 * changedTops_.capacity()));
        changedTopSet_.reserve(changedTops_.capacity());
    }
}

void CZM_UndoAction_Talvo::RecordAddLayer(CZM_TalvoObject& object)
{
    NoteChangedTop(object);
    addedIds_.insert(object.GetId());
    Append(std::make_unique<CZM_UndoActionItem_Talvo_AddLayer>(object));
}

void CZM_UndoAction_Talvo::RecordDeleteLayer(std::unique_ptr<CZM_TalvoObject> object,
                                             CZM_TalvoObject& formerParent, int formerIndex)
{
    // A page's saved form is its top-level objects' forms in order, so an object leaving the page
    // itself changes no other object's form.
    if (formerParent.GetKind() != CZM_ObjectKind::Root)
        NoteChangedTop(formerParent);
    NoteChangedTop(*object);
    addedIds_.erase(object->GetId());
    Append(
        std::make_unique<CZM_UndoActionItem_Talvo_DeleteLayer>(std::move(object), formerParent, formerIndex));
}

void CZM_UndoAction_Talvo::RecordAddGlyph(CZM_TalvoObject& glyph)
{
    NoteChangedTop(glyph);
    // A letter typed into a text this step made (a paste's new text) is written with the text:
    // an item of its own would put it in a second time at redo. Its font is counted in use as
    // the item would count it; the text's undo and redo count all its letters out and in.
    for (const CZM_TalvoObject* holder = glyph.GetParent(); holder != nullptr; holder = holder->GetParent()) {
        if (addedIds_.contains(holder->GetId())) {
            if (CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent())
                fonts->AddUsedFontsBelow(glyph);
            return;
        }
    }
    if (const CZM_TalvoObject* text = glyph.GetParent())
        NoteTypedText(*text);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_AddGlyph>(glyph));
}

void CZM_UndoAction_Talvo::RecordDeleteGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_TalvoObject& text,
                                             int formerIndex)
{
    NoteChangedTop(text);
    NoteTypedText(text);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_DeleteGlyph>(std::move(glyph), text, formerIndex));
}

void CZM_UndoAction_Talvo::NoteTypedText(const CZM_TalvoObject& text)
{
    const CZM_TalvoPage* page = text.GetPage();
    if (page == nullptr)
        return;
    const int pageId = page->GetId();
    const int id = text.GetId();
    // A letter typed or taken out moves no text: the path found at the step's first letter holds
    // at its end.
    if (std::any_of(typedTexts_.begin(), typedTexts_.end(),
                    [&](const TypedText& each) { return each.pageId == pageId && each.id == id; }))
        return;
    if (std::vector<int> path = undo_selection::PathOf(text); !path.empty())
        typedTexts_.push_back({pageId, id, std::move(path)});
}

void CZM_UndoAction_Talvo::PlaceTypedTexts(const CZM_UndoApplyContext& context)
{
    std::erase_if(typedTexts_, [&context](TypedText& text) {
        const CZM_TalvoObject* object = context.Known(text.pageId, text.id);
        if (object != nullptr)
            text.path = undo_selection::PathOf(*object, text.path);
        return object == nullptr || text.path.empty();
    });
}

void CZM_UndoAction_Talvo::RecordAddPage(CZM_TalvoPage& page)
{
    changesUnknownObjects_ = true;
    Append(std::make_unique<CZM_UndoActionItem_Talvo_AddPage>(page));
}

void CZM_UndoAction_Talvo::RecordDeletePage(std::unique_ptr<CZM_TalvoPage> page, int formerIndex)
{
    changesUnknownObjects_ = true;
    Append(std::make_unique<CZM_UndoActionItem_Talvo_DeletePage>(std::move(page), formerIndex));
}

void CZM_UndoAction_Talvo::RecordEditText(CZM_TalvoObject& text)
{
    NoteChangedTop(text);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditText>(text));
}

void CZM_UndoAction_Talvo::RecordEditTextArch(CZM_TalvoObject& text)
{
    NoteChangedTop(text);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditTextArchProperties>(text));
}

void CZM_UndoAction_Talvo::RecordObjectTransform(CZM_TalvoObject& object)
{
    NoteChangedTop(object);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectTransform>(object));
}

void CZM_UndoAction_Talvo::RecordObjectTransforms(std::span<CZM_TalvoObject* const> objects,
                                                  const CZM_UniformMoveProof* moved)
{
    CZM_UndoActionItem_Talvo_MoveObjects::Split split
        = CZM_UndoActionItem_Talvo_MoveObjects::SplitMoved(objects, moved);
    // A large group on the page moved alone is noted as moved: its saved form keeps every piece
    // but the transforms, which the recovery write puts in. Its members moved by one offset, as a
    // nudge moves them, need no matrices of their own; any other object moved takes a transform
    // item of its own, noted as a change.
    // What decides each one's item is read first, many objects' members on a few threads, each
    // thread taking the next object none has taken; the items follow in the listed order.
    // The groups whose move found every member kept as saved, or every member shifted alike:
    // each holds hundreds of members or more, so they are few.
    const auto provenOf = [&](const std::vector<std::uint8_t>* proven) {
        std::vector<const CZM_TalvoObject*> whole;
        if (proven != nullptr && proven->size() == objects.size())
            for (std::size_t i = 0; i < objects.size(); ++i)
                if ((*proven)[i] != 0)
                    whole.push_back(objects[i]);
        return whole;
    };
    const std::vector<const CZM_TalvoObject*> keptWhole
        = provenOf(moved != nullptr ? &moved->membersKept : nullptr);
    const std::vector<const CZM_TalvoObject*> shiftedWhole
        = provenOf(moved != nullptr ? &moved->membersShifted : nullptr);
    const auto recordEach = [this, &keptWhole, &shiftedWhole](std::span<CZM_TalvoObject* const> listed) {
        std::vector<MovedGroup> read(listed.size());
        std::size_t members = 0;
        for (const CZM_TalvoObject* object : listed)
            members += static_cast<std::size_t>(object->GetChildCount());
        const auto among
            = [](const std::vector<const CZM_TalvoObject*>& whole, const CZM_TalvoObject* object) {
                  return std::find(whole.begin(), whole.end(), object) != whole.end();
              };
        InTakenParts(
            listed.size(), listed.size(), PartsFor(members, kObjectsPerReadingPart, kMostObjectParts),
            [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    read[i] = ReadMovedGroup(*listed[i], among(keptWhole, listed[i]),
                                             among(shiftedWhole, listed[i]));
                    read[i].shapeShifted = !read[i].largeMovedAlone && IsShapeShiftedOnThePage(*listed[i]);
                }
            });
        for (std::size_t i = 0; i < listed.size(); ++i) {
            CZM_TalvoObject& object = *listed[i];
            // A shape whose shift does not undo exactly by its offset (a shape nudged before, then
            // dragged: its place lost bits the offset's cannot give back) takes its matrices in
            // an item of its own, but its recovery form is kept as a moved one's.
            if (read[i].shapeShifted) {
                movedTops_.push_back(object.GetId());
                Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectTransform>(object));
                continue;
            }
            if (!read[i].largeMovedAlone) {
                RecordObjectTransform(object);
                continue;
            }
            movedTops_.push_back(object.GetId());
            if (read[i].shift)
                Append(std::make_unique<CZM_UndoActionItem_Talvo_ShiftGroup>(object, *read[i].shift));
            else
                Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectTransform>(object));
        }
    };
    // One object moved is as compact in an item of its own.
    if (split.moved.size() < 2) {
        recordEach(objects);
        return;
    }
    // A shape on the page is noted as moved by its id alone, and so is a large group on the page
    // moved alone; any other object as a change of the top-level object holding it.
    const auto others = static_cast<std::size_t>(
        std::count(split.shapeOnThePage.begin(), split.shapeOnThePage.end(), std::uint8_t {0}));
    if (others == 0) {
        movedTops_.insert(movedTops_.end(), split.movedIds.begin(), split.movedIds.end());
    } else {
        changedTopSet_.reserve(changedTopSet_.size() + others);
        movedTops_.reserve(movedTops_.size() + split.moved.size() - others);
        for (std::size_t i = 0; i < split.moved.size(); ++i) {
            if (split.shapeOnThePage[i] != 0 || IsLargeGroupMovedAlone(*split.moved[i]))
                movedTops_.push_back(split.movedIds[i]);
            else
                NoteChangedTop(*split.moved[i]);
        }
    }
    const CZM_TalvoPage* page = split.moved.front()->GetPage();
    const int pageId = page->GetId();
    // Every object in the item: they are what its apply finds, while the page stands as now. The
    // batch proved each one a plain shape on the page when it says so of all of them.
    recordedMove_.reset();
    if (split.others.empty()) {
        const bool proven = moved != nullptr && moved->plainOnThePage.size() == split.moved.size()
            && split.moved.size() == objects.size()
            && std::bit_cast<std::uint64_t>(moved->offset.x) == std::bit_cast<std::uint64_t>(split.offset.x)
            && std::bit_cast<std::uint64_t>(moved->offset.y) == std::bit_cast<std::uint64_t>(split.offset.y)
            && std::all_of(moved->plainOnThePage.begin(), moved->plainOnThePage.end(),
                           [](std::uint8_t plain) { return plain != 0; });
        recordedMove_ = RecordedMove {std::move(split.moved),
                                      proven ? std::optional(CZM_SavedTransformsReading {true, true, true})
                                             : std::nullopt,
                                      page->GetRoot().GetTreeRevision()};
    }
    Append(std::make_unique<CZM_UndoActionItem_Talvo_MoveObjects>(
        pageId, split.offset, std::move(split.movedIds), std::move(split.placed)));
    recordEach(split.others);
}

void CZM_UndoAction_Talvo::RecordObjectAppearance(CZM_TalvoObject& object, int value)
{
    NoteChangedTop(object);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearance>(object, value));
}

void CZM_UndoAction_Talvo::RecordObjectAppearanceSimple(CZM_TalvoObject& object, int value)
{
    NoteChangedTop(object);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple>(object, value));
}

void CZM_UndoAction_Talvo::RecordObjectFlags(CZM_TalvoObject& object)
{
    NoteChangedTop(object);
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectFlags>(object));
}

void CZM_UndoAction_Talvo::RecordPageMarks(CZM_TalvoPage& page)
{
    // The recovery files write the page's settings with every page they write again.
    Append(std::make_unique<CZM_UndoActionItem_Talvo_EditPageMarks>(page));
}
