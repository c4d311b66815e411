/*
 * Wraps Qt's check box, group box and progress bar so that each can be created in a dialog and
 * driven by simple values. Creation checks that the object is unbound, builds the widget and
 * passes it to BindCreated. The setters do nothing while no widget is bound, and the getters then
 * return 0.
 */
#include "ui/controls/control_check_box.h"

#include "ui/base/localized_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>

namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

bool CZM_ControlCheckBox::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                 std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* box = new QCheckBox(FromUtf8(title));
    box->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, box);
}

bool CZM_ControlCheckBox::CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature,
                                            const ZM_RECT& bounds, StringId stringId)
{
    return Create(dialog, signature, bounds, UiText(stringId));
}

// Maps 0 to unchecked, 2 to mixed and every other value to checked, so 5 and -1 both check the
// box.
void CZM_ControlCheckBox::SetValue(int value, bool redraw)
{
    if (auto* box = WidgetAs<QCheckBox>()) {
        // Only the program shows "mixed"; a click on a box that shows a value moves between
        // checked and unchecked, never into the mixed state.
        const Qt::CheckState state = value == kMixed ? Qt::PartiallyChecked
            : value != 0                             ? Qt::Checked
                                                     : Qt::Unchecked;
        // The state it shows already: setting it again would only paint the box.
        if (box->isTristate() == (value == kMixed) && box->checkState() == state) {
            return;
        }
        // A mixed box that the user has clicked to checked is still tristate. SetValue(1)
        // therefore gets this far although the mark already matches, and clears the flag so that
        // later clicks cannot bring the mixed state back.
        box->setTristate(value == kMixed);
        box->setCheckState(state);
        if (redraw) {
            Refresh();
        }
    }
}

int CZM_ControlCheckBox::GetValue() const
{
    auto* box = WidgetAs<QCheckBox>();
    if (box == nullptr) {
        return 0;
    }
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return kMixed;
    default:
        return 0;
    }
}

// Reduces its argument to 0 or 1 first, so passing 2 checks the box and does not show it as mixed.
void CZM_ControlCheckBox::SetCheck(int checked, bool redraw)
{
    SetValue(checked != 0 ? 1 : 0, redraw);
}

bool CZM_ControlGroupBox::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                 std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* group = new QGroupBox(FromUtf8(title));
    group->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, group);
}

// Returns true even when no group box is bound, so the result does not tell whether a title was
// set.
bool CZM_ControlGroupBox::SetTitle(std::string_view title, bool redraw)
{
    if (auto* group = WidgetAs<QGroupBox>()) {
        group->setTitle(FromUtf8(title));
        if (redraw) {
            Refresh();
        }
    }
    return true;
}

bool CZM_ControlProgressBar::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                    std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    // A new QProgressBar has no position yet, below its minimum; setting 0 gives it a real one
    // that GetPos can report.
    bar->setValue(0);
    bar->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, bar);
}

bool CZM_ControlProgressBar::SetPos(int value, bool redraw)
{
    if (auto* bar = WidgetAs<QProgressBar>()) {
        // QProgressBar ignores a value outside its range. Without the clamp, 120 on a 0 to 100 bar
        // would leave it at its old position instead of full.
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));  // the bar stops at its ends
        if (redraw) {
            Refresh();
        }
    }
    return true;
}

int CZM_ControlProgressBar::GetPos() const
{
    auto* bar = WidgetAs<QProgressBar>();
    return bar != nullptr ? bar->value() : 0;
}

// Set the range before the position, because Qt resets a position that falls outside the new
// range. If minimum exceeds maximum, the minimum wins: 50 and 20 give a bar from 50 to 50. A range
// of 0 to 0 makes Qt show a busy indicator.
bool CZM_ControlProgressBar::SetRange(int minimum, int maximum, bool redraw)
{
    if (auto* bar = WidgetAs<QProgressBar>()) {
        bar->setMaximum(maximum);
        bar->setMinimum(minimum);
        if (redraw) {
            Refresh();
        }
    }
    return true;
}
