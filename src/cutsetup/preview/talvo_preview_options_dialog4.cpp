/*
 * Runs a floating window from Open to Finish. A table ties each box's code to a member pointer
 * into the preferences, so one loop fills the boxes and another answers their clicks. A click is
 * stored and reported at once, while OK, Cancel and Close all meet in Finish, which saves the
 * window's place and reports the end.
 */
#include "cutsetup/preview/talvo_preview_options_dialog4.h"

#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"

#include <QWidget>

namespace {
constexpr std::uint32_t kScoreBox = FourCharCode("cShs");
constexpr std::uint32_t kCutSwatch = FourCharCode("bShc");
constexpr std::uint32_t kDrawSwatch = FourCharCode("bShd");
constexpr std::uint32_t kScoreSwatch = FourCharCode("bShs");
constexpr std::uint32_t kPrintSwatch = FourCharCode("bShp");
}  // namespace

CZM_TalvoPreviewOptionsDialog4::CZM_TalvoPreviewOptionsDialog4(CZM_Preferences& preferences, Actions actions)
    : boxes_ {{FourCharCode("cShc"), &CZM_Preferences::showPreviewCut, {}},
              {FourCharCode("cShd"), &CZM_Preferences::showPreviewDraw, {}},
              {kScoreBox, &CZM_Preferences::showPreviewScore, {}},
              {FourCharCode("cShp"), &CZM_Preferences::showPreviewPrint, {}},
              {FourCharCode("cNod"), &CZM_Preferences::showPreviewNodes, {}},
              {FourCharCode("cPco"), &CZM_Preferences::showPreviewPenColors, {}},
              {FourCharCode("cRgm"), &CZM_Preferences::showPreviewRegMarks, {}},
              {FourCharCode("cPma"), &CZM_Preferences::showPreviewPrintMargins, {}}}
    , preferences_(preferences)
    , actions_(std::move(actions))
{ }

CZM_TalvoPreviewOptionsDialog4::~CZM_TalvoPreviewOptionsDialog4() = default;

bool CZM_TalvoPreviewOptionsDialog4::Open(QWidget* parent)
{
    if (!CreateModeless(kWindowName, parent, kDialogNumber)) {
        return false;
    }
    QWidget* window = GetWindowRef();
    if (window == nullptr) {
        return false;
    }
    // A -1 in either coordinate stands for no remembered place; the window then stays where it was
    // created.
    if (preferences_.previewWindowX != -1 && preferences_.previewWindowY != -1) {
        window->move(preferences_.previewWindowX, preferences_.previewWindowY);
    }
    window->show();
    return true;
}

bool CZM_TalvoPreviewOptionsDialog4::InitControls()
{
    bool all = true;
    for (Box& box : boxes_) {
        // Each box is tried even after a failure, since the call comes before &&.
        all = AttachControl(box.signature, box.control) && all;
    }
    all = AttachControl(kCutSwatch, cutSwatch_) && all;
    all = AttachControl(kDrawSwatch, drawSwatch_) && all;
    all = AttachControl(kScoreSwatch, scoreSwatch_) && all;
    all = AttachControl(kPrintSwatch, printSwatch_) && all;
    return all;
}

bool CZM_TalvoPreviewOptionsDialog4::InitValues()
{
    cutSwatch_.FillBackground(kCutColor);
    drawSwatch_.FillBackground(kDrawColor);
    scoreSwatch_.FillBackground(kScoreColor);
    printSwatch_.FillBackground(kPrintColor);
    // Score lines are shown as cut lines here; their preference still holds.
    scoreSwatch_.Show(false);
    for (Box& box : boxes_) {
        if (box.signature == kScoreBox) {
            box.control.Show(false);
        }
    }
    return true;
}

bool CZM_TalvoPreviewOptionsDialog4::OnInitDialog()
{
    // Binding comes first because InitValues and the loop below act on the bound controls. Only
    // its result decides what is returned.
    const bool all = InitControls();
    (void)InitValues();
    for (Box& box : boxes_) {
        // The hidden score box is neither filled nor clicked, so its preference keeps the value it
        // had.
        if (box.signature != kScoreBox) {
            // The plain dot binds tighter than .*, so box.preference is read first and then used
            // to pick the member of preferences_.
            box.control.SetValue(preferences_.*box.preference ? 1 : 0, false);
        }
    }
    return all;
}

bool CZM_TalvoPreviewOptionsDialog4::OnCommand(std::uint32_t command)
{
    for (Box& box : boxes_) {
        if (box.signature == command) {
            preferences_.*box.preference = box.control.IsChecked();
            // The callback may be left unset, and calling an empty std::function would throw.
            if (actions_.changed) {
                actions_.changed();
            }
            return true;
        }
    }
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        Finish();
        return true;
    }
    return false;
}

bool CZM_TalvoPreviewOptionsDialog4::Close()
{
    Finish();
    return true;
}

void CZM_TalvoPreviewOptionsDialog4::Finish()
{
    if (finished_) {
        return;
    }
    // Set before the base class closes and before the callback runs, so a Close that either of
    // them triggers returns at the check above and the end is reported once.
    finished_ = true;
    // The place has to be read while the window still exists, that is before the base class's
    // Close.
    if (const QWidget* window = GetWindowRef()) {
        preferences_.previewWindowX = window->x();
        preferences_.previewWindowY = window->y();
    }
    (void)CZM_Dialog::Close();
    if (actions_.closed) {
        actions_.closed();
    }
}
