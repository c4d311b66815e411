#include "online/dialogs/publish_replace_dialog.h"

#include "online/account.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "ui/base/four_char_code.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace {

constexpr std::uint32_t kReplace = FourCharCode("bRep");
constexpr char kRowsHolder[] = "rowsHolder";

}  // namespace

CZM_TalvoPublishReplaceDialog::CZM_TalvoPublishReplaceDialog(CZM_TalvoPublishSet& set,
                                                             const CZM_TalvoPublishSelection* uploadList,
                                                             const CZM_TalvoOnlineAccount& account)
    : CZM_TalvoPublishReplaceDialog(set, uploadList, account.GetSession().GetDuplicates())
{ }

CZM_TalvoPublishReplaceDialog::CZM_TalvoPublishReplaceDialog(CZM_TalvoPublishSet& set,
                                                             const CZM_TalvoPublishSelection* uploadList,
                                                             const std::vector<int>& positions)
{
    for (const int position : positions) {
        CZM_TalvoPublishItem* item
            = uploadList != nullptr ? uploadList->GetAt(position) : set.GetItem(position);
        if (item != nullptr) {
            items_.push_back(item);
        }
    }
}

CZM_TalvoPublishReplaceDialog::~CZM_TalvoPublishReplaceDialog() = default;

std::int32_t CZM_TalvoPublishReplaceDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoPublishReplaceDialog::OnInitDialog()
{
    if (!AttachControl(kReplace, replace_)) {
        return false;
    }
    auto* holder = GetWindowRef()->findChild<QWidget*>(kRowsHolder);
    auto* rows = holder != nullptr ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr;
    if (rows == nullptr) {
        return false;
    }
    // The titles are the user's own words, shown as they stand; the last layout item is the
    // spacer that keeps the rows at the top.
    for (CZM_TalvoPublishItem* item : items_) {
        auto* box = new QCheckBox(QString::fromStdString(item->GetTitle().str()), holder);
        box->setChecked(true);
        rows->insertWidget(rows->count() - 1, box);
        boxes_.emplace_back(box);
    }
    return true;
}

bool CZM_TalvoPublishReplaceDialog::OnCommand(std::uint32_t command)
{
    if (command == kReplace) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            items_[i]->SetIncluded(boxes_[i] && boxes_[i]->isChecked());
        }
        (void)EndDialog(DialogResult::Ok);
        return true;
    }
    if (command == CommonCommand::Cancel) {
        (void)EndDialog(DialogResult::Cancel);
        return true;
    }
    return false;
}
