/*
 * Runs the pattern chooser as a modal window around the logic of CZM_TalvoMyPatternsUI. Run opens
 * the window, and InitControls binds the controls, then builds the views and their tabs in step,
 * so that one index serves for both. From then on tab clicks, commands and dropped files pass
 * through this class to the base class or to the current view. Finish closes the window and sets
 * finished_, which Run reads to tell an answered dialog from one that was just closed. Nothing
 * resets finished_, so a dialog object serves for one run.
 */
#include "library/views/pattern_chooser_dialog.h"

#include "foundation/strings/string.h"
#include "library/views/pattern_library.h"
#include "library/views/pattern_views.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/patterns.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// InitControls ties each control to the widget that carries its signature, so these codes must
// match those in the window's layout. kViewContainer is not bound like the others but handed to
// each view's pane when it is created.
constexpr std::uint32_t kPicture = FourCharCode("uPrv");
constexpr std::uint32_t kName = FourCharCode("sNam");
constexpr std::uint32_t kSize = FourCharCode("sSiz");
constexpr std::uint32_t kTabs = FourCharCode("uMyb");
constexpr std::uint32_t kMenuButton = FourCharCode("bMym");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");
constexpr std::uint32_t kViewContainer = FourCharCode("vVew");
constexpr std::uint32_t kOriginGroup = FourCharCode("xOff");
constexpr std::uint32_t kSizeGroup = FourCharCode("xSiz");
constexpr std::uint32_t kRotationGroup = FourCharCode("xRot");
constexpr std::uint32_t kOffsetGroup = FourCharCode("xRow");
constexpr std::uint32_t kOriginX = FourCharCode("eOrx");
constexpr std::uint32_t kOriginY = FourCharCode("eOry");
constexpr std::uint32_t kWidth = FourCharCode("eSzw");
constexpr std::uint32_t kHeight = FourCharCode("eSzh");
constexpr std::uint32_t kRotation = FourCharCode("eRot");
constexpr std::uint32_t kSkew = FourCharCode("eSkw");
constexpr std::uint32_t kOffsetMode = FourCharCode("mOff");
constexpr std::uint32_t kOffset = FourCharCode("eOff");
constexpr std::uint32_t kOffsetUnit = FourCharCode("sOff");
constexpr std::uint32_t kOffsetLabel = FourCharCode("sOfA");
constexpr std::uint32_t kMirrorH = FourCharCode("cMir");
constexpr std::uint32_t kMirrorV = FourCharCode("cMrv");
// The order matters: entry i is bound to unitCaptions_[i].
constexpr std::array<std::uint32_t, 4> kUnitCaptions {FourCharCode("sOrx"), FourCharCode("sOry"),
                                                      FourCharCode("sSzw"), FourCharCode("sSzh")};

}  // namespace

// ---- The tab strip

bool CZM_TalvoControlMyPatternsTabs::OnAttach()
{
    QWidget* frame = GetWidget();
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QTabBar(frame);
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
    layout->addWidget(bar_);
    layout->addStretch(1);
    // tabBarClicked reports the user's clicks but not changes made by setCurrentIndex, so
    // SelectTab cannot call back into ShowView through it. Qt sends -1 for a click beside the
    // tabs, which ShowView refuses.
    QObject::connect(bar_, &QTabBar::tabBarClicked, bar_, [this](int index) { OnTabClicked(index); });
    return true;
}

int CZM_TalvoControlMyPatternsTabs::AddTab(std::string_view title)
{
    // The length is passed along because a string_view need not end in a null character. Before
    // OnAttach has made the bar the answer is -1.
    return bar_ ? bar_->addTab(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))) : -1;
}

void CZM_TalvoControlMyPatternsTabs::SelectTab(int index)
{
    if (bar_ && index >= 0 && index < bar_->count()) {
        // Keeps the bar's currentChanged signal quiet while the code, not the user, switches tabs.
        const QSignalBlocker quiet(bar_);
        bar_->setCurrentIndex(index);
    }
}

int CZM_TalvoControlMyPatternsTabs::GetSelectedTab() const
{
    return bar_ ? bar_->currentIndex() : -1;
}

void CZM_TalvoControlMyPatternsTabs::OnTabClicked(int index)
{
    (void)owner_.ShowView(index);
}

// ---- The dialog

CZM_TalvoMyPatternsDialog::CZM_TalvoMyPatternsDialog(CZM_TalvoWorkspaceUI& workspace,
                                                     CZM_TalvoSelection* selection,
                                                     CZM_TalvoPatternLibrary& library,
                                                     std::unique_ptr<CZM_UndoAction_Talvo> action,
                                                     CZM_TalvoPatternChooserCaller caller)
    : CZM_TalvoMyPatternsUI(workspace, selection, library, std::move(action), std::move(caller))
    , tabs_(*this)
{ }

CZM_TalvoMyPatternsDialog::~CZM_TalvoMyPatternsDialog() = default;

std::int32_t CZM_TalvoMyPatternsDialog::Run()
{
    // Returns once the window has closed. If it could not be made, finished_ is still false as
    // well, so the base class is told Cancel while the caller gets DoModal's own result. The
    // base's Finish is called directly there because no window is left for EndDialog to close.
    const std::int32_t result
        = DoModal(kWindowName, Workspace().GetMainDialog().GetWindowRef(), kDialogNumber);
    // The close box answers nothing: that is a Cancel.
    if (!finished_)
        CZM_TalvoMyPatternsUI::Finish(CommonCommand::Cancel);
    return result;
}

bool CZM_TalvoMyPatternsDialog::OnInitDialog()
{
    return InitControls();
}

bool CZM_TalvoMyPatternsDialog::InitControls()
{
    // The result of AttachControl is dropped, so a control without a widget does not stop the
    // setup.
    const auto bind
        = [this](std::uint32_t signature, CZM_Control& control) { (void)AttachControl(signature, control); };
    bind(kPicture, picture_);
    bind(kName, name_);
    bind(kSize, size_);
    bind(kTabs, tabs_);
    bind(kMenuButton, menuButton_);
    bind(kPreview, previewButton_);
    bind(CommonCommand::Cancel, cancelButton_);
    bind(CommonCommand::Ok, okButton_);
    bind(kOriginGroup, originGroup_);
    bind(kSizeGroup, sizeGroup_);
    bind(kRotationGroup, rotationGroup_);
    bind(kOffsetGroup, offsetGroup_);
    bind(kOriginX, originX_);
    bind(kOriginY, originY_);
    bind(kWidth, width_);
    bind(kHeight, height_);
    bind(kRotation, rotation_);
    bind(kSkew, skew_);
    bind(kOffsetMode, offsetMode_);
    bind(kOffset, offset_);
    bind(kOffsetUnit, offsetUnit_);
    bind(kOffsetLabel, offsetLabel_);
    bind(kMirrorH, mirrorH_);
    bind(kMirrorV, mirrorV_);
    for (std::size_t i = 0; i < kUnitCaptions.size(); ++i)
        bind(kUnitCaptions[i], unitCaptions_[i]);
    (void)name_.SetText({}, true);
    (void)size_.SetText({}, true);
    ShowNoPicture();
    (void)SetupControls();

    QWidget* window = GetWindowRef();
    // The area for the views is found by its "sig" property rather than bound as a control.
    // Without a match viewArea_ stays null, and the panes are not put into a layout below.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->property("sig").toString() == QStringLiteral("uVar"))
            viewArea_ = widget;
    }
    // A widget can hold one layout, so a new one is made just when the area has none; addView
    // relies on it being there.
    if (viewArea_ && viewArea_->layout() == nullptr) {
        auto* layout = new QVBoxLayout(viewArea_);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    const auto addView = [this](std::unique_ptr<CZM_TalvoMyPatternsViewUI> view, std::string_view windowName,
                                std::int32_t number) {
        // A view whose pane cannot be made is destroyed here and gets neither a tab nor a place in
        // the list. That keeps tab and view numbers equal: if the first view failed, the second
        // would become tab 0 and view 0.
        if (!view->CreatePaneDetached(windowName, kViewContainer, number))
            return;
        if (viewArea_ && view->GetPaneView() != nullptr) {
            viewArea_->layout()->addWidget(view->GetPaneView());
            // Panes start hidden, since they share one area; ShowView reveals the one that is
            // wanted.
            view->GetPaneView()->hide();
        }
        (void)tabs_.AddTab(view->GetTitle());
        // Comes last because the move empties `view`, whose title and pane are still needed above.
        AddView(std::move(view));
    };
    // The order of these two calls sets the tab positions, and kLibraryView, used below, is such a
    // position.
    addView(std::make_unique<CZM_TalvoMyPatternsView_MyLibrary>(
                this, Library(), CZM_String(strings::PatternViewLibrary).GetText()),
            CZM_TalvoMyPatternsView_MyLibrary::kWindowName, CZM_TalvoMyPatternsView_MyLibrary::kDialogNumber);
    addView(std::make_unique<CZM_TalvoMyPatternsView_Image>(
                this, Library(), CZM_String(strings::PatternViewPictures).GetText()),
            CZM_TalvoMyPatternsView_Image::kWindowName, CZM_TalvoMyPatternsView_Image::kDialogNumber);
    menuButton_.SetMenuHandler(&CZM_TalvoMyPatternsDialog::OnMenuButton, this);
    EnableDragAndDrop(true);

    (void)ShowView(kLibraryView);
    (void)LoadSettings();
    ShowUnitLabels();
    return true;
}

bool CZM_TalvoMyPatternsDialog::OnMenuButton(CZM_TalvoMenuButton* button, void* dialog)
{
    // The handler is static, so the dialog travels as a void pointer. It must be cast back to the
    // very type that was passed to SetMenuHandler: with two base classes, a cast straight to one
    // of them could give a wrong address.
    auto* self = static_cast<CZM_TalvoMyPatternsDialog*>(dialog);
    if (CZM_TalvoMyPatternsViewUI* view = self->GetCurrentView())
        view->ShowMenu(*button);
    return false;
}

bool CZM_TalvoMyPatternsDialog::OnCommand(std::uint32_t command)
{
    // The base class has first call on a command; the current view sees just what the base did not
    // handle.
    if (CZM_TalvoMyPatternsUI::OnCommand(command))
        return true;
    // The views' menu items arrive here.
    if (CZM_TalvoMyPatternsViewUI* view = GetCurrentView())
        return view->OnCommand(command);
    return false;
}

// The drop position is ignored, so a file counts the same wherever on the window it lands.
void CZM_TalvoMyPatternsDialog::OnDropFile(const std::filesystem::path& file, int, int)
{
    (void)OnFileDropped(file);
}

void CZM_TalvoMyPatternsDialog::Finish(std::int32_t result)
{
    // A second answer is ignored. The flag is set before the base class runs, so a nested call
    // returns at once, and after an OK Run does not add a Cancel.
    if (finished_)
        return;
    finished_ = true;
    CZM_TalvoMyPatternsUI::Finish(result);
    (void)EndDialog(result);
}

bool CZM_TalvoMyPatternsDialog::ShowView(int index)
{
    // With two views, -1 and 2 are both refused before the tab strip or a pane changes.
    if (index < 0 || static_cast<std::size_t>(index) >= GetViews().size())
        return false;
    CZM_TalvoMyPatternsViewUI* next = GetViews()[static_cast<std::size_t>(index)].get();
    // Read before the base class switches views, so that the old pane can still be found and
    // hidden.
    CZM_TalvoMyPatternsViewUI* current = GetCurrentView();
    tabs_.SelectTab(index);
    // Being current is not enough to stop here: the pane must also be on screen. During
    // InitControls the window is not shown yet, so isVisible is false and the full switch runs.
    if (next == current && next->GetPaneView() != nullptr && next->GetPaneView()->isVisible())
        return true;
    if (current != nullptr && current != next && current->GetPaneView() != nullptr)
        current->GetPaneView()->hide();
    (void)CZM_TalvoMyPatternsUI::ShowView(index);
    if (next->GetPaneView() != nullptr)
        next->GetPaneView()->show();
    next->MoveSplitter(0);
    return true;
}

void CZM_TalvoMyPatternsDialog::SelectPattern(CZM_TalvoFileEntry* entry)
{
    CZM_TalvoMyPatternsUI::SelectPattern(entry);
    // Clearing the choice ends with the base class; the views are not told.
    if (entry == nullptr)
        return;
    // Hidden views are told too, so that they already know the chosen entry when the user switches
    // tabs.
    for (const std::unique_ptr<CZM_TalvoMyPatternsViewUI>& view : GetViews())
        view->ShowChosen(entry);
}
