/*
 * Edits the named categories of one publish item and the designs inside each. Control narrows in
 * three steps: the editor's selection settles the item, the first list settles the category and
 * the second list the design, and a change at one level clears the levels below it. Both lists are
 * rebuilt from the item's data, and a row number doubles as the index into that data, so list and
 * data have to keep the same order. The pane holds bare pointers into the editor's set, so a
 * removal ends by dropping the pointers it made stale.
 */
#include "online/dialogs/extras_pane.h"

#include "document/page.h"
#include "foundation/images/image.h"
#include "online/dialogs/category_name_dialog.h"
#include "online/dialogs/publish_editor.h"
#include "online/publish/publish_item.h"
#include "online/publish/publish_preview.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/publish_editor.h"

#include <QMenu>

namespace {

constexpr std::uint32_t kAddCategory = FourCharCode("bEad");
constexpr std::uint32_t kRemoveCategory = FourCharCode("bErm");
constexpr std::uint32_t kRemoveAllCategories = FourCharCode("bEra");
constexpr std::uint32_t kRenameCategory = FourCharCode("bEed");
constexpr std::uint32_t kCategories = FourCharCode("lvEx");
constexpr std::uint32_t kTitle = FourCharCode("eTit");
// The editor window uses the same codes for its own buttons and list; each window's OnCommand
// gives them its own meaning.
constexpr std::uint32_t kAddFiles = FourCharCode("bAdf");
constexpr std::uint32_t kAddSelection = FourCharCode("bAds");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kDataItems = FourCharCode("lvFl");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");

void AddColumn(CZM_ControlListView& list, StringId title)
{
    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.title = CZM_String(title);
    column.width = 280;
    (void)list.InsertColumn(0, column);
}

// Appends at the end, as the row count is the next free index: with two rows present the new one
// becomes row 2.
void AddTextRow(CZM_ControlListView& list, const std::string& text)
{
    ZM_LVITEM row;
    row.mask = ZM_LVITEM::kText;
    row.row = list.GetRowCount();
    row.text = text.c_str();
    (void)list.AddRow(row);
}

}  // namespace

CZM_TalvoPublishExtrasPane::CZM_TalvoPublishExtrasPane(CZM_TalvoPublishDialog& editor)
    : editor_(editor)
{ }

CZM_TalvoPublishExtrasPane::~CZM_TalvoPublishExtrasPane() = default;

bool CZM_TalvoPublishExtrasPane::OnInitDialog()
{
    // The chain stops at the first control that fails to attach and leaves the ones after it
    // unattached. The rest of the set-up still runs, and the failure is returned at the end.
    const bool bound = AttachControl(kAddCategory, addCategory_)
        && AttachControl(kRemoveCategory, removeCategory_)
        && AttachControl(kRemoveAllCategories, removeAllCategories_)
        && AttachControl(kRenameCategory, renameCategory_) && AttachControl(kCategories, categories_)
        && AttachControl(kTitle, title_) && AttachControl(kAddFiles, addFiles_)
        && AttachControl(kAddSelection, addSelection_) && AttachControl(kRemove, remove_)
        && AttachControl(kRemoveAll, removeAll_) && AttachControl(kDataItems, dataItems_)
        && AttachControl(kPreview, preview_);
    (void)addCategory_.SetIcon("publish_extra_add", 0);
    (void)removeCategory_.SetIcon("publish_extra_remove", 0);
    (void)removeAllCategories_.SetIcon("publish_extra_remove_all", 0);
    (void)renameCategory_.SetIcon("publish_extra_rename", 0);
    AddColumn(categories_, strings::PublishColumnExtraCategory);
    AddColumn(dataItems_, strings::PublishColumnTitle);
    title_.SetTabNotify(*this, 1);
    (void)title_.ClearText(false);
    // Both lists report through OnCommand, so a change of row takes the same path as a button.
    categories_.SelectionChangedEvent().Subscribe(
        [this](CZM_ControlListView*) { (void)OnCommand(kCategories); });
    dataItems_.SelectionChangedEvent().Subscribe(
        [this](CZM_ControlListView*) { (void)OnCommand(kDataItems); });
    // Comes last, since it fills the lists and switches the controls prepared above.
    ShowSelection();
    return bound;
}

// Switches the controls that work inside a category as one group. MakeCategoryCurrent calls this
// first and then narrows the ones that need more than a current category.
void CZM_TalvoPublishExtrasPane::EnableDataControls(bool enable)
{
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&title_, &dataItems_, &addSelection_,
                                                                     &addFiles_, &remove_, &removeAll_})
        control->Enable(enable);
}

void CZM_TalvoPublishExtrasPane::ShowSelection()
{
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    CZM_TalvoPublishItem* first = selection.GetFirst();
    // The count is tested first, so the item is looked at only when exactly one is selected. Two
    // selected items, or a single one made from an image or a font, leave the pane without an
    // item.
    const bool usable = selection.GetCount() == 1 && !first->IsImageSource() && !first->IsFontSource();
    // All three pointers are settled before the fills, which read item_ and category_. With
    // category_ null, FillDataItems just empties its list.
    item_ = usable ? first : nullptr;
    category_ = nullptr;
    dataItem_ = nullptr;
    FillCategories();
    FillDataItems();
    (void)title_.ClearText(true);
    ShowBlankPicture(preview_);
    addCategory_.Enable(usable);
    categories_.Enable(usable);
    removeAllCategories_.Enable(usable && item_->GetExtraCategoryCount() > 0);
    removeCategory_.Enable(false);
    renameCategory_.Enable(false);
    EnableDataControls(false);
}

// Row i shows category i. Without an item it returns right after emptying the list and leaves the
// remove-all button to the caller, as ShowSelection does.
void CZM_TalvoPublishExtrasPane::FillCategories()
{
    (void)categories_.DeleteAllItems();
    if (item_ == nullptr)
        return;
    for (int i = 0; i < item_->GetExtraCategoryCount(); ++i)
        AddTextRow(categories_, item_->GetExtraCategory(i)->name.str());
    removeAllCategories_.Enable(item_->GetExtraCategoryCount() > 0);
}

// Leaves dataItem_ alone, so a caller decides afterwards which design is current.
void CZM_TalvoPublishExtrasPane::FillDataItems()
{
    (void)dataItems_.DeleteAllItems();
    if (category_ == nullptr)
        return;
    for (int i = 0; i < category_->GetDataItemCount(); ++i)
        AddTextRow(dataItems_, category_->GetDataItem(i)->title.str());
    removeAll_.Enable(category_->GetDataItemCount() > 0);
}

// Null is allowed: it empties the design list and switches its controls off, which is how the
// removal methods let go of a category that is gone. The current design is cleared as well,
// because it belonged to the category being left.
void CZM_TalvoPublishExtrasPane::MakeCategoryCurrent(CZM_TalvoPublishExtraCategory* category)
{
    category_ = category;
    dataItem_ = nullptr;
    FillDataItems();
    EnableDataControls(category_ != nullptr);
    (void)title_.ClearText(true);
    // The group call above may have switched these on. Title and remove wait until a design is
    // picked, and remove-all needs at least one design in the category.
    title_.Enable(false);
    remove_.Enable(false);
    removeAll_.Enable(category_ != nullptr && category_->GetDataItemCount() > 0);
    ShowBlankPicture(preview_);
}

// With null the title is emptied and locked and the picture blanked. A design that gives no
// picture, or one the control refuses, gets the blank picture too, so the previous design's
// picture does not stay on show.
void CZM_TalvoPublishExtrasPane::MakeDataItemCurrent(CZM_TalvoPublishDataItem* dataItem)
{
    dataItem_ = dataItem;
    title_.Enable(dataItem_ != nullptr);
    remove_.Enable(dataItem_ != nullptr);
    if (dataItem_ == nullptr) {
        (void)title_.ClearText(true);
        ShowBlankPicture(preview_);
        return;
    }
    (void)title_.SetTextString(dataItem_->title, true);
    const std::unique_ptr<CZM_Image> picture = RenderObjectPreview(dataItem_->GetObject());
    if (picture == nullptr || !preview_.SetImage(*picture, 0))
        ShowBlankPicture(preview_);
}

// The answer starts as Cancel, so a box that ends without calling back removes nothing. The
// callback captures nothing and writes through the pointer handed over with it; the local is read
// as soon as Show returns, so the box must have been answered by then.
bool CZM_TalvoPublishExtrasPane::Confirm(std::string_view message)
{
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(GetWindowRef(),
                                                MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
    box->SetDefaultText(CZM_String(strings::PublishRemoveButton).str());
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    (void)CZM_MessageBox::Show(std::move(box), CZM_String(strings::PublishRemoveTitle).str(), message);
    return answer == DialogResult::Ok;
}

void CZM_TalvoPublishExtrasPane::AddCategory()
{
    if (item_ == nullptr)
        return;
    CZM_TalvoPublishExtrasNameDialog dialog;
    // A name that exists already, letter case ignored, adds nothing.
    if (dialog.Run(GetWindowRef()) && item_->AddExtraCategory(dialog.GetName().str()) != nullptr) {
        FillCategories();
        // The rows were just rebuilt, so the pane starts again without a current category or
        // design.
        MakeCategoryCurrent(nullptr);
    }
}

// The dialog opens with the present name, and cancelling keeps it. The refill deletes the rows, so
// the row is selected again; its number still fits because renaming does not move the category.
void CZM_TalvoPublishExtrasPane::RenameCategory()
{
    const int row = categories_.GetSelectedRow();
    CZM_TalvoPublishExtraCategory* category = item_ != nullptr ? item_->GetExtraCategory(row) : nullptr;
    if (category == nullptr)
        return;
    CZM_TalvoPublishExtrasNameDialog dialog(category->name);
    if (!dialog.Run(GetWindowRef()))
        return;
    category->name = dialog.GetName();
    FillCategories();
    (void)categories_.SetSelection(row, true);
}

void CZM_TalvoPublishExtrasPane::RemoveCategory()
{
    const int row = categories_.GetSelectedRow();
    CZM_TalvoPublishExtraCategory* category = item_ != nullptr ? item_->GetExtraCategory(row) : nullptr;
    // The null test has to come first, because the message quotes the category's name. The same
    // row number serves for the removal after the answer.
    if (category == nullptr
        || !Confirm(FillFormat(CZM_String(strings::PublishExtraRemoveMessage).str(), {category->name.str()})))
        return;
    (void)item_->RemoveExtraCategory(row);
    FillCategories();
    // category_ may still point at the category just removed, so it is dropped here.
    MakeCategoryCurrent(nullptr);
    removeCategory_.Enable(false);
    renameCategory_.Enable(false);
}

void CZM_TalvoPublishExtrasPane::RemoveAllCategories()
{
    if (item_ == nullptr || !Confirm(CZM_String(strings::PublishExtraRemoveAllMessage).str()))
        return;
    item_->ClearExtraCategories();
    FillCategories();
    MakeCategoryCurrent(nullptr);
    removeCategory_.Enable(false);
    renameCategory_.Enable(false);
    removeAllCategories_.Enable(false);
}

void CZM_TalvoPublishExtrasPane::AddFiles()
{
    if (category_ == nullptr)
        return;
    std::vector<CZM_FilePath> paths = editor_.GetFileChooser().ChooseExtraFiles(GetWindowRef());
    if (paths.empty())
        return;
    // Sorting makes the order in the category independent of the order the chooser returns: b.svg
    // and a.svg are added as a.svg, then b.svg.
    std::sort(paths.begin(), paths.end(),
              [](const CZM_FilePath& a, const CZM_FilePath& b) { return a.GetFsPath() < b.GetFsPath(); });
    // Keeps the result for the last path only. If that is null, the row becomes -1, no row is
    // selected and the pane shows no current design.
    CZM_TalvoPublishDataItem* last = nullptr;
    for (const CZM_FilePath& path : paths)
        last = category_->AddFile(path);
    FillDataItems();
    const int row = last != nullptr ? category_->IndexOf(last) : -1;
    if (row >= 0)
        (void)dataItems_.SetSelection(row, true);
    MakeDataItemCurrent(last);
}

void CZM_TalvoPublishExtrasPane::AddCanvasSelection()
{
    CZM_TalvoPage* page = editor_.GetWorkspace().GetCurrentPage();
    if (category_ == nullptr || page == nullptr)
        return;
    // Selection order takes the objects as the selection lists them; the page is neither
    // renumbered nor sorted for this copy.
    std::unique_ptr<CZM_TalvoObject> object = CZM_TalvoPublishDialog::CopySelectionForPublishing(
        *page, CZM_TalvoPublishDialog::CopyOrder::Selection);
    if (object == nullptr) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishNothingSelected);
        return;
    }
    CZM_TalvoPublishDataItem* added = category_->AddObject(std::move(object));
    FillDataItems();
    if (added != nullptr)
        (void)dataItems_.SetSelection(category_->IndexOf(added), true);
    MakeDataItemCurrent(added);
}

void CZM_TalvoPublishExtrasPane::RemoveDataItem()
{
    const int row = dataItems_.GetSelectedRow();
    CZM_TalvoPublishDataItem* dataItem = category_ != nullptr ? category_->GetDataItem(row) : nullptr;
    if (dataItem == nullptr
        || !Confirm(
            FillFormat(CZM_String(strings::PublishExtraRemoveMessage).str(), {dataItem->title.str()})))
        return;
    // Only a removal that took place rebuilds the list and drops the current design.
    if (category_->RemoveDataItem(row)) {
        FillDataItems();
        MakeDataItemCurrent(nullptr);
    }
}

void CZM_TalvoPublishExtrasPane::RemoveAllDataItems()
{
    if (category_ == nullptr || !Confirm(CZM_String(strings::PublishRemoveAllMessage).str()))
        return;
    category_->Clear();
    FillDataItems();
    MakeDataItemCurrent(nullptr);
    removeAll_.Enable(false);
}

// Stores the typed title when focus leaves the title field while a design is current; other focus
// moves change nothing. The list is refilled so that the new title shows in its row.
void CZM_TalvoPublishExtrasPane::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl != kTitle || dataItem_ == nullptr)
        return;
    CZM_String title;
    (void)title_.GetText(title);
    dataItem_->title = title;
    // Read before the refill, which deletes the rows and the selection with them.
    const int row = dataItems_.GetSelectedRow();
    FillDataItems();
    if (row >= 0)
        (void)dataItems_.SetSelection(row, true);
}

// True means the command was handled; unknown codes return false. The two list cases also run for
// the selection events subscribed in OnInitDialog.
bool CZM_TalvoPublishExtrasPane::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kAddFiles:
        AddFiles();
        return true;
    case kAddSelection:
        AddCanvasSelection();
        return true;
    case kAddCategory:
        AddCategory();
        return true;
    case kRenameCategory:
        RenameCategory();
        return true;
    case kRemoveAllCategories:
        RemoveAllCategories();
        return true;
    case kRemoveCategory:
        RemoveCategory();
        return true;
    case kRemove:
        RemoveDataItem();
        return true;
    case kRemoveAll:
        RemoveAllDataItems();
        return true;
    case kCategories:
        if (item_ != nullptr) {
            CZM_TalvoPublishExtraCategory* category = item_->GetExtraCategory(categories_.GetSelectedRow());
            MakeCategoryCurrent(category);
            // Removing and renaming need a selected category. MakeCategoryCurrent does not touch
            // these two buttons, so they are switched here, and the removal methods switch them
            // off themselves.
            removeCategory_.Enable(category != nullptr);
            renameCategory_.Enable(category != nullptr);
        }
        return true;
    case kDataItems:
        if (category_ != nullptr)
            MakeDataItemCurrent(category_->GetDataItem(dataItems_.GetSelectedRow()));
        return true;
    default:
        return false;
    }
}
