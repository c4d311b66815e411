#include "online/dialogs/publish_instructions_pane.h"

#include "foundation/files/file_path.h"
#include "foundation/strings/ascii_case.h"
#include "online/dialogs/publish_editor.h"
#include "online/publish/publish_item.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/framework.h"
#include "string_ids/publish_editor.h"

#include <QMenu>

#include <algorithm>

namespace {

constexpr std::uint32_t kHelpType = FourCharCode("mHlp");
constexpr std::uint32_t kText = FourCharCode("eHlp");
constexpr std::uint32_t kPreview = FourCharCode("bHlp");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kFiles = FourCharCode("lvHp");

constexpr int kNone = static_cast<int>(CZM_PublishHelpType::None);
constexpr int kTextHelp = static_cast<int>(CZM_PublishHelpType::Text);
constexpr int kHtml = static_cast<int>(CZM_PublishHelpType::Html);

std::string UpperExtension(const CZM_FilePath& path)
{
    std::string extension = path.GetExtension(false);
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(AsciiToUpper(c)); });
    return extension;
}

}  // namespace

CZM_TalvoPublishInstructionsPane::CZM_TalvoPublishInstructionsPane(CZM_TalvoPublishDialog& editor)
    : editor_(editor)
{ }

CZM_TalvoPublishInstructionsPane::~CZM_TalvoPublishInstructionsPane() = default;

bool CZM_TalvoPublishInstructionsPane::OnInitDialog()
{
    const bool bound = AttachControl(kHelpType, helpType_) && AttachControl(kText, text_)
        && AttachControl(kPreview, preview_) && AttachControl(kAdd, add_) && AttachControl(kRemove, remove_)
        && AttachControl(kRemoveAll, removeAll_) && AttachControl(kFiles, files_);
    helpType_.RemoveAll();
    for (const StringId name : {strings::PublishHelpNone, strings::PublishHelpText, strings::PublishHelpHtml})
        helpType_.AddItemById(name);
    helpType_.SetCurSel(kNone);
    (void)text_.ClearText();
    for (const auto& [title, width] :
         {std::pair {strings::PublishColumnName, 280}, {strings::PublishColumnType, 200}}) {
        ZM_LVCOLUMN column;
        column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
        column.title = CZM_String(title);
        column.width = width;
        (void)files_.InsertColumn(files_.GetColumnCount(), column);
    }
    files_.SelectionChangedEvent().Subscribe(
        [this](CZM_ControlListView*) { remove_.Enable(files_.GetSelectedRow() >= 0); });
    ShowControlsFor(kNone);
    EnableAll(false);
    return bound;
}

void CZM_TalvoPublishInstructionsPane::ShowControlsFor(int helpType)
{
    text_.Show(helpType == kTextHelp);
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {&files_, &add_, &remove_, &removeAll_})
        control->Show(helpType == kHtml);
    preview_.Show(helpType != kNone);
}

void CZM_TalvoPublishInstructionsPane::EnableAll(bool enable)
{
    for (CZM_Control* control :
         std::initializer_list<CZM_Control*> {&helpType_, &text_, &preview_, &add_, &files_})
        control->Enable(enable);
    remove_.Enable(enable && files_.GetSelectedRow() >= 0);
    removeAll_.Enable(enable && item_ != nullptr && !item_->GetHelpFiles().empty());
}

void CZM_TalvoPublishInstructionsPane::ShowSelection()
{
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    item_ = selection.GetCount() == 1 ? selection.GetFirst() : nullptr;
    if (item_ == nullptr) {
        (void)files_.DeleteAllItems();
        (void)text_.ClearText();
        EnableAll(false);
        return;
    }
    FillList();
    helpType_.SetCurSel(static_cast<int>(item_->GetHelpType()));
    (void)text_.SetText(item_->GetHelpText().str());
    ShowControlsFor(static_cast<int>(item_->GetHelpType()));
    EnableAll(true);
}

bool CZM_TalvoPublishInstructionsPane::Commit()
{
    if (item_ == nullptr)
        return true;
    if (const int entry = helpType_.GetCurSel(); entry >= kNone && entry <= kHtml)
        item_->SetHelpType(static_cast<CZM_PublishHelpType>(entry));
    CZM_String text;
    (void)text_.GetText(text);
    item_->SetHelpText(text);
    return true;
}

void CZM_TalvoPublishInstructionsPane::FillList()
{
    (void)files_.DeleteAllItems();
    if (item_ == nullptr)
        return;
    for (const auto& file : item_->GetHelpFiles()) {
        const std::string name = file->GetFileName();
        const std::string type = UpperExtension(*file);
        ZM_LVITEM row;
        row.mask = ZM_LVITEM::kText;
        row.row = files_.GetRowCount();
        row.text = name.c_str();
        const int position = files_.AddRow(row);
        ZM_LVITEM cell;
        cell.mask = ZM_LVITEM::kText;
        cell.row = position;
        cell.column = 1;
        cell.text = type.c_str();
        (void)files_.SetItem(cell);
    }
    removeAll_.Enable(!item_->GetHelpFiles().empty());
    remove_.Enable(files_.GetSelectedRow() >= 0);
}

void CZM_TalvoPublishInstructionsPane::AddFiles()
{
    if (item_ == nullptr)
        return;
    std::vector<CZM_FilePath> paths = editor_.GetFileChooser().ChooseHelpFiles(GetWindowRef());
    if (paths.empty())
        return;
    CZM_FilePathList sorted;
    for (const CZM_FilePath& path : paths)
        sorted.push_back(std::make_unique<CZM_FilePath>(path));
    SortFilePathList(sorted);
    const int selected = files_.GetSelectedRow();
    for (const auto& path : sorted)
        item_->AddHelpFile(*path);
    FillList();
    if (selected >= 0)
        (void)files_.SetSelection(selected, true);
    remove_.Enable(files_.GetSelectedRow() >= 0);
}

void CZM_TalvoPublishInstructionsPane::RemoveSelectedFile()
{
    const int row = files_.GetSelectedRow();
    if (item_ == nullptr || row < 0 || !item_->RemoveHelpFile(row))
        return;
    FillList();
    if (row > 0)
        (void)files_.SetSelection(row - 1, true);
    remove_.Enable(files_.GetSelectedRow() >= 0);
}

void CZM_TalvoPublishInstructionsPane::Preview()
{
    if (item_ == nullptr)
        return;
    (void)Commit();
    const CZM_FilePath& folder = editor_.GetHelpFolder();
    if (!item_->WriteHelpContent(folder)) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishNoHelpToShow);
        return;
    }
    CZM_FilePath page(folder.GetFsPath() / "index.html");
    if (!editor_.GetHelpViewer().ShowPage(page, editor_.GetWindowRef()))
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::PublishNoHelpToShow);
}

bool CZM_TalvoPublishInstructionsPane::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kHelpType:
        ShowControlsFor(helpType_.GetCurSel());
        return true;
    case kAdd:
        AddFiles();
        return true;
    case kRemove:
        RemoveSelectedFile();
        return true;
    case kRemoveAll:
        if (item_ != nullptr) {
            item_->ClearHelpFiles();
            FillList();
            remove_.Enable(false);
        }
        return true;
    case kPreview:
        Preview();
        return true;
    default:
        return false;
    }
}
