/*
 * Shows the fill and stroke of the selected objects in a panel section and turns edits of its
 * controls into undoable changes. Reading goes from the panel's selection summary through
 * AdoptFill and AdoptStroke into the current style record, and on to the controls; with nothing
 * selected, ShowRecord displays that record instead. Editing goes from OnCommand or OnFocusChange
 * to a handler, which typically updates the record and hands a change to EditSelection for the
 * undo step and the redraw. CreateControls has to attach the controls before LayoutControls fills
 * them.
 */
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set_group.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "properties/appearance/appearance_windows.h"
#include "properties/appearance/mixed_marker.h"
#include "properties/appearance/talvo_edit_line_style_dialog.h"
#include "properties/appearance/talvo_gradient_dialog.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/cursor.h"
#include "workspace/edited_area.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/appearance.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFillKind = FourCharCode("mFil");
constexpr std::uint32_t kFillSwatch = FourCharCode("bFco");
constexpr std::uint32_t kStrokeKind = FourCharCode("mSil");
constexpr std::uint32_t kStrokeSwatch = FourCharCode("bSco");
constexpr std::uint32_t kLineStyles = FourCharCode("mLns");
constexpr std::uint32_t kEditLineStyle = FourCharCode("bLns");
constexpr std::uint32_t kLinePreview = FourCharCode("uLns");
// The place in this array is the CZM_LineCap value: OnCapButton casts the index to the enum and
// ShowCap casts it back. The icon and tip arrays below run in the same order, so reordering one
// means reordering all of them.
constexpr std::array<std::uint32_t, 3> kCaps {FourCharCode("bEnb"), FourCharCode("bEnr"),
                                              FourCharCode("bEns")};
// Indexed by CZM_LineJoin in the same way, together with the join icons and tips.
constexpr std::array<std::uint32_t, 3> kJoins {FourCharCode("bJnm"), FourCharCode("bJnr"),
                                               FourCharCode("bJnb")};
constexpr std::array<const char*, 3> kCapIcons {"cap_butt", "cap_round", "cap_square"};
constexpr std::array<const char*, 3> kJoinIcons {"join_miter", "join_round", "join_bevel"};
constexpr std::array<StringId, 3> kCapTips {strings::TipCapButt, strings::TipCapRound, strings::TipCapSquare};
constexpr std::array<StringId, 3> kJoinTips {strings::TipJoinMiter, strings::TipJoinRound,
                                             strings::TipJoinBevel};
constexpr std::uint32_t kMiter = FourCharCode("eJmt");
constexpr std::uint32_t kWidth = FourCharCode("eStw");
constexpr std::uint32_t kFillAlphaSlider = FourCharCode("slFa");
constexpr std::uint32_t kFillAlpha = FourCharCode("eFla");
constexpr std::uint32_t kStrokeAlphaSlider = FourCharCode("slSa");
constexpr std::uint32_t kStrokeAlpha = FourCharCode("eSta");

// Which appearance the undo items record: 1 the fill, 2 the stroke.
constexpr int kFillItems = 1;
constexpr int kStrokeItems = 2;

constexpr std::uint32_t kBlackToWhiteStart = 0xFF000000;
constexpr std::uint32_t kBlackToWhiteEnd = 0xFFFFFFFF;
constexpr int kDashIconWidth = 120;
constexpr int kDashIconHeight = 12;

/// Alpha 0..1 as the whole percent the fields show (0.996 shows 99).
int Percent(double alpha)
{
    // The small addition makes up for binary fractions before the cast cuts off the decimals: 0.29
    // * 100 comes out just under 29 and would show as 28. Values outside 0..1 show as 0 or 100.
    return int(std::clamp(alpha, 0.0, 1.0) * 100.0 + 1e-9);
}

// The stand-by gradient wherever a gradient fill is called for but none is at hand: in the record,
// on the swatch and for a selection just switched to gradient.
CZM_TalvoGradient BlackToWhite()
{
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(kBlackToWhiteStart, 1.0f, kBlackToWhiteEnd, 1.0f);
    return gradient;
}

/// The selection's common fill colour alone, for showing a fill kind just chosen.
CZM_CommonValue<std::uint32_t> CommonFillColor(CZM_TalvoSelection& selection)
{
    // Asks the selection itself, because the callers run in the middle of an edit and need the
    // state as it is now. The answer is kept beside the value so that the swatch can tell one
    // shared colour from several.
    CZM_CommonValue<std::uint32_t> color {0};
    color.answer = selection.GetCommonFillColor(color.value);
    return color;
}

}  // namespace

CZM_TalvoPropertiesSectionUI4Appearance::CZM_TalvoPropertiesSectionUI4Appearance(
    CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Appearance, kWindowName, kPaneNumber, 218)
    , fillButton_(this)
    , strokeButton_(this)
{ }

CZM_TalvoPropertiesSectionUI4Appearance::~CZM_TalvoPropertiesSectionUI4Appearance() = default;

// Finds list 0 and creates it with the default styles on first use, so callers get a reference and
// need no null check.
CZM_TalvoStrokeStyleList& CZM_TalvoPropertiesSectionUI4Appearance::StrokeStyles()
{
    CZM_TalvoStrokeStyleList* list = GetStrokeStyleList(0);
    if (list == nullptr) {
        list = CreateStrokeStyleList(0);
        (void)list->AddDefaultStyles();
    }
    return *list;
}

CZM_TalvoSelection* CZM_TalvoPropertiesSectionUI4Appearance::Selection() const
{
    // The page is asked for only while a document is open. The result is null without a document
    // or page, and it belongs to the page current at this moment, so callers fetch it again for
    // each use and do not keep it.
    CZM_TalvoPage* page = GetWorkspace().GetDocument() != nullptr ? GetWorkspace().GetCurrentPage() : nullptr;
    return page != nullptr ? &page->GetSelection() : nullptr;
}

// ---- Building

bool CZM_TalvoPropertiesSectionUI4Appearance::CreateControls()
{
    bool all = true;
    const auto bind = [&](std::uint32_t signature, CZM_Control& control, StringId tip) {
        // AttachControl stands left of && on purpose: the other way round, one failure would stop
        // all later controls from being attached. The result still reports that failure.
        all = AttachControl(signature, control) && all;
        // A tip number of 0 means no help tag, as for the line preview.
        if (IdNumber(tip) != 0) {
            (void)SetControlHelpTag(control, tip);
        }
    };
    bind(kFillKind, fillKind_, strings::TipFillKind);
    bind(kFillSwatch, fillButton_, strings::TipFillSwatch);
    bind(kStrokeKind, strokeKind_, strings::TipStrokeKind);
    bind(kStrokeSwatch, strokeButton_, strings::TipStrokeSwatch);
    bind(kLineStyles, lineStyles_, strings::TipLineStyle);
    bind(kEditLineStyle, editLineStyle_, strings::TipEditLineStyle);
    bind(kLinePreview, linePreview_, StringId {0});
    for (std::size_t i = 0; i < 3; ++i) {
        bind(kCaps[i], caps_[i], kCapTips[i]);
        bind(kJoins[i], joins_[i], kJoinTips[i]);
    }
    bind(kMiter, miter_, strings::TipMiterLimit);
    bind(kWidth, width_, strings::TipStrokeWidth);
    bind(kFillAlphaSlider, fillAlphaSlider_, strings::TipFillAlpha);
    bind(kFillAlpha, fillAlpha_, strings::TipFillAlpha);
    bind(kStrokeAlphaSlider, strokeAlphaSlider_, strings::TipStrokeAlpha);
    bind(kStrokeAlpha, strokeAlpha_, strings::TipStrokeAlpha);
    return all;
}

bool CZM_TalvoPropertiesSectionUI4Appearance::LayoutControls()
{
    fillKind_.RemoveAll();
    // OnFillKindChanged casts the list position straight to CZM_FillType, so this order has to
    // match the enum. Position 1, selected below, is the plain colour.
    for (StringId item : {strings::FillKindNone, strings::FillKindColor, strings::FillKindPattern,
                          strings::FillKindGradient}) {
        fillKind_.AddItemById(item);
    }
    fillKind_.SetCurSel(1);
    strokeKind_.RemoveAll();
    // The position is cast to CZM_StrokeType in OnStrokeKindChanged, so the same rule holds here.
    for (StringId item : {strings::FillKindNone, strings::FillKindColor, strings::StrokeKindPen}) {
        strokeKind_.AddItemById(item);
    }
    strokeKind_.SetCurSel(1);
    fillPicker_.SetList(&fillKind_);
    strokePicker_.SetList(&strokeKind_);
    // Has to follow the filling of the list, since the pattern item must exist before it can be
    // switched on or off.
    EnablePatternKind();

    fillAlphaSlider_.SetRange(0, 100, false);
    strokeAlphaSlider_.SetRange(0, 100, false);
    for (CZM_ControlEditBoxMeasure* field : {&fillAlpha_, &strokeAlpha_}) {
        (void)field->SetInputType(EditInputType::UnsignedInteger);
        field->SetUnit(MeasureUnit::Percent, false);
        (void)field->AttachSpinArrows(0, 100, 1);
        field->SetPrecision(0);
    }
    (void)miter_.SetInputType(EditInputType::UnsignedDecimal);
    (void)miter_.AttachSpinArrows(0.1, 10, 1);
    (void)width_.SetInputType(EditInputType::UnsignedDecimal);
    (void)width_.AttachSpinArrows(0.001, 1, 0.005);
    // These four fields do not report through OnCommand. Tab, a spin step and the end of typing
    // each lead to OnFocusChange with the field's own signature, which is copied into the
    // callbacks because the loop variable is gone by then.
    for (CZM_ControlEditBox* field :
         std::initializer_list<CZM_ControlEditBox*> {&fillAlpha_, &strokeAlpha_, &miter_, &width_}) {
        field->SetTabNotify(*this, 0xFFFFFFFF);
        const std::uint32_t signature = field->GetSignature();
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
        // Using the line edit as context object ends the connection when the edit is destroyed.
        // The callback still holds `this`, so the section must live as long as the edit does.
        if (auto* edit = qobject_cast<QLineEdit*>(field->GetWidget())) {
            QObject::connect(edit, &QLineEdit::editingFinished, edit,
                             [this, signature] { OnFocusChange(0, signature); });
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        (void)caps_[i].SetIcon(kCapIcons[i], 0);
        (void)joins_[i].SetIcon(kJoinIcons[i], 0);
    }
    // A hidden swatch (a mixed kind) keeps its place, so the rows below do not jump.
    for (CZM_Control* swatch : std::initializer_list<CZM_Control*> {&fillButton_, &strokeButton_}) {
        if (QWidget* widget = swatch->GetWidget()) {
            // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
            QSizePolicy policy = widget->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            widget->setSizePolicy(policy);
        }
    }
    FillLineStyleList();
    return true;
}

void CZM_TalvoPropertiesSectionUI4Appearance::FillLineStyleList()
{
    QComboBox* combo = lineStyles_.GetMenuHandle();
    if (combo == nullptr) {
        lineStyles_.RemoveAll();
        // Forgetting the remembered styles makes the next call with a real combo box build the
        // list from scratch.
        listedStyles_.clear();
        return;
    }
    // Every refresh of the selection comes here: drawing each style's icon again costs more
    // than the rest of the section's refresh, and the styles seldom change.
    const CZM_TalvoStrokeStyleList& styles = StrokeStyles();
    const int count = styles.GetCount();
    // A snapshot of what the icons depend on. Dash and offset are stored beside the pointer, so a
    // style edited in place counts as changed although its address is the same. A missing style
    // gets an empty entry, which keeps positions equal to those in the style list.
    std::vector<ListedStyle> listed;
    listed.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const CZM_TalvoStrokeStyle* style = styles.GetAt(i);
        listed.push_back(style != nullptr ? ListedStyle {style, style->GetDash(), style->GetOffset()}
                                          : ListedStyle {});
    }
    const double scale = std::max(combo->devicePixelRatioF(), 1.0);
    // The scale is compared because icons drawn for one screen do not suit another with a
    // different pixel ratio, and the item count because the combo box may have been emptied
    // meanwhile. Even when nothing is redrawn the first item gets selected, so callers have to
    // select the wanted style after this call.
    if (listed == listedStyles_ && scale == listedScale_ && combo->count() == count) {
        lineStyles_.SetCurSel(0);
        return;
    }
    lineStyles_.RemoveAll();
    combo->setIconSize(QSize(kDashIconWidth, kDashIconHeight));
    for (int i = 0; i < count; ++i) {
        // The item is added before its icon is drawn, as DrawLineStyleMenuItem ignores positions
        // the combo box does not have yet.
        lineStyles_.AddItem("", true);
        DrawLineStyleMenuItem(i);
    }
    listedStyles_ = std::move(listed);
    listedScale_ = scale;
}

// Draws one style's dash into an off-screen surface and sets it as the item's icon. If the combo
// box, the style or the surface is missing, the item stays without an icon and the list keeps its
// length.
void CZM_TalvoPropertiesSectionUI4Appearance::DrawLineStyleMenuItem(int item)
{
    QComboBox* combo = lineStyles_.GetMenuHandle();
    const CZM_TalvoStrokeStyle* style = StrokeStyles().GetAt(item);
    if (combo == nullptr || style == nullptr || item >= combo->count()) {
        return;
    }
    const double scale = std::max(combo->devicePixelRatioF(), 1.0);
    CZM_DrawContext context;
    if (!context.Create(kDashIconWidth, kDashIconHeight, CZM_SurfaceKind::Argb32, scale)) {
        return;
    }
    context.ClearAll();
    context.SetColor(0x000000);
    context.SetLineWidth(1.0);
    DrawDashLine(style, context, ZM_ImageRect {0, 0, kDashIconWidth, kDashIconHeight});
    // Flushed before the pixels are read, so that pending drawing is in them. The QImage below
    // only wraps this memory and does not own it.
    context.Flush();
    const std::span<std::uint8_t> pixels = context.GetPixels();
    const QImage image(pixels.data(), context.GetPixelWidth(), context.GetPixelHeight(), context.GetStride(),
                       QImage::Format_ARGB32_Premultiplied);
    QImage copy = image.copy();  // the surface goes when this returns
    // Tells Qt how many pixels make one logical unit: at scale 2 an image 240 pixels wide is shown
    // 120 wide, sharp and at the intended size.
    copy.setDevicePixelRatio(scale);
    combo->setItemIcon(item, QIcon(QPixmap::fromImage(copy)));
}

// ---- Showing

void CZM_TalvoPropertiesSectionUI4Appearance::UpdateFromSelection()
{
    // Comes first because the dash shown further down is selected by its index in this list. It
    // also runs without a document, since the styles do not belong to one.
    FillLineStyleList();
    if (GetWorkspace().GetDocument() == nullptr) {
        return;
    }
    CZM_TalvoSelection* selection = Selection();
    // With nothing to read from, the section shows the style record, and the record itself stays
    // as it is.
    if (selection == nullptr || !selection->HasLeafObjects()) {
        ShowRecord();
        return;
    }
    const CZM_SelectionSummary& common = GetPanel().SummaryOf(*selection);
    const CZM_TalvoStrokeStyle* dash = common.dashStyle;
    // -1 stands for no common dash or one that is not in the list. The list then falls back to its
    // first item, while the preview is given no style, so the two differ on purpose.
    const int index = dash != nullptr ? StrokeStyles().IndexOf(dash) : -1;
    lineStyles_.SetCurSel(std::max(index, 0));
    linePreview_.SetStyle(index >= 0 ? dash : nullptr);
    UpdateFillFromSelection(*selection, common);
    UpdateStrokeFromSelection(*selection, common);
    EnableSelectionControls(true);
}

// Shows the current style record as if it were a selection without mixed values. Both mixed
// markers are taken away first, because a record holds a single kind for the fill and one for the
// stroke.
void CZM_TalvoPropertiesSectionUI4Appearance::ShowRecord()
{
    const CZM_TalvoStyleRecord& record = CurrentStyleRecord();
    ShowFillMixedMarker(false);
    ShowStrokeMixedMarker(false);
    fillPicker_.SetKind(int(record.GetFillType()));
    switch (record.GetFillType()) {
    case CZM_FillType::None:
        fillButton_.SetNone(false);
        break;
    case CZM_FillType::Gradient:
        fillButton_.SetGradient(&record.GetGradient(), false);
        break;
    case CZM_FillType::Pattern:
        // Without a readable picture the swatch shows the record's fill colour.
        if (const CZM_Image* image = PatternImage(record.GetPatternFill())) {
            fillButton_.SetImage(*image, false);
        } else {
            fillButton_.SetColor(record.GetFillColor(), false);
        }
        break;
    default:
        fillButton_.SetColor(record.GetFillColor(), false);
        break;
    }
    fillButton_.Show(true);
    strokePicker_.SetKind(int(record.GetStrokeType()));
    if (record.GetStrokeType() == CZM_StrokeType::None) {
        // A pen stroke without a pen falls through to the plain colour. OnStrokeKindChanged can
        // store such a record when it finds no pen.
        strokeButton_.SetNone(false);
    } else if (record.GetStrokeType() == CZM_StrokeType::Pen && record.GetPen() != nullptr) {
        strokeButton_.SetPen(record.GetPen(), false);
    } else {
        strokeButton_.SetColor(record.GetStrokeColor(), false);
    }
    strokeButton_.Show(true);
    ShowCap(record.GetStrokeCap());
    ShowJoin(record.GetStrokeJoin());
    (void)miter_.SetDouble(record.GetStrokeMiter(), 0, 2, true);
    ShowStrokeWidth(record.GetStrokeWidth());
    (void)fillAlphaSlider_.SetValue(Percent(record.GetFillAlpha()), true);
    (void)fillAlpha_.SetInt(Percent(record.GetFillAlpha()), true);
    (void)strokeAlphaSlider_.SetValue(Percent(record.GetStrokeAlpha()), true);
    (void)strokeAlpha_.SetInt(Percent(record.GetStrokeAlpha()), true);
    // The dash is not taken from the record, so the preview is emptied and the list goes back to
    // its first item, disabled until something is selected.
    linePreview_.SetStyle(nullptr);
    lineStyles_.SetCurSel(0);
    EnableSelectionControls(false);
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowCap(CZM_LineCap cap)
{
    const int index = int(cap);
    // A value outside the three buttons leaves them as they are. UpdateStrokeFromSelection deals
    // with mixed caps itself and does not come here for them.
    if (index < 0 || index > 2) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        caps_[std::size_t(i)].SetValue(i == index ? 1 : 0);
    }
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowJoin(CZM_LineJoin join)
{
    const int index = int(join);
    if (index < 0 || index > 2) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        joins_[std::size_t(i)].SetValue(i == index ? 1 : 0);
    }
    // The limit matters only for mitred corners, so the field is closed for round and bevel joins.
    miter_.Enable(join == CZM_LineJoin::Miter);
}

// Returns the pattern's picture from a cache of one, or null if there is no pattern or its picture
// cannot be read. The pointer leads to a member, so a later call with another pattern replaces
// what it shows; use it at once and do not keep it.
const CZM_Image* CZM_TalvoPropertiesSectionUI4Appearance::PatternImage(const CZM_TalvoPatternFill* pattern)
{
    if (pattern == nullptr) {
        return nullptr;
    }
    // The picture is read once per pattern, not at every selection change.
    if (patternImageId_ != pattern->GetImageId() || patternImage_.GetWidth() == 0) {
        // Loading is done on a copy because the pattern is handed in as const. The id is stored
        // even before a load that fails, but the image is then left empty, and its width of 0
        // makes the next call try again.
        CZM_TalvoPatternFill reader(*pattern);
        patternImageId_ = pattern->GetImageId();
        if (!reader.LoadImage(patternImage_, nullptr)) {
            patternImage_ = CZM_Image();
            return nullptr;
        }
    }
    return &patternImage_;
}

CZM_TalvoPropertiesSectionUI4Appearance::SharedFill
CZM_TalvoPropertiesSectionUI4Appearance::ReadSharedFill(CZM_TalvoSelection& selection, CZM_FillType type)
{
    SharedFill shared;
    // Asks only for what the type needs. For none and plain colour the result has null pointers
    // and differ is false, so callers test the pointers before using them.
    if (type == CZM_FillType::Gradient) {
        shared.differ = selection.GetCommonGradient(shared.gradient) == CZM_QueryAnswer::Mixed;
    } else if (type == CZM_FillType::Pattern) {
        shared.differ = selection.GetCommonPatternFill(shared.pattern) == CZM_QueryAnswer::Mixed;
    }
    return shared;
}

CZM_TalvoPropertiesSectionUI4Appearance::SharedFill
CZM_TalvoPropertiesSectionUI4Appearance::ReadSharedFill(CZM_TalvoSelection& selection,
                                                        const CZM_SelectionSummary& common)
{
    // With mixed kinds there is no single gradient or pattern to ask for, and the empty result
    // stands for that.
    return common.fillType.IsMixed() ? SharedFill {} : ReadSharedFill(selection, common.fillType.value);
}

CZM_TalvoPropertiesSectionUI4Appearance::SharedPen
CZM_TalvoPropertiesSectionUI4Appearance::ReadSharedPen(CZM_TalvoSelection& selection,
                                                       const CZM_SelectionSummary& common)
{
    SharedPen shared;
    if (!common.strokeType.IsMixed() && common.strokeType.value == CZM_StrokeType::Pen) {
        shared.differ = selection.GetCommonPenColor(shared.pen) == CZM_QueryAnswer::Mixed;
    }
    return shared;
}

// Copies what the selected objects have in common into the current style record. A mixed property
// is passed over and the record keeps its own: two objects of one colour with alpha 1 and 0.5 give
// the record their colour but not their alpha.
void CZM_TalvoPropertiesSectionUI4Appearance::AdoptFill(const CZM_SelectionSummary& common,
                                                        const SharedFill& shared)
{
    CZM_TalvoStyleRecord& record = CurrentStyleRecord();
    if (!common.fillType.IsMixed()) {
        const CZM_FillType type = common.fillType.value;
        record.SetFillType(type);
        if (type == CZM_FillType::Gradient) {
            // The record is never left with a gradient type and no gradient: black to white steps
            // in when the selection offers none.
            const CZM_TalvoGradient fresh = BlackToWhite();
            record.SetGradient(shared.gradient != nullptr ? shared.gradient : &fresh);
        } else if (type == CZM_FillType::Pattern) {
            record.SetPatternFill(shared.pattern);
        } else if (type != CZM_FillType::None) {
            record.SetFillColor(common.fillColor.value);
        }
    }
    if (!common.fillAlpha.IsMixed()) {
        record.SetFillAlpha(common.fillAlpha.value);
    }
}

// The stroke side works the same way, property by property. Cap, join and dash are not taken over
// here; the cap and join in the record come from their buttons.
void CZM_TalvoPropertiesSectionUI4Appearance::AdoptStroke(const CZM_SelectionSummary& common,
                                                          const SharedPen& shared)
{
    CZM_TalvoStyleRecord& record = CurrentStyleRecord();
    if (!common.strokeType.IsMixed()) {
        const CZM_StrokeType type = common.strokeType.value;
        record.SetStrokeType(type);
        if (type == CZM_StrokeType::Pen) {
            record.SetPen(shared.pen);
        } else if (type != CZM_StrokeType::None) {
            record.SetStrokeColor(common.strokeColor.value);
        }
    }
    if (!common.strokeAlpha.IsMixed()) {
        record.SetStrokeAlpha(common.strokeAlpha.value);
    }
    if (!common.strokeWidth.IsMixed()) {
        record.SetStrokeWidth(common.strokeWidth.value);
    }
    if (!common.strokeMiter.IsMixed()) {
        record.SetStrokeMiter(common.strokeMiter.value);
    }
}

// Does the record half of UpdateFromSelection and touches no control, so the record keeps up with
// the selection while the section is not on view. With nothing selected the record stays as it
// was.
void CZM_TalvoPropertiesSectionUI4Appearance::FollowSelectionOutOfView()
{
    CZM_TalvoSelection* selection = GetWorkspace().GetDocument() != nullptr ? Selection() : nullptr;
    if (selection == nullptr || !selection->HasLeafObjects()) {
        return;
    }
    const CZM_SelectionSummary& common = GetPanel().SummaryOf(*selection);
    AdoptFill(common, ReadSharedFill(*selection, common));
    AdoptStroke(common, ReadSharedPen(*selection, common));
}

// Sets the swatch for one definite fill type; mixed kinds must be handled by the caller, which
// hides the swatch instead. It ends by showing the swatch, as an earlier mixed selection may have
// hidden it.
void CZM_TalvoPropertiesSectionUI4Appearance::ShowFillOf(CZM_FillType type,
                                                         const CZM_CommonValue<std::uint32_t>& fillColor,
                                                         const SharedFill& shared)
{
    switch (type) {
    case CZM_FillType::None:
        fillButton_.SetNone(false);
        break;
    case CZM_FillType::Gradient:
        if (shared.gradient != nullptr) {
            fillButton_.SetGradient(shared.gradient, shared.differ);
        } else {
            // This gradient lives only to the end of the branch, long enough to be handed to the
            // swatch.
            const CZM_TalvoGradient fresh = BlackToWhite();
            fillButton_.SetGradient(&fresh, false);
        }
        break;
    case CZM_FillType::Pattern:
        if (const CZM_Image* image = PatternImage(shared.pattern)) {
            fillButton_.SetImage(*image, shared.differ);
        } else {
            // No picture to show: the colour, and the list says colour too.
            fillPicker_.SetKind(int(CZM_FillType::Color));
            fillButton_.SetColor(fillColor.value, false);
        }
        break;
    default:
        fillButton_.SetColor(fillColor.value, fillColor.IsMixed());
        break;
    }
    fillButton_.Show(true);
}

void CZM_TalvoPropertiesSectionUI4Appearance::UpdateFillFromSelection(CZM_TalvoSelection& selection,
                                                                      const CZM_SelectionSummary& common)
{
    // Read once and used twice, so the record and the swatch are given the same gradient or
    // pattern.
    const SharedFill shared = ReadSharedFill(selection, common);
    AdoptFill(common, shared);
    const CZM_FillType type = common.fillType.value;
    const bool mixed = common.fillType.IsMixed();
    ShowFillMixedMarker(mixed);
    // A mixed fill selects the marker's position in place of a real type. The marker is put into
    // the list by the line above, so the order of the two calls matters.
    fillPicker_.SetKind(mixed ? kFillMixedIndex : int(type));
    if (mixed) {
        fillButton_.Show(false);
    } else {
        ShowFillOf(type, common.fillColor, shared);
    }
    // With mixed alpha, field and slider keep what they showed before.
    if (!common.fillAlpha.IsMixed()) {
        const double alpha = common.fillAlpha.value;
        (void)fillAlpha_.SetInt(Percent(alpha), true);
        (void)fillAlphaSlider_.SetValue(Percent(alpha), true);
    }
}

// Searches pen set group 0 only. Null means the group is missing or has no answer, and the caller
// then shows the plain colour.
const CZM_TalvoPenColor* CZM_TalvoPropertiesSectionUI4Appearance::NearestPen(std::uint32_t color) const
{
    const CZM_TalvoPenSetGroup* group = FindPenSetGroup(0);
    return group != nullptr ? group->FindNearestPen(color) : nullptr;
}

void CZM_TalvoPropertiesSectionUI4Appearance::UpdateStrokeFromSelection(CZM_TalvoSelection& selection,
                                                                        const CZM_SelectionSummary& common)
{
    // The stroke follows the same path as the fill: read once, adopt into the record, then show.
    // Width, miter, cap and join are handled one by one, since each may be mixed while the others
    // are not.
    const SharedPen shared = ReadSharedPen(selection, common);
    AdoptStroke(common, shared);
    const CZM_StrokeType type = common.strokeType.value;
    const bool mixed = common.strokeType.IsMixed();
    ShowStrokeMixedMarker(mixed);
    strokePicker_.SetKind(mixed ? kStrokeMixedIndex : int(type));
    if (mixed) {
        strokeButton_.Show(false);
    } else {
        if (type == CZM_StrokeType::None) {
            strokeButton_.SetNone(false);
        } else if (type == CZM_StrokeType::Pen) {
            // The selection's own pen, which may be one of the user's: the nearest pen of the
            // Standard set would show, and give new shapes, another pen than the one drawn with.
            strokeButton_.SetPen(shared.pen, shared.differ);
        } else {
            strokeButton_.SetColor(common.strokeColor.value, common.strokeColor.IsMixed());
        }
        strokeButton_.Show(true);
    }
    if (!common.strokeAlpha.IsMixed()) {
        const double alpha = common.strokeAlpha.value;
        (void)strokeAlpha_.SetInt(Percent(alpha), true);
        (void)strokeAlphaSlider_.SetValue(Percent(alpha), true);
    }
    if (!common.strokeWidth.IsMixed()) {
        ShowStrokeWidth(common.strokeWidth.value);
    }
    if (!common.strokeMiter.IsMixed()) {
        (void)miter_.SetDouble(common.strokeMiter.value, 0, 1, true);
    }
    // Mixed caps leave all three buttons up, which says that no single cap applies; a click on one
    // then gives it to all the selected objects.
    if (common.strokeCap.IsMixed()) {
        for (CZM_ControlButton& button : caps_) {
            button.SetValue(0);
        }
    } else {
        ShowCap(common.strokeCap.value);
    }
    if (common.strokeJoin.IsMixed()) {
        for (CZM_ControlButton& button : joins_) {
            button.SetValue(0);
        }
        // With mixed joins it is unclear whether the limit would matter, so the field is closed
        // until a miter join is chosen.
        miter_.Enable(false);
    } else {
        ShowJoin(common.strokeJoin.value);
    }
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowFillMixedMarker(bool mixed)
{
    ShowMixedMarker(fillKind_, kFillMixedIndex, mixed);
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowStrokeMixedMarker(bool mixed)
{
    ShowMixedMarker(strokeKind_, kStrokeMixedIndex, mixed);
}

void CZM_TalvoPropertiesSectionUI4Appearance::EnableSelectionControls(bool enabled)
{
    lineStyles_.Enable(enabled);
}

// ---- Edits

bool CZM_TalvoPropertiesSectionUI4Appearance::OnCommand(std::uint32_t command)
{
    // Caps and joins are looked up in their arrays and the rest in the switch. The alpha, width
    // and miter fields are not among the cases: their signatures return false here and are served
    // by OnFocusChange.
    for (std::uint32_t cap : kCaps) {
        if (command == cap) {
            OnCapButton(command);
            return true;
        }
    }
    for (std::uint32_t join : kJoins) {
        if (command == join) {
            OnJoinButton(command);
            return true;
        }
    }
    switch (command) {
    case kFillSwatch:
        OnFillColorChanged();
        return true;
    case kStrokeSwatch:
        OnStrokeColorChanged();
        return true;
    case kEditLineStyle:
        EditLineStyle();
        return true;
    case kFillKind:
        OnFillKindChanged();
        return true;
    case kStrokeKind:
        OnStrokeKindChanged();
        return true;
    case kLineStyles:
        OnLineStyleChanged();
        return true;
    case kFillAlphaSlider:
        OnFillAlphaChanged();
        return true;
    case kStrokeAlphaSlider:
        OnStrokeAlphaChanged();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // A typed percentage is clamped and put on the slider first, because the alpha handlers read
    // the slider and write the field from it. Typing 140 therefore ends as 100 in both places.
    switch (previousControl) {
    case kFillAlpha:
        (void)fillAlphaSlider_.SetValue(std::clamp(fillAlpha_.GetInt(), 0, 100), true);
        OnFillAlphaChanged();
        break;
    case kStrokeAlpha:
        (void)strokeAlphaSlider_.SetValue(std::clamp(strokeAlpha_.GetInt(), 0, 100), true);
        OnStrokeAlphaChanged();
        break;
    case kWidth:
        OnStrokeWidthEntered();
        break;
    case kMiter:
        OnMiterEntered();
        break;
    default:
        break;
    }
}

// The common path for changes to the selection. `change` runs once, before this returns, so
// callers may capture locals by reference. Without a page nothing happens at all, which is why
// handlers that must also affect the style record write to it outside `change`.
void CZM_TalvoPropertiesSectionUI4Appearance::EditSelection(
    StringId title, int itemMode, const std::function<void(CZM_TalvoSelection&)>& change, bool redrawAlways)
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return;
    }
    CZM_TalvoWorkspaceUI& workspace = GetWorkspace();
    // Ends a tool edit still in progress before the undo step opens, so that its changes do not
    // get mixed into this one.
    workspace.FinishToolEdit();
    // Fills and strokes change how the selected objects are drawn, and nothing else.
    const CZM_EditedArea edited(workspace, selection->Objects());
    CZM_UndoBracket undo(workspace, CZM_String(title));
    // The states before the edit have to be recorded ahead of `change`. Without a recorder the
    // change is still made, only with no items recorded here.
    if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
        selection->AddAppearanceSimpleUndoItems(*recorder, itemMode);
        // Taking the before states copies properties, which counts as a change: only what the
        // edit itself changes may decide whether the step is kept.
        CZM_TalvoObject::ResetChangeCount();
    }
    change(*selection);
    // A commit that keeps no step means nothing counted as changed, and neither the redraw of the
    // area nor the panel refresh is needed. `redrawAlways` is for callers whose drawing can differ
    // even so.
    if (undo.Commit()) {
        edited.Redraw();
        workspace.RefreshProperties(false);
    } else if (redrawAlways) {
        workspace.RedrawCanvas(false);
    }
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnCapButton(std::uint32_t id)
{
    // The position in kCaps is the enum value: the second signature gives CZM_LineCap(1).
    // OnCommand passes only signatures from the array, so the search finds one.
    const auto cap = CZM_LineCap(std::find(kCaps.begin(), kCaps.end(), id) - kCaps.begin());
    ShowCap(cap);
    // Set outside the edit, so with nothing selected the click still changes the record.
    CurrentStyleRecord().SetStrokeCap(cap);
    EditSelection(strings::UndoStroke, kStrokeItems, [cap](CZM_TalvoSelection& s) { s.SetStrokeCap(cap); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnJoinButton(std::uint32_t id)
{
    // Found by position like the cap. ShowJoin also opens or closes the miter field to suit.
    const auto join = CZM_LineJoin(std::find(kJoins.begin(), kJoins.end(), id) - kJoins.begin());
    ShowJoin(join);
    CurrentStyleRecord().SetStrokeJoin(join);
    EditSelection(strings::UndoStroke, kStrokeItems,
                  [join](CZM_TalvoSelection& s) { s.SetStrokeJoin(join); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnFillAlphaChanged()
{
    // The slider is the source and the field follows it, whichever of the two the user moved;
    // OnFocusChange has already carried a typed number over.
    const int value = fillAlphaSlider_.GetValue();
    (void)fillAlpha_.SetInt(value, true);
    // Percent gives back the same whole number at the next refresh: 57 is stored as 0.57 and shown
    // as 57 again.
    const double alpha = value / 100.0;
    CurrentStyleRecord().SetFillAlpha(alpha);
    EditSelection(strings::UndoFill, kFillItems, [alpha](CZM_TalvoSelection& s) { s.SetFillAlpha(alpha); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnStrokeAlphaChanged()
{
    const int value = strokeAlphaSlider_.GetValue();
    (void)strokeAlpha_.SetInt(value, true);
    // Dividing by 100.0 and not 100 keeps the fraction; whole-number division would leave just 0
    // or 1.
    const double alpha = value / 100.0;
    CurrentStyleRecord().SetStrokeAlpha(alpha);
    EditSelection(strings::UndoStroke, kStrokeItems,
                  [alpha](CZM_TalvoSelection& s) { s.SetStrokeAlpha(alpha); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowStrokeWidth(double width)
{
    // Widths are kept in 1/96 inch; a stroke is a fraction of a millimetre, so it gets more
    // decimals than the sizes of the objects.
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    // Without a document the width is shown in inches, as it is for any unit other than 1
    // (millimetres) or 2 (centimetres).
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    struct Shown {
        int unit;
        double perInch;
        int precision;
        double minimum, maximum, step;
    };
    // The three rows cover about the same real range, up to roughly one inch, with round limits
    // and steps in their own unit. The stored width does not depend on the row.
    static constexpr Shown kInches {MeasureUnit::Inch, 1.0, 4, 0.001, 1.0, 0.005};
    static constexpr Shown kMillimetres {MeasureUnit::Millimetre, 25.4, 3, 0.025, 25.0, 0.1};
    static constexpr Shown kCentimetres {MeasureUnit::Centimetre, 2.54, 4, 0.0025, 2.5, 0.01};
    // A stored width of 2 in millimetres is 2 / 96 * 25.4, shown as 0.529.
    const Shown& shown = units == 1 ? kMillimetres : units == 2 ? kCentimetres : kInches;
    width_.SetUnit(shown.unit, false);
    width_.SetSpinRange(shown.minimum, shown.maximum, shown.step);
    (void)width_.SetDouble(width / CZM_TalvoObject::kUnitsPerInch * shown.perInch, 0, shown.precision, true);
    // Reads back the text the field really holds after rounding and formatting.
    // OnStrokeWidthEntered compares with it to tell a real entry from a field that was merely
    // left.
    CZM_String text;
    width_.GetText(text);
    shownWidth_ = std::string(text);
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnUnitsChanged()
{
    // Starts from the record's width, which stands when there is no selection; a common width
    // replaces it. Mixed widths have no one number to convert, so the field stays untouched.
    double width = CurrentStyleRecord().GetStrokeWidth();
    if (CZM_TalvoSelection* selection = Selection();
        selection != nullptr && selection->GetCommonStrokeWidth(width) == CZM_QueryAnswer::Mixed) {
        return;
    }
    ShowStrokeWidth(width);
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnStrokeWidthEntered()
{
    // What the comparison below saves: a width of 2 shows as 0.529 mm, and converting that text
    // back would store about 1.9994.
    CZM_String text;
    width_.GetText(text);
    // Leaving the field as it was shown keeps the exact width, not its rounded text.
    if (std::string_view(text) == shownWidth_) {
        return;
    }
    double shown = 0.0;
    // Empty, unreadable or infinite input is dropped without touching the selection, the record or
    // the field's text.
    if (width_.GetTextLength() == 0 || !width_.GetDoubleChecked(shown) || !std::isfinite(shown)) {
        return;
    }
    // Converts by the unit the field shows and not the document's: the two can differ after
    // OnUnitsChanged has left a mixed width alone, and the user typed in the unit on view.
    const double perInch = width_.GetUnit() == MeasureUnit::Millimetre ? 25.4
        : width_.GetUnit() == MeasureUnit::Centimetre                  ? 2.54
                                                                       : 1.0;
    const double width = shown / perInch * CZM_TalvoObject::kUnitsPerInch;
    // Rewrites the field and the remembered text before the edit, so a second notice for the same
    // entry finds the text unchanged and stops at the first test.
    ShowStrokeWidth(width);
    CurrentStyleRecord().SetStrokeWidth(width);
    EditSelection(strings::UndoStroke, kStrokeItems,
                  [width](CZM_TalvoSelection& s) { s.SetStrokeWidth(width); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnMiterEntered()
{
    double miter = 0.0;
    // The value is read only when there is text, and is assigned inside the condition; an empty or
    // infinite entry changes nothing.
    if (miter_.GetTextLength() == 0 || !std::isfinite(miter = miter_.GetDouble())) {
        return;
    }
    CurrentStyleRecord().SetStrokeMiter(miter);
    EditSelection(strings::UndoStroke, kStrokeItems,
                  [miter](CZM_TalvoSelection& s) { s.SetStrokeMiter(miter); });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnFillColorChanged()
{
    // The swatch can also hold a gradient, a pattern or nothing, and none of these has a single
    // colour to apply.
    if (fillButton_.GetKind() != CZM_FillType::Color) {
        return;
    }
    const std::uint32_t color = fillButton_.GetColor();
    EditSelection(strings::UndoFillColor, kFillItems,
                  [color](CZM_TalvoSelection& s) { s.SetFillColor(color); });
    // Written after the edit, and also when there is no page to edit, so the chosen colour is what
    // the record ends up with.
    CurrentStyleRecord().SetFillColor(color);
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnStrokeColorChanged()
{
    // A pen on the swatch is not a plain colour, so it is not applied from here.
    if (strokeButton_.GetKind() != CZM_StrokeType::Color) {
        return;
    }
    const std::uint32_t color = strokeButton_.GetColor();
    EditSelection(strings::UndoStrokeColor, kStrokeItems,
                  [color](CZM_TalvoSelection& s) { s.SetStrokeColor(color); });
    CurrentStyleRecord().SetStrokeColor(color);
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnLineStyleChanged()
{
    const int index = lineStyles_.GetCurSel();
    if (index < 0) {
        return;
    }
    const CZM_TalvoStrokeStyle* style = StrokeStyles().GetAt(index);
    linePreview_.SetStyle(style);
    // The final `true` asks for a redraw even if no step is kept. EditLineStyle comes here after
    // its dialog: if a style was edited in place, setting the same style again may count as no
    // change although the line looks different.
    EditSelection(
        strings::UndoLineStyle, kStrokeItems, [style](CZM_TalvoSelection& s) { s.SetDashStyle(style); },
        true);
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnFillKindChanged()
{
    const int chosen = fillKind_.GetCurSel();
    CZM_TalvoSelection* selection = Selection();
    // Without a selection, choosing a kind changes nothing, the record included.
    if (chosen < 0 || selection == nullptr) {
        return;
    }
    CZM_FillType before = CZM_FillType::Color;
    const bool wasMixed = selection->GetCommonFillType(before) == CZM_QueryAnswer::Mixed;
    CZM_TalvoStyleRecord& record = CurrentStyleRecord();
    if (chosen == int(CZM_FillType::Pattern)) {
        // Remembered before anything changes, so that RestoreFillKind can put list and swatch back
        // if the pattern is not chosen after all. A mixed fill is kept as the marker's position.
        savedFillKind_ = wasMixed ? kFillMixedIndex : int(before);
        savedFillMixed_ = wasMixed;
        // A selection that has its pattern already only changes its kind; the chooser opens
        // when there is no pattern to show.
        const CZM_TalvoPatternFill* pattern = nullptr;
        (void)selection->GetCommonPatternFill(pattern);
        if (pattern != nullptr && PatternImage(pattern) != nullptr) {
            // The type is set first and the swatch filled afterwards from the same selection, so
            // it shows the state after the change. The captures by reference hold because the edit
            // runs before the return below.
            EditSelection(strings::UndoFill, kFillItems, [&](CZM_TalvoSelection& s) {
                s.SetFillType(CZM_FillType::Pattern);
                record.SetFillType(CZM_FillType::Pattern);
                ShowFillMixedMarker(false);
                ShowFillOf(CZM_FillType::Pattern, CommonFillColor(s),
                           ReadSharedFill(s, CZM_FillType::Pattern));
            });
            return;
        }
        OpenPatternChooser(true);
        return;
    }
    const auto type = CZM_FillType(chosen);
    EditSelection(strings::UndoFill, kFillItems, [&](CZM_TalvoSelection& s) {
        s.SetFillType(type);
        // Mixed describes several objects and is no style of its own, so it is kept out of the
        // record, and the swatch is hidden.
        if (type != CZM_FillType::Mixed) {
            record.SetFillType(type);
        }
        ShowFillMixedMarker(type == CZM_FillType::Mixed);
        if (type == CZM_FillType::Mixed) {
            fillButton_.Show(false);
            return;
        }
        if (type == CZM_FillType::Gradient) {
            const CZM_TalvoGradient* gradient = nullptr;
            s.GetCommonGradient(gradient);
            // A gradient the objects already share is kept. Only when they offer none do they get
            // black to white, so that the new kind has something to draw.
            if (gradient == nullptr) {
                const CZM_TalvoGradient fresh = BlackToWhite();
                s.SetGradient(&fresh);
            }
        }
        // Read again here, after the type and perhaps the gradient were set, and not taken from
        // the values before the edit.
        ShowFillOf(type, CommonFillColor(s), ReadSharedFill(s, type));
    });
}

void CZM_TalvoPropertiesSectionUI4Appearance::OnStrokeKindChanged()
{
    const int chosen = strokeKind_.GetCurSel();
    CZM_TalvoSelection* selection = Selection();
    if (chosen < 0 || selection == nullptr) {
        return;
    }
    const auto type = CZM_StrokeType(chosen);
    CZM_TalvoStyleRecord& record = CurrentStyleRecord();
    // Works like the fill: the type goes to the selection first, then the swatch and the record
    // are set from what the selection answers.
    EditSelection(strings::UndoStroke, kStrokeItems, [&](CZM_TalvoSelection& s) {
        s.SetStrokeType(type);
        if (type != CZM_StrokeType::Mixed) {
            record.SetStrokeType(type);
        }
        ShowStrokeMixedMarker(type == CZM_StrokeType::Mixed);
        if (type == CZM_StrokeType::Mixed) {
            strokeButton_.Show(false);
            return;
        }
        // Starts as the record's colour, in case the selection has none to give.
        std::uint32_t color = record.GetStrokeColor();
        const bool colorsDiffer = s.GetCommonStrokeColor(color) == CZM_QueryAnswer::Mixed;
        if (type == CZM_StrokeType::None) {
            strokeButton_.SetNone(false);
        } else if (type == CZM_StrokeType::Pen) {
            const CZM_TalvoPenColor* pen = nullptr;
            const bool pensDiffer = s.GetCommonPenColor(pen) == CZM_QueryAnswer::Mixed;
            // With no pen or several, the pen nearest to the stroke colour is chosen and given to
            // all the selected objects, so a switch to pen needs no dialog. A single shared pen is
            // kept.
            if (pen == nullptr || pensDiffer) {
                pen = NearestPen(color);
            }
            if (pen != nullptr) {
                s.SetPenColor(pen);
                strokeButton_.SetPen(pen, colorsDiffer);
            } else {
                strokeButton_.SetColor(color, colorsDiffer);
            }
            // May be null when no pen was found; ShowRecord then shows the stroke colour for it.
            record.SetPen(pen);
        } else {
            strokeButton_.SetColor(color, colorsDiffer);
            record.SetStrokeColor(color);
        }
        strokeButton_.Show(true);
    });
}

int CZM_TalvoPropertiesSectionUI4Appearance::RunModal(CZM_Dialog& dialog, std::string_view window,
                                                      std::int32_t number)
{
    // If this hook is set it runs in place of the modal window, and `window` and `number` go
    // unused. The result is then read from the dialog, so the hook has to leave one there.
    if (runModal) {
        runModal(dialog);
        return dialog.GetResult();
    }
    return dialog.DoModal(window, GetPanel().GetParentWindow(), number);
}

void CZM_TalvoPropertiesSectionUI4Appearance::EditLineStyle()
{
    const int index = lineStyles_.GetCurSel();
    if (index < 0) {
        return;
    }
    CZM_TalvoStrokeStyleList& styles = StrokeStyles();
    CZM_TalvoEditLineStyleDialog dialog(styles, styles.GetAt(index));
    (void)RunModal(dialog, CZM_TalvoEditLineStyleDialog::kWindowName,
                   CZM_TalvoEditLineStyleDialog::kDialogNumber);
    // The dialog works on the shared style list, so the combo box is filled again before an index
    // is looked up in it. A style no longer in the list gives -1, which becomes the first item.
    FillLineStyleList();
    lineStyles_.SetCurSel(std::max(styles.IndexOf(dialog.GetStyle()), 0));
    // The dialog's result is not looked at: the style it ends with is applied to the selection
    // either way.
    OnLineStyleChanged();
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowGradientDialog()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return;
    }
    const CZM_TalvoGradient* common = nullptr;
    selection->GetCommonGradient(common);
    // Only an empty selection starts the dialog from the record's gradient. Objects without a
    // common gradient pass null, so the dialog is not given a gradient that is not theirs.
    if (common == nullptr && !selection->HasLeafObjects()) {
        common = &CurrentStyleRecord().GetGradient();
    }
    CZM_TalvoGradientDialog dialog(GetWorkspace(), common, &fillButton_);
    (void)RunModal(dialog, CZM_TalvoGradientDialog::kWindowName, CZM_TalvoGradientDialog::kDialogNumber);
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowPatternDialog(CZM_TalvoUndoRecorder*, bool restoreKind)
{
    // The recorder is left unused: OpenPatternChooser makes an undo step of its own when the kind
    // is to be restored.
    OpenPatternChooser(restoreKind);
}

void CZM_TalvoPropertiesSectionUI4Appearance::SetWindows(CZM_AppearanceWindows* windows)
{
    // Not owned, and null is allowed. The pattern item follows at once, since its state depends on
    // this pointer.
    windows_ = windows;
    EnablePatternKind();
}

void CZM_TalvoPropertiesSectionUI4Appearance::EnablePatternKind()
{
    // Patterns are chosen in the pattern chooser: without one the item keeps its place (the index
    // is the fill type) but cannot be chosen.
    if (QComboBox* combo = fillKind_.GetMenuHandle()) {
        // A combo box has a standard item model unless another was set; with any other model the
        // item simply stays as it is.
        if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
            if (QStandardItem* item = model->item(int(CZM_FillType::Pattern))) {
                item->setEnabled(windows_ != nullptr);
            }
        }
    }
}

void CZM_TalvoPropertiesSectionUI4Appearance::OpenPatternChooser(bool restore)
{
    restoreFillKind_ = restore;
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || windows_ == nullptr) {
        // The user has already moved the list to Pattern, so it must go back when no chooser can
        // open.
        if (restore) {
            RestoreFillKind();
        }
        return;
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action;
    if (restore) {
        CZM_TalvoObject::ResetChangeCount();
        action = GetWorkspace().NewUndoAction(CZM_String(strings::UndoFill), 0);
        if (action) {
            // The fill as it was is recorded before the type is switched below; recorded later,
            // undo would bring back the pattern type instead.
            selection->AddAppearanceSimpleUndoItems(*action, kFillItems);
            if (!action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
                action.reset();
            }
        }
        // Without a step the switch could not be taken back: the chooser then opens its own.
        if (action) {
            selection->SetFillType(CZM_FillType::Pattern);
        }
    }
    // The open undo step goes to the chooser together with the duty to finish it. It is null when
    // no restore was asked for or the snapshot could not be saved.
    windows_->OpenPatternChooser(*this, std::move(action), restore);
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowChosenPattern(const CZM_TalvoPatternFill& fill,
                                                                const CZM_Image& picture)
{
    fillPicker_.SetKind(int(CZM_FillType::Pattern));
    ShowFillMixedMarker(false);
    // The picture goes into the cache with its id, so PatternImage finds it at the next refresh
    // and need not read it again. Without a picture the swatch gets only its kind.
    if (picture.GetWidth() > 0) {
        patternImage_.CopyFrom(picture);
        patternImageId_ = fill.GetImageId();
        fillButton_.SetImage(patternImage_, false);
    } else {
        fillButton_.SetKind(CZM_FillType::Pattern);
    }
    fillButton_.Show(true);
}

void CZM_TalvoPropertiesSectionUI4Appearance::ShowPenColorDialog()
{
    CZM_TalvoSelection* selection = Selection();
    if (windows_ == nullptr || selection == nullptr)
        return;
    const CZM_TalvoPenColor* pen = nullptr;
    const bool mixed = selection->GetCommonPenColor(pen) == CZM_QueryAnswer::Mixed;
    // Several pens are passed as null, so that no one of them is put forward as the current pen.
    // The section then reads the selection anew to show what was picked.
    windows_->OpenPenColor(mixed ? nullptr : pen);
    UpdateFromSelection();
}

void CZM_TalvoPropertiesSectionUI4Appearance::RestoreFillKind()
{
    // A saved mixed fill is stored as the marker's position, which is not a type to give the
    // swatch, so it gets the colour kind. The marker is added before the list selects its
    // position. The saved values come from OnFillKindChanged, which has to run first.
    fillButton_.SetKind(savedFillMixed_ ? CZM_FillType::Color : CZM_FillType(savedFillKind_));
    ShowFillMixedMarker(savedFillMixed_);
    fillPicker_.SetKind(savedFillKind_);
}

// ---- The eyedropper

bool CZM_TalvoPropertiesSectionUI4Appearance::ApplyFillFromObject(CZM_TalvoObject* object, double, double,
                                                                  int flags, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoSelection* selection = Selection();
    // Bit 2 of the flags ends a preview: the controls return to the selection and the object is
    // ignored, even if bit 1 is set too, as in 3. Bit 1 also applies the fill to the selection and
    // the record. With neither, only the controls change.
    if ((flags & 2) != 0) {
        if (selection != nullptr) {
            UpdateFillFromSelection(*selection, GetPanel().SummaryOf(*selection));
        }
        return true;
    }
    if (object == nullptr) {
        return false;
    }
    CZM_FillType type = CZM_FillType::Color;
    object->GetFillType(type);
    std::uint32_t color = 0;
    object->GetFillColor(color);
    const CZM_TalvoGradient* gradient = object->GetFillGradient();
    const CZM_TalvoPatternFill* pattern = nullptr;
    object->GetPatternFill(pattern);
    fillPicker_.SetKind(int(type));
    // The picture is looked up for patterns only. A gradient or pattern that cannot be shown falls
    // to the last branch below, which shows the object's plain colour.
    const CZM_Image* picture = type == CZM_FillType::Pattern ? PatternImage(pattern) : nullptr;
    if (type == CZM_FillType::None) {
        fillButton_.SetNone(false);
    } else if (type == CZM_FillType::Gradient && gradient != nullptr) {
        fillButton_.SetGradient(gradient, false);
    } else if (picture != nullptr) {
        fillButton_.SetImage(*picture, false);
    } else {
        fillButton_.SetColor(color, false);
    }
    if ((flags & 1) != 0 && selection != nullptr) {
        CZM_TalvoStyleRecord& record = CurrentStyleRecord();
        // The states before the change come first, ahead of SetFillType. The undo step belongs to
        // the caller, so nothing is committed or redrawn here.
        if (undo != nullptr) {
            selection->AddAppearanceSimpleUndoItems(*undo, kFillItems);
        }
        selection->SetFillType(type);
        record.SetFillType(type);
        // Copies first: the picked object may be one of the selected ones, whose fill is replaced.
        if (type == CZM_FillType::Gradient && gradient != nullptr) {
            const CZM_TalvoGradient picked(*gradient);
            selection->SetGradient(&picked);
            record.SetGradient(&picked);
        } else if (type == CZM_FillType::Pattern && pattern != nullptr) {
            const CZM_TalvoPatternFill picked(*pattern);
            selection->SetPatternFill(&picked);
            record.SetPatternFill(&picked);
        } else if (type == CZM_FillType::Color) {
            selection->SetFillColor(color);
            record.SetFillColor(color);
        }
    }
    return true;
}

bool CZM_TalvoPropertiesSectionUI4Appearance::ApplyStrokeFromObject(CZM_TalvoObject* object, int flags,
                                                                    CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoSelection* selection = Selection();
    // The flags mean the same as in ApplyFillFromObject, and bit 2 again goes first.
    if ((flags & 2) != 0) {
        if (selection != nullptr) {
            UpdateStrokeFromSelection(*selection, GetPanel().SummaryOf(*selection));
        }
        return true;
    }
    if (object == nullptr) {
        // False only when there is no object to pick from; showing or applying a stroke returns
        // true.
        return false;
    }
    CZM_StrokeType type = CZM_StrokeType::Color;
    object->GetStrokeType(type);
    const CZM_TalvoPenColor* pen = nullptr;
    object->GetStrokePen(pen);
    const std::uint32_t color = object->GetStrokeColor();
    strokePicker_.SetKind(int(type));
    if (type == CZM_StrokeType::None) {
        strokeButton_.SetNone(false);
    } else if (type == CZM_StrokeType::Pen && pen != nullptr) {
        strokeButton_.SetPen(pen, false);
    } else {
        strokeButton_.SetColor(color, false);
    }
    // Applying needs a selection; without one the pick stays a preview in the controls and the
    // record is not changed.
    if ((flags & 1) != 0 && selection != nullptr) {
        CZM_TalvoStyleRecord& record = CurrentStyleRecord();
        if (undo != nullptr) {
            selection->AddAppearanceSimpleUndoItems(*undo, kStrokeItems);
        }
        selection->SetStrokeType(type);
        record.SetStrokeType(type);
        if (type == CZM_StrokeType::Pen && pen != nullptr) {
            selection->SetPenColor(pen);
            record.SetPen(pen);
        } else if (type == CZM_StrokeType::Color) {
            selection->SetStrokeColor(color);
            record.SetStrokeColor(color);
        }
    }
    return true;
}
