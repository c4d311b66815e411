/*
 * Decides for one command at a time whether its menu item is enabled, checked or relabelled. A
 * pass starts in Rules(), which takes one snapshot of the selection through TakeFacts(); RuleFor()
 * then tries the object, path, layer and document rules in turn until one answers. Check marks and
 * labels skip the snapshot and read the preferences and the document at the moment of the call.
 * The snapshot is stored with a mark of its selection and page count, and replaces a fresh read
 * only while a carry is on. Throughout, an empty optional means "no rule", which differs from
 * false.
 */
#include "app/workspace/menu_state.h"

#include "app/workspace/commands/mat_commands.h"
#include "app/workspace/commands/text_commands.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/operations/object_utils_break_apart.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "workspace/document_host.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using Codes = std::span<const std::uint32_t>;

/// Break Apart asks up to this many selected objects whether they break.
constexpr std::size_t kMostObjectsAskedToBreak = 1024;

// A plain linear search, so the lists need no sorting and an entry may go anywhere in its list. A
// command placed in two lists follows the one tested first.
bool In(Codes codes, std::uint32_t command)
{
    return std::ranges::find(codes, command) != codes.end();
}

// Object menu: enabled with an editable document.
constexpr std::array kEditableObject {cmd::ShowAll, cmd::UnlockAll, cmd::Puzzle, cmd::LockAll, cmd::HideAll};
// Enabled with more than one selected object.
constexpr std::array kSeveralSelected {cmd::Group,
                                       cmd::Knockout,
                                       cmd::ObjectOnPath,
                                       cmd::DistributeToMat,
                                       cmd::DistributeToSelection,
                                       cmd::DistributeToBounds,
                                       cmd::DistributeLeft,
                                       cmd::DistributeRight,
                                       cmd::DistributeHorizontalCenter,
                                       cmd::DistributeHorizontalSpace,
                                       cmd::DistributeTop,
                                       cmd::DistributeBottom,
                                       cmd::DistributeVerticalCenter,
                                       cmd::DistributeVerticalSpace};
// Enabled with anything selected.
constexpr std::array kAnySelected {cmd::HideSelected,
                                   cmd::LockSelected,
                                   cmd::Duplicate,
                                   cmd::DuplicateRotate,
                                   cmd::Copy,
                                   cmd::Cut,
                                   cmd::AlignToPage,
                                   cmd::AlignToSelection,
                                   cmd::AlignLeft,
                                   cmd::AlignRight,
                                   cmd::AlignTop,
                                   cmd::AlignBottom,
                                   cmd::AlignCenter,
                                   cmd::AlignHorizontalCenter,
                                   cmd::AlignVerticalCenter,
                                   cmd::Rhinestone,
                                   cmd::Lattice,
                                   cmd::ShadowLayer,
                                   cmd::Weed,
                                   cmd::Extrude,
                                   cmd::Rotate3D,
                                   cmd::BarrelDistortion,
                                   cmd::Bulge,
                                   cmd::Wave,
                                   cmd::Wrapper,
                                   cmd::TitleCrawl,
                                   cmd::TunaCan,
                                   cmd::Arch,
                                   cmd::RandomEdge,
                                   cmd::SphericalMap,
                                   cmd::Perspective,
                                   cmd::LineFill,
                                   cmd::Pierce};
// Path menu.
constexpr std::array kTwoSelected {cmd::Intersect, cmd::Exclude, cmd::MinusFront, cmd::MinusBack};
constexpr std::array kPathAnySelected {cmd::Simplify,  cmd::SplitPath, cmd::ReversePath, cmd::ClosePath,
                                       cmd::JoinPaths, cmd::Offset,    cmd::StrokeToPath};
// File and edit items that need a document.
constexpr std::array kDocumentItems {cmd::Save,     cmd::SaveAs,      cmd::Import,    cmd::ImportImage,
                                     cmd::Export,   cmd::TraceImage,  cmd::ScanToCut, cmd::PageSetup,
                                     cmd::Print,    cmd::DeselectAll, cmd::Paste,     cmd::PasteInPlace,
                                     cmd::PasteFill};
// Layer menu.
constexpr std::array kLayerEditable {cmd::LayerNewFolder,     cmd::LayerShowAll, cmd::LayerHideAll,
                                     cmd::LayerToggleVisible, cmd::LayerLockAll, cmd::LayerUnlockAll,
                                     cmd::LayerToggleLocked};
// These need something listed in the selection rather than a counted object, so that they also
// work on an empty layer folder.
constexpr std::array kLayerSelected {cmd::LayerDelete,    cmd::LayerDuplicate, cmd::LayerToFront,
                                     cmd::LayerForward,   cmd::LayerBackward,  cmd::LayerToBack,
                                     cmd::LayerProperties};

}  // namespace

// Both arguments are kept by reference and read again on later calls, so they must outlive this
// object.
CZM_MenuState::CZM_MenuState(const CZM_DocumentHost& host, const CZM_Preferences& preferences)
    : host_(host)
    , preferences_(preferences)
{ }

bool CZM_MenuState::IsRemoved(std::uint32_t command, InstallBundle bundle)
{
    // The edition without built-in cutters also has no batch conversion and no USB driver.
    return bundle == InstallBundle::Vantor && (command == cmd::BatchFcm || command == cmd::InstallUsbDriver);
}

bool CZM_MenuState::IsEditable() const
{
    return host_.GetDocument() != nullptr && host_.GetCurrentPage() != nullptr;
}

// Null without a current page. The document is not tested here, so callers that need one test it
// themselves.
const CZM_TalvoSelection* CZM_MenuState::Selection() const
{
    const CZM_TalvoPage* page = host_.GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

// Counts without a limit, unlike Facts::selected: 50 selected objects give 50 here and 3 there.
int CZM_MenuState::GetSelectionCount() const
{
    const CZM_TalvoSelection* selection = Selection();
    return selection != nullptr && host_.GetDocument() != nullptr ? selection->CountLeafObjects() : 0;
}

std::optional<CZM_MenuState::Mark> CZM_MenuState::CurrentMark() const
{
    const CZM_TalvoPage* page = host_.GetCurrentPage();
    const CZM_TalvoDocument* document = host_.GetDocument();
    if (page == nullptr || document == nullptr) {
        return std::nullopt;
    }
    // The page count is part of the mark because severalPages depends on it and not on the
    // selection.
    return Mark {CZM_SelectionMark::Of(*page), document->GetPageCount()};
}

// Call it after the move, with the revision from before it. If no facts were taken yet, the page
// count differs or the selection's mark refuses, the carry ends and the next pass reads afresh.
void CZM_MenuState::CarryFactsThroughMove(std::uint64_t treeRevisionBefore)
{
    const std::optional<Mark> now = CurrentMark();
    // The facts were taken last before the move, or already after it.
    carried_ = now && last_ && last_->second.pages == now->pages
        && now->selection.AllowsReadThroughMove(last_->second.selection, treeRevisionBefore);
    if (carried_) {
        // The kept facts are marked again as of now. TakeFacts() compares with this mark, and a
        // further move can then be carried on from this one.
        last_->second = *now;
    }
}

CZM_MenuState::Facts CZM_MenuState::TakeFacts() const
{
    const std::optional<Mark> mark = CurrentMark();
    // A matching mark is not enough by itself: outside a carry the selection is read again even
    // when the mark is unchanged.
    if (carried_ && mark && last_ && last_->second == *mark) {
        return last_->first;
    }
    // One mismatch ends the carry for the later passes too, until CarryFactsThroughMove() starts
    // another.
    carried_ = false;
    Facts facts = ReadFacts();
    if (mark) {
        last_ = {facts, *mark};
    } else {
        // Without a page or document there is nothing to mark the facts with, so the old ones are
        // dropped and cannot be carried later.
        last_.reset();
    }
    return facts;
}

CZM_MenuState::Facts CZM_MenuState::ReadFacts() const
{
    Facts facts;
    facts.editable = IsEditable();
    const CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        // The defaults, false and 0, disable every item whose rule reads the facts.
        return facts;
    }
    // Three is the smallest limit that works. With a limit of 2, five selected objects would count
    // as 2 and wrongly enable the items that need exactly two.
    facts.selected = host_.GetDocument() != nullptr ? selection->CountLeafObjectsUpTo(3) : 0;
    // With only an empty layer folder selected, selected is 0 while listed is true: LayerDelete is
    // enabled and Cut is not.
    facts.listed = !selection->IsEmpty();
    facts.severalPaths = selection->HoldsSeveralPaths();
    facts.pathsToMerge = facts.severalPaths && selection->HoldsPathsToMerge();
    facts.singleConvertible = selection->IsSingleConvertible();
    // Each object of a selection of real size is asked; a larger one (Select All on a page of
    // many thousands) offers the item unasked, and the command finds for itself whether anything
    // breaks, so that selecting costs no walk over every object.
    const CZM_ObjectList& objects = selection->Objects();
    // 1025 objects give true without a question; 1024 are asked in turn until the first that
    // breaks. An empty selection gives false.
    facts.breakable = objects.size() > kMostObjectsAskedToBreak
        || std::ranges::any_of(objects, [](const CZM_TalvoObject* object) {
                          return CZM_TalvoObjectUtilsBreakApart::Breaks(*object);
                      });
    facts.decorations = selection->HasDecorations();
    facts.allTexts = selection->AreAllTexts();
    facts.severalPages = host_.GetDocument() != nullptr && host_.GetDocument()->GetPageCount() > 1;
    return facts;
}

std::function<CZM_MenuRule(std::uint32_t)> CZM_MenuState::Rules() const
{
    // The capture runs TakeFacts() once, when the function is made, and the function keeps its own
    // copy. It also holds this object's address, so it must not be called after the menu state has
    // gone.
    return [this, facts = TakeFacts()](std::uint32_t command) { return RuleFor(command, facts); };
}

// Returning false still counts as an answer and ends the search in RuleFor(); only nullopt passes
// the command on to the next rule.
std::optional<bool> CZM_MenuState::ObjectRule(std::uint32_t command, const Facts& facts)
{
    const bool editable = facts.editable;
    const int count = facts.selected;
    if (In(kEditableObject, command)) {
        return editable;
    }
    if (In(kSeveralSelected, command)) {
        return editable && count > 1;
    }
    if (In(kAnySelected, command)) {
        return editable && count > 0;
    }
    if (command == cmd::Ungroup) {
        return editable && facts.singleConvertible;
    }
    if (command == cmd::BreakApart) {
        return editable && facts.breakable;
    }
    if (command == cmd::RemoveDecorations) {
        return editable && facts.decorations;
    }
    if (command == cmd::Merge) {
        return editable && facts.pathsToMerge;
    }
    if (command == cmd::TextToPath || command == cmd::FontPreviews) {
        // The count is tested as well, so that an empty selection disables both items whatever
        // allTexts says.
        return editable && count > 0 && facts.allTexts;
    }
    return std::nullopt;
}

std::optional<bool> CZM_MenuState::PathRule(std::uint32_t command, const Facts& facts)
{
    const bool editable = facts.editable;
    const int count = facts.selected;
    if (command == cmd::Union) {
        // One object is enough when it holds several paths itself: count 1 with severalPaths true
        // enables Union, count 1 with a single path does not.
        return editable && (count > 1 || (count == 1 && facts.severalPaths));
    }
    if (In(kTwoSelected, command)) {
        // Exactly two; a count of 3 here stands for three or more.
        return editable && count == 2;
    }
    if (In(kPathAnySelected, command) || command == cmd::ConvertToPath) {
        return editable && count > 0;
    }
    return std::nullopt;
}

std::optional<bool> CZM_MenuState::LayerRule(std::uint32_t command, const Facts& facts)
{
    const bool selected = facts.editable && facts.listed;
    if (In(kLayerEditable, command)) {
        return facts.editable;
    }
    if (In(kLayerSelected, command)) {
        return selected;
    }
    if (command == cmd::LayerSendToPage) {
        return selected && facts.severalPages;
    }
    return std::nullopt;
}

// Answers only for items that carry a check mark; nullopt leaves the others as they are. The first
// switch needs preferences alone, so those marks are right even with no document open.
std::optional<bool> CZM_MenuState::CheckRule(std::uint32_t command) const
{
    const CZM_Preferences& p = preferences_;
    switch (command) {
    case cmd::PrintOutlinesOnly:
        return p.printOutlinesOnly;
    case cmd::ShowGrid:
        return p.showGrid;
    case cmd::ShowRulers:
        return p.showRulers;
    case cmd::ShowCakeCircles:
        return p.showMatCircleGuides;
    case cmd::OutlinesOnly:
        return p.outlinesOnly;
    case cmd::SnapToGrid:
        return p.snapGrid;
    case cmd::SnapToObjects:
        return p.snapObjects;
    case cmd::SnapToCenters:
        return p.snapObjectCentres;
    case cmd::SnapToLines:
        return p.snapObjectLines;
    default:
        break;
    }
    const CZM_TalvoDocument* document = host_.GetDocument();
    if (document == nullptr) {
        return std::nullopt;
    }
    const auto [width, height] = document->GetMatSizeMilliWH();
    // Exactly one of the three mat size items is checked. 12000 by 12000 checks Mat12x12 and 24000
    // by 12000 checks Mat24x12, while 12000 by 24000 fits neither and checks MatCustom.
    const bool mat12 = width == 12000 && height == 12000;
    const bool mat24 = width == 24000 && height == 12000;
    switch (command) {
    case cmd::Mat12x12:
        return mat12;
    case cmd::Mat24x12:
        return mat24;
    case cmd::MatCustom:
        return !mat12 && !mat24;
    case cmd::MatHorizontal:
        // Tested as "not vertical", so one of the two orientation items is checked whatever the
        // value.
        return document->GetMatOrientation() != CZM_MatOrientation::Vertical;
    case cmd::MatVertical:
        return document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    case cmd::UnitsInches:
        return document->GetUnits() == CZM_DisplayUnits::Inches;
    case cmd::UnitsMillimetres:
        return document->GetUnits() == CZM_DisplayUnits::Millimetres;
    case cmd::UnitsCentimetres:
        return document->GetUnits() == CZM_DisplayUnits::Centimetres;
    default:
        return std::nullopt;
    }
}

CZM_MenuRule CZM_MenuState::RuleFor(std::uint32_t command, const Facts& facts) const
{
    CZM_MenuRule rule;
    rule.enabled = ObjectRule(command, facts);
    // This asks whether the optional is empty, not whether it holds false. Group with one object
    // selected has the answer false already, so the path and layer rules are not tried.
    if (!rule.enabled) {
        rule.enabled = PathRule(command, facts);
    }
    if (!rule.enabled) {
        rule.enabled = LayerRule(command, facts);
    }
    if (!rule.enabled && In(kDocumentItems, command)) {
        rule.enabled = facts.editable;
    }
    // These two depend on snapping to objects being on, with or without a document. When it is off
    // they are disabled but keep their check marks.
    if (command == cmd::SnapToCenters || command == cmd::SnapToLines) {
        rule.enabled = preferences_.snapObjects;
    }
    rule.checked = CheckRule(command);
    rule.label = LabelRule(command);
    return rule;
}

std::optional<std::string> CZM_MenuState::LabelRule(std::uint32_t command) const
{
    const CZM_TalvoDocument* document = host_.GetDocument();
    // Without a document, lengths are labelled in inches.
    const CZM_DisplayUnits units = document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches;
    if (std::optional<std::string> size = FontSizeLabel(command, units))
        return size;
    return FixedSizeLabel(command, units);
}
