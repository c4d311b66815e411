#include "properties/panel/talvo_properties_ui4.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "workspace/workspace_ui.h"

namespace {

/// The sections that follow the selection, units and cutter, in the order they hear of them.
constexpr std::array<CZM_PropertiesEntryKind, 5> kSelectionSections {
    CZM_PropertiesEntryKind::Document, CZM_PropertiesEntryKind::Text,     CZM_PropertiesEntryKind::Appearance,
    CZM_PropertiesEntryKind::Style,    CZM_PropertiesEntryKind::Position,
};

/// The sections whose controls show the selection, and so wait for their next showing while out
/// of view; the Document section shows the document's settings.
constexpr bool ShowsTheSelection(CZM_PropertiesEntryKind kind)
{
    return kind != CZM_PropertiesEntryKind::Document;
}

}  // namespace

CZM_TalvoPropertiesUI4::CZM_TalvoPropertiesUI4(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{ }

CZM_TalvoPropertiesUI4::~CZM_TalvoPropertiesUI4()
{
    // The side bar's entries point at the sections; they let go first.
    if (sideBar_ != nullptr) {
        sideBar_->DetachSections();
    }
    for (CZM_PropertiesEntryKind kind : kPropertiesSectionOrder) {
        sections_[SlotOf(kind)].reset();
    }
}

std::size_t CZM_TalvoPropertiesUI4::SlotOf(CZM_PropertiesEntryKind kind)
{
    return static_cast<std::size_t>(static_cast<int>(kind) - 2);
}

void CZM_TalvoPropertiesUI4::InstallSection(std::unique_ptr<CZM_TalvoPropertiesSectionUI4> section)
{
    if (section && IsSectionKind(section->GetKind())) {
        sections_[SlotOf(section->GetKind())] = std::move(section);
    }
}

CZM_TalvoPropertiesSectionUI4* CZM_TalvoPropertiesUI4::GetSection(CZM_PropertiesEntryKind kind) const
{
    return IsSectionKind(kind) ? sections_[SlotOf(kind)].get() : nullptr;
}

bool CZM_TalvoPropertiesUI4::CreateSections(CZM_TalvoPropSideBarUI* sideBar)
{
    for (CZM_PropertiesEntryKind kind : kPropertiesSectionOrder) {
        auto& section = sections_[SlotOf(kind)];
        if (section && !section->Create()) {
            section.reset();
        }
    }
    sideBar_ = sideBar;
    if (sideBar_ != nullptr) {
        // The side bar's own order: edition information, Document, Text, Appearance, Style,
        // position and size, Hints, Layers.
        for (CZM_PropertiesEntryKind kind : kPropertiesSectionOrder) {
            if (CZM_TalvoPropertiesSectionUI4* section = GetSection(kind)) {
                (void)sideBar_->AttachSection(*section);
            }
        }
    }
    return true;
}

bool CZM_TalvoPropertiesUI4::EnableSections(bool enabled)
{
    for (CZM_PropertiesEntryKind kind : kPropertiesSectionOrder) {
        CZM_TalvoPropertiesSectionUI4* section = GetSection(kind);
        if (section != nullptr && kind != CZM_PropertiesEntryKind::Hints) {
            section->EnablePane(enabled);
        }
    }
    return true;
}

void CZM_TalvoPropertiesUI4::NotifyUnitsChanged()
{
    for (CZM_PropertiesEntryKind kind : kSelectionSections) {
        if (CZM_TalvoPropertiesSectionUI4* section = GetSection(kind)) {
            section->OnUnitsChanged();
        }
    }
}

void CZM_TalvoPropertiesUI4::NotifyCutterChanged()
{
    for (CZM_PropertiesEntryKind kind : kSelectionSections) {
        if (CZM_TalvoPropertiesSectionUI4* section = GetSection(kind)) {
            section->OnCutterChanged();
        }
    }
}

void CZM_TalvoPropertiesUI4::NotifySelectionChanged()
{
    // A refresh only shows: no section changes the selection or its objects, so the summary the
    // first section reads holds for the others. A refresh asked for during one reads afresh.
    const bool outer = !refreshing_;
    refreshing_ = true;
    summary_.reset();
    for (CZM_PropertiesEntryKind kind : kSelectionSections) {
        CZM_TalvoPropertiesSectionUI4* section = GetSection(kind);
        if (section == nullptr) {
            continue;
        }
        const bool position = kind == CZM_PropertiesEntryKind::Position;
        if (ShowsTheSelection(kind) && IsOutOfView(kind)) {
            if (position) {
                positionBehind_ = true;
            }
            section->FollowSelectionOutOfView();
            continue;
        }
        section->UpdateFromSelection();
        if (position) {
            positionBehind_ = false;
        }
    }
    if (outer) {
        refreshing_ = false;
        summary_.reset();
    }
    read_ = CurrentMark();
}

void CZM_TalvoPropertiesUI4::NotifySelectionMoved(std::uint64_t treeRevisionBefore)
{
    // The sections read the selection last before the move, or already after it.
    const std::optional<CZM_SelectionMark> now = CurrentMark();
    if (refreshing_ || !now || !read_ || !now->AllowsReadThroughMove(*read_, treeRevisionBefore)) {
        NotifySelectionChanged();
        return;
    }
    if (CZM_TalvoPropertiesSectionUI4* position = GetSection(CZM_PropertiesEntryKind::Position)) {
        if (IsOutOfView(CZM_PropertiesEntryKind::Position))
            positionBehind_ = true;
        else
            position->UpdateAfterMove();
    }
    read_ = CurrentMark();
}

void CZM_TalvoPropertiesUI4::BringIntoView(CZM_TalvoPropertiesSectionUI4& section)
{
    if (section.GetKind() != CZM_PropertiesEntryKind::Position) {
        section.UpdateFromSelection();
        return;
    }
    if (positionBehind_ || !ShowsSelectionAsItIs()) {
        section.UpdateFromSelection();
        positionBehind_ = false;
    }
}

bool CZM_TalvoPropertiesUI4::IsOutOfView(CZM_PropertiesEntryKind kind) const
{
    return sideBar_ != nullptr && !sideBar_->GetEntry(kind).IsShown();
}

std::optional<CZM_SelectionMark> CZM_TalvoPropertiesUI4::CurrentMark() const
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr)
        return std::nullopt;
    return CZM_SelectionMark::Of(*page);
}

const CZM_SelectionSummary& CZM_TalvoPropertiesUI4::SummaryOf(const CZM_TalvoSelection& selection)
{
    if (!refreshing_ || !summary_ || summarised_ != &selection) {
        summary_ = ReadSelectionSummary(selection);
        summarised_ = &selection;
    }
    return *summary_;
}

void CZM_TalvoPropertiesUI4::SelectSideBarTab(bool showText)
{
    if (showText && sideBar_ != nullptr) {
        sideBar_->ShowTextTab(true);
    }
}
