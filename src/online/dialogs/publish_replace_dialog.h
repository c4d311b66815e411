// CZM_TalvoPublishReplaceDialog: after a title check found titles the store has already, lists
// those designs, each with a check box (checked at first). Replace stores every box in its item's
// included flag, so that the next upload packs and replaces only the checked ones.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/dialogs/dialog.h"

#include <QPointer>

#include <vector>

class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishItem;
class CZM_TalvoPublishSelection;
class CZM_TalvoPublishSet;
class QCheckBox;

class CZM_TalvoPublishReplaceDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_PUBLISH_REPLACE";
    static constexpr std::int32_t kDialogNumber = 2191;

    /// The rows are the items at the positions of the session's last title check, in the upload
    /// list (the set when there is no list); positions beyond it are left out.
    CZM_TalvoPublishReplaceDialog(CZM_TalvoPublishSet& set, const CZM_TalvoPublishSelection* uploadList,
                                  const CZM_TalvoOnlineAccount& account);
    /// The same for given positions.
    CZM_TalvoPublishReplaceDialog(CZM_TalvoPublishSet& set, const CZM_TalvoPublishSelection* uploadList,
                                  const std::vector<int>& positions);
    ~CZM_TalvoPublishReplaceDialog() override;

    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// The items listed, in row order.
    const std::vector<CZM_TalvoPublishItem*>& GetItems() const { return items_; }

private:
    std::vector<CZM_TalvoPublishItem*> items_;  // not owned
    std::vector<QPointer<QCheckBox>> boxes_;
    CZM_ControlButton replace_;
};
