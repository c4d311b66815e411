/*
 * Runs the status bar: its text fields and its zoom box. A list choice arrives through OnCommand
 * and a typed percentage through OnFocusChange; both end in ZoomAtVisibleCenter, which asks the
 * workspace to zoom. Field texts are also kept in texts_, so they can be read, saved and restored
 * without asking the controls. Embed puts the pane into the main window.
 */
#include "app/panels/talvo_status_bar_ui.h"

#include "app/panels/talvo_quickbar_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_placeholder.h"
#include "workspace/workspace_ui.h"

#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "string_ids/panels.h"

namespace {

constexpr std::uint32_t kField0 = FourCharCode("sSt1");
constexpr std::uint32_t kField1 = FourCharCode("sSt2");
constexpr std::uint32_t kZoom = FourCharCode("mZmm");
constexpr std::uint32_t kPlaceholder = FourCharCode("vhSb");
constexpr std::uint32_t kContainer = FourCharCode("vStb");

// Indexed by list item. Entry 0 stands for the fit item and is never used as a zoom, so the texts
// below are shifted by one: item 3 is 3.0 here and "300%" at index 2 there. Change both arrays
// together.
constexpr std::array<double, 10> kListZooms {0.0, 5.0, 4.0, 3.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.25};
constexpr std::array<const char*, 9> kListTexts {"500%", "400%", "300%", "200%", "150%",
                                                 "100%", "75%",  "50%",  "25%"};

std::string PercentText(double zoom)
{
    // The conversion cuts off the fraction and does not round: 1.239 shows as "123%".
    return std::to_string(int(zoom * 100)) + "%";
}

}  // namespace

double CZM_TalvoStatusBarUI::ZoomOfListItem(int item)
{
    // Item 0, a negative item and one past the end all give 1.0, that is 100%.
    return item >= 1 && item < int(kListZooms.size()) ? kListZooms[std::size_t(item)] : 1.0;
}

CZM_TalvoStatusBarUI::CZM_TalvoStatusBarUI(CZM_TalvoWorkspaceUI& owner)
    : owner_(owner)
{ }

CZM_TalvoStatusBarUI::~CZM_TalvoStatusBarUI() = default;

bool CZM_TalvoStatusBarUI::InitControls()
{
    AttachControl(kField0, fields_[0]);
    AttachControl(kField1, fields_[1]);
    AttachControl(kZoom, zoom_);
    return true;
}

bool CZM_TalvoStatusBarUI::InitValues()
{
    // The list is emptied first so that a repeated call does not double it. The fit item must be
    // added first, because OnCommand takes item 0 for fit.
    zoom_.RemoveAll();
    zoom_.AddItemById(strings::StatusZoomFit);
    for (const char* text : kListTexts) {
        zoom_.AddItem(text);
    }
    zoom_.Field().SetInputType(EditInputType::UnsignedInteger);
    zoom_.Field().SetTabNotify(*this, 0xffff);
    const CZM_TalvoDocument* document = owner_.GetDocument();
    SetZoomText(document != nullptr ? document->GetZoom() : 1.0);
    SetFieldText(0, CZM_String());
    SetFieldText(1, CZM_String());
    return true;
}

bool CZM_TalvoStatusBarUI::OnInitDialog()
{
    InitControls();
    return InitValues();
}

bool CZM_TalvoStatusBarUI::OnDrawPane()
{
    if (QWidget* view = GetPaneView()) {
        PaintPanelBar(*view);
    }
    return true;
}

bool CZM_TalvoStatusBarUI::OnCommand(std::uint32_t command)
{
    // A command the workspace handles ends here; the zoom list is looked at only when the
    // workspace declines.
    if (owner_.OnCommand(command)) {
        return true;
    }
    if (command != kZoom) {
        return false;
    }
    const int item = zoom_.GetCurSel();
    CZM_TalvoControlMatUI* canvas = owner_.GetMatControl();
    // Fitting needs the canvas to work out the zoom. Without one, item 0 also takes this branch
    // and gives 100%.
    if (item != 0 || canvas == nullptr) {
        ZoomAtVisibleCenter(ZoomOfListItem(item));
        return true;
    }
    // A fitted mat leaves nothing to scroll: the view is the one Zoom to Fit gives, and is held
    // as that one is.
    ZoomAtVisibleCenter(std::clamp(canvas->ZoomToFitMat(), kMinZoom, kMaxFitZoom));
    canvas->HoldFit();
    return true;
}

void CZM_TalvoStatusBarUI::OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl)
{
    // The zoom field reports Tab and Return as a change with no controls named: it is the only
    // field of the bar.
    if (previousControl == kZoom || (newControl == 0 && previousControl == 0)) {
        ApplyTypedZoom();
    }
}

void CZM_TalvoStatusBarUI::ApplyTypedZoom()
{
    CZM_String text;
    if (zoom_.Field().IsUnbound()) {
        return;
    }
    zoom_.Field().GetText(text);
    const std::string_view typed(text);
    // Read as far as the digits go: an empty or non-numeric text gives 0, so the lowest zoom.
    long value = 0;
    // Parsing stops at the first non-digit, so "250%" gives 250 and a zoom of 2.5. "5" gives 0.05
    // and is raised to 0.1; "20000" gives 200 and is cut to 100. A number too large for long
    // leaves value at 0, hence the lowest zoom.
    std::from_chars(typed.data(), typed.data() + typed.size(), value);
    ZoomAtVisibleCenter(std::clamp(double(value) / 100.0, kMinZoom, kMaxTypedZoom));
}

void CZM_TalvoStatusBarUI::ZoomAtVisibleCenter(double zoom)
{
    // Without a canvas the zoom is asked for around the point (0, 0).
    double x = 0;
    double y = 0;
    if (const CZM_TalvoControlMatUI* canvas = owner_.GetMatControl()) {
        canvas->GetVisibleMatCenter(x, y);
    }
    owner_.SetZoomAt(zoom, x, y);
}

bool CZM_TalvoStatusBarUI::Embed()
{
    CZM_ControlPlaceholder placeholder;
    if (!placeholder.AttachInWindow(kPlaceholder, owner_.GetWindowRef(), owner_.GetDialogNumber())) {
        return false;
    }
    if (!CreatePaneDetached(kWindowName, kContainer, kDialogNumber)) {
        return false;
    }
    return placeholder.ReplaceWith(GetPaneView());
}

void CZM_TalvoStatusBarUI::SetZoomText(double zoom)
{
    zoom_.SetText(PercentText(zoom));
}

void CZM_TalvoStatusBarUI::SetFieldText(int field, const CZM_String& text)
{
    if (field < 0 || field > 2) {
        return;
    }
    // The copy is what GetFieldText and SaveFieldText read, which lets field 2 hold a text
    // although no control shows it.
    texts_[std::size_t(field)] = text;
    fields_[std::size_t(field)].SetTextString(text, true);
}

bool CZM_TalvoStatusBarUI::SetFieldTextUtf8(int field, std::string_view text)
{
    if (field == 3) {
        field = 2;
    }
    if (field < 0 || field > 2) {
        return false;
    }
    SetFieldText(field, CZM_String(text));
    return true;
}

void CZM_TalvoStatusBarUI::FormatFieldText(int field, const char* format, ...)
{
    if (field < 0 || field > 2 || format == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    // The text is formatted twice, first only to measure it. That pass uses up its argument list,
    // so it gets a copy and the original stays fresh for the second.
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error gives a negative length, which becomes an empty text.
    std::string text(std::size_t(std::max(length, 0)), '\0');
    if (length > 0) {
        // The extra byte is the string's own terminator, where vsnprintf writes its zero. " %.2f,
        // %.2f" with 1.5 and 2 measures 11, so the size passed is 12.
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    }
    va_end(arguments);
    SetFieldText(field, CZM_String(std::move(text)));
}

void CZM_TalvoStatusBarUI::SaveFieldText(int field)
{
    if (field < 0 || field > 2) {
        return;
    }
    // There is one slot per field: a second save replaces the first, and saves do not nest.
    saved_[std::size_t(field)] = texts_[std::size_t(field)];
}

void CZM_TalvoStatusBarUI::RestoreFieldText(int field)
{
    if (field < 0 || field > 2) {
        return;
    }
    // The saved text stays in its slot, so it can be restored again.
    SetFieldText(field, saved_[std::size_t(field)]);
}

CZM_String CZM_TalvoStatusBarUI::GetFieldText(int field) const
{
    return field >= 0 && field <= 2 ? texts_[std::size_t(field)] : CZM_String();
}
