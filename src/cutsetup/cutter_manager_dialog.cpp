/*
 * Moves cutters from a catalogue group into the user's own cutter group and shows that group as
 * rows. Choosing a company fills the model list, and Add then reads both choices. Add, Remove and
 * Remove All change the group in memory, set changed_ and rebuild the rows. changed_ then decides
 * at closing whether OK saves the preferences and whether listChanged_ runs. The two groups are
 * looked up again at each use and may be null, so callers test them first.
 */
#include "cutsetup/cutter_manager_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <memory>
#include <string>
#include <vector>

#include "string_ids/cut_setup.h"

namespace {
// InitControls binds the controls by these ids, and OnCommand gets the same ids back as commands.
// kModels has no case there, because the chosen model is read when Add is pressed.
constexpr std::uint32_t kList = FourCharCode("lvCt");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kCompanies = FourCharCode("mCmp");
constexpr std::uint32_t kModels = FourCharCode("mMod");
constexpr int kColumnWidth = 410;
// A limit in bytes, not characters, so a name with accented letters reaches it sooner.
constexpr std::size_t kShownNameBytes = 255;
// The family whose cutters are set up by their own program, never from this list.
constexpr std::int32_t kUnlistedFamily = 5;

CZM_TalvoCutterGroup* UserCutters()
{
    return FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
}
CZM_TalvoCutterGroup* Catalogue()
{
    return FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
}

/// The first bytes of a name that fit, never cutting a character in two.
std::string ShownName(std::string name)
{
    if (name.size() <= kShownNameBytes) {
        return name;
    }
    // name[end] is the first byte to be dropped. If it is a UTF-8 continuation byte, the limit
    // falls inside a character and the cut moves back to that character's lead byte. With a
    // 256-byte name ending in a two-byte character, byte 255 is a continuation byte, so end goes
    // to 254 and the name keeps 254 bytes.
    std::size_t end = kShownNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    name.resize(end);
    return name;
}
}  // namespace

CZM_TalvoCutterManagerDialog::CZM_TalvoCutterManagerDialog(CZM_Preferences& preferences,
                                                           std::function<void()> listChanged)
    : preferences_(preferences)
    , listChanged_(std::move(listChanged))
{ }

CZM_TalvoCutterManagerDialog::~CZM_TalvoCutterManagerDialog() = default;

std::int32_t CZM_TalvoCutterManagerDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // Closed by its close box, as a Cancel: the window's cutter menu follows the list.
    if (result == DialogResult::None && changed_ && listChanged_) {
        // OK and Cancel have already called back before they end the dialog, so testing for None
        // keeps the callback to one run per closing.
        listChanged_();
    }
    return result;
}

bool CZM_TalvoCutterManagerDialog::InitControls()
{
    // The chain stops at the first control that can't be bound, and OnInitDialog then returns
    // false before InitValues touches a control.
    return AttachControl(kList, list_) && AttachControl(kAdd, add_) && AttachControl(kRemove, remove_)
        && AttachControl(kRemoveAll, removeAll_) && AttachControl(kCompanies, companies_)
        && AttachControl(kModels, models_);
}

bool CZM_TalvoCutterManagerDialog::InitValues()
{
    companies_.RemoveAll();
    // This prompt takes row 0, so the catalogue's cutter i stands at row i + 1. The handlers
    // subtract one again: row 3 means GetCutterAt(2). Another fixed row here would have to change
    // that sum in both handlers.
    companies_.AddItemById(strings::CutterManagerChooseCompany);
    if (const CZM_TalvoCutterGroup* catalogue = Catalogue()) {
        for (int i = 0; i < catalogue->GetCount(); ++i) {
            companies_.AddItem(catalogue->GetCutterAt(i)->GetCompanyName());
        }
    }
    companies_.SetCurSel(0);
    add_.Enable(false);
    models_.RemoveAll();

    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.width = kColumnWidth;
    column.title = CZM_String(strings::CutterManagerListColumn);
    list_.InsertColumn(0, column);
    // The kList command sets Remove by the same test, so the button comes out the same whichever
    // of the two reports the selection. Keep both alike.
    list_.SelectionChangedEvent().Subscribe(
        [this](CZM_ControlListView*) { remove_.Enable(SelectedCutter() != nullptr); });
    // Runs after the column is in place, since the rows are shown in it, and gives Remove and
    // Remove All their first state.
    RefillList();
    return true;
}

bool CZM_TalvoCutterManagerDialog::OnInitDialog()
{
    if (!InitControls()) {
        return false;
    }
    return InitValues();
}

bool CZM_TalvoCutterManagerDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kCompanies:
        OnCompanyChanged();
        return true;
    case kAdd:
        AddChosenCutter();
        return true;
    case kRemove:
        RemoveSelectedCutter();
        return true;
    case kRemoveAll:
        RemoveAllCutters();
        return true;
    case kList:
        remove_.Enable(SelectedCutter() != nullptr);
        return true;
    case CommonCommand::Ok:
        Confirm();
        return true;
    case CommonCommand::Cancel:
        // The list has changed in memory already; Cancel only leaves it unsaved until the next
        // save of the preferences, as the window shows it.
        if (changed_ && listChanged_) {
            listChanged_();
        }
        EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

void CZM_TalvoCutterManagerDialog::OnCompanyChanged()
{
    const int chosen = companies_.GetCurSel();
    // Cleared before the early returns, so that none of them leaves the models of the company
    // chosen before.
    models_.RemoveAll();
    // Covers both the prompt in row 0 and a negative index for no selection.
    if (chosen <= 0) {
        add_.Enable(false);
        return;
    }
    add_.Enable(true);
    const CZM_TalvoCutterGroup* catalogue = Catalogue();
    const CZM_TalvoCutter* cutter = catalogue != nullptr ? catalogue->GetCutterAt(chosen - 1) : nullptr;
    if (cutter == nullptr) {
        return;
    }
    std::vector<std::string> names;
    cutter->FillModelDropList(names);
    for (const std::string& name : names) {
        models_.AddItem(name);
    }
    models_.SetCurSel(0);
}

void CZM_TalvoCutterManagerDialog::AddChosenCutter()
{
    const int chosen = companies_.GetCurSel();
    if (chosen <= 0) {
        return;
    }
    const int model = models_.GetCurSel();
    CZM_TalvoCutterGroup* catalogue = Catalogue();
    CZM_TalvoCutterGroup* list = UserCutters();
    CZM_TalvoCutter* cutter = catalogue != nullptr ? catalogue->GetCutterAt(chosen - 1) : nullptr;
    if (cutter == nullptr || list == nullptr) {
        return;
    }
    // Tested before the group is touched, so a refused cutter leaves the list, its model and
    // changed_ as they were.
    if (cutter->GetFamilyNumber() == kUnlistedFamily) {
        auto box
            = std::make_unique<CZM_MessageBox>(GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
        (void)CZM_MessageBox::ShowById(std::move(box), strings::CutterManagerUnlistedTitle,
                                       strings::CutterManagerUnlistedText);
        return;
    }
    // The list holds one cutter of each company: a company already in it stays where it is and
    // takes the chosen model in place of its earlier one, and the user is told so.
    const bool listed = !list->AddCutter(cutter);
    // Read before SetModelIndex, which changes the name of this same object. If a listed cutter
    // goes from model 0 to model 2, the two names differ and the box shows both. Choosing model 0
    // again gives equal names and no box, and a newly added cutter never brings up the box.
    const std::string earlier = cutter->GetModelName();
    // A negative index, when no model is selected, is taken as model 0 before the cast, which
    // would otherwise turn it into a huge number.
    cutter->SetModelIndex(static_cast<std::uint32_t>(model < 0 ? 0 : model));
    const std::string chosenModel = cutter->GetModelName();
    if (listed && chosenModel != earlier) {
        auto box
            = std::make_unique<CZM_MessageBox>(GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
        (void)CZM_MessageBox::ShowById(std::move(box), strings::CutterManagerTitle,
                                       strings::CutterManagerModelReplaced, {chosenModel, earlier});
    }
    (void)list->SetCurrentCutter(cutter);
    // Set even if the listed company and model were added again, because the call above also asks
    // for this cutter to become the current one.
    changed_ = true;
    RefillList();
}

void CZM_TalvoCutterManagerDialog::RemoveSelectedCutter()
{
    CZM_TalvoCutterGroup* list = UserCutters();
    CZM_TalvoCutter* cutter = SelectedCutter();
    // The checks run from left to right, so RemoveCutter is called only with a group and a
    // selected cutter. If it returns false, the rows and changed_ stay as they are.
    if (list != nullptr && cutter != nullptr && list->RemoveCutter(cutter, false)) {
        changed_ = true;
        RefillList();
    }
}

void CZM_TalvoCutterManagerDialog::RemoveAllCutters()
{
    CZM_TalvoCutterGroup* list = UserCutters();
    // An empty list returns before changed_ is set, so OK has nothing to save on its account.
    if (list == nullptr || list->GetCount() == 0) {
        return;
    }
    (void)list->Clear(false);
    (void)list->SetCurrentCutter(nullptr);
    // By now the group has been cleared and the current cutter set to null, as no listed cutter
    // remains to be current.
    changed_ = true;
    RefillList();
}

void CZM_TalvoCutterManagerDialog::Confirm()
{
    // Without a change, OK closes the dialog and neither writes the preferences nor calls back.
    if (changed_) {
        (void)preferences_.Save();
        if (listChanged_) {
            listChanged_();
        }
    }
    EndDialog(DialogResult::Ok);
}

// Rebuilds the rows from the group, so that a row's number is the cutter's index in it.
// SelectedCutter relies on this, so a change to the group needs a refill: after the cutter at
// index 0 is removed, the former index 1 must be shown in row 0.
void CZM_TalvoCutterManagerDialog::RefillList()
{
    list_.DeleteAllItems();
    const CZM_TalvoCutterGroup* list = UserCutters();
    const int count = list != nullptr ? list->GetCount() : 0;
    for (int row = 0; row < count; ++row) {
        // Each cutter by its model's name, which names its company too.
        const CZM_TalvoCutter* cutter = list->GetCutterAt(row);
        const std::string model = cutter->GetModelName();
        // Falls back to the company's name when the model has none. The string needs a name of its
        // own because item.text points into it, and a temporary would be gone before AddRow reads
        // the text.
        const std::string shown = ShownName(model.empty() ? cutter->GetCompanyName() : model);
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        item.row = row;
        item.text = shown.c_str();
        item.param = row;
        list_.AddRow(item);
    }
    // The rows are new and none is selected yet, so Remove waits for the next selection.
    remove_.Enable(false);
    removeAll_.Enable(count > 0);
}

// Null when there is no group or no selected row, which is also what turns Remove off.
CZM_TalvoCutter* CZM_TalvoCutterManagerDialog::SelectedCutter() const
{
    const CZM_TalvoCutterGroup* list = UserCutters();
    const int row = list_.GetSelectedRow();
    return list != nullptr && row >= 0 ? list->GetCutterAt(row) : nullptr;
}
