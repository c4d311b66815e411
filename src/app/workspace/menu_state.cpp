#include "app/workspace/menu_state.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "workspace/document_host.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using Codes = std::span<const std::uint32_t>;

bool In(Codes codes, std::uint32_t command)
{
    return std::ranges::find(codes, command) != codes.end();
}

// Object menu: enabled with an editable document.
constexpr std::array kEditableObject {FourCharCode("mObs"), FourCharCode("mObk"), FourCharCode("mOPz"),
                                      FourCharCode("mObL"), FourCharCode("mObH")};
// Enabled with more than one selected object.
constexpr std::array kSeveralSelected {FourCharCode("mObg"), FourCharCode("mOKn"), FourCharCode("mOOp"),
                                       FourCharCode("mODp"), FourCharCode("mODs"), FourCharCode("mODB"),
                                       FourCharCode("mODl"), FourCharCode("mODr"), FourCharCode("mODh"),
                                       FourCharCode("mODx"), FourCharCode("mODt"), FourCharCode("mODb"),
                                       FourCharCode("mODv"), FourCharCode("mODy")};
// Enabled with anything selected.
constexpr std::array kAnySelected {
    FourCharCode("mObh"), FourCharCode("mObl"), FourCharCode("mOdu"), FourCharCode("mOdr"),
    FourCharCode("mObb"), FourCharCode("copy"), FourCharCode("cut "), FourCharCode("mOlP"),
    FourCharCode("mOlS"), FourCharCode("mOlL"), FourCharCode("mOlR"), FourCharCode("mOlT"),
    FourCharCode("mOlB"), FourCharCode("mOlC"), FourCharCode("mOlH"), FourCharCode("mOlV"),
    FourCharCode("mOrh"), FourCharCode("mOLt"), FourCharCode("mOsh"), FourCharCode("mOWd"),
    FourCharCode("mO3d"), FourCharCode("mO3r"), FourCharCode("mOBr"), FourCharCode("mOBl"),
    FourCharCode("mOWv"), FourCharCode("mOWr"), FourCharCode("mOTc"), FourCharCode("mOTu"),
    FourCharCode("mOAr"), FourCharCode("mORe"), FourCharCode("mOSm"), FourCharCode("mOPr"),
    FourCharCode("mOlf"), FourCharCode("mOpc")};
// Path menu.
constexpr std::array kTwoSelected {FourCharCode("mNin"), FourCharCode("mNex"), FourCharCode("mNab"),
                                   FourCharCode("mNba")};
constexpr std::array kPathAnySelected {FourCharCode("mNsm"), FourCharCode("mNsp"), FourCharCode("mNrv"),
                                       FourCharCode("mNcl"), FourCharCode("mNjn"), FourCharCode("mNof"),
                                       FourCharCode("mNst")};
// File and edit items that need a document.
constexpr std::array kDocumentItems {FourCharCode("save"), FourCharCode("svas"), FourCharCode("mImp"),
                                     FourCharCode("mImg"), FourCharCode("mExp"), FourCharCode("mTbm"),
                                     FourCharCode("mS2C"), FourCharCode("page"), FourCharCode("prnt"),
                                     FourCharCode("mDsl"), FourCharCode("past"), FourCharCode("mPst"),
                                     FourCharCode("mPsf")};
// Layer menu.
constexpr std::array kLayerEditable {FourCharCode("mLyf"), FourCharCode("mLsw"), FourCharCode("mLhd"),
                                     FourCharCode("mLvt"), FourCharCode("mLlk"), FourCharCode("mLun"),
                                     FourCharCode("mLlt")};
constexpr std::array kLayerSelected {FourCharCode("mLyd"), FourCharCode("mLyc"), FourCharCode("mLy0"),
                                     FourCharCode("mLy1"), FourCharCode("mLy2"), FourCharCode("mLy3"),
                                     FourCharCode("mLyp")};

bool HasDecorations(const CZM_TalvoSelection& selection)
{
    return std::ranges::any_of(selection.Objects(), [](const CZM_TalvoObject* object) {
        return object->GetShadowObject() != nullptr || object->GetRhinestoneObject() != nullptr
            || object->GetLatticeObject() != nullptr;
    });
}

int TotalPaths(const CZM_TalvoSelection& selection)
{
    int paths = 0;
    for (const CZM_TalvoObject* object : selection.Objects()) {
        paths += object->GetPathCount(true);
    }
    return paths;
}

}  // namespace

CZM_MenuState::CZM_MenuState(const CZM_DocumentHost& host, const CZM_Preferences& preferences)
    : host_(host)
    , preferences_(preferences)
{ }

bool CZM_MenuState::IsRemoved(std::uint32_t command, InstallBundle bundle)
{
    // The edition without built-in cutters also has no batch conversion and no USB driver.
    return bundle == InstallBundle::Vantor
        && (command == FourCharCode("mFCM") || command == FourCharCode("mUsb"));
}

bool CZM_MenuState::IsEditable() const
{
    return host_.GetDocument() != nullptr && host_.GetCurrentPage() != nullptr;
}

const CZM_TalvoSelection* CZM_MenuState::Selection() const
{
    const CZM_TalvoPage* page = host_.GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

int CZM_MenuState::GetSelectionCount() const
{
    const CZM_TalvoSelection* selection = Selection();
    return selection != nullptr && host_.GetDocument() != nullptr ? selection->CountLeafObjects() : 0;
}

std::optional<bool> CZM_MenuState::ObjectRule(std::uint32_t command) const
{
    const bool editable = IsEditable();
    const int count = GetSelectionCount();
    if (In(kEditableObject, command)) {
        return editable;
    }
    if (In(kSeveralSelected, command)) {
        return editable && count > 1;
    }
    if (In(kAnySelected, command)) {
        return editable && count > 0;
    }
    const CZM_TalvoSelection* selection = Selection();
    if (command == FourCharCode("mObu")) {
        return editable && selection != nullptr && selection->IsSingleConvertible();
    }
    if (command == FourCharCode("mOrx")) {
        return editable && selection != nullptr && HasDecorations(*selection);
    }
    if (command == FourCharCode("mOmg")) {
        return editable && selection != nullptr && TotalPaths(*selection) > 1;
    }
    if (command == FourCharCode("mNtx") || command == FourCharCode("mFPv")) {
        return editable && count > 0 && selection->AreAllTexts();
    }
    return std::nullopt;
}

std::optional<bool> CZM_MenuState::PathRule(std::uint32_t command) const
{
    const bool editable = IsEditable();
    const int count = GetSelectionCount();
    if (command == FourCharCode("mNun")) {
        const CZM_TalvoSelection* selection = Selection();
        return editable && (count > 1 || (count == 1 && TotalPaths(*selection) > 1));
    }
    if (In(kTwoSelected, command)) {
        return editable && count == 2;
    }
    if (In(kPathAnySelected, command) || command == FourCharCode("mO2P")) {
        return editable && count > 0;
    }
    return std::nullopt;
}

std::optional<bool> CZM_MenuState::LayerRule(std::uint32_t command) const
{
    const bool editable = IsEditable();
    const CZM_TalvoSelection* selection = Selection();
    const bool selected = editable && selection != nullptr && !selection->IsEmpty();
    if (In(kLayerEditable, command)) {
        return editable;
    }
    if (In(kLayerSelected, command)) {
        return selected;
    }
    if (command == FourCharCode("mLyv")) {
        return selected && host_.GetDocument()->GetPageCount() > 1;
    }
    return std::nullopt;
}

std::optional<bool> CZM_MenuState::CheckRule(std::uint32_t command) const
{
    const CZM_Preferences& p = preferences_;
    switch (command) {
    case FourCharCode("mPrO"):
        return p.printOutlinesOnly;
    case FourCharCode("mGrd"):
        return p.showGrid;
    case FourCharCode("mSrl"):
        return p.showRulers;
    case FourCharCode("mScc"):
        return p.showMatCircleGuides;
    case FourCharCode("mDou"):
        return p.outlinesOnly;
    case FourCharCode("mVSg"):
        return p.snapGrid;
    case FourCharCode("mVSb"):
        return p.snapObjects;
    case FourCharCode("mVSc"):
        return p.snapObjectCentres;
    case FourCharCode("mVSl"):
        return p.snapObjectLines;
    default:
        break;
    }
    const CZM_TalvoDocument* document = host_.GetDocument();
    if (document == nullptr) {
        return std::nullopt;
    }
    const auto [width, height] = document->GetMatSizeMilliWH();
    const bool mat12 = width == 12000 && height == 12000;
    const bool mat24 = width == 24000 && height == 12000;
    switch (command) {
    case FourCharCode("mSz2"):
        return mat12;
    case FourCharCode("mSz3"):
        return mat24;
    case FourCharCode("mSz5"):
        return !mat12 && !mat24 && !(width == 12000 && height == 6000) && !(width == 11000 && height == 8500);
    case FourCharCode("mMoH"):
        return document->GetMatOrientation() != CZM_MatOrientation::Vertical;
    case FourCharCode("mMoV"):
        return document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    case FourCharCode("mRu1"):
        return document->GetUnits() == CZM_DisplayUnits::Inches;
    case FourCharCode("mRu2"):
        return document->GetUnits() == CZM_DisplayUnits::Millimetres;
    case FourCharCode("mRu3"):
        return document->GetUnits() == CZM_DisplayUnits::Centimetres;
    default:
        return std::nullopt;
    }
}

CZM_MenuRule CZM_MenuState::RuleFor(std::uint32_t command) const
{
    CZM_MenuRule rule;
    rule.enabled = ObjectRule(command);
    if (!rule.enabled) {
        rule.enabled = PathRule(command);
    }
    if (!rule.enabled) {
        rule.enabled = LayerRule(command);
    }
    if (!rule.enabled && In(kDocumentItems, command)) {
        rule.enabled = IsEditable();
    }
    if (command == FourCharCode("mVSc") || command == FourCharCode("mVSl")) {
        rule.enabled = preferences_.snapObjects;
    }
    rule.checked = CheckRule(command);
    return rule;
}
