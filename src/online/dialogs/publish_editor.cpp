/*
 * Runs the publish editor: a window holding a set of items to publish, a list that shows them and
 * four panes that edit the selected ones. The set is the source: list row i is built from item i,
 * and selection_ carries the selected items to the panes. Adding items and changing the output
 * type follow one course: commit the panes, change the set, refill the list, rebuild the
 * selection, show it in the panes. The commit comes first, as it writes to the selection as it
 * stands. With an account a runner does the test, export and upload runs; without one the test
 * output is written directly.
 */
#include "online/dialogs/publish_editor.h"

#include "command_codes.h"
#include "document/operations/object_utils_path.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "online/account.h"
#include "online/dialogs/extras_pane.h"
#include "online/dialogs/publish_images_pane.h"
#include "online/dialogs/publish_info_pane.h"
#include "online/dialogs/publish_instructions_pane.h"
#include "online/dialogs/publish_runner.h"
#include "online/publish/publish_item.h"
#include "online/publish/publish_work_folder.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/controls/control_radio_button.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/publish_editor.h"
#include "string_ids/publish_scope.h"

#include <QMenu>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace {

constexpr std::uint32_t kGreeting = FourCharCode("sHel");
constexpr std::uint32_t kSignIn = FourCharCode("sLog");
constexpr std::uint32_t kSaveMenu = FourCharCode("bMnu");
constexpr std::uint32_t kOutputType = FourCharCode("mOut");
constexpr std::uint32_t kBundle = FourCharCode("cBnd");
constexpr std::uint32_t kList = FourCharCode("lvFl");
constexpr std::uint32_t kAddSelection = FourCharCode("bAds");
constexpr std::uint32_t kAddFiles = FourCharCode("bAdf");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kUploadSelected = FourCharCode("bUps");
constexpr std::uint32_t kUploadAll = FourCharCode("bUpl");
constexpr std::uint32_t kExport = FourCharCode("bExp");
constexpr std::uint32_t kTest = FourCharCode("bTst");
constexpr std::uint32_t kTabs = FourCharCode("tbPf");
// The place in the window where OnInitDialog builds all four panes; no control is attached to it.
constexpr std::uint32_t kPaneView = FourCharCode("vPan");

constexpr std::string_view kSaveMenuName = "IDR_MENU_PUBLISH_SAVE";
constexpr std::string_view kSaveMenuIcon = "publish_save_menu";

struct Column {
    StringId title;
    int width;
};
// The order is that of the cells ShowRowCells builds, where the last one is left empty. A column
// added here needs a cell there, at the same position.
constexpr std::array<Column, 6> kColumns = {{{strings::PublishColumnTitle, 280},
                                             {strings::PublishColumnType, 120},
                                             {strings::PublishColumnCategory, 280},
                                             {strings::PublishColumnPrice, 120},
                                             {strings::PublishColumnPictures, 120},
                                             {strings::PublishColumnStatus, 120}}};

/// The file dialogs a person answers.
class FileDialogChooser final : public CZM_PublishFileChooser {
public:
    // The first filter takes all readable patterns together; the loop then adds one filter per
    // pattern, so the user can narrow the view to a single type.
    std::vector<CZM_FilePath> ChooseDesignFiles(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Several | FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishAddFilesTitle);
        options.filters.AddFilter(CZM_String(strings::PublishReadableFiles).str(),
                                  {"*.svg", "*.svgz", "*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff", "*.ttf"});
        for (const char* pattern : {"*.svg", "*.svgz", "*.bmp", "*.gif", "*.jpg", "*.png", "*.ttf"})
            options.filters.AddFilterForType(pattern, false);
        return Run(CZM_FileDialog::Kind::OpenFiles, options, parent);
    }
    CZM_FilePath ChooseReplacementFile(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishReplaceSourceTitle);
        options.filters.AddFilterForType("*.svg", false);
        options.filters.AddFilterForType("*.svgz", false);
        options.filters.AddAllFilesFilter();
        return First(Run(CZM_FileDialog::Kind::OpenFiles, options, parent));
    }
    CZM_FilePath ChooseSetFileToOpen(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishOpenSetTitle);
        options.filters.AddFilterForType("*.talvoproj", false);
        options.filters.AddAllFilesFilter();
        return First(Run(CZM_FileDialog::Kind::OpenFiles, options, parent));
    }
    // Each option filled in below has its flag here: filters, title, file name and default
    // extension. The proposed name comes from the caller, the extension from the set file class.
    CZM_FilePath ChooseSetFileToSave(QWidget* parent, const std::string& proposedName) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Title | FileDialogFlag::FileName
            | FileDialogFlag::DefaultExtension;
        options.title = CZM_String(strings::PublishSaveSetTitle);
        options.fileName = CZM_String(proposedName);
        options.defaultExtension = CZM_String(CZM_TalvoPublishSetFile::kExtension);
        options.filters.AddFilterForType("*.talvoproj", false);
        options.filters.AddAllFilesFilter();
        return First(Run(CZM_FileDialog::Kind::Save, options, parent));
    }
    CZM_FilePath ChooseTestFolder(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishTestFolderTitle);
        return First(Run(CZM_FileDialog::Kind::ChooseFolder, options, parent));
    }
    std::vector<CZM_FilePath> ChooseExtraFiles(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Several | FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishAddFilesTitle);
        options.filters.AddFilterForType("*.svg", false);
        options.filters.AddFilterForType("*.svgz", false);
        options.filters.AddAllFilesFilter();
        return Run(CZM_FileDialog::Kind::OpenFiles, options, parent);
    }
    std::vector<CZM_FilePath> ChooseHelpFiles(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Several | FileDialogFlag::Title;
        options.title = CZM_String(strings::PublishHelpAddTitle);
        options.filters.AddFilter(CZM_String(strings::PublishHelpWebFiles).str(),
                                  {"*.html", "*.css", "*.jpg", "*.gif", "*.png"});
        for (const char* pattern : {"*.html", "*.css", "*.jpg", "*.gif", "*.png"})
            options.filters.AddFilterForType(pattern, false);
        options.filters.AddAllFilesFilter();
        return Run(CZM_FileDialog::Kind::OpenFiles, options, parent);
    }
    CZM_FilePath ChoosePreviewPicture(QWidget* parent) override
    {
        CZM_FileDialogOptions options;
        options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
        options.title = CZM_String(strings::ChooseImageTitle);
        options.filters.AddFilter(CZM_String(strings::PublishAllImages).str(),
                                  {"*.bmp", "*.gif", "*.jpg", "*.png"});
        for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"})
            options.filters.AddFilterForType(pattern, false);
        return First(Run(CZM_FileDialog::Kind::OpenFiles, options, parent));
    }

private:
    // The common end of all the choosers. Saving and choosing a folder have a start of their own;
    // any other kind opens files. Paths are taken only when the dialog ran and its reply has a
    // result, so a dialog left without a choice gives an empty vector.
    static std::vector<CZM_FilePath> Run(CZM_FileDialog::Kind kind, const CZM_FileDialogOptions& options,
                                         QWidget* parent)
    {
        CZM_FileDialog dialog;
        switch (kind) {
        case CZM_FileDialog::Kind::Save:
            dialog.InitSave();
            break;
        case CZM_FileDialog::Kind::ChooseFolder:
            dialog.InitChooseFolder();
            break;
        default:
            dialog.InitOpen();
            break;
        }
        CZM_FileDialogReply reply;
        std::vector<CZM_FilePath> paths;
        if (dialog.Run(options, reply, parent) && reply.hasResult)
            reply.GetPaths(paths);
        return paths;
    }
    // Turns "nothing chosen" into an empty path, which the editor's methods test with IsEmpty
    // before they go on.
    static CZM_FilePath First(const std::vector<CZM_FilePath>& paths)
    {
        return paths.empty() ? CZM_FilePath() : paths.front();
    }
};

// Sixteen characters are ample for a 32-bit int, whose longest text, -2147483648, takes 11.
// std::to_chars writes no terminating zero, so the string is built from the start up to the
// returned end.
std::string IntText(int value)
{
    std::array<char, 16> digits {};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

}  // namespace

// Shared with the panes: the extras pane calls it when no design is current or a preview cannot be
// shown.
void ShowBlankPicture(CZM_ControlImage& control)
{
    control.Clear();
    control.FillBackground(0xFFFFFFFF);
}

// The panes receive a reference to an editor that is still being constructed, so their
// constructors may keep it but must not call into it. Their windows are made later, in
// OnInitDialog. No runner exists until SetOnlineAccount is given an account.
CZM_TalvoPublishDialog::CZM_TalvoPublishDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , info_(std::make_unique<CZM_TalvoPublishInfoPane>(*this))
    , images_(std::make_unique<CZM_TalvoPublishImagesPane>(*this))
    , instructions_(std::make_unique<CZM_TalvoPublishInstructionsPane>(*this))
    , extras_(std::make_unique<CZM_TalvoPublishExtrasPane>(*this))
    , helpViewer_(std::make_unique<CZM_TalvoPublishHelpDialog>())
    , defaultChooser_(std::make_unique<FileDialogChooser>())
{ }

// Defined here, where the pane types are complete, as std::unique_ptr needs that to delete them.
CZM_TalvoPublishDialog::~CZM_TalvoPublishDialog() = default;

// Drops the old runner and makes a new one from the window's set, the account and the window
// itself as host; null leaves no runner. Call it before the first Present: OnInitDialog looks at
// runner_ once to decide whether the account's buttons show and the sign-in link is wired.
void CZM_TalvoPublishDialog::SetOnlineAccount(CZM_TalvoOnlineAccount* account)
{
    account_ = account;
    runner_.reset();
    if (account_ == nullptr)
        return;
    CZM_PublishRunHost& host = *this;
    runner_ = std::make_unique<CZM_TalvoPublishRunner>(set_, *account_, host);
}

// The folder plays no part: the library views are refreshed as a whole.
void CZM_TalvoPublishDialog::ShowLibraryFolder(const CZM_FilePath& /*folder*/)
{
    workspace_.RefreshLibraryViews();
}

// False means no folder was chosen. The caller's path is overwritten in that case too, with an
// empty one.
bool CZM_TalvoPublishDialog::ChooseExportFolder(CZM_FilePath& folder)
{
    folder = GetFileChooser().ChooseTestFolder(GetWindowRef());
    return !folder.IsEmpty();
}

// Puts another chooser in place of the file dialogs; null brings the dialogs back. Only the
// pointer is kept, so the chooser has to live as long as it is set here.
void CZM_TalvoPublishDialog::SetFileChooser(CZM_PublishFileChooser* chooser)
{
    chooser_ = chooser;
}

CZM_PublishFileChooser& CZM_TalvoPublishDialog::GetFileChooser()
{
    return chooser_ != nullptr ? *chooser_ : *defaultChooser_;
}

// Creates the window on the first call and only shows it on later ones. built_ is set after the
// creation succeeded, so a failed attempt returns false and the next call tries again.
bool CZM_TalvoPublishDialog::Present()
{
    if (!built_) {
        if (!CreateModeless(kWindowName, workspace_.GetMainDialog().GetWindowRef(), kDialogNumber))
            return false;
        built_ = true;
    }
    // A closed editor is only hidden: showing it again brings back everything it held.
    Show(true);
    BringToFront();
    Activate(true);
    return true;
}

// A failed binding does not end the set-up: it is remembered in bound and returned at the end.
bool CZM_TalvoPublishDialog::OnInitDialog()
{
    helpFolder_ = GetPublishScratchFolder("_test_publish");
    bool bound = AttachControl(kGreeting, greeting_) && AttachControl(kSignIn, signIn_)
        && AttachControl(kSaveMenu, saveMenuButton_) && AttachControl(kOutputType, outputType_)
        && AttachControl(kBundle, bundle_) && AttachControl(kList, list_)
        && AttachControl(kAddSelection, addSelection_) && AttachControl(kAddFiles, addFiles_)
        && AttachControl(kRemove, remove_) && AttachControl(kRemoveAll, removeAll_)
        && AttachControl(kUploadSelected, uploadSelected_) && AttachControl(kUploadAll, uploadAll_)
        && AttachControl(kExport, export_) && AttachControl(kTest, test_) && AttachControl(kTabs, tabs_);

    (void)saveMenuButton_.SetIcon(kSaveMenuIcon, 0);
    if (saveMenu_.LoadFromNib(kSaveMenuName))
        (void)saveMenuButton_.SetMenu(saveMenu_, true);
    saveMenuButton_.CommandEvent().Subscribe(this, &CZM_TalvoPublishDialog::OnSaveMenuCommand);

    // Exporting, uploading and signing in need the design-store account.
    const bool online = runner_ != nullptr;
    export_.Show(online);
    uploadSelected_.Show(online);
    uploadAll_.Show(online);
    signIn_.Show(online);
    if (online)
        signIn_.LinkEvent().Subscribe([this](CZM_ControlStaticLink*) { runner_->OnSignInLinkClicked(); });

    // The order of the entries matters. RefreshAll and the removal methods use the output type's
    // number as the position in this list, and ChangeOutputType compares the position with
    // kCollectionEntry.
    outputType_.RemoveAll();
    outputType_.AddItemById(strings::PublishOutputIndividual);
    outputType_.AddItemById(strings::PublishOutputCollection);
    outputType_.SetCurSel(kIndividualEntry);
    bundle_.Show(false);

    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        ZM_LVCOLUMN column;
        column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
        column.title = CZM_String(kColumns.at(i).title);
        column.width = kColumns.at(i).width;
        (void)list_.InsertColumn(static_cast<int>(i), column);
    }
    list_.SelectionChangedEvent().Subscribe([this](CZM_ControlListView*) { ListSelectionChanged(); });

    using Info = CZM_TalvoPublishInfoPane;
    // The creation stands before "&& bound", so each pane is built even when an earlier step
    // failed. The other way round, one failure would skip all the panes after it.
    bound = info_->CreatePaneInContainer(Info::kWindowName, kPaneView, nullptr, *this, Info::kDialogNumber,
                                         false)
        && bound;
    using Images = CZM_TalvoPublishImagesPane;
    bound = images_->CreatePaneInContainer(Images::kWindowName, kPaneView, nullptr, *this,
                                           Images::kDialogNumber, false)
        && bound;
    using Instructions = CZM_TalvoPublishInstructionsPane;
    bound = instructions_->CreatePaneInContainer(Instructions::kWindowName, kPaneView, nullptr, *this,
                                                 Instructions::kDialogNumber, false)
        && bound;
    using Extras = CZM_TalvoPublishExtrasPane;
    bound = extras_->CreatePaneInContainer(Extras::kWindowName, kPaneView, nullptr, *this,
                                           Extras::kDialogNumber, false)
        && bound;
    (void)tabs_.AddTab(*info_, Info::kDialogNumber, strings::PublishTabInfo);
    (void)tabs_.AddTab(*images_, Images::kDialogNumber, strings::PublishTabImages);
    (void)tabs_.AddTab(*instructions_, Instructions::kDialogNumber, strings::PublishTabInstructions);
    (void)tabs_.AddTab(*extras_, Extras::kDialogNumber, strings::PublishTabExtras);
    (void)tabs_.SelectTab(0, false);

    ShowSignInLine();
    // The hints view is found by its object name and may be absent. The page is set only if it
    // exists; the form of is_regular_file with an error code reports a failed check as false
    // instead of throwing.
    if (auto* hints = GetWindowRef()->findChild<QTextBrowser*>("hints")) {
        CZM_FilePath resources;
        (void)resources.SetToResourcesFolder();
        const std::filesystem::path page = resources.GetFsPath() / "Hints" / "Publish" / "index.html";
        std::error_code error;
        if (std::filesystem::is_regular_file(page, error))
            hints->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    }
    // Needs the columns and the panes made above: it fills the list's cells and shows the
    // selection in each pane.
    RefreshAll();
    return bound;
}

// No account and an account without a user name read the same, as not signed in. With a name, the
// greeting is filled in with it and the link offers to sign in again.
void CZM_TalvoPublishDialog::ShowSignInLine()
{
    const CZM_String user = account_ != nullptr ? account_->GetUserName() : CZM_String();
    if (user.IsEmpty()) {
        greeting_.SetTextById(strings::PublishNotSignedIn, true);
        signIn_.SetTextById(strings::PublishSignIn, true);
        return;
    }
    greeting_.SetText(FillFormat(CZM_String(strings::PublishGreeting).str(), {user.str()}), true);
    signIn_.SetTextById(strings::PublishSignInAgain, true);
}

// Hides both windows and destroys neither, so the set and the selection are still there at the
// next Present.
bool CZM_TalvoPublishDialog::Close()
{
    helpViewer_->Hide();
    Hide();
    return true;
}

// ---- The list --------------------------------------------------------------------------------

std::string_view CZM_TalvoPublishDialog::CutTypeWord(int cutType)
{
    // Indexed by the number of the cut type: 3 gives Font, while -1 and 6 lie outside the six
    // words and give Unknown.
    static constexpr std::array<std::string_view, 6> kWords
        = {"Cut", "Print2Cut", "Pattern", "Font", "Doodle", "Canvas"};
    if (cutType < 0 || cutType >= static_cast<int>(kWords.size()))
        return "Unknown";
    return kWords.at(static_cast<std::size_t>(cutType));
}

// Takes whole cents; a negative price gives an empty text. 1205 splits into 12 and a rest of 5,
// and the rest is written as the two digits 0 and 5, so the result is 12.05. Written as a plain
// number, the rest would turn it into 12.5.
std::string CZM_TalvoPublishDialog::PriceText(int cents)
{
    if (cents < 0)
        return {};
    if (cents == 0)
        return "Free";
    std::string text = IntText(cents / 100) + ".";
    const int rest = cents % 100;
    text += static_cast<char>('0' + rest / 10);
    text += static_cast<char>('0' + rest % 10);
    return text;
}

// In a collection the item at index 0 keeps its plain title, and those after it are indented and
// numbered by their index: index 2 with the title Rose reads "2. Rose" after a tab. With separate
// designs each title stays plain. An index without an item gives an empty text.
std::string CZM_TalvoPublishDialog::RowText(int index) const
{
    const CZM_TalvoPublishItem* item = set_.GetItem(index);
    if (item == nullptr)
        return {};
    std::string title(item->GetTitle().str());
    if (set_.GetOutputType() != CZM_PublishOutputType::Collection || index == 0)
        return title;
    return FillFormat("\t%d. %s", {IntText(index), title});
}

// Adds each row with the item's id as its parameter first, then lets ShowRowCells write the texts.
// Deleting the old rows loses the list's selection, so a caller that wants rows selected has to
// select them afterwards.
void CZM_TalvoPublishDialog::FillFileList()
{
    (void)list_.DeleteAllItems();
    for (int i = 0; i < set_.GetItemCount(); ++i) {
        ZM_LVITEM row;
        row.mask = ZM_LVITEM::kParam;
        row.row = i;
        row.param = set_.GetItem(i)->GetItemId();
        (void)list_.AddRow(row);
        ShowRowCells(i);
    }
    removeAll_.Enable(set_.GetItemCount() > 0);
}

// The row must be the index of an existing item, because the item is used without a test. The
// texts are kept in a local array, so they outlive the calls that pass pointers to them.
void CZM_TalvoPublishDialog::ShowRowCells(int row)
{
    const CZM_TalvoPublishItem& item = *set_.GetItem(row);
    const std::array<std::string, 6> cells = {RowText(row),
                                              std::string(CutTypeWord(static_cast<int>(item.GetCutType()))),
                                              std::string(item.GetCategory().str()),
                                              PriceText(item.GetPrice()),
                                              IntText(item.GetPreviewImageCount()),
                                              std::string()};
    for (std::size_t column = 0; column < cells.size(); ++column) {
        ZM_LVITEM cell;
        cell.mask = ZM_LVITEM::kText;
        cell.row = row;
        cell.column = static_cast<int>(column);
        cell.text = cells.at(column).c_str();
        (void)list_.SetItem(cell);
    }
}

// Goes by item and not by row number: each selected item is looked up in the set again, so the
// selection holds even if its row has moved. An item that is not found gives a negative index and
// is left out.
void CZM_TalvoPublishDialog::RefillKeepingSelection()
{
    FillFileList();
    std::vector<int> rows;
    for (const CZM_TalvoPublishItem* item : selection_.GetItems())
        if (const int row = set_.IndexOf(item); row >= 0)
            rows.push_back(row);
    if (!rows.empty())
        (void)list_.SetSelectedRows(rows.data(), static_cast<int>(rows.size()), true);
}

// Brings the controls in line with the set after it was loaded, cleared or first shown. selection_
// must hold only items of the present set or be empty, since its items are looked up and shown in
// the panes; ClearPublishSet and LoadPublishSet reset it first.
void CZM_TalvoPublishDialog::RefreshAll()
{
    outputType_.SetCurSel(static_cast<int>(set_.GetOutputType()));
    bundle_.SetValue(set_.GetBundle() ? 1 : 0, true);
    RefillKeepingSelection();
    ShowSelectionInPanes();
    remove_.Enable(selection_.GetCount() > 0);
    removeAll_.Enable(list_.GetRowCount() > 0);
    uploadSelected_.Enable(set_.GetOutputType() != CZM_PublishOutputType::Collection);
}

// Counts the rows selected in the list rather than the items in selection_, because
// ListSelectionChanged calls this before selection_ is rebuilt.
void CZM_TalvoPublishDialog::UpdateRemoveButton()
{
    remove_.Enable(list_.GetSelectedRows(nullptr) > 0);
}

// The panes are asked in turn and the first refusal ends the commit: if the info pane refuses, the
// images and instructions panes are not asked. The extras pane is left out because it stores a
// title as soon as its field loses the focus.
bool CZM_TalvoPublishDialog::CommitPanes(bool showMessages)
{
    return info_->ApplyToSelection(showMessages) && images_->CommitPreview(showMessages)
        && instructions_->Commit();
}

// The extras pane reads the editor's selection during this call, so selection_ has to be changed
// before it, not after.
void CZM_TalvoPublishDialog::ShowSelectionInPanes()
{
    info_->ShowSelection();
    images_->ShowSelection();
    instructions_->ShowSelection();
    extras_->ShowSelection();
}

// The order is the point here. While the panes are committed, selection_ still holds the items the
// user is leaving, so the edits go to them; rebuilt earlier, it would send those edits to the
// newly selected items.
void CZM_TalvoPublishDialog::ListSelectionChanged()
{
    set_.SetBundle(false);
    if (CommitPanes(false))
        set_.MarkAllIndividualPurchase();
    UpdateRemoveButton();
    // A null argument asks for the count alone; the second call then fills a buffer of exactly
    // that size.
    const int count = list_.GetSelectedRows(nullptr);
    std::vector<int> rows(static_cast<std::size_t>(count));
    if (count > 0)
        (void)list_.GetSelectedRows(rows.data());
    // Sorted, so that selection_ follows the list from top to bottom in whatever order the rows
    // were reported.
    std::sort(rows.begin(), rows.end());
    selection_.Reset();
    for (const int row : rows)
        if (CZM_TalvoPublishItem* item = set_.GetItem(row))
            selection_.Add(item);
    // The titles and prices committed above show in the list at once.
    for (int row = 0; row < list_.GetRowCount() && row < set_.GetItemCount(); ++row)
        ShowRowCells(row);
    ShowSelectionInPanes();
}

// Null, or an item that is not in the set, clears the list's selection. Only the list and the
// remove button are touched; callers fill selection_ themselves.
void CZM_TalvoPublishDialog::SelectItemRow(const CZM_TalvoPublishItem* item)
{
    const int row = item != nullptr ? set_.IndexOf(item) : -1;
    if (row >= 0)
        (void)list_.SetSelection(row, true);
    else
        (void)list_.ClearSelection();
    remove_.Enable(row >= 0);
}

// The panes are committed while the old output type still applies and are shown an empty selection
// before the set changes. The refill comes after the change, because RowText numbers the rows of a
// collection only.
void CZM_TalvoPublishDialog::ChangeOutputType()
{
    set_.SetBundle(false);
    if (CommitPanes(false))
        set_.MarkAllIndividualPurchase();
    selection_.Reset();
    ShowSelectionInPanes();
    const int entry = outputType_.GetCurSel();
    set_.SetOutputType(entry == kCollectionEntry ? CZM_PublishOutputType::Collection
                                                 : CZM_PublishOutputType::Individual);
    bundle_.Show(false);
    // Separate designs can be uploaded one by one; a collection goes whole.
    uploadSelected_.Enable(set_.GetOutputType() != CZM_PublishOutputType::Collection);
    FillFileList();
    // The first item becomes the selection in selection_ and in the list alike; an empty set
    // leaves both empty.
    if (CZM_TalvoPublishItem* first = set_.GetItem(0))
        selection_.Add(first);
    SelectItemRow(set_.GetItem(0));
    ShowSelectionInPanes();
}

// ---- Adding, removing, replacing -------------------------------------------------------------

std::unique_ptr<CZM_TalvoObject> CZM_TalvoPublishDialog::CopySelectionForPublishing(CZM_TalvoPage& page,
                                                                                    CopyOrder order)
{
    // The work is done on clones, so the drawing itself stays as it is. Null tells the caller that
    // nothing was selected, which AddCanvasSelection answers with a message.
    CZM_ObjectList selected = page.GetSelection().Objects();
    if (selected.empty())
        return nullptr;
    constexpr auto kAll = static_cast<CZM_PropertyFlags>(0xffff);
    std::unique_ptr<CZM_TalvoObject> copy;
    if (selected.size() == 1) {
        copy = selected.front()->Clone(CZM_CloneFlags::Geometry, kAll);
        copy->ReapplyTransform(CZM_TransformFlags::Commit);
    } else {
        // Renumbering has to come before the sort, so that the sort works with the page's present
        // order. For the other order the objects stay as the selection listed them.
        if (order == CopyOrder::Drawing) {
            page.RenumberObjects();
            CZM_TalvoObject::SortObjectsByOrder(selected);
        }
        // An item takes a single object, so several selected ones are wrapped in a group.
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->SetName(CZM_String("<Group>"));
        for (const CZM_TalvoObject* object : selected)
            group->AddChild(object->Clone(CZM_CloneFlags::Geometry, kAll));
        // Refreshed once all the children are in, so that the geometry covers every one of them
        // before the transform is committed.
        group->RefreshGeometry(CZM_TransformFlags::None);
        group->ReapplyTransform(CZM_TransformFlags::Commit);
        copy = std::move(group);
    }
    // Texts, dashes and groups on a path become the plain shapes the design file stores.
    CZM_TalvoObjectRoot root;
    // The copy hangs under a temporary root during the conversion, so the result can be picked up
    // from there whatever object it is by then.
    CZM_TalvoObject* child = root.AddChild(std::move(copy));
    {
        // The braces end the utility's life before the result is taken out of the root.
        CZM_TalvoObjectUtilsPath utility;
        utility.AddObjects(CZM_ObjectList {child}, CZM_LeafFilter::All);
        (void)utility.ConvertToPath(CZM_ConvertFlags::None);
    }
    // Read from the root again instead of through child, in case the conversion put another object
    // in its place. Null means the conversion left nothing.
    CZM_TalvoObject* converted = root.GetChildCount() > 0 ? root.GetChild(0) : nullptr;
    // Takes the object out of the root and hands it to the caller; left inside, it would go when
    // the local root is destroyed on return.
    return converted != nullptr ? converted->RemoveFromParent() : nullptr;
}

// The result of the commit is ignored, so a pane that refuses its edits does not keep a new item
// from being added.
void CZM_TalvoPublishDialog::AddCanvasSelection()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr)
        return;
    (void)CommitPanes(false);
    std::unique_ptr<CZM_TalvoObject> object = CopySelectionForPublishing(*page);
    if (object == nullptr) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishNothingSelected);
        return;
    }
    // Null means the set could not use the object as a source. The method then ends with a
    // message, and the list and selection_ stay as they were.
    CZM_TalvoPublishItem* item = set_.AddObject(std::move(object));
    if (item == nullptr) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishSourceUnusable);
        return;
    }
    set_.RefreshCollectionPreview();
    FillFileList();
    selection_.Reset();
    selection_.Add(item);
    SelectItemRow(item);
    ShowSelectionInPanes();
}

void CZM_TalvoPublishDialog::AddFiles()
{
    std::vector<CZM_FilePath> paths = GetFileChooser().ChooseDesignFiles(GetWindowRef());
    if (!paths.empty())
        AddFilePaths(std::move(paths));
}

// Adds the paths the set accepts and passes over the others without a message. As in
// AddCanvasSelection, the pending edits are committed before the set changes, and a refusal does
// not stop the adding.
void CZM_TalvoPublishDialog::AddFilePaths(std::vector<CZM_FilePath> paths)
{
    (void)CommitPanes(false);
    // This is plain path order, not number order: within one folder 10.svg comes before 2.svg.
    std::sort(paths.begin(), paths.end(),
              [](const CZM_FilePath& a, const CZM_FilePath& b) { return a.GetFsPath() < b.GetFsPath(); });
    std::vector<CZM_TalvoPublishItem*> added;
    for (const CZM_FilePath& path : paths)
        if (CZM_TalvoPublishItem* item = set_.AddFile(path))
            added.push_back(item);
    set_.RefreshCollectionPreview();
    FillFileList();
    selection_.Reset();
    for (CZM_TalvoPublishItem* item : added)
        selection_.Add(item);
    // Every new item is selected in the list too, the last one made last.
    std::vector<int> rows;
    rows.reserve(added.size());
    // The rows are looked up by item instead of being counted from the end, so they are right
    // wherever the set placed the new items.
    for (const CZM_TalvoPublishItem* item : added)
        rows.push_back(set_.IndexOf(item));
    (void)list_.ClearSelection();
    if (!rows.empty())
        (void)list_.SetSelectedRows(rows.data(), static_cast<int>(rows.size()), true);
    UpdateRemoveButton();
    ShowSelectionInPanes();
}

// Only asks; OnRemoveAnswer and OnRemoveAllAnswer act on what it returns. The answer starts as
// Cancel, so a box that ends without calling back removes nothing.
std::int32_t CZM_TalvoPublishDialog::AskToRemove(std::string_view title, std::string_view message)
{
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(GetWindowRef(),
                                                MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
    box->SetDefaultText(CZM_String(strings::PublishRemoveButton).str());
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)CZM_MessageBox::Show(std::move(box), title, message);
    return answer;
}

// The rows are gathered before the box opens and are passed on with the answer, so the removal
// concerns the same rows that the message counted.
void CZM_TalvoPublishDialog::RemoveSelected()
{
    const int count = list_.GetSelectedRows(nullptr);
    if (count <= 0)
        return;
    std::vector<int> rows(static_cast<std::size_t>(count));
    (void)list_.GetSelectedRows(rows.data());
    const std::string message = FillFormat(CZM_String(strings::PublishRemoveMessage).str(), {IntText(count)});
    OnRemoveAnswer(AskToRemove(CZM_String(strings::PublishRemoveTitle).str(), message), rows);
}

void CZM_TalvoPublishDialog::OnRemoveAnswer(std::int32_t answer, const std::vector<int>& rows)
{
    if (answer != DialogResult::Ok)
        return;
    // The empty selection is shown before RemoveItems, so that the panes let go of items the set
    // is about to drop; the extras pane, for one, keeps a bare pointer to its item.
    selection_.Reset();
    ShowSelectionInPanes();
    set_.RemoveItems(rows);
    // The type is read back from the set after the removal, so the drop list shows what the set
    // now has. The titles filled in below depend on it as well.
    outputType_.SetCurSel(static_cast<int>(set_.GetOutputType()));
    set_.RefreshCollectionPreview();
    FillFileList();
    if (CZM_TalvoPublishItem* first = set_.GetItem(0))
        selection_.Add(first);
    SelectItemRow(set_.GetItem(0));
    ShowSelectionInPanes();
}

void CZM_TalvoPublishDialog::RemoveAll()
{
    OnRemoveAllAnswer(AskToRemove(CZM_String(strings::PublishRemoveAllTitle).str(),
                                  CZM_String(strings::PublishRemoveAllMessage).str()));
}

void CZM_TalvoPublishDialog::OnRemoveAllAnswer(std::int32_t answer)
{
    if (answer != DialogResult::Ok)
        return;
    selection_.Reset();
    set_.RemoveAllItems();
    outputType_.SetCurSel(static_cast<int>(set_.GetOutputType()));
    ShowSelectionInPanes();
    FillFileList();
    // No row is left to remove. The remove-all button needs no line here, as FillFileList switches
    // it by the number of items.
    remove_.Enable(false);
}

// Gives the selected item another source while the item keeps its place in the set. Without an
// item from GetSingleIndividual, or without a chosen file, nothing happens.
void CZM_TalvoPublishDialog::ReplaceSourceFromFile()
{
    CZM_TalvoPublishItem* item = selection_.GetSingleIndividual();
    if (item == nullptr)
        return;
    const CZM_FilePath file = GetFileChooser().ChooseReplacementFile(GetWindowRef());
    if (file.IsEmpty())
        return;
    if (!item->SetSourceFile(file)) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishSourceUnusable);
        return;
    }
    // The new source can show in the collection's preview, the item's row and the panes, so all
    // three are renewed.
    set_.RefreshCollectionPreview();
    RefillKeepingSelection();
    ShowSelectionInPanes();
}

// The same course as ReplaceSourceFromFile, with a copy of the canvas selection as the source; it
// needs a current page as well as an item.
void CZM_TalvoPublishDialog::ReplaceSourceFromCanvas()
{
    CZM_TalvoPublishItem* item = selection_.GetSingleIndividual();
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (item == nullptr || page == nullptr)
        return;
    if (std::unique_ptr<CZM_TalvoObject> object = CopySelectionForPublishing(*page)) {
        if (!item->SetSourceObject(std::move(object))) {
            (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishSourceUnusable);
            return;
        }
    }
    set_.RefreshCollectionPreview();
    RefillKeepingSelection();
    ShowSelectionInPanes();
}

// ---- Publish set files -----------------------------------------------------------------------

void CZM_TalvoPublishDialog::OnSaveMenuCommand(unsigned long command)
{
    (void)OnCommand(static_cast<std::uint32_t>(command));
}

// The answer starts as Cancel, so a box that ends without calling back keeps the set.
// OnNewSetAnswer then decides what becomes of it.
void CZM_TalvoPublishDialog::AskNewPublishSet()
{
    BringToFront();
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(
        GetWindowRef(), MessageBoxFlag::SaveCancelDontSave | MessageBoxFlag::CautionIcon);
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)CZM_MessageBox::ShowById(std::move(box), strings::PublishNewSetTitle,
                                   strings::PublishNewSetMessage);
    OnNewSetAnswer(answer);
}

// The saving runs for OK only, as the other answers stop the condition before it. OK with a failed
// save returns with the set intact; OK with a finished save goes on to clear it.
void CZM_TalvoPublishDialog::OnNewSetAnswer(std::int32_t answer)
{
    // Save keeps the set when the saving is cancelled or fails; Don't Save drops it.
    if (answer == DialogResult::Cancel || (answer == DialogResult::Ok && !SavePublishSet()))
        return;
    ClearPublishSet();
}

// The selection is dropped before RefreshAll, which would otherwise look for the items of the old
// set.
void CZM_TalvoPublishDialog::ClearPublishSet()
{
    setFile_.New(set_);
    selection_.Reset();
    RefreshAll();
}

void CZM_TalvoPublishDialog::OpenPublishSet()
{
    const CZM_FilePath file = GetFileChooser().ChooseSetFileToOpen(GetWindowRef());
    if (!file.IsEmpty())
        (void)LoadPublishSet(file);
}

bool CZM_TalvoPublishDialog::LoadPublishSet(const CZM_FilePath& path)
{
    // The file is read into a set of its own first: a file that cannot be read leaves the set.
    const CZM_PublishSetFileResult result = setFile_.Open(set_, path);
    StringId message = strings::PublishSetFileMissing;
    // Ok and OutsideFolder return from within the switch. The other results only pick a message,
    // which the one call after the switch shows before returning false.
    switch (result) {
    case CZM_PublishSetFileResult::Ok:
        selection_.Reset();
        RefreshAll();
        return true;
    case CZM_PublishSetFileResult::Missing:
        message = strings::PublishSetFileMissing;
        break;
    case CZM_PublishSetFileResult::NotXml:
        message = strings::PublishSetFileNotXml;
        break;
    case CZM_PublishSetFileResult::NotPublishSet:
        message = strings::PublishSetFileNotASet;
        break;
    // This message names the refused file, so it needs a call of its own instead of the shared one
    // below.
    case CZM_PublishSetFileResult::OutsideFolder:
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishSetFileOutsideFolder,
                             {setFile_.GetRefusedFile()});
        return false;
    case CZM_PublishSetFileResult::WriteFailed:
        message = strings::PublishSetFileWriteFailed;
        break;
    }
    (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, message);
    return false;
}

// A save that succeeded can still report a refused file name. That gives a warning and the result
// stays true, because the set file itself was written.
bool CZM_TalvoPublishDialog::WriteSetFile(const CZM_FilePath& path)
{
    if (setFile_.Save(set_, path) != CZM_PublishSetFileResult::Ok) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishSetFileWriteFailed);
        return false;
    }
    if (!setFile_.GetRefusedFile().empty()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::PublishSetFileNamesOutside,
                             {setFile_.GetRefusedFile()});
    }
    return true;
}

// If a pane refuses its edits, nothing is written and false is returned, which OnNewSetAnswer
// takes as a reason to keep the set. A set that has a current file is written there without
// asking; otherwise the chooser asks for one, and an empty path counts as not saved.
bool CZM_TalvoPublishDialog::SavePublishSet()
{
    set_.SetBundle(false);
    if (!CommitPanes(false))
        return false;
    // Has to follow the commit, so that the set is prepared with the last edits in it.
    CZM_TalvoPublishSetFile::PrepareForSave(set_);
    if (setFile_.HasCurrentFile())
        return WriteSetFile(setFile_.GetCurrentFile());
    const CZM_FilePath file
        = GetFileChooser().ChooseSetFileToSave(GetWindowRef(), setFile_.GetProposedName());
    return !file.IsEmpty() && WriteSetFile(file);
}

// Takes the same course as SavePublishSet, but asks for a file even when the set already has one.
bool CZM_TalvoPublishDialog::SavePublishSetAs()
{
    set_.SetBundle(false);
    if (!CommitPanes(false))
        return false;
    CZM_TalvoPublishSetFile::PrepareForSave(set_);
    const CZM_FilePath file
        = GetFileChooser().ChooseSetFileToSave(GetWindowRef(), setFile_.GetProposedName());
    return !file.IsEmpty() && WriteSetFile(file);
}

// ---- Test publish ------------------------------------------------------------------------------

bool CZM_TalvoPublishDialog::TestPublish()
{
    // With an account the runner does the whole job, and only a run that ended as Done counts as a
    // success.
    if (runner_ != nullptr) {
        // The run commits the panes, writes into the test folder and shows it in the library.
        runner_->TestPublish();
        return runner_->GetLastRun().status == CZM_PublishRunStatus::Done;
    }
    // Without a runner the steps are taken here, with messages switched on. The check for
    // something to publish comes before the folder is asked for, so the user does not choose one
    // in vain.
    if (!CommitPanes(true))
        return false;
    if (!set_.HasItemsToPublish()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishNothingToPublish);
        return false;
    }
    const CZM_FilePath folder = GetFileChooser().ChooseTestFolder(GetWindowRef());
    return !folder.IsEmpty() && TestPublishInto(folder);
}

// Commits once more, so that a call which does not come through TestPublish also writes the latest
// edits.
bool CZM_TalvoPublishDialog::TestPublishInto(const CZM_FilePath& folder)
{
    if (!CommitPanes(true))
        return false;
    if (set_.WriteOutput(folder, kPublishTestOutput, nullptr, nullptr))
        return true;
    (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishTestFailed);
    return false;
}

// ---- Commands ----------------------------------------------------------------------------------

bool CZM_TalvoPublishDialog::OnCommand(std::uint32_t command)
{
    // True means the command was handled. The save menu arrives here too, through
    // OnSaveMenuCommand, so its entries stand beside the window's buttons.
    switch (command) {
    case kAddFiles:
        AddFiles();
        return true;
    case kAddSelection:
        AddCanvasSelection();
        return true;
    case kRemove:
        RemoveSelected();
        return true;
    case kRemoveAll:
        RemoveAll();
        return true;
    case kTest:
        (void)TestPublish();
        return true;
    case kUploadAll:
    case kUploadSelected:
    case kExport:
        // The buttons show only with an account, which the runs need.
        if (runner_ == nullptr)
            return false;
        if (command == kUploadAll)
            runner_->UploadAll();
        else if (command == kUploadSelected)
            runner_->UploadSelected();
        else
            runner_->Export();
        return true;
    case kBundle:
        // The tick goes straight into the set. Changing the selection or the output type, and
        // saving, switch the bundle off again.
        set_.SetBundle(bundle_.IsChecked());
        return true;
    case kOutputType:
        ChangeOutputType();
        return true;
    case cmd::PublishNewSet:
        AskNewPublishSet();
        return true;
    case cmd::PublishOpenSet:
        OpenPublishSet();
        return true;
    case cmd::PublishSaveSet:
        (void)SavePublishSet();
        return true;
    case cmd::PublishSaveSetAs:
        (void)SavePublishSetAs();
        return true;
    case CommonCommand::Cancel:
        // Cancel only hides the window, so the next Present finds the set and the selection
        // unchanged.
        Hide();
        return true;
    default:
        return false;
    }
}
