#include "projectfile/undo/undo_items_layers.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "foundation/xml/xml_writer_string.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "objects/outer_transform.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <utf8.h>

using drelm_v4::ForEachChild;
using drelm_v4::kSelectedMark;
using drelm_v4::TextAttribute;
using undo_xml::HasAttr;
using undo_xml::IntAttr;
using undo_xml::RealAttr;
using undo_xml::UIntAttr;

namespace {

/// The objects of the tree whose thumbnails are up to date.
void CollectUpToDate(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.IsModified())
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectUpToDate(*child, out);
}

/// The fonts in use follow the glyphs that enter and leave the pages: each recorded addition or
/// deletion counts them at once, and undo and redo count them again as they apply it.
void CountFontsIn(const CZM_TalvoObject& object)
{
    if (CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent())
        fonts->AddUsedFontsBelow(object);
}

void CountFontsOut(const CZM_TalvoObject& object)
{
    if (CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent())
        fonts->ReleaseUsedFontsBelow(object);
}

constexpr auto kLayerProperties
    = static_cast<CZM_PropertyFlags>(static_cast<std::uint32_t>(CZM_PropertyFlags::Names)
                                     | static_cast<std::uint32_t>(CZM_PropertyFlags::LayerAttributes));

// The attributes of a page's registration marks: the corners clockwise from the top left, then
// the margins' rectangle.
constexpr std::array<std::string_view, 4> kCornerX {"x0", "x1", "x2", "x3"};
constexpr std::array<std::string_view, 4> kCornerY {"y0", "y1", "y2", "y3"};
constexpr std::array<std::string_view, 4> kRectSides {"l", "t", "r", "b"};

/// Reads the one object element inside an item; null when there is none or it cannot be built.
std::unique_ptr<CZM_TalvoObject> ReadHeldObject(const CZM_XmlNode& element, CZM_TalvoDrelmV4& codec)
{
    std::unique_ptr<CZM_TalvoObject> object;
    bool failed = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (object || failed)
            return;
        object = codec.CreateObjectForElement(name, child);
        failed = object == nullptr;
    });
    if (object)
        object->RefreshGeometry(CZM_TransformFlags::None);
    return object;
}

/// The `id` of the one object element inside an item; nothing when there is none or it has none.
std::optional<int> HeldObjectId(const CZM_XmlNode& element)
{
    std::optional<int> id;
    bool seen = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string&) {
        if (!seen && HasAttr(child, "id"))
            id = IntAttr(child, "id", -1);
        seen = true;
    });
    return id;
}

/// A removed object left its parent with the ancestors' transform folded into its own matrix;
/// back inside, that transform applies again, so it comes out of the object's matrix. Its
/// top-level object is laid out after it (RefreshTop), which maps its outline.
void UnfoldAncestors(CZM_TalvoObject& inserted)
{
    CZM_Matrix ancestors;
    inserted.GetAncestorTransform(ancestors);
    TakeOffOuterTransformBeforeLayout(inserted, ancestors);
}

/// Whether the step's codec writes the tree by reading its objects alone. What the painter may
/// draw from several threads at once (plain shapes, groups, folders, texts laid in lines) it
/// only reads, and the writer reads no more of them; the painter's counts tell so of a whole tree
/// at once. Beside those, clip outlines, which are written as shapes are, and pictures and
/// pattern fills: the step names their stored files, through the linked files' registry, which
/// locks, and reads none of them.
bool WrittenByReadingAlone(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    if (counts.singleThreaded == 0)
        return true;
    CZM_TalvoObject::PaintCounts own = counts;
    for (const auto& child : tree.Children()) {
        const CZM_TalvoObject::PaintCounts below = child->GetPaintCounts();
        own.singleThreaded -= below.singleThreaded;
        own.decorated -= below.decorated;
    }
    if (own.singleThreaded != 0) {
        CZM_FillType fill = CZM_FillType::None;
        const bool picture = dynamic_cast<const CZM_TalvoObjectImage*>(&tree) != nullptr;
        const bool pattern = tree.GetKind() == CZM_ObjectKind::Shape
            && tree.CZM_TalvoObject::GetFillType(fill) == CZM_QueryAnswer::Same
            && fill == CZM_FillType::Pattern;
        const bool clip = tree.GetKind() == CZM_ObjectKind::ClipChild;
        if (own.decorated != 0 || (!picture && !pattern && !clip))
            return false;
    }
    return std::all_of(tree.Children().begin(), tree.Children().end(),
                       [](const auto& child) { return WrittenByReadingAlone(*child); });
}

/// A child of its page's root.
bool IsOnTopOfItsPage(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    return parent != nullptr && parent->GetKind() == CZM_ObjectKind::Root;
}

/// The length of the longest common start of `a` and `b`: compared a cache line at a time, as
/// the elements of a group of 100,000 squares are, 80 MB of them.
std::size_t CommonStart(std::string_view a, std::string_view b)
{
    constexpr std::size_t kLine = 64;
    const std::size_t both = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + kLine <= both && std::memcmp(a.data() + i, b.data() + i, kLine) == 0)
        i += kLine;
    while (i < both && a[i] == b[i])
        ++i;
    return i;
}

/// How much of the start of `form` reads as `text`, the element of the same objects: byte for
/// byte but for the values of their selection marks, which the reader drops. Nothing when it
/// does not. A value holds no quote: the last one before a difference opens the value it lies in.
std::optional<std::size_t> LengthReadAlike(std::string_view text, std::string_view form)
{
    std::size_t inText = 0;
    std::size_t inForm = 0;
    for (;;) {
        const std::size_t same = CommonStart(text.substr(inText), form.substr(inForm));
        inText += same;
        inForm += same;
        if (inText == text.size())
            return inForm;
        const std::size_t open = inText == 0 ? std::string_view::npos : text.rfind('"', inText - 1);
        if (open == std::string_view::npos || open + 1 < kSelectedMark.size()
            || text.substr(open + 1 - kSelectedMark.size(), kSelectedMark.size()) != kSelectedMark)
            return std::nullopt;
        const std::size_t textClose = text.find('"', inText);
        const std::size_t formClose = form.find('"', inForm - (inText - open - 1));
        if (textClose == std::string_view::npos || formClose == std::string_view::npos)
            return std::nullopt;
        inText = textClose;
        inForm = formClose;
    }
}

/// The room a thread's buffer for objects' elements keeps between objects, bytes.
constexpr std::size_t kKeptFormRoom = 64 * 1024;
/// A form written before and longer than this goes to the file as it stands, in turn: written
/// apart it would first be copied into its range's text, and grown there, which takes twice its
/// length again (165 MB for the 82 MB form of a group of 100,000 squares taken apart).
constexpr std::size_t kLongestFormApart = 1024 * 1024;
/// An object whose outline writes about more than this goes to the file in turn, from the buffer
/// its element is written in. A range copies an element of some megabytes at little cost; one of
/// tens (a weld of 100,000 squares writes 40 MB) it copied and grew through as many fresh pages
/// again.
constexpr std::size_t kLongestOutlineApart = 8 * 1024 * 1024;

/// About how long an object's element runs for its own outline, bytes: a node of a fitted curve
/// writes some 28 (its two coordinates), a path's element some 40 around its nodes.
std::size_t OutlineFormLength(const CZM_TalvoObject& object)
{
    constexpr std::size_t kBytesPerNode = 32;
    constexpr std::size_t kBytesPerPath = 48;
    const CZM_TalvoPathList& paths = object.GetPathList();
    return static_cast<std::size_t>(paths.GetNodeCount()) * kBytesPerNode
        + static_cast<std::size_t>(paths.GetPathCount()) * kBytesPerPath;
}

/// How a top-level object's element is written apart: as the recovery forms are.
CZM_XmlWriterOptions TopFormOptions()
{
    CZM_XmlWriterOptions options;
    options.writeHeader = false;
    options.roundTripReals = true;
    return options;
}

}  // namespace

// ---- AddLayer and DeleteLayer

CZM_UndoActionItem_Talvo_AddLayer::CZM_UndoActionItem_Talvo_AddLayer()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddLayer)
{ }

CZM_UndoActionItem_Talvo_AddLayer::CZM_UndoActionItem_Talvo_AddLayer(CZM_TalvoObject& added)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddLayer)
    , held_(&added)
{
    SetPageId(PageIdOf(added));
    if (CZM_TalvoObject* parent = added.GetParent()) {
        parentId_ = parent->GetId();
        index_ = parent->IndexOfChild(&added);
    } else {
        parentId_ = 0;
        index_ = 0;
    }
    CountFontsIn(added);
}

CZM_UndoActionItem_Talvo_AddLayer::CZM_UndoActionItem_Talvo_AddLayer(CZM_TalvoObject& standing,
                                                                     Standing place)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddLayer)
    , held_(&standing)
    , parentId_(standing.GetParent() ? standing.GetParent()->GetId() : 0)
    , index_(place.index)
{
    SetPageId(PageIdOf(standing));
}

CZM_UndoActionItem_Talvo_AddLayer::CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind kind, int pageId,
                                                                     int parentId, int index,
                                                                     std::string writtenForm)
    : CZM_UndoActionItem_Talvo(kind)
    , writtenForm_(writtenForm.empty() ? nullptr : std::make_unique<std::string>(std::move(writtenForm)))
    , parentId_(parentId)
    , index_(index)
    , standing_(true)
{
    SetPageId(pageId);
}

CZM_UndoActionItem_Talvo_AddLayer::CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind kind,
                                                                     std::unique_ptr<CZM_TalvoObject> removed,
                                                                     CZM_TalvoObject& formerParent,
                                                                     int formerIndex)
    : CZM_UndoActionItem_Talvo(kind)
    , held_(removed.get())
    , owned_(std::move(removed))
    , parentId_(formerParent.GetId())
    , index_(formerIndex)
{
    SetPageId(PageIdOf(formerParent));
    if (owned_)
        CountFontsOut(*owned_);
}

CZM_UndoActionItem_Talvo_AddLayer::~CZM_UndoActionItem_Talvo_AddLayer() = default;

void CZM_UndoActionItem_Talvo_AddLayer::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!held_ && !writtenForm_)
        return;
    if (const CZM_TalvoDocument* document = codec.State().document)
        insertion_ = document->GetUndoInsertionPoint();
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "p", parentId_);
    undo_xml::Real(writer, "cx", insertion_.x);
    undo_xml::Real(writer, "cy", insertion_.y);
    undo_xml::Int(writer, "i", index_);
    if (standing_)
        undo_xml::Int(writer, "s", 1);
    writer.WriteText(">\n");
    std::optional<int> written;
    topForm_.reset();
    if (held_ && GetKind() == CZM_UndoItemKind::AddLayer && !standing_ && IsOnTopOfItsPage(*held_)
        && !CZM_TalvoAutosave::IsLarge(*held_)) {
        // The element is the object's saved form as the recovery files hold it: written apart
        // once, it serves both. The thread's buffer keeps its room from one object to the next.
        thread_local std::string form;
        form.clear();
        CZM_XmlStringWriter formWriter(form, TopFormOptions());
        codec.WriteObject(*held_, formWriter);
        writer.WriteText(form);
        // A long path's text is not kept for the next object: the form takes it as it stands,
        // where a copy would fault in as many fresh pages again.
        const bool kept = form.capacity() <= kKeptFormRoom;
        topForm_ = std::make_unique<CZM_TalvoAutosave::MadeForm>(
            CZM_TalvoAutosave::Made(GetPageId(), *held_, kept ? form : std::move(form)));
        if (!kept)
            std::string().swap(form);
        written = held_->GetId();
    } else if (held_) {
        codec.WriteObject(*held_, writer);
        written = held_->GetId();
    } else {
        writer.WriteText(*writtenForm_);
        if (copy_)
            copy_->form = std::move(*writtenForm_);
        else if (apart_)
            apart_->form = std::move(*writtenForm_);
    }
    writer.WriteText("</item>\n");
    // The added object stays its page's. A removed one stays with the item, as the file now holds
    // it, so that the step's undo may put it back without reading the file; the step frees it
    // with the item where it may not.
    if (GetKind() == CZM_UndoItemKind::DeleteLayer && owned_ && !standing_) {
        writtenForm_.reset();
        return;
    }
    ReleaseHeldObject();
    if (GetKind() == CZM_UndoItemKind::AddLayer)
        heldId_ = written;
}

std::size_t CZM_UndoActionItem_Talvo_AddLayer::WritesApart() const
{
    if (!held_)
        return !writtenForm_ || writtenForm_->size() > kLongestFormApart ? 0 : 1;
    if (OutlineFormLength(*held_) > kLongestOutlineApart)
        return 0;
    return WrittenByReadingAlone(*held_) ? 1 + static_cast<std::size_t>(held_->GetChildCount()) : 0;
}

std::optional<CZM_TalvoAutosave::MadeForm> CZM_UndoActionItem_Talvo_AddLayer::TakeWrittenTopForm()
{
    const std::unique_ptr<CZM_TalvoAutosave::MadeForm> form = std::move(topForm_);
    return form ? std::optional(std::move(*form)) : std::nullopt;
}

void CZM_UndoActionItem_Talvo_AddLayer::KeepCopyBeforeEdit(std::unique_ptr<CZM_TalvoObject> copy)
{
    copy_ = copy ? std::make_unique<CopyBeforeEdit>(CopyBeforeEdit {std::move(copy), {}}) : nullptr;
}

bool CZM_UndoActionItem_Talvo_AddLayer::TakeCopyIfAsWritten(CZM_TalvoDrelmV4& codec)
{
    const std::unique_ptr<CopyBeforeEdit> copy = std::move(copy_);
    if (!copy || copy->form.empty()
        || undo_files::XmlText([&](CZM_XmlWriter& writer) { codec.WriteObject(*copy->object, writer); })
            != copy->form)
        return false;
    // The element holds the selection marks the object had, which the reader drops.
    owned_ = std::move(copy->object);
    owned_->SetSelected(false, true);
    held_ = owned_.get();
    ownedIsCopy_ = true;
    return true;
}

void CZM_UndoActionItem_Talvo_AddLayer::NoteTakenApart()
{
    apart_ = std::make_unique<TakenApart>();
}

void CZM_UndoActionItem_Talvo_AddLayer::KeepMembersTakenOut(
    std::vector<std::unique_ptr<CZM_TalvoObject>> members)
{
    if (apart_)
        apart_->takenOut = std::move(members);
}

void CZM_UndoActionItem_Talvo_AddLayer::TakeApartInto(
    std::span<CZM_UndoActionItem_Talvo_AddLayer* const> after, bool written)
{
    const std::unique_ptr<TakenApart> apart = std::move(apart_);
    if (!apart || !written)
        return;
    // A group's element: its start, its members' elements one after the other, and its end.
    constexpr std::string_view kStart = "<group ";
    constexpr std::string_view kList = "<objects>\n";
    constexpr std::string_view kEnd = "</objects>\n</group>\n";
    const std::string& form = apart->form;
    const std::size_t list = form.find(kList);
    if (!form.starts_with(kStart) || list == std::string::npos || !form.ends_with(kEnd))
        return;
    const std::size_t begin = list + kList.size();
    const std::size_t end = form.size() - kEnd.size();
    if (end <= begin)
        return;
    if (!apart->takenOut.empty()) {
        auto kept = std::make_unique<TakenApart>();
        kept->withoutMembers.reserve(begin + kEnd.size());
        kept->withoutMembers.append(form, 0, begin).append(kEnd);
        kept->takenOut = std::move(apart->takenOut);
        apart_ = std::move(kept);
        return;
    }
    // The members stand side by side in the group's parent, in its order, each written as its
    // element holds it: the objects the edit left there are the members as the group's element
    // gives them. The first is the first object put in the parent that starts as they start.
    // What is compared of each is read first, in a pass of its own: the items' texts lie in
    // blocks of their own, and the pass asks for many of them at once.
    struct Put {
        CZM_UndoActionItem_Talvo_AddLayer* item;
        int parentId;
        int index;
        std::string_view text;
    };
    std::vector<Put> put;
    put.reserve(after.size());
    for (CZM_UndoActionItem_Talvo_AddLayer* item : after) {
        const bool ofParent = item->GetKind() == CZM_UndoItemKind::AddLayer && item->parentId_ == parentId_;
        const bool hasText = item->topForm_ && item->topForm_->text;
        put.push_back({item, ofParent ? parentId_ : -1, item->index_,
                       hasText ? *item->topForm_->text : std::string_view()});
    }
    std::vector<CZM_UndoActionItem_Talvo_AddLayer*> members;
    std::size_t at = begin;
    int lastIndex = -1;
    for (const Put& each : put) {
        if (at == end)
            break;
        const std::optional<std::size_t> read = each.parentId == parentId_ && !each.text.empty()
                && (members.empty() || each.index == lastIndex + 1)
            ? LengthReadAlike(each.text, std::string_view(form).substr(at, end - at))
            : std::nullopt;
        if (!read) {
            if (!members.empty())
                return;
            continue;
        }
        at += *read;
        lastIndex = each.index;
        members.push_back(each.item);
    }
    if (at != end)
        return;
    auto kept = std::make_unique<TakenApart>();
    kept->withoutMembers.reserve(begin + kEnd.size());
    kept->withoutMembers.append(form, 0, begin).append(kEnd);
    kept->members = std::move(members);
    for (CZM_UndoActionItem_Talvo_AddLayer* member : kept->members)
        member->takenApartFrom_ = this;
    apart_ = std::move(kept);
}

bool CZM_UndoActionItem_Talvo_AddLayer::RegroupsMembers() const
{
    return apart_ != nullptr && (!apart_->members.empty() || !apart_->takenOut.empty());
}

bool CZM_UndoActionItem_Talvo_AddLayer::BuildGroupWithoutMembers(CZM_TalvoDrelmV4& codec)
{
    if (!RegroupsMembers() || owned_ != nullptr)
        return true;
    CZM_XmlReader reader;
    CZM_XmlNode element;
    if (!reader.LoadMemory(apart_->withoutMembers) || !reader.GetRoot(element))
        return false;
    std::unique_ptr<CZM_TalvoObject> group = codec.CreateObjectForElement("group", element);
    if (!group || group->HasChildren())
        return false;
    owned_ = std::move(group);
    held_ = owned_.get();
    return true;
}

void CZM_UndoActionItem_Talvo_AddLayer::GatherMembers()
{
    // The page stands as the step's undo left it last, or as the step itself: each member's item
    // has just taken it out, in its own matrix, the group's being the identity.
    for (CZM_UndoActionItem_Talvo_AddLayer* member : apart_->members)
        if (member->removed_ && !member->removedMapped_)
            owned_->AddChild(std::move(member->removed_));
    // Or the members the step's edit took out whole, once: put back, the group stays as it is.
    for (std::unique_ptr<CZM_TalvoObject>& member : std::exchange(apart_->takenOut, {}))
        owned_->AddChild(std::move(member));
    owned_->RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_UndoActionItem_Talvo_AddLayer::HandOutMembers()
{
    if (removedMapped_ || removed_->GetChildCount() != static_cast<int>(apart_->members.size()))
        return;
    std::vector<std::unique_ptr<CZM_TalvoObject>> members = removed_->RemoveAllChildren();
    for (std::size_t i = 0; i < members.size(); ++i) {
        CZM_UndoActionItem_Talvo_AddLayer& item = *apart_->members[i];
        item.owned_ = std::move(members[i]);
        item.held_ = item.owned_.get();
    }
    // Emptied, the group is what the next undo fills again: unselected, as its element reads.
    removed_->SetSelected(false, true);
}

void CZM_UndoActionItem_Talvo_AddLayer::ReleaseHeldObject()
{
    held_ = nullptr;
    owned_.reset();
    ownedIsCopy_ = false;
    heldId_.reset();
    writtenForm_.reset();
}

CZM_RecordReading CZM_UndoActionItem_Talvo_AddLayer::ReadsAhead(CZM_UndoApplyContext& context)
{
    if (TakesOut(GetKind(), context.Direction()))
        return {CZM_RecordContents::Bare, {}};
    // A text emptied by Backspace comes back as it was, to be typed into again.
    context.Codec().State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepEmptyTexts);
    return {CZM_RecordContents::Object, {}};
}

bool CZM_UndoActionItem_Talvo_AddLayer::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context)
{
    SetPageId(IntAttr(element, "pg", -1));
    parentId_ = IntAttr(element, "p", -1);
    index_ = IntAttr(element, "i", -1);
    insertion_ = {RealAttr(element, "cx", 0.0), RealAttr(element, "cy", 0.0)};
    standing_ = IntAttr(element, "s", 0) != 0;
    CZM_TalvoDrelmV4& codec = context.Codec();
    codec.State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepEmptyTexts);
    if (TakesOut(GetKind(), context.Direction())) {
        heldId_ = HeldObjectId(element);
        return heldId_.has_value();
    }
    owned_ = ReadHeldObject(element, codec);
    held_ = owned_.get();
    return owned_ != nullptr;
}

void CZM_UndoActionItem_Talvo_AddLayer::Remove(CZM_UndoApplyContext& context)
{
    CZM_TalvoPage* page = context.FindPage(GetPageId());
    if (!page || !heldId_)
        return;
    // Applied in their order, the items find each object where they recorded it.
    if (CZM_TalvoObject* live = context.FindObjectAt(GetPageId(), parentId_, index_, *heldId_);
        live && live->GetParent()) {
        // The drawing tool must not go on with an object that is gone.
        CZM_TalvoToolData& tool = context.Document().GetToolData();
        for (const CZM_TalvoObject* up = tool.pathInProgress; up; up = up->GetParent()) {
            if (up == live) {
                tool.pathInProgress = nullptr;
                tool.pathRemoved = true;
                break;
            }
        }
        page->GetSelection().Forget(*live);
        context.NoteRemoved(*live);
        CountFontsOut(*live);
        // Taken out, the object holds its ancestors' transform in its own matrix; put back, only
        // a deletion's undo takes it off again (UnfoldAncestors).
        CZM_Matrix ancestors;
        live->GetAncestorTransform(ancestors);
        removedMapped_ = !CZM_Matrix::IsIdentity(ancestors) && !UnfoldsAncestors();
        removed_ = context.TakeOut(*live, index_);
        if (RegroupsMembers() && removed_)
            HandOutMembers();
    }
    ReleaseHeldObject();
    context.Document().SetInsertionPoint(insertion_.x, insertion_.y);
}

void CZM_UndoActionItem_Talvo_AddLayer::Insert(CZM_UndoApplyContext& context)
{
    CZM_TalvoPage* page = context.FindPage(GetPageId());
    if (!page || !owned_)
        return;
    // A copy is a small unit (kMostObjectsCopied): the walk is short.
    std::vector<CZM_TalvoObject*> upToDate;
    if (std::exchange(ownedIsCopy_, false))
        CollectUpToDate(*owned_, upToDate);
    if (RegroupsMembers())
        GatherMembers();
    owned_->SetPage(page);
    // Without its parent the object stays out of the page, and the item frees it.
    if (CZM_TalvoObject* parent = parentId_ >= 0 ? context.FindObject(GetPageId(), parentId_) : nullptr) {
        CZM_TalvoObject* inserted = context.PutIn(*parent, std::move(owned_), index_);
        held_ = nullptr;
        heldId_ = inserted->GetId();
        if (UnfoldsAncestors())
            UnfoldAncestors(*inserted);
        context.NoteInserted(*inserted);
        CountFontsIn(*inserted);
        // Back where it stood, a copy looks in its box as it did once it is laid out.
        if (upToDate.empty())
            context.RefreshTopAfterPutting(*inserted);
        else
            context.RefreshTop(*inserted);
        for (CZM_TalvoObject* each : upToDate)
            each->ClearModified();
    }
    context.Document().SetInsertionPoint(insertion_.x, insertion_.y);
}

CZM_UndoActionItem_Talvo_DeleteLayer::CZM_UndoActionItem_Talvo_DeleteLayer()
    : CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind::DeleteLayer)
{ }

CZM_UndoActionItem_Talvo_DeleteLayer::CZM_UndoActionItem_Talvo_DeleteLayer(
    std::unique_ptr<CZM_TalvoObject> removed, CZM_TalvoObject& formerParent, int formerIndex)
    : CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind::DeleteLayer, std::move(removed), formerParent,
                                        formerIndex)
{ }

CZM_UndoActionItem_Talvo_DeleteLayer::CZM_UndoActionItem_Talvo_DeleteLayer(int pageId, int parentId,
                                                                           int index, std::string writtenForm)
    : CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind::DeleteLayer, pageId, parentId, index,
                                        std::move(writtenForm))
{ }

// ---- AddPage and DeletePage

CZM_UndoActionItem_Talvo_AddPage::CZM_UndoActionItem_Talvo_AddPage()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddPage)
{ }

CZM_UndoActionItem_Talvo_AddPage::CZM_UndoActionItem_Talvo_AddPage(CZM_TalvoPage& added)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddPage)
    , held_(&added)
    , index_(added.GetIndex())
{
    SetPageId(added.GetId());
}

CZM_UndoActionItem_Talvo_AddPage::CZM_UndoActionItem_Talvo_AddPage(std::unique_ptr<CZM_TalvoPage> removed,
                                                                   int formerIndex)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::DeletePage)
    , held_(removed.get())
    , owned_(std::move(removed))
    , index_(formerIndex)
{
    SetPageId(held_ ? held_->GetId() : -1);
}

CZM_UndoActionItem_Talvo_AddPage::~CZM_UndoActionItem_Talvo_AddPage() = default;

void CZM_UndoActionItem_Talvo_AddPage::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!held_)
        return;
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "i", index_);
    writer.WriteText(">\n");
    codec.WritePage(*held_, writer);
    writer.WriteText("</item>\n");
    held_ = nullptr;
    owned_.reset();
}

CZM_RecordReading CZM_UndoActionItem_Talvo_AddPage::ReadsAhead(CZM_UndoApplyContext& context)
{
    return {TakesOut(context.Direction()) ? CZM_RecordContents::Bare : CZM_RecordContents::Page, {}};
}

bool CZM_UndoActionItem_Talvo_AddPage::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context)
{
    SetPageId(IntAttr(element, "pg", -1));
    index_ = IntAttr(element, "i", -1);
    // A page taken out is found by its id: what its element holds is never read.
    const bool takesOut = TakesOut(context.Direction());
    bool found = false;
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "page" || found)
            return;
        found = true;
        if (!takesOut) {
            owned_ = context.Codec().ReadNewPage(context.Document(), child);
            ok = owned_ != nullptr;
        }
    });
    held_ = owned_.get();
    return found && ok;
}

void CZM_UndoActionItem_Talvo_AddPage::Remove(CZM_UndoApplyContext& context)
{
    // By id: after other pages moved, the index may name another page.
    CZM_TalvoPage* page = context.FindPage(GetPageId());
    if (!page)
        return;
    context.ForgetPage(page);
    (void)context.Document().DeletePage(page, nullptr);
}

void CZM_UndoActionItem_Talvo_AddPage::Insert(CZM_UndoApplyContext& context)
{
    if (!owned_)
        return;
    CZM_TalvoDocument& document = context.Document();
    CZM_TalvoPage* page = owned_.get();
    (void)document.InsertPageAt(std::move(owned_), index_);
    document.SetCurrentPage(page);
    held_ = nullptr;
}

CZM_UndoActionItem_Talvo_DeletePage::CZM_UndoActionItem_Talvo_DeletePage()
    : CZM_UndoActionItem_Talvo_AddPage(CZM_UndoItemKind::DeletePage)
{ }

CZM_UndoActionItem_Talvo_DeletePage::CZM_UndoActionItem_Talvo_DeletePage(
    std::unique_ptr<CZM_TalvoPage> removed, int formerIndex)
    : CZM_UndoActionItem_Talvo_AddPage(std::move(removed), formerIndex)
{ }

// ---- EditPage

CZM_UndoActionItem_Talvo_EditPage::CZM_UndoActionItem_Talvo_EditPage()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditPage)
{ }

CZM_UndoActionItem_Talvo_EditPage::CZM_UndoActionItem_Talvo_EditPage(CZM_TalvoPage& page)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditPage)
    , page_(&page)
    , before_ {page.GetName(), page.GetColor()}
    , index_(page.GetIndex())
{
    SetPageId(page.GetId());
}

void CZM_UndoActionItem_Talvo_EditPage::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!page_)
        return;
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "i", index_);
    writer.WriteText(">\n");
    const auto state = [&writer](std::string_view tag, std::string_view name, std::uint32_t color) {
        writer.WriteText("<").WriteText(tag);
        undo_xml::Text(writer, "name", name);
        undo_xml::UInt(writer, "color", color);
        writer.WriteText(" />\n");
    };
    state("attr0", before_.name, before_.color);
    state("attr1", page_->GetName(), page_->GetColor());
    writer.WriteText("</item>\n");
}

bool CZM_UndoActionItem_Talvo_EditPage::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    index_ = IntAttr(element, "i", -1);
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        State* state = name == "attr0" ? &before_ : name == "attr1" ? &after_ : nullptr;
        if (!state)
            return;
        state->name = CZM_String(TextAttribute(child, "name").value_or(std::string()));
        state->color = UIntAttr(child, "color", 0);
    });
    return true;
}

void CZM_UndoActionItem_Talvo_EditPage::Apply(CZM_UndoApplyContext& context, const State& state)
{
    if (CZM_TalvoPage* page = context.FindPage(GetPageId())) {
        page->SetName(state.name);
        page->SetColor(state.color);
    }
}

// ---- EditPageMarks

CZM_UndoActionItem_Talvo_EditPageMarks::CZM_UndoActionItem_Talvo_EditPageMarks()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditPageMarks)
{ }

CZM_UndoActionItem_Talvo_EditPageMarks::CZM_UndoActionItem_Talvo_EditPageMarks(CZM_TalvoPage& page)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditPageMarks)
    , page_(&page)
    , before_(Of(page))
{
    SetPageId(page.GetId());
}

CZM_UndoActionItem_Talvo_EditPageMarks::State
CZM_UndoActionItem_Talvo_EditPageMarks::Of(const CZM_TalvoPage& page)
{
    const CZM_EdgeRect& rect = page.GetRegMarkRect();
    return {static_cast<int>(page.GetRegMarkMode()),
            page.GetRegMarkCorners(),
            {rect.left, rect.top, rect.right, rect.bottom}};
}

void CZM_UndoActionItem_Talvo_EditPageMarks::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!page_)
        return;
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    writer.WriteText(">\n");
    const auto state = [&writer](std::string_view tag, const State& marks) {
        writer.WriteText("<").WriteText(tag);
        undo_xml::Int(writer, "mode", marks.mode);
        for (std::size_t i = 0; i < marks.corners.size(); ++i) {
            undo_xml::Real(writer, kCornerX[i], marks.corners[i].x);
            undo_xml::Real(writer, kCornerY[i], marks.corners[i].y);
        }
        for (std::size_t i = 0; i < marks.rect.size(); ++i)
            undo_xml::Real(writer, kRectSides[i], marks.rect[i]);
        writer.WriteText(" />\n");
    };
    state("marks0", before_);
    state("marks1", Of(*page_));
    writer.WriteText("</item>\n");
}

bool CZM_UndoActionItem_Talvo_EditPageMarks::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    std::array<bool, 2> read {false, false};
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        const int which = name == "marks0" ? 0 : name == "marks1" ? 1 : -1;
        if (which < 0)
            return;
        State& state = which == 0 ? before_ : after_;
        state.mode = IntAttr(child, "mode", 0);
        for (std::size_t i = 0; i < state.corners.size(); ++i)
            state.corners[i] = {RealAttr(child, kCornerX[i], 0.0), RealAttr(child, kCornerY[i], 0.0)};
        for (std::size_t i = 0; i < state.rect.size(); ++i)
            state.rect[i] = RealAttr(child, kRectSides[i], 0.0);
        read[static_cast<std::size_t>(which)] = true;
    });
    // Marks that are not all there would be guessed: the step is refused instead.
    const auto known
        = [](int mode) { return mode >= 0 && mode <= static_cast<int>(CZM_RegMarkMode::Corners); };
    return read[0] && read[1] && known(before_.mode) && known(after_.mode);
}

void CZM_UndoActionItem_Talvo_EditPageMarks::Apply(CZM_UndoApplyContext& context, const State& state)
{
    if (CZM_TalvoPage* page = context.FindPage(GetPageId())) {
        page->SetRegMarkMode(static_cast<CZM_RegMarkMode>(state.mode));
        page->SetRegMarkCorners(state.corners);
        page->SetRegMarkRect(state.rect[0], state.rect[1], state.rect[2], state.rect[3]);
    }
}

// ---- EditLayer

CZM_UndoActionItem_Talvo_EditLayer::CZM_UndoActionItem_Talvo_EditLayer()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditLayer)
{ }

CZM_UndoActionItem_Talvo_EditLayer::CZM_UndoActionItem_Talvo_EditLayer(CZM_TalvoObject& layer)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditLayer)
    , live_(&layer)
    , before_(layer.NewInstance())
    , objectId_(layer.GetId())
    , parentId_(layer.GetParent() ? layer.GetParent()->GetId() : -1)
{
    SetPageId(PageIdOf(layer));
    layer.CopyPropertiesTo(*before_, kLayerProperties);
}

CZM_UndoActionItem_Talvo_EditLayer::~CZM_UndoActionItem_Talvo_EditLayer() = default;

void CZM_UndoActionItem_Talvo_EditLayer::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!live_)
        return;
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "p", parentId_);
    undo_xml::Int(writer, "i", objectId_);
    writer.WriteText(">\n<attr0");
    codec.WriteLayerAttributes(*before_, writer);
    writer.WriteText(" />\n<attr1");
    codec.WriteLayerAttributes(*live_, writer);
    writer.WriteText(" />\n</item>\n");
}

bool CZM_UndoActionItem_Talvo_EditLayer::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context)
{
    SetPageId(IntAttr(element, "pg", -1));
    parentId_ = IntAttr(element, "p", -1);
    objectId_ = IntAttr(element, "i", -1);
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        std::unique_ptr<CZM_TalvoObject>* holder = name == "attr0" ? &before_
            : name == "attr1"                                      ? &after_
                                                                   : nullptr;
        if (!holder)
            return;
        *holder = std::make_unique<CZM_TalvoObject>();
        (void)context.Codec().ReadLayerAttributes(**holder, child);
    });
    return true;
}

void CZM_UndoActionItem_Talvo_EditLayer::ReleaseHeldObject()
{
    live_ = nullptr;
    before_.reset();
    after_.reset();
}

void CZM_UndoActionItem_Talvo_EditLayer::Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* holder)
{
    if (!holder)
        return;
    if (CZM_TalvoObject* object = context.FindObject(GetPageId(), objectId_))
        PutLayerProperties(*holder, *object, true, true);
}

void PutLayerProperties(const CZM_TalvoObject& copy, CZM_TalvoObject& object, bool names, bool layer)
{
    if (names) {
        object.SetLibraryName(copy.GetLibraryName());
        object.SetName(copy.GetName());
    }
    if (layer) {
        object.SetVisible(copy.IsVisible());
        object.SetLocked(copy.IsLocked());
        object.SetLayerColor(copy.GetLayerColor());
    }
}

// ---- AddGlyph and DeleteGlyph

CZM_UndoActionItem_Talvo_AddGlyph::CZM_UndoActionItem_Talvo_AddGlyph()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddGlyph)
{ }

CZM_UndoActionItem_Talvo_AddGlyph::CZM_UndoActionItem_Talvo_AddGlyph(CZM_TalvoObject& glyph)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::AddGlyph)
    , held_(&glyph)
    , glyphPageId_(PageIdOf(glyph))
{
    if (CZM_TalvoObject* text = glyph.GetParent()) {
        textId_ = text->GetId();
        index_ = text->IndexOfChild(&glyph);
        textName_ = std::string(std::string_view(text->GetName()));
    }
    CountFontsIn(glyph);
}

CZM_UndoActionItem_Talvo_AddGlyph::CZM_UndoActionItem_Talvo_AddGlyph(std::unique_ptr<CZM_TalvoObject> removed,
                                                                     CZM_TalvoObject& text, int formerIndex)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::DeleteGlyph)
    , held_(removed.get())
    , owned_(std::move(removed))
    , textId_(text.GetId())
    , index_(formerIndex)
    , textName_(std::string(std::string_view(text.GetName())))
{
    SetPageId(PageIdOf(text));
    if (owned_)
        CountFontsOut(*owned_);
}

CZM_UndoActionItem_Talvo_AddGlyph::~CZM_UndoActionItem_Talvo_AddGlyph() = default;

void CZM_UndoActionItem_Talvo_AddGlyph::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!held_)
        return;
    WriteStart(writer);
    undo_xml::Int(writer, "pg", TextPageId());
    undo_xml::Int(writer, "p", textId_);
    undo_xml::Int(writer, "i", index_);
    if (textName_)
        undo_xml::Text(writer, "n", *textName_);
    writer.WriteText(">\n");
    if (const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(held_))
        codec.WriteGlyph(*glyph, writer);
    else
        codec.WriteObject(*held_, writer);
    writer.WriteText("</item>\n");
    ReleaseHeldObject();
}

void CZM_UndoActionItem_Talvo_AddGlyph::ReleaseHeldObject()
{
    held_ = nullptr;
    owned_.reset();
}

bool CZM_UndoActionItem_Talvo_AddGlyph::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context)
{
    const int page = IntAttr(element, "pg", -1);
    if (GetKind() == CZM_UndoItemKind::AddGlyph)
        glyphPageId_ = page;
    else
        SetPageId(page);
    textId_ = IntAttr(element, "p", -1);
    index_ = IntAttr(element, "i", -1);
    textName_ = TextAttribute(element, "n");
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "glyph" || owned_ || !ok)
            return;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        ok = context.Codec().ReadGlyph(*glyph, child);
        if (ok)
            owned_ = std::move(glyph);
    });
    held_ = owned_.get();
    return ok && owned_ != nullptr;
}

namespace {

/// Whether a file's attribute holds the text as it is: UTF-8 of characters XML allows, which the
/// writer escapes where it must and the reader gives back unchanged.
bool AttributeHoldsAsIs(std::string_view text)
{
    if (!utf8::is_valid(text.begin(), text.end()))
        return false;
    for (auto it = text.begin(); it != text.end();) {
        const std::uint32_t c = utf8::unchecked::next(it);
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace

bool CZM_UndoActionItem_Talvo_AddGlyph::UndoesAsItsFileGives() const
{
    return GetKind() == CZM_UndoItemKind::AddGlyph && textId_ >= 0 && index_ >= 0
        && (!textName_ || AttributeHoldsAsIs(*textName_));
}

bool CZM_UndoActionItem_Talvo_AddGlyph::ClonesAsItsFileGives(const CZM_TalvoObject& glyph)
{
    // The reader drops a glyph name this long (a name a glyph never takes itself).
    constexpr std::size_t kLongGlyphName = 11;
    const auto* letter = dynamic_cast<const CZM_TalvoObjectGlyph*>(&glyph);
    return letter != nullptr && letter->GetGlyphType() == CZM_GlyphType::Horizontal && !letter->HasChildren()
        && !letter->HasDecorations() && std::string_view(letter->GetName()).size() < kLongGlyphName;
}

bool CZM_UndoActionItem_Talvo_AddGlyph::HoldsGlyphToPutBack() const
{
    return UndoesAsItsFileGives() && dynamic_cast<const CZM_TalvoObjectGlyph*>(owned_.get()) != nullptr;
}

void CZM_UndoActionItem_Talvo_AddGlyph::NameText(CZM_TalvoObjectGroupText& text, TextName name) const
{
    if (name == TextName::AsRecorded && textName_)
        text.SetName(*textName_);
    else
        text.UpdateNameFromContent();
}

void CZM_UndoActionItem_Talvo_AddGlyph::Remove(CZM_UndoApplyContext& context, TextName name)
{
    CZM_TalvoObject* text = context.FindObject(TextPageId(), textId_);
    CZM_TalvoObjectGroupText* glyphs = CZM_TalvoObjectGroupText::FromObject(text);
    CZM_TalvoObject* glyph = glyphs ? glyphs->GetChild(index_) : nullptr;
    if (!glyph)
        return;
    if (CZM_TalvoPage* page = context.FindPage(TextPageId()))
        page->GetSelection().Forget(*glyph);
    // The glyph as the step left it is what the file's copy was written from (an item read from
    // the file holds that copy already).
    if (std::exchange(clonesGlyph_, false) && owned_ == nullptr && GetKind() == CZM_UndoItemKind::AddGlyph
        && glyphs->GetTextKind() == CZM_TextKind::Straight && ClonesAsItsFileGives(*glyph)) {
        owned_ = CloneForStep(*glyph);
    }
    context.NoteRemoved(*glyph);
    CountFontsOut(*glyph);
    glyphs->SetCaret(index_);
    (void)glyphs->DeleteGlyphs(CZM_DeleteDirection::Forward, nullptr);
    NameText(*glyphs, name);
    context.RefreshText(*glyphs);
}

void CZM_UndoActionItem_Talvo_AddGlyph::Insert(CZM_UndoApplyContext& context, TextName name)
{
    CZM_TalvoObjectGroupText* text
        = CZM_TalvoObjectGroupText::FromObject(context.FindObject(TextPageId(), textId_));
    if (!text || !dynamic_cast<CZM_TalvoObjectGlyph*>(owned_.get()))
        return;
    std::unique_ptr<CZM_TalvoObjectGlyph> glyph(static_cast<CZM_TalvoObjectGlyph*>(owned_.release()));
    held_ = nullptr;
    CZM_TalvoObjectGlyph* inserted = glyph.get();
    text->SetCaret(index_);
    if (!text->InsertGlyphAsIs(std::move(glyph)))
        return;
    // Given back into a selected text, the letter is selected with it, as it was when typed.
    if (text->IsSelected())
        inserted->SetSelected(true, true);
    text->RelayoutOnPath();
    NameText(*text, name);
    context.NoteInserted(*inserted);
    CountFontsIn(*inserted);
    context.RefreshText(*text);
}

CZM_UndoActionItem_Talvo_DeleteGlyph::CZM_UndoActionItem_Talvo_DeleteGlyph()
    : CZM_UndoActionItem_Talvo_AddGlyph(CZM_UndoItemKind::DeleteGlyph)
{ }

CZM_UndoActionItem_Talvo_DeleteGlyph::CZM_UndoActionItem_Talvo_DeleteGlyph(
    std::unique_ptr<CZM_TalvoObject> removed, CZM_TalvoObject& text, int formerIndex)
    : CZM_UndoActionItem_Talvo_AddGlyph(std::move(removed), text, formerIndex)
{ }
