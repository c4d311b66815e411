/*
 * Shows the workspace's current text format in the text panel and writes edits back to the
 * selected texts and to that format. CreateControls must attach the widgets before LayoutControls
 * fills them and binds the fields. Buttons and lists arrive through OnCommand, while number fields
 * go through ApplyField, ReadField and EditTexts; UpdateFromSelection then rewrites the controls
 * from the format. Two pieces of state link these paths: edited_ tells a typed value from one that
 * was merely shown, and placeholderShown_ tells whether the rows of the font list are shifted by
 * one.
 */
#include "properties/text/talvo_properties_section_ui4_text.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/text_format.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/text/font_menu_delegate.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/resources/cursor.h"
#include "workspace/edited_area.h"
#include "workspace/measure_units.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/text_settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

// Each signature is used twice: CreateControls attaches a control by it, and button and list
// signatures come back as the command in OnCommand.
constexpr std::uint32_t kFontView = FourCharCode("mTvw");
constexpr std::uint32_t kFontList = FourCharCode("mTfn");
constexpr std::uint32_t kFavourite = FourCharCode("bTfv");
constexpr std::uint32_t kBold = FourCharCode("bTbl");
constexpr std::uint32_t kItalic = FourCharCode("bTit");
constexpr std::uint32_t kReload = FourCharCode("bTrf");
constexpr std::uint32_t kAddFonts = FourCharCode("bFld");
constexpr std::uint32_t kJustifyLeft = FourCharCode("bJsl");
constexpr std::uint32_t kJustifyCenter = FourCharCode("bJsc");
constexpr std::uint32_t kJustifyRight = FourCharCode("bJsr");
constexpr std::uint32_t kRotateType = FourCharCode("eTro");

using Field = CZM_TalvoPropertiesSectionUI4Text::Field;

// What differs between the number fields apart from their values. ApplyField and CreateControls
// index the table with the Field value, and FieldOf turns a position back into a Field, so a row
// out of place would mix up boxes, tips and undo titles.
struct FieldInfo {
    std::uint32_t signature;
    StringId tip;
    StringId undo;
};

// In Field order.
constexpr std::array<FieldInfo, Field::kFieldCount> kFields {{
    {FourCharCode("eTsz"), strings::TextSizeTip, strings::UndoTextSize},
    {FourCharCode("eTtk"), strings::TextTrackingTip, strings::UndoTextSpacing},
    {FourCharCode("eLed"), strings::TextLineSpacingTip, strings::UndoTextSpacing},
    {FourCharCode("eTvo"), strings::TextVerticalOffsetTip, strings::UndoTextVerticalOffset},
    {FourCharCode("eTwd"), strings::TextWidthTip, strings::UndoTextWidth},
    {FourCharCode("eTra"), strings::TextRotationTip, strings::UndoLetterRotation},
    {FourCharCode("eTrs"), strings::TextSkewTip, strings::UndoLetterSkew},
}};

constexpr double kFieldLimit = 99999.0;
constexpr int kMenuWidth = 300;  // pixels

// These fields hold inches in the format and show the document's units, converted with
// unitFactor_. ReadField repeats the same grouping in its switch, so a field that changes group
// has to change in both places.
bool IsLengthField(Field field)
{
    return field == Field::kSize || field == Field::kLineSpacing || field == Field::kVerticalOffset;
}

// These fields hold fractions in the format and show percent: 1.0 appears as 100. ReadField
// divides by the same 100.
bool IsPercentField(Field field)
{
    return field == Field::kTracking || field == Field::kWidth;
}

}  // namespace

CZM_TalvoPropertiesSectionUI4Text::CZM_TalvoPropertiesSectionUI4Text(CZM_TalvoPropertiesUI4& panel)
    : CZM_TalvoPropertiesSectionUI4(panel, CZM_PropertiesEntryKind::Text, kWindowName, kPaneNumber, 320)
{ }

CZM_TalvoPropertiesSectionUI4Text::~CZM_TalvoPropertiesSectionUI4Text()
{
    // The listener is registered in CreateControls, so a section destroyed before that has nothing
    // to remove. Once registered, it must leave the list here, or the font lists would keep a
    // dangling reference.
    if (listening_) {
        GetWorkspace().GetFontLists().RemoveListener(*this);
    }
}

// Finds the field that owns a signature by its position in kFields; -1 for the signature of any
// other control, which OnFocusChange relies on to ignore buttons and lists.
int CZM_TalvoPropertiesSectionUI4Text::FieldOf(std::uint32_t signature)
{
    const auto found = std::find_if(kFields.begin(), kFields.end(), [signature](const FieldInfo& info) {
        return info.signature == signature;
    });
    return found == kFields.end() ? -1 : static_cast<int>(found - kFields.begin());
}

// Rotation and skew have boxes of their own outside measures_. The remaining fields index
// measures_ directly with their enum value, so they must keep the low values of the enum.
const CZM_ControlEditBox& CZM_TalvoPropertiesSectionUI4Text::GetFieldBox(Field field) const
{
    if (field == kRotation) {
        return rotation_;
    }
    if (field == kSkew) {
        return skew_;
    }
    return measures_[static_cast<std::size_t>(field)];
}

CZM_ControlEditBox& CZM_TalvoPropertiesSectionUI4Text::GetFieldBox(Field field)
{
    if (field == kRotation) {
        return rotation_;
    }
    if (field == kSkew) {
        return skew_;
    }
    return measures_[static_cast<std::size_t>(field)];
}

// ---- Building

bool CZM_TalvoPropertiesSectionUI4Text::CreateControls()
{
    struct Binding {
        std::uint32_t signature;
        CZM_Control& control;
        StringId tip;
    };
    const std::array<Binding, 11> bindings {{
        {kFontView, fontView_, strings::TextFontViewTip},
        {kFontList, fontList_, strings::TextFontTip},
        {kFavourite, favourite_, strings::TextFavouriteTip},
        {kBold, bold_, strings::TextBoldTip},
        {kItalic, italic_, strings::TextItalicTip},
        {kReload, reload_, strings::TextReloadTip},
        {kAddFonts, addFonts_, strings::TextAddFontsTip},
        {kJustifyLeft, justify_[0], strings::TextJustifyLeftTip},
        {kJustifyCenter, justify_[1], strings::TextJustifyCenterTip},
        {kJustifyRight, justify_[2], strings::TextJustifyRightTip},
        {kRotateType, rotateType_, strings::TextRotateTypeTip},
    }};
    bool all = true;
    for (const Binding& binding : bindings) {
        // AttachControl stands before && so that it runs even after an earlier failure: one
        // missing widget makes the result false but does not leave the later controls unattached.
        all = AttachControl(binding.signature, binding.control) && all;
        (void)SetControlHelpTag(binding.control, binding.tip);
    }
    for (int i = 0; i < kFieldCount; ++i) {
        CZM_ControlEditBox& box = GetFieldBox(static_cast<Field>(i));
        all = AttachControl(kFields[static_cast<std::size_t>(i)].signature, box) && all;
        (void)SetControlHelpTag(box, kFields[static_cast<std::size_t>(i)].tip);
    }
    // Remembers the widgets that ShowSkew hides along with the box: the box's parent and the label
    // named skewLabel below the grandparent. Either pointer can be null, and ShowSkew checks for
    // that.
    if (QWidget* box = skew_.GetWidget() != nullptr ? skew_.GetWidget()->parentWidget() : nullptr) {
        skewRow_ = {box,
                    box->parentWidget() != nullptr ? box->parentWidget()->findChild<QLabel*>("skewLabel")
                                                   : nullptr};
    }
    if (QComboBox* list = fontList_.GetMenuHandle()) {
        // Long font names need more room than the panel's width.
        list->view()->setMinimumWidth(kMenuWidth);
    }
    if (ThePreferences().fontPreviewsInMenus) {
        if (QComboBox* list = fontList_.GetMenuHandle()) {
            // A view does not take ownership of its delegate, so the list is passed as the parent
            // and deletes it. The callback captures this section, which therefore has to exist
            // whenever the menu is drawn.
            list->setItemDelegate(new CZM_FontMenuDelegate(
                [this](int row, int height, double scale) { return DrawFontMenuItem(row, height, scale); },
                list));
        }
    }
    GetWorkspace().GetFontLists().AddListener(*this);
    listening_ = true;
    return all;
}

CZM_DrawContext* CZM_TalvoPropertiesSectionUI4Text::DrawFontMenuItem(int row, int height, double deviceScale)
{
    // Menu rows are the placeholder (when shown) and then the fonts in list order.
    return samples_.GetSample(row - (placeholderShown_ ? 1 : 0), height, deviceScale, nullptr);
}

// Connects the ways an edit can start and end. Needs the attached widget, since the typing signals
// come from its QLineEdit.
void CZM_TalvoPropertiesSectionUI4Text::BindField(Field field)
{
    CZM_ControlEditBox& box = GetFieldBox(field);
    box.SetTabNotify(*this, 0xFFFFFFFF);
    // A step counts as a finished edit, so it is marked and applied at once; without the mark
    // ApplyField would ignore it.
    box.StepEvent().Subscribe([this, field](CZM_ControlEditBox*) {
        MarkEdited(field);
        ApplyField(field);
    });
    if (auto* edit = qobject_cast<QLineEdit*>(box.GetWidget())) {
        // textEdited fires for typing but not for text set by the program, so showing a value does
        // not mark the field as edited.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, field] { MarkEdited(field); });
        // Return, Tab or a click anywhere else ends the edit.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, field] { ApplyField(field); });
    }
}

bool CZM_TalvoPropertiesSectionUI4Text::LayoutControls()
{
    FillFontList(FontListKind::All);
    (void)bold_.SetIcon("bold", FourCharCode("iFBl"));
    (void)italic_.SetIcon("italic", FourCharCode("iFIt"));
    (void)reload_.SetIcon("reload", FourCharCode("iFRl"));
    (void)addFonts_.SetIcon("font_add", FourCharCode("iFad"));
    (void)justify_[0].SetIcon("justify_left", 0);
    (void)justify_[1].SetIcon("justify_center", 0);
    (void)justify_[2].SetIcon("justify_right", 0);

    (void)fontView_.RemoveAll();
    // GetShownKind casts the row number to FontListKind, so the order of these three items must
    // match the enum values 0 to 2.
    for (const StringId id :
         {strings::TextViewAllFonts, strings::TextViewFavourites, strings::TextViewFontsInUse}) {
        (void)fontView_.AddItemById(id);
    }
    fontView_.SetCurSel(0);

    // Every field with a range below 0 takes a minus sign.
    CZM_ControlEditBoxMeasure& size = measures_[kSize];
    (void)size.SetInputType(EditInputType::UnsignedDecimal);
    (void)size.AttachSpinArrows(0.1, kFieldLimit, 0.1);
    // The percent unit is fixed here. The length fields get theirs from SetUnits, which follows
    // the document's units.
    for (const Field percent : {kTracking, kWidth}) {
        CZM_ControlEditBoxMeasure& box = measures_[static_cast<std::size_t>(percent)];
        box.SetUnit(MeasureUnit::Percent, false);
        (void)box.SetInputType(EditInputType::SignedDecimal);
        (void)box.AttachSpinArrows(-kFieldLimit, kFieldLimit, 5.0);
    }
    for (const Field length : {kLineSpacing, kVerticalOffset}) {
        CZM_ControlEditBoxMeasure& box = measures_[static_cast<std::size_t>(length)];
        (void)box.SetInputType(EditInputType::SignedDecimal);
        (void)box.AttachSpinArrows(-kFieldLimit, kFieldLimit, 0.1);
    }
    for (CZM_ControlEditBox* angle : {&rotation_, &skew_}) {
        (void)angle->SetInputType(EditInputType::SignedDecimal);
        (void)angle->AttachSpinArrows(-360.0, 360.0, 10.0);
        angle->SetPrecision(2);
    }
    for (CZM_ControlEditBoxMeasure& box : measures_) {
        box.SetPrecision(2);
    }
    for (int i = 0; i < kFieldCount; ++i) {
        BindField(static_cast<Field>(i));
    }

    (void)rotateType_.RemoveAll();
    (void)rotateType_.AddItemById(strings::TextRotateWithSkew);
    (void)rotateType_.AddItemById(strings::TextRotateAndSkew);
    rotateType_.SetCurSel(0);

    SelectFont(&GetWorkspace().GetCurrentTextFormat(), false);
    return true;
}

// ---- Font lists

FontListKind CZM_TalvoPropertiesSectionUI4Text::GetShownKind() const
{
    // No selection (-1) or a row outside the three views counts as the list of all fonts.
    const int index = fontView_.GetCurSel();
    return index >= 0 && index <= 2 ? static_cast<FontListKind>(index) : FontListKind::All;
}

void CZM_TalvoPropertiesSectionUI4Text::ShowPlaceholder(bool shown)
{
    // The flag and row 0 must always agree: a second insert would leave two placeholder rows, and
    // a second removal would drop a real font. Inserting or removing the row also moves the fonts
    // by one, so callers set the selection afterwards.
    if (shown == placeholderShown_) {
        return;
    }
    if (shown) {
        (void)fontList_.InsertItem(kMixedFontRow, 0);
    } else {
        (void)fontList_.RemoveItem(0);
    }
    placeholderShown_ = shown;
}

// Rebuilds the menu for one kind of list and selects the current format's font again, since
// emptying the menu loses the selection. It does not change the font view, so the kind passed
// should be the one shown there.
void CZM_TalvoPropertiesSectionUI4Text::FillFontList(FontListKind kind)
{
    (void)favourite_.SetIcon(kind == FontListKind::Favourites ? "addfavorite2" : "addfavorite", 0);
    (void)fontList_.RemoveAll();
    // RemoveAll took the placeholder row as well while placeholderShown_ is still set, so the row
    // goes back in first to keep the two in step.
    if (placeholderShown_) {
        (void)fontList_.AddItem(kMixedFontRow);
    }
    const CZM_TalvoFontList& fonts = GetWorkspace().GetFontLists().Manager().GetFontList(kind);
    // The samples are given the same list that fills the rows, so a sample's index is the row less
    // the placeholder.
    samples_.SetFonts(fonts);
    if (QComboBox* list = fontList_.GetMenuHandle()) {
        // Repainting is held back while the rows are added, as a long list would otherwise update
        // the widget again and again.
        list->setUpdatesEnabled(false);
    }
    for (const auto& font : fonts) {
        (void)fontList_.AddItem(font->GetName().GetText(), true);
    }
    if (QComboBox* list = fontList_.GetMenuHandle()) {
        list->setUpdatesEnabled(true);
    }
    const CZM_TalvoTextFormat& format = GetWorkspace().GetCurrentTextFormat();
    SelectFont(format.IsMixed(CZM_TextFormatValue::Font) ? nullptr : &format, false);
}

const CZM_TalvoFont* CZM_TalvoPropertiesSectionUI4Text::GetSelectedFont() const
{
    // Turns a menu row into a font index. With the placeholder shown, row 3 is font 2, and the
    // placeholder itself gives -1; without it, row 3 is font 3.
    const int row = fontList_.GetCurSel() - (placeholderShown_ ? 1 : 0);
    return GetWorkspace().GetFontLists().Manager().GetFontAt(row, GetShownKind());
}

// Selects the font's row in the list shown, or the placeholder for null, which stands for texts in
// several fonts. With apply set, the font is also passed to the workspace; otherwise only the menu
// changes.
void CZM_TalvoPropertiesSectionUI4Text::SelectFont(const CZM_TalvoFont* font, bool apply)
{
    if (font == nullptr) {
        ShowPlaceholder(true);
        fontList_.SetCurSel(0);
        return;
    }
    CZM_TalvoFontManager& fonts = GetWorkspace().GetFontLists().Manager();
    const FontListKind kind = GetShownKind();
    std::int32_t index = fonts.IndexOf(*font, kind);
    // A font that is not in the shown list falls back to the first row. An empty list has no row
    // to select, so the menu is left as it is.
    if (index < 0) {
        if (fonts.GetFontCount(kind) == 0) {
            return;
        }
        index = 0;
    }
    // The index counts fonts, not rows. The two agree only once the placeholder is gone, so this
    // must come before SetCurSel.
    ShowPlaceholder(false);
    fontList_.SetCurSel(index);
    if (apply) {
        if (const CZM_TalvoFont* shown = fonts.GetFontAt(index, kind)) {
            GetWorkspace().ApplyTextFont(*shown, index, CZM_ApplyFontFlags::SelectInLibrary);
        }
    }
}

void CZM_TalvoPropertiesSectionUI4Text::OnFontChosen()
{
    const int index = fontList_.GetCurSel() - (placeholderShown_ ? 1 : 0);
    const CZM_TalvoFont* font = GetWorkspace().GetFontLists().Manager().GetFontAt(index, GetShownKind());
    if (font == nullptr) {
        return;
    }
    // The workspace may refill the list while it applies the font: keep a copy.
    CZM_TalvoFont chosen;
    (void)chosen.Assign(*font);
    GetWorkspace().ApplyTextFont(chosen, index,
                                 CZM_ApplyFontFlags::Undoable | CZM_ApplyFontFlags::SelectInLibrary);
    ShowPlaceholder(false);
    // The index is looked up again because a refill may have moved the font. If the font is no
    // longer in the list, -1 becomes row 0.
    fontList_.SetCurSel(std::max(0, GetWorkspace().GetFontLists().Manager().IndexOf(chosen, GetShownKind())));
    GetPanel().NotifySelectionChanged();
}

void CZM_TalvoPropertiesSectionUI4Text::OnFontViewChosen()
{
    if (fontView_.GetCurSel() >= 0) {
        FillFontList(GetShownKind());
    }
}

void CZM_TalvoPropertiesSectionUI4Text::ToggleFavourite()
{
    const CZM_TalvoFont* font = GetSelectedFont();
    if (font == nullptr) {
        return;
    }
    // The pointer leads into the font manager's list, which the calls below may change, so they
    // get a copy instead.
    CZM_TalvoFont shown;
    (void)shown.Assign(*font);
    CZM_FontLists& lists = GetWorkspace().GetFontLists();
    if (GetShownKind() == FontListKind::Favourites) {
        (void)lists.RemoveFavourite(shown);
    } else {
        (void)lists.AddFavourite(&shown);
    }
}

// Refills the menu after its list has changed, but only while that list is on view; other lists
// are filled when the user switches to them. The selected font is copied first and selected again
// afterwards, because FillFontList selects the font of the current format.
void CZM_TalvoPropertiesSectionUI4Text::RefillIfShown(FontListKind kind)
{
    if (GetShownKind() != kind) {
        return;
    }
    CZM_TalvoFont remembered;
    const CZM_TalvoFont* selected = GetSelectedFont();
    const bool had = selected != nullptr && remembered.Assign(*selected);
    FillFontList(kind);
    if (had) {
        SelectFont(&remembered, false);
    }
}

void CZM_TalvoPropertiesSectionUI4Text::OnFavouriteFontsChanged(std::int32_t, bool)
{
    RefillIfShown(FontListKind::Favourites);
}

void CZM_TalvoPropertiesSectionUI4Text::OnDocumentFontsChanged(std::int32_t, bool)
{
    RefillIfShown(FontListKind::InUse);
}

void CZM_TalvoPropertiesSectionUI4Text::OnRecentFontsChanged(std::int32_t, bool)
{
    RefillIfShown(FontListKind::Recent);
}

void CZM_TalvoPropertiesSectionUI4Text::OnFontsReloaded()
{
    // The list shown stays the one the user chose.
    RefillIfShown(GetShownKind());
}

// ---- Showing

void CZM_TalvoPropertiesSectionUI4Text::SetUnits(CZM_DisplayUnits units)
{
    // ShowField multiplies by this factor and ReadField divides by it, so it must change together
    // with the unit of the boxes.
    unitFactor_ = UnitsPerInch(units);
    for (const Field length : {kSize, kLineSpacing, kVerticalOffset}) {
        measures_[static_cast<std::size_t>(length)].SetUnit(MeasureUnitOf(units), true);
    }
}

void CZM_TalvoPropertiesSectionUI4Text::OnUnitsChanged()
{
    if (const CZM_TalvoDocument* document = GetWorkspace().GetDocument()) {
        SetUnits(document->GetUnits());
    }
}

void CZM_TalvoPropertiesSectionUI4Text::ShowField(Field field, double value, bool mixed)
{
    // A value put in by the program is not an edit. Clearing the flag keeps a later loss of focus
    // from applying the shown, rounded number to the texts.
    edited_[static_cast<std::size_t>(field)] = false;
    CZM_ControlEditBox& box = GetFieldBox(field);
    // Mixed values leave the field empty, and ReadField takes an empty field as nothing typed, so
    // passing through it does not make the texts alike.
    if (mixed) {
        (void)box.ClearText(true);
        return;
    }
    // Tracking of 0.25 is shown as 25, and a size of 0.5 at 25.4 units per inch as 12.7. Rotation
    // and skew are shown unchanged.
    if (IsLengthField(field)) {
        value *= unitFactor_;
    } else if (IsPercentField(field)) {
        value *= 100.0;
    }
    (void)box.SetDouble(value, 0, 2, true);
}

// Rewrites the controls from the document's units and the current text format; without a document
// they stay as they are. The units come first, because ShowField converts lengths with them.
void CZM_TalvoPropertiesSectionUI4Text::UpdateFromSelection()
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    SetUnits(document->GetUnits());
    // Opening or closing a project changes the fonts in use without a notice.
    if (GetShownKind() == FontListKind::InUse
        && samples_.GetCount() != GetWorkspace().GetFontLists().Manager().GetFontCount(FontListKind::InUse)) {
        // The samples hold the number of fonts from the last fill, so a count that differs from
        // the manager's shows that the menu is out of date.
        FillFontList(FontListKind::InUse);
    }
    const CZM_TalvoTextFormat& format = GetWorkspace().GetCurrentTextFormat();
    const int justification = static_cast<int>(format.GetJustification());
    if (justification >= 0 && justification <= 2) {
        for (int i = 0; i < 3; ++i) {
            justify_[static_cast<std::size_t>(i)].SetValue(i == justification ? 1 : 0);
        }
    }
    const bool mixedFont = format.IsMixed(CZM_TextFormatValue::Font);
    SelectFont(mixedFont ? nullptr : &format, false);
    // Undo and redo change the style of the texts behind the buttons' backs: they show it again.
    (void)bold_.SetValue(!mixedFont && format.IsBold() ? 1 : 0);
    (void)italic_.SetValue(!mixedFont && format.IsItalic() ? 1 : 0);
    using V = CZM_TextFormatValue;
    ShowField(kSize, format.GetSize(), format.IsMixed(V::Size));
    ShowField(kTracking, format.GetTracking(), format.IsMixed(V::Tracking));
    ShowField(kLineSpacing, format.GetLineSpacing(), format.IsMixed(V::LineSpacing));
    ShowField(kVerticalOffset, format.GetBaselineOffset(), format.IsMixed(V::BaselineOffset));
    ShowField(kWidth, format.GetWidth(), format.IsMixed(V::Width));
    if (format.IsMixed(V::RotateType)) {
        // The mixed entry is a third row that exists only while it is needed. The check on the
        // count keeps repeated updates from adding it again: 2 rows become 3, and 3 stay 3.
        if (rotateType_.GetCount() <= 2) {
            (void)rotateType_.AddItemById(strings::TextMixedRotateType);
        }
        ShowSkew(false);
        rotateType_.SetCurSel(2);
    } else {
        if (rotateType_.GetCount() > 2) {
            (void)rotateType_.RemoveLast();
        }
        // The rows are chosen by enum value, so the two items added in LayoutControls must follow
        // the order of CZM_RotateType.
        rotateType_.SetCurSel(static_cast<int>(format.GetRotateType()));
        ShowSkew(format.GetRotateType() == CZM_RotateType::Skew);
    }
    ShowField(kRotation, format.GetRotation(), format.IsMixed(V::Rotation));
    ShowField(kSkew, format.GetSkew(), format.IsMixed(V::Skew));
}

void CZM_TalvoPropertiesSectionUI4Text::ShowSkew(bool shown)
{
    (void)skew_.Show(shown);
    for (QWidget* widget : skewRow_) {
        if (widget != nullptr) {
            widget->setVisible(shown);
        }
    }
}

// ---- Applying

CZM_TalvoSelection* CZM_TalvoPropertiesSectionUI4Text::TextSelection() const
{
    // The panel edits a selection only when it consists of texts alone. No page, an empty
    // selection or a single other object in it gives null, and EditTexts then does nothing.
    CZM_TalvoPage* page = GetWorkspace().GetCurrentPage();
    if (page == nullptr || page->GetSelection().IsEmpty() || !page->GetSelection().AreAllTexts()) {
        return nullptr;
    }
    return &page->GetSelection();
}

// Whether an edit goes to whole texts rather than to letters chosen with a tool. The arrow tool
// always means whole texts; the node arrow does so only for values a letter can carry, which the
// caller states with letterValue. Having no document counts as the arrow tool.
bool CZM_TalvoPropertiesSectionUI4Text::WholeText(bool letterValue) const
{
    const CZM_TalvoDocument* document = GetWorkspace().GetDocument();
    const CZM_ToolKind tool = document != nullptr ? document->GetToolData().currentTool : CZM_ToolKind::Arrow;
    return tool == CZM_ToolKind::Arrow || (letterValue && tool == CZM_ToolKind::ArrowNode);
}

// Runs one change on the selected texts as a single undo step titled title. Returns true only if
// the bracket reports a change on commit; callers use that to decide on refreshing the properties.
// The callback is not run when TextSelection gives null.
bool CZM_TalvoPropertiesSectionUI4Text::EditTexts(
    StringId title, const std::function<void(CZM_TalvoSelection&, CZM_TalvoUndoRecorder*)>& edit)
{
    CZM_TalvoSelection* selection = TextSelection();
    if (selection == nullptr) {
        return false;
    }
    bool changed = false;
    GetWorkspace().FinishToolEdit();
    // The edit changes how the selected texts are drawn and nothing else.
    const CZM_EditedArea edited(GetWorkspace(), selection->Objects());
    {
        CZM_UndoBracket undo(GetWorkspace(), CZM_String(title));
        if (const CZM_TalvoPage* page = GetWorkspace().GetCurrentPage())
            undo.KeepRootBoxes(*page);
        edit(*selection, undo.Recorder());
        // Attachments are updated before the commit, so whatever moves with the texts belongs to
        // the same undo step.
        selection->UpdateAttachments();
        changed = undo.Commit();
    }
    if (changed) {
        edited.Redraw();
    }
    return changed;
}

// Converts the typed number back to the format's own scale, the reverse of ShowField. On false,
// value is left untouched.
bool CZM_TalvoPropertiesSectionUI4Text::ReadField(Field field, double& value) const
{
    const CZM_ControlEditBox& box = GetFieldBox(field);
    double typed = 0.0;
    // An empty field reads as nothing typed: it changes nothing.
    if (box.GetTextLength() == 0 || !box.GetDoubleChecked(typed) || !std::isfinite(typed)) {
        return false;
    }
    switch (field) {
    case kSize:
        // At 25.4 units per inch a typed 12.7 becomes 0.5. Zero, negative or tiny sizes are raised
        // to kMinimumSize.
        value = std::max(kMinimumSize, typed / unitFactor_);
        break;
    case kLineSpacing:
    case kVerticalOffset:
        value = typed / unitFactor_;
        break;
    case kTracking:
    case kWidth:
        value = typed / 100.0;
        break;
    default:
        value = typed;
        break;
    }
    return true;
}

// Applies a typed value once, however the edit ended. Return, a loss of focus and the focus notice
// can all report the same edit; the first call clears the flag and the others return here.
void CZM_TalvoPropertiesSectionUI4Text::ApplyField(Field field)
{
    const auto slot = static_cast<std::size_t>(field);
    if (!edited_[slot] || GetWorkspace().GetDocument() == nullptr) {
        return;
    }
    edited_[slot] = false;
    double value = 0.0;
    // Unusable input changes no text: the box and then the whole panel go back to the values in
    // force.
    if (!ReadField(field, value)) {
        (void)GetFieldBox(field).Redisplay();
        UpdateFromSelection();
        return;
    }
    CZM_TalvoTextFormat& format = GetWorkspace().GetCurrentTextFormat();
    // The size is stored in the format before any text is touched, and a size the format refuses
    // ends the edit. The other values are stored inside the callback, so they reach the format
    // only when texts are selected.
    if (field == kSize && !format.SetSize(value)) {
        return;
    }
    const bool whole = WholeText(true);
    const bool changed
        = EditTexts(kFields[slot].undo, [&](CZM_TalvoSelection& selection, CZM_TalvoUndoRecorder* undo) {
              switch (field) {
              case kSize:
                  selection.SetFontSize(value, whole, undo);
                  break;
              case kTracking:
                  selection.SetTracking(value, whole, undo);
                  (void)format.SetTracking(value);
                  break;
              case kLineSpacing:
                  // Line spacing has no whole argument, unlike the letter values around it.
                  selection.SetLineSpacing(value, undo);
                  (void)format.SetLineSpacing(value);
                  break;
              case kVerticalOffset:
                  selection.SetBaselineOffset(value, whole, undo);
                  (void)format.SetBaselineOffset(value);
                  break;
              case kWidth:
                  selection.SetCharWidth(value, whole, undo);
                  (void)format.SetWidth(value);
                  break;
              case kRotation:
                  selection.SetGlyphRotation(value, whole, undo);
                  (void)format.SetRotation(value);
                  // Letters that rotate without a skew of their own slant with their rotation.
                  if (format.GetRotateType() == CZM_RotateType::Rotate) {
                      (void)format.SetSkew(value);
                  }
                  break;
              case kSkew:
                  selection.SetGlyphSkew(value, whole, undo);
                  (void)format.SetSkew(value);
                  break;
              case kFieldCount:
                  break;
              }
          });
    if (changed) {
        GetWorkspace().RefreshProperties(false);
    }
    // SetTextSize passes the new size on to the workspace. For the other fields the panel is shown
    // again from the format; if no text was selected, that brings the former value back into the
    // field.
    if (field == kSize) {
        GetWorkspace().SetTextSize(value);
    } else {
        UpdateFromSelection();
    }
}

void CZM_TalvoPropertiesSectionUI4Text::ApplyJustification(std::uint32_t button)
{
    // Left is 0, centre 1 and right 2, matching the order of justify_. The loop sets one button
    // and clears the other two, so they act as a radio group.
    const int value = button == kJustifyCenter ? 1 : button == kJustifyRight ? 2 : 0;
    for (int i = 0; i < 3; ++i) {
        justify_[static_cast<std::size_t>(i)].SetValue(i == value ? 1 : 0);
    }
    GetWorkspace().GetCurrentTextFormat().SetJustification(static_cast<CZM_TextJustification>(value));
    if (!WholeText(false)) {
        return;  // the text tool's letters keep their text's justification
    }
    const bool changed = EditTexts(
        strings::UndoTextStyle, [value](CZM_TalvoSelection& selection, CZM_TalvoUndoRecorder* undo) {
            // The texts must be recorded before SetJustification changes them, or undo would keep
            // the new state. The selected objects are first resolved to the texts in them; without
            // a recorder this work is skipped.
            if (undo != nullptr) {
                CZM_ObjectList texts;
                for (int i = 0; i < selection.GetCount(); ++i) {
                    CZM_TalvoSelection::CollectTexts(*selection.GetAt(i), texts, CZM_TextFilter::Straight);
                }
                for (CZM_TalvoObject* text : texts) {
                    undo->RecordEditText(*text);
                }
            }
            selection.SetJustification(value);
        });
    if (changed) {
        GetWorkspace().RefreshProperties(false);
    }
}

// Carries the state of the bold or italic button over to the format and, with the arrow tool, to
// the selected texts. The button already has its new value when the command arrives, so it is read
// rather than toggled. Without a selection of texts nothing changes.
void CZM_TalvoPropertiesSectionUI4Text::ApplyFontStyle(bool bold)
{
    if (TextSelection() == nullptr) {
        return;
    }
    CZM_TalvoTextFormat& format = GetWorkspace().GetCurrentTextFormat();
    if (bold) {
        format.SetBold(bold_.GetValue() != 0);
    } else {
        format.SetItalic(italic_.GetValue() != 0);
    }
    if (!WholeText(false)) {
        return;
    }
    CZM_TalvoFont font;
    (void)font.Assign(format);
    CZM_FontLists& lists = GetWorkspace().GetFontLists();
    // The callback may hold references to local variables because EditTexts runs it before
    // returning and does not keep it.
    const bool changed
        = EditTexts(bold ? strings::UndoTextStyle : strings::UndoTextItalic,
                    [&font, &lists](CZM_TalvoSelection& selection, CZM_TalvoUndoRecorder* undo) {
                        (void)selection.SetFont(font, &GetFontFaceCache(), &lists.Manager(), true, undo);
                    });
    // The letters' new widths change the text's size and its row's thumbnail in the layers list.
    if (changed) {
        GetWorkspace().RefreshProperties(false);
    }
}

void CZM_TalvoPropertiesSectionUI4Text::ApplyBold()
{
    ApplyFontStyle(true);
}

void CZM_TalvoPropertiesSectionUI4Text::ApplyItalic()
{
    ApplyFontStyle(false);
}

// ---- Events

bool CZM_TalvoPropertiesSectionUI4Text::OnCommand(std::uint32_t command)
{
    // True means the command was dealt with here. The number fields have no case, since they apply
    // their values through the signals connected in BindField and through OnFocusChange.
    switch (command) {
    case kJustifyLeft:
    case kJustifyCenter:
    case kJustifyRight:
        ApplyJustification(command);
        return true;
    case kAddFonts:
        GetWorkspace().AddFontFiles();
        return true;
    case kBold:
        ApplyBold();
        return true;
    case kFavourite:
        ToggleFavourite();
        return true;
    case kItalic:
        ApplyItalic();
        return true;
    case kReload:
        GetWorkspace().ReloadFonts();
        return true;
    case kRotateType:
        // The letters keep their rotate type; the list shows the current one.
        return true;
    case kFontList:
        OnFontChosen();
        return true;
    case kFontView:
        OnFontViewChosen();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoPropertiesSectionUI4Text::OnFocusChange(std::uint32_t /*newControl*/,
                                                      std::uint32_t previousControl)
{
    // Applies the field that lost the focus. If editingFinished has already done so, the edited
    // flag is clear and the call has no effect.
    if (const int field = FieldOf(previousControl); field >= 0) {
        ApplyField(static_cast<Field>(field));
    }
}
