#include "projectfile/undo/undo_item.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "projectfile/undo/undo_items_layers.h"
#include "projectfile/undo/undo_items_move.h"
#include "projectfile/undo/undo_items_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

// ---- Apply context

CZM_UndoApplyContext::CZM_UndoApplyContext(CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec,
                                           CZM_UndoDirection direction)
    : document_(document)
    , codec_(codec)
    , direction_(direction)
{ }

CZM_UndoApplyContext::~CZM_UndoApplyContext() = default;

CZM_TalvoPage* CZM_UndoApplyContext::FindPage(int pageId) const
{
    return document_.FindPageById(pageId);
}

CZM_UndoApplyContext::ObjectIndex& CZM_UndoApplyContext::IndexOf(CZM_TalvoPage& page)
{
    auto [it, fresh] = index_.try_emplace(&page);
    if (fresh) {
        // The first object of an id wins, as a depth-first search would find it.
        std::vector<CZM_TalvoObject*> stack;
        for (auto child = page.GetRoot().Children().rbegin(); child != page.GetRoot().Children().rend();
             ++child)
            stack.push_back(child->get());
        while (!stack.empty()) {
            CZM_TalvoObject* object = stack.back();
            stack.pop_back();
            it->second.try_emplace(object->GetId(), object);
            const auto& children = object->Children();
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.push_back(child->get());
        }
    }
    return it->second;
}

CZM_TalvoObject* CZM_UndoApplyContext::Lookup(CZM_TalvoPage& page, int objectId)
{
    if (page.GetRoot().GetId() == objectId)
        return &page.GetRoot();
    if (!index_.contains(&page)) {
        if (const auto known = known_.find(&page); known != known_.end())
            if (const auto found = known->second.find(objectId); found != known->second.end())
                return found->second;
    }
    ObjectIndex& index = IndexOf(page);
    const auto found = index.find(objectId);
    return found == index.end() ? nullptr : found->second;
}

CZM_TalvoObject* CZM_UndoApplyContext::FindObject(int pageId, int objectId)
{
    CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return nullptr;
    CZM_TalvoObject* object = Lookup(*page, objectId);
    // The root draws nothing itself: an item looks it up to put an object in or take one out,
    // and that object counts by itself.
    if (object && object != &page->GetRoot()) {
        NoteFound(*page, *object);
        NoteTouched(pageId, *object);
    }
    return object;
}

CZM_TalvoObject* CZM_UndoApplyContext::FindObjectAt(int pageId, int parentId, int index, int objectId)
{
    CZM_TalvoPage* page = FindPage(pageId);
    if (!page)
        return nullptr;
    CZM_TalvoObject& root = page->GetRoot();
    if (parentId == root.GetId() && index >= 0 && index < root.GetChildCount()) {
        CZM_TalvoObject* child = root.GetChild(index);
        if (child->GetId() == objectId) {
            known_[page].insert_or_assign(objectId, child);
            NoteFound(*page, *child);
            NoteTouched(pageId, *child);
            return child;
        }
    }
    return FindObject(pageId, objectId);
}

void CZM_UndoApplyContext::NoteTouched(int pageId, const CZM_TalvoObject& object)
{
    if (!areaKnown_)
        return;
    if (areaPage_ != pageId && areaPage_ != -1) {
        areaKnown_ = false;
        return;
    }
    areaPage_ = pageId;
    const std::optional<CZM_Bounds> reach = PaintReach(object);
    if (!reach) {
        ForgetArea();
        return;
    }
    if (area_)
        area_->Unite(*reach);
    else
        area_ = reach;
    touched_.insert(&object);
}

std::optional<std::pair<int, CZM_Bounds>> CZM_UndoApplyContext::ChangedArea()
{
    CZM_TalvoPage* page = areaKnown_ ? FindPage(areaPage_) : nullptr;
    if (!page)
        return std::nullopt;
    // Every object left in the set is on the page: those taken out left it (NoteRemoved) and
    // draw nowhere now.
    for (const CZM_TalvoObject* object : touched_) {
        const std::optional<CZM_Bounds> reach = PaintReach(*object);
        if (!reach)
            return std::nullopt;
        area_->Unite(*reach);
    }
    touched_.clear();
    return std::pair {areaPage_, *area_};
}

void CZM_UndoApplyContext::NoteFound(CZM_TalvoPage& page, const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = object.GetTopLevelAncestor();
    if (!top)
        top = &object;
    auto [entry, first] = rootEdits_.try_emplace(&page);
    RootEdit& edit = entry->second;
    if (first) {
        edit.hull = page.GetRoot().GetHullBox();
        edit.tight = page.GetRoot().GetTightBox();
    }
    if (!edit.growsOnly || !edit.seen.insert(top).second)
        return;
    if (top->GetParent() != &page.GetRoot()) {
        edit.growsOnly = false;
        return;
    }
    // A text laid on a path and its path change together, wherever each stands.
    std::vector<const CZM_TalvoObject*> stack {top};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        if (each->GetPathLink()) {
            edit.growsOnly = false;
            return;
        }
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
    edit.tops.push_back({top, top->GetHullBox(), top->GetTightBox()});
}

void CZM_UndoApplyContext::NoteListChanged(const CZM_TalvoPage* page)
{
    rootEdits_[page].growsOnly = false;
}

void CZM_UndoApplyContext::NoteInserted(const CZM_TalvoObject& object)
{
    NoteListChanged(object.GetPage());
    if (const CZM_TalvoPage* page = object.GetPage())
        NoteTouched(page->GetId(), object);
    const auto it = index_.find(object.GetPage());
    if (it == index_.end()) {
        known_[object.GetPage()].insert_or_assign(object.GetId(), const_cast<CZM_TalvoObject*>(&object));
        return;
    }
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        it->second.try_emplace(each->GetId(), const_cast<CZM_TalvoObject*>(each));
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

void CZM_UndoApplyContext::NoteRemoved(const CZM_TalvoObject& object)
{
    NoteListChanged(object.GetPage());
    if (!touched_.empty()) {
        std::vector<const CZM_TalvoObject*> stack {&object};
        while (!stack.empty()) {
            const CZM_TalvoObject* each = stack.back();
            stack.pop_back();
            touched_.erase(each);
            for (const auto& child : each->Children())
                stack.push_back(child.get());
        }
    }
    if (const auto known = known_.find(object.GetPage()); known != known_.end())
        ForgetSubtree(object, known->second);
    if (const auto it = index_.find(object.GetPage()); it != index_.end())
        ForgetSubtree(object, it->second);
}

void CZM_UndoApplyContext::ForgetSubtree(const CZM_TalvoObject& object, ObjectIndex& index)
{
    std::vector<const CZM_TalvoObject*> stack {&object};
    while (!stack.empty()) {
        const CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        const auto found = index.find(each->GetId());
        if (found != index.end() && found->second == each)
            index.erase(found);
        for (const auto& child : each->Children())
            stack.push_back(child.get());
    }
}

void CZM_UndoApplyContext::RefreshTop(CZM_TalvoObject& object)
{
    CZM_TalvoObject* top = object.GetTopLevelAncestor();
    (top ? top : &object)->RefreshGeometry(CZM_TransformFlags::NoPropagate);
    // Decorations restored or read with the object were laid out before its outline was back in
    // place; they are laid out again on the outline as it now stands.
    if (object.HasDecorations()) {
        object.SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::Rebuild);
        object.RebuildDecorations();
        object.SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
    }
    if (CZM_TalvoPage* page = object.GetPage();
        page && std::find(refreshedPages_.begin(), refreshedPages_.end(), page) == refreshedPages_.end())
        refreshedPages_.push_back(page);
}

void CZM_UndoApplyContext::FinishBounds()
{
    for (CZM_TalvoPage* page : refreshedPages_) {
        if (document_.IndexOfPage(page) < 0 || !page->GetRoot().HasChildren())
            continue;
        const auto edit = rootEdits_.find(page);
        if (boxesKnown_ && edit != rootEdits_.end() && edit->second.growsOnly)
            page->GetRoot().UniteAfterEdits(edit->second.hull, edit->second.tight, edit->second.tops);
        else
            page->GetRoot().GetChild(0)->PropagateBoundsUp();
    }
    refreshedPages_.clear();
    rootEdits_.clear();
}

void CZM_UndoApplyContext::SelectIds(CZM_TalvoPage& page, const std::vector<int>& ids)
{
    // Selecting changes nothing drawn: no lookup here counts towards the changed area.
    if (FindPage(page.GetId()) != &page)
        return;
    for (int id : ids)
        page.GetSelection().Add(Lookup(page, id), false, false);
}

// ---- Places

namespace {

CZM_UndoPlaces*& CurrentPlaces()
{
    thread_local CZM_UndoPlaces* current = nullptr;
    return current;
}

/// Asked of this often, a parent's children are indexed: a search from the back for each costs
/// more once many of them are asked of, as when every object of a page moves.
constexpr int kSearchesBeforeIndexing = 16;

}  // namespace

CZM_UndoPlaces::CZM_UndoPlaces()
    : outer_(CurrentPlaces())
{
    CurrentPlaces() = this;
}

CZM_UndoPlaces::~CZM_UndoPlaces()
{
    CurrentPlaces() = outer_;
}

CZM_UndoPlaces::Place CZM_UndoPlaces::Of(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* parent = object.GetParent();
    if (!parent || !object.GetPage())
        return {};
    CZM_UndoPlaces* places = CurrentPlaces();
    if (places) {
        auto indexed = places->indexed_.find(parent);
        if (indexed == places->indexed_.end() && ++places->asked_[parent] > kSearchesBeforeIndexing) {
            auto& children = places->indexed_[parent];
            children.reserve(parent->Children().size());
            for (std::size_t i = 0; i < parent->Children().size(); ++i)
                children.emplace(parent->Children()[i].get(), static_cast<int>(i));
            indexed = places->indexed_.find(parent);
        }
        if (indexed != places->indexed_.end()) {
            const auto found = indexed->second.find(&object);
            return {parent->GetId(), found == indexed->second.end() ? -1 : found->second};
        }
    }
    return {parent->GetId(), parent->IndexOfChild(&object)};
}

// ---- Item base

std::unique_ptr<CZM_UndoActionItem_Talvo> CZM_UndoActionItem_Talvo::CreateOfKind(int kind)
{
    switch (static_cast<CZM_UndoItemKind>(kind)) {
    case CZM_UndoItemKind::AddPage:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddPage>();
    case CZM_UndoItemKind::DeletePage:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeletePage>();
    case CZM_UndoItemKind::EditPage:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditPage>();
    case CZM_UndoItemKind::AddLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddLayer>();
    case CZM_UndoItemKind::EditLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditLayer>();
    case CZM_UndoItemKind::DeleteLayer:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeleteLayer>();
    case CZM_UndoItemKind::EditObject:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObject>();
    case CZM_UndoItemKind::EditObjectTransform:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectTransform>();
    case CZM_UndoItemKind::EditObjectAppearance:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearance>();
    case CZM_UndoItemKind::EditObjectAppearanceSimple:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple>();
    case CZM_UndoItemKind::AddGlyph:
        return std::make_unique<CZM_UndoActionItem_Talvo_AddGlyph>();
    case CZM_UndoItemKind::DeleteGlyph:
        return std::make_unique<CZM_UndoActionItem_Talvo_DeleteGlyph>();
    case CZM_UndoItemKind::EditText:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditText>();
    case CZM_UndoItemKind::EditObjectLayerAttributes:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>();
    case CZM_UndoItemKind::EditTextArchProperties:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditTextArchProperties>();
    case CZM_UndoItemKind::DrawBezierPath:
        return std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>();
    case CZM_UndoItemKind::DrawBezierPathEdit:
        return std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPathEdit>();
    case CZM_UndoItemKind::EditObjectFlags:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectFlags>();
    case CZM_UndoItemKind::MoveObjects:
        return std::make_unique<CZM_UndoActionItem_Talvo_MoveObjects>();
    case CZM_UndoItemKind::EditPageMarks:
        return std::make_unique<CZM_UndoActionItem_Talvo_EditPageMarks>();
    }
    return nullptr;
}

int CZM_UndoActionItem_Talvo::PageIdOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* holder = &object;
    if (object.GetKind() == CZM_ObjectKind::Glyph && object.GetParent())
        holder = object.GetParent();
    for (const CZM_TalvoObject* up = holder; up; up = up->GetParent())
        if (const CZM_TalvoPage* page = up->GetPage())
            return page->GetId();
    return -1;
}

void CZM_UndoActionItem_Talvo::WriteStart(CZM_XmlWriter& writer) const
{
    writer.WriteText("<item t=\"").WriteLong(static_cast<int>(kind_)).WriteText("\"");
}

// ---- Attribute helpers

namespace undo_xml {

namespace {

void Start(CZM_XmlWriter& writer, std::string_view name)
{
    writer.WriteText(" ").WriteText(name).WriteText("=\"");
}

}  // namespace

void Int(CZM_XmlWriter& writer, std::string_view name, std::int64_t value)
{
    Start(writer, name);
    writer.WriteLongLong(value).WriteText("\"");
}

void UInt(CZM_XmlWriter& writer, std::string_view name, std::uint32_t value)
{
    Start(writer, name);
    writer.WriteULong(value).WriteText("\"");
}

void Real(CZM_XmlWriter& writer, std::string_view name, double value)
{
    // The shortest text that reads back as the same double: an undo must give back exactly
    // what was there.
    std::array<char, 32> text {};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    Start(writer, name);
    writer.WriteText(error == std::errc() ? std::string_view(text.data(), end - text.data()) : "0");
    writer.WriteText("\"");
}

void Text(CZM_XmlWriter& writer, std::string_view name, std::string_view value)
{
    Start(writer, name);
    writer.WriteEscaped(value, true).WriteText("\"");
}

int IntAttr(const CZM_XmlNode& element, std::string_view name, int fallback)
{
    // One pass over the attributes, reading the value where it lies: every item of a large step
    // reads its ids through here.
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return fallback;
    int value = fallback;
    attributes.ForEach([&](std::string_view attribute, std::string_view text) {
        if (attribute != name || text.empty())
            return;
        // Read as the foundation's GetInt reads: base 0, what follows the number ignored.
        std::array<char, 32> digits {};
        if (text.size() < digits.size()) {
            std::copy(text.begin(), text.end(), digits.begin());
            value = static_cast<int>(std::strtol(digits.data(), nullptr, 0));
        } else {
            value = CZM_String(text).ToInt();
        }
    });
    return value;
}

std::uint32_t UIntAttr(const CZM_XmlNode& element, std::string_view name, std::uint32_t fallback)
{
    const auto value = drelm_v4::Attribute(element, name);
    return value ? value->GetUInt(fallback) : fallback;
}

double RealAttr(const CZM_XmlNode& element, std::string_view name, double fallback)
{
    const auto value = drelm_v4::Attribute(element, name);
    if (!value)
        return fallback;
    // Exact digits back: from_chars ignores the locale and rounds correctly.
    const std::string text = value->GetTextString();
    double parsed = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() ? parsed : fallback;
}

bool HasAttr(const CZM_XmlNode& element, std::string_view name)
{
    return drelm_v4::Attribute(element, name).has_value();
}

void Ids(CZM_XmlWriter& writer, std::string_view name, const std::vector<int>& ids)
{
    Start(writer, name);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            writer.WriteChar(' ');
        writer.WriteLong(ids[i]);
    }
    writer.WriteText("\"");
}

bool IdsAttr(const CZM_XmlNode& element, std::string_view name, std::vector<int>& ids)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return false;
    bool found = false;
    bool ok = true;
    // The value is read where it lies: a list of every object of a large page is not copied.
    attributes.ForEach([&](std::string_view attribute, std::string_view text) {
        if (attribute != name || found)
            return;
        found = true;
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        while (ok && at != end) {
            if (*at == ' ') {
                ++at;
                continue;
            }
            int id = 0;
            const auto [next, error] = std::from_chars(at, end, id);
            ok = error == std::errc();
            if (ok)
                ids.push_back(id);
            at = next;
        }
    });
    return found && ok;
}

}  // namespace undo_xml
