/*
 * Turns the selected objects into one shadow object, held in result_ until it is placed in the
 * page. OnInitDialog loads the selection into the offset utility and picks starting values. Later
 * changes to fields, boxes or colours update the members and run UpdatePreview, which rebuilds
 * with BuildShadow and draws a copy on the overlay. CommitEdit reads the fields once more,
 * rebuilds with fitted curves, records the undo step and hands the result over through
 * PlaceResult. Ring count, gap and colours live in members, while the check boxes are read
 * directly at each build.
 */
#include "properties/dialogs/talvo_shadow_layer_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/object_dialogs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// These signatures tie a control to its member in InitControls and come back as the command or
// control number in OnOwnCommand and OnOwnFocusLost, so both uses must share the same constant.
constexpr std::uint32_t kBlackout = FourCharCode("cBlk");
constexpr std::uint32_t kPrintCut = FourCharCode("cPnc");
constexpr std::uint32_t kOutlineOnly = FourCharCode("cOut");
constexpr std::uint32_t kCountBox = FourCharCode("eCnt");
constexpr std::uint32_t kGapBox = FourCharCode("eGap");
constexpr std::uint32_t kColor1 = FourCharCode("bCo1");
constexpr std::uint32_t kColor2 = FourCharCode("bCo2");

constexpr int kShownDecimals = 3;
constexpr std::uint32_t kContourGrey = 0xff888888;

// Takes one byte out of a 0xAABBGGRR colour: shift 0 is red, 8 green, 16 blue. Channel(0xff402010,
// 8) gives 0x20.
constexpr std::uint32_t Channel(std::uint32_t color, int shift)
{
    return (color >> shift) & 0xffU;
}

/// The colours of a shadow made from one fill colour: darker, and darker still for the last ring.
std::uint32_t Scaled(std::uint32_t red, std::uint32_t green, std::uint32_t blue, double factor)
{
    const auto scale = [factor](std::uint32_t channel) {
        // The cast drops the fraction, so 128 at factor 0.1 is 12.8 and becomes 12. Factors up to
        // 1.0 keep the channel within its byte; a larger one could spill into the next channel.
        return static_cast<std::uint32_t>(static_cast<double>(channel) * factor);
    };
    return 0xff000000U | (scale(blue) << 16) | (scale(green) << 8) | scale(red);
}

void Paint(CZM_TalvoObject& ring, std::uint32_t color, bool outlineOnly)
{
    // Fill and stroke get the same colour, so taking the fill away for an outline-only ring still
    // leaves a line in the ring's colour.
    ring.SetFillColor(color);
    ring.SetStrokeColor(color);
    if (outlineOnly) {
        ring.SetFillType(CZM_FillType::None);
    }
}

}  // namespace

CZM_TalvoShadowLayerDialog::CZM_TalvoShadowLayerDialog(CZM_TalvoWorkspaceUI& workspace,
                                                       CZM_CanvasOverlay* overlay)
    : CZM_TalvoOffsetDistanceDialog(
        workspace, overlay, strings::UndoShadowLayer,
        {strings::ShadowJoinMiter, strings::ShadowJoinRound, strings::ShadowJoinSquare}, kShownDecimals)
{ }

CZM_TalvoShadowLayerDialog::~CZM_TalvoShadowLayerDialog() = default;

std::uint32_t CZM_TalvoShadowLayerDialog::RingColor(std::uint32_t first, std::uint32_t last, int ring,
                                                    int count)
{
    // Dividing by count rather than count - 1 means ring 1 of 4 sits a quarter of the way. Red
    // going from 0 to 255 then gives 0.25 * 255 = 63.75, stored as 63. A count of zero yields the
    // first colour instead of dividing by zero.
    const double t = count > 0 ? static_cast<double>(ring) / count : 0.0;
    std::uint32_t color = 0xff000000U;
    for (const int shift : {0, 8, 16}) {
        const double a = Channel(first, shift) / 255.0;
        const double b = Channel(last, shift) / 255.0;
        const double mixed = std::min(1.0, a + (b - a) * t);
        color |= static_cast<std::uint32_t>(std::max(0.0, mixed) * 255.0) << shift;
    }
    return color;
}

bool CZM_TalvoShadowLayerDialog::InitControls()
{
    bool all = CZM_TalvoOffsetDistanceDialog::InitControls();
    // The attach call stands before "&& all" on purpose: the other way round, one failure would
    // short-circuit the rest and leave later controls unattached.
    all = AttachControl(kBlackout, blackout_) && all;
    all = AttachControl(kPrintCut, printCut_) && all;
    all = AttachControl(kOutlineOnly, outlineOnly_) && all;
    all = AttachControl(kCountBox, countBox_) && all;
    all = AttachControl(kGapBox, gapBox_) && all;
    all = AttachControl(kColor1, color1Button_) && all;
    return AttachControl(kColor2, color2Button_) && all;
}

bool CZM_TalvoShadowLayerDialog::InitValues()
{
    (void)CZM_TalvoOffsetDistanceDialog::InitValues();
    (void)countBox_.SetInputType(EditInputType::UnsignedInteger);
    (void)countBox_.AttachSpinArrows(1, kMaxRings, 1);
    (void)gapBox_.SetInputType(EditInputType::UnsignedDecimal);
    (void)gapBox_.AttachSpinArrows(kMinGap, kMaxGap, 0.1);
    gapBox_.SetPrecision(1);
    // A spin step is reported as if the field had just lost focus, so stepping and typing share
    // one path. The signature is copied into the handler, because the loop variable is gone by the
    // time a step happens.
    for (CZM_ControlEditBox* box : {&countBox_, &gapBox_}) {
        box->SetTabNotify(*this, 0xFFFFFFFF);
        const std::uint32_t signature = box->GetSignature();
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    return true;
}

void CZM_TalvoShadowLayerDialog::TakeSelection(CZM_LeafFilter filter)
{
    // The reset comes first because objects are added to what the utility already holds; without
    // it a second call would mix the old set with the new one.
    Utility().Reset();
    if (CZM_TalvoPage* page = Page()) {
        Utility().AddObjects(page->GetSelection().Objects(), filter);
    }
}

bool CZM_TalvoShadowLayerDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
    }
    TakeSelection(CZM_LeafFilter::SkipHidden | CZM_LeafFilter::SkipLocked);
    const double preferred = ThePreferences().defaultShadowSize;
    // A preference that is not finite or lies outside 0 to 10 is ignored, and the distance the
    // base dialog already has stays in force.
    if (std::isfinite(preferred) && preferred >= 0.0 && preferred <= 10.0) {
        SetDistance(preferred);
    }
    // The inch default becomes a round metric distance; one set in Options stays as it is.
    if (const CZM_TalvoDocument* document = Workspace().GetDocument();
        document != nullptr && preferred == CZM_PreferenceSettings {}.defaultShadowSize) {
        SetDistance(RoundLength(GetDistance(), document->GetUnits()));
    }
    ShowDistance(kShownDecimals);
    ShowJoin();
    ShowMiter();
    (void)countBox_.SetInt(rings_, true);
    (void)gapBox_.SetDouble(gap_, 0, 1, true);

    std::uint32_t fill = 0;
    // Colours are derived only when the selection shares one fill; with mixed fills, or without a
    // page, color1_ and color2_ keep the values they had.
    if (CZM_TalvoPage* page = Page();
        page != nullptr && page->GetSelection().GetCommonFillColor(fill) == CZM_QueryAnswer::Same) {
        std::uint32_t red = Channel(fill, 0);
        std::uint32_t green = Channel(fill, 8);
        std::uint32_t blue = Channel(fill, 16);
        // Black scaled by any factor is still black, so both colours would be equal and the rings
        // could not be told apart. Starting from 128 gives channels of 96 for the first colour and
        // 12 for the second.
        if (red == 0 && green == 0 && blue == 0) {
            red = green = blue = 128;
        }
        color1_ = Scaled(red, green, blue, 0.75);
        color2_ = Scaled(red, green, blue, 0.1);
    }
    color1Button_.SetColor(color1_, true);
    color2Button_.SetColor(color2_, true);
    EnableRingControls();
    UpdatePreview();
    return true;
}

// The gap and the second colour take effect from the second ring on, so with a single ring both
// controls are switched off.
void CZM_TalvoShadowLayerDialog::EnableRingControls()
{
    (void)gapBox_.Enable(rings_ > 1);
    (void)color2Button_.Enable(rings_ > 1);
}

bool CZM_TalvoShadowLayerDialog::BuildShadow(bool fitCurves)
{
    // The old result is dropped before anything can fail, so after a false return result_ is null
    // rather than a shadow built from earlier values.
    result_.reset();
    CZM_TalvoOffsetSettings settings = BuildSettings(fitCurves);
    const bool blackout = blackout_.IsChecked();
    // The kBlackout command reloads the utility with hidden and locked objects whether the box was
    // ticked or cleared. These flags therefore follow the box at each build, so that clearing it
    // asks for those objects to be left out again.
    settings.outerOnly = blackout;
    settings.skipLocked = !blackout;
    settings.visibleOnly = !blackout;
    std::unique_ptr<CZM_TalvoObjectShape> first = Utility().BuildUnionOutline(settings);
    if (!first) {
        return false;
    }
    // Paths lying inside others are dropped, so holes in the outline disappear and the shadow
    // becomes a filled silhouette. Containment has to be classified before the contained paths can
    // be removed.
    if (blackout) {
        first->GetPathList().ClassifyContainment();
        first->GetPathList().RemoveContainedPaths();
    }
    const bool outlineOnly = outlineOnly_.IsChecked();
    Paint(*first, color1_, outlineOnly);

    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> rings;
    rings.push_back(std::move(first));
    // Each ring is the offset of the ring before it, not of the selection, and its distance is the
    // previous one times gap_. Distance 0.1 with gap 2 and three rings offsets by 0.1, 0.2 and
    // 0.4, so the last lies about 0.7 out.
    for (int k = 1; k < rings_; ++k) {
        CZM_TalvoObjectUtilsOffset next;
        next.AddObject(rings.back().get(), CZM_LeafFilter::All);
        settings.distance *= gap_;
        std::unique_ptr<CZM_TalvoObjectShape> ring = next.BuildUnionOutline(settings);
        // A later ring that cannot be built ends the series but not the build: the rings made so
        // far still form the shadow.
        if (!ring) {
            break;
        }
        Paint(*ring, RingColor(color1_, color2_, k, rings_), outlineOnly);
        rings.push_back(std::move(ring));
    }
    if (rings.size() == 1) {
        result_ = std::move(rings.front());
        return true;
    }
    // Growing rings lie under the first one; shrinking rings lie on it.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // The distance was multiplied by gap_ along the way, but gap_ is kept at kMinGap or more, so
    // its sign still tells growing from shrinking. Reversing puts the outermost ring first in the
    // group, at the bottom.
    if (settings.distance > 0.0) {
        std::reverse(rings.begin(), rings.end());
    }
    for (auto& ring : rings) {
        (void)group->AddChild(std::move(ring));
    }
    result_ = std::move(group);
    return true;
}

void CZM_TalvoShadowLayerDialog::UpdatePreview()
{
    // The old preview is cleared only once a new shadow exists, so a failed build leaves the last
    // one drawn.
    if (!BuildShadow(false)) {
        return;
    }
    ClearPreview();
    // The overlay gets a clone, because result_ must stay with the dialog. An inset shadow is
    // drawn in front, since the objects would cover it from behind.
    AddPreview(result_->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill),
               IsInset() ? CZM_CanvasOverlay::List::Front : CZM_CanvasOverlay::List::Behind);
    Workspace().RedrawCanvas(false);
}

bool CZM_TalvoShadowLayerDialog::ReadRingFields(bool& changed)
{
    int rings = 0;
    // An unreadable count returns before any member is touched. The gap is treated more gently: if
    // it cannot be read, the last good gap_ is used.
    if (!countBox_.GetIntChecked(rings)) {
        return false;
    }
    rings = std::clamp(rings, 1, kMaxRings);
    double gap = gap_;
    if (!gapBox_.GetDoubleChecked(gap) || !std::isfinite(gap)) {
        gap = gap_;
    }
    // Clamping above zero matters to BuildShadow: a gap of 0 would collapse later offsets to
    // nothing, so it becomes 0.1. A count of 25 likewise becomes 10.
    gap = std::clamp(gap, kMinGap, kMaxGap);
    changed = rings != rings_ || gap != gap_;
    rings_ = rings;
    gap_ = gap;
    return true;
}

bool CZM_TalvoShadowLayerDialog::OnOwnCommand(std::uint32_t command)
{
    if (command == kBlackout) {
        // A solid silhouette takes every selected object, hidden and locked ones too.
        TakeSelection(CZM_LeafFilter::All);
        UpdatePreview();
        return true;
    }
    if (command == kOutlineOnly) {
        UpdatePreview();
        return true;
    }
    if (command == kColor1 || command == kColor2) {
        const std::uint32_t first = color1Button_.GetColor();
        const std::uint32_t last = color2Button_.GetColor();
        // Rebuilding the union and its rings is skipped when the button reports the colours
        // already in use.
        if (first != color1_ || last != color2_) {
            color1_ = first;
            color2_ = last;
            UpdatePreview();
        }
        return true;
    }
    // The print-and-cut box changes nothing in the preview; CommitEdit reads it. Returning false
    // says the command is not one of this dialog's own.
    return command == kPrintCut;
}

void CZM_TalvoShadowLayerDialog::OnOwnFocusLost(std::uint32_t control)
{
    if (control != kCountBox && control != kGapBox) {
        return;
    }
    bool changed = false;
    // The accepted values are written back, so a clamped entry shows what is really used. When the
    // count is unreadable, both fields are left as typed.
    if (ReadRingFields(changed)) {
        (void)countBox_.SetInt(rings_, true);
        (void)gapBox_.SetDouble(gap_, 0, 1, true);
        EnableRingControls();
        if (changed) {
            UpdatePreview();
        }
    }
}

bool CZM_TalvoShadowLayerDialog::PlaceResult()
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr || !result_) {
        return false;
    }
    // A shrunken outline placed below its object would be hidden by it, so it is added as a layer
    // instead, matching the preview in front.
    if (IsInset()) {
        return page->AddLayer(std::move(result_), CZM_LayerFlags::None, nullptr);
    }
    // Directly below the first selected object in drawing order, so the shadow lies behind it.
    CZM_TalvoObject* anchor = page->GetSelection().GetFirstInOrder();
    // Without a parent there is no drawing order to insert into, so the shadow is added as a
    // layer.
    if (anchor == nullptr || anchor->GetParent() == nullptr) {
        return page->AddLayer(std::move(result_), CZM_LayerFlags::None, nullptr);
    }
    return page->InsertBeside(std::move(result_), anchor, CZM_LayerFlags::None);
}

bool CZM_TalvoShadowLayerDialog::CommitEdit()
{
    bool distanceChanged = false;
    bool ringsChanged = false;
    // Both reads come before any other change, so a bad entry returns false with the preview still
    // up and the page untouched.
    if (!ReadDistanceFields(distanceChanged) || !ReadRingFields(ringsChanged)) {
        return false;
    }
    color1_ = color1Button_.GetColor();
    if (rings_ > 1) {
        color2_ = color2Button_.GetColor();
    }
    // The final shadow is always built afresh with fitted curves, from the values now shown.
    if (!BuildShadow(true)) {
        return false;
    }
    ClearPreview();
    // Nothing selected, or nothing with an outline: there is no shadow to add.
    if (result_->GetPathList().GetPathCount() == 0 && result_->GetChildCount() == 0) {
        return true;
    }
    // The step holds the selected objects, which a print-and-cut shadow changes, and the shadow.
    if (CZM_TalvoPage* page = Page(); page != nullptr && UndoStep()) {
        // Recording has to precede the cut settings below, which alter the selected objects, and
        // PlaceResult, which moves result_ away and leaves it null.
        UndoStep()->RecordObjects(*page, page->GetSelection().Objects(), {result_.get()});
    }
    if (printCut_.IsChecked()) {
        if (CZM_TalvoPage* page = Page()) {
            // The originals are set to print and the shadow to cut. The shadow's fill and ring
            // colours give way to an unfilled grey line.
            page->GetSelection().SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        }
        result_->SetCutDrawType(CZM_CutDrawType::PrintCutCut);
        result_->SetFillType(CZM_FillType::None);
        result_->SetStrokeType(CZM_StrokeType::Color);
        result_->SetStrokeColor(kContourGrey);
    }
    result_->SetName("Shadow Layer");
    if (!PlaceResult()) {
        return false;
    }
    return true;
}
