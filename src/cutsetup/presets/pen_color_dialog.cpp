/*
 * Lets the user browse pen sets, apply a pen, and add, rename or delete sets and pens. The drop
 * list mirrors the order of the sets in the group, the pen list shows the selected set, and two
 * ids remember the current pen and its set. A menu command first looks for sets whose files have
 * gone, then changes the set in memory, refreshes the controls and saves, or removes the file when
 * a set is deleted. Names are checked in memory and on disk, because several running copies may
 * share the folder. Prompts and applying go through stored callables.
 */
#include "cutsetup/presets/pen_color_dialog.h"

#include "command_codes.h"
#include "cutsetup/presets/preset_dialog_support.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set.h"
#include "objects/pens/pen_set_group.h"
#include "objects/styles/style_record.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_rename_dialog.h"
#include "workspace/document_host.h"
#include "workspace/undo_bracket.h"

#include <QColorDialog>
#include <QMenu>

#include <memory>
#include <system_error>

#include "string_ids/cut_flow.h"
#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace {

constexpr std::uint32_t kSets = FourCharCode("mShw");
constexpr std::uint32_t kSettings = FourCharCode("bSet");
constexpr std::uint32_t kScroll = FourCharCode("uPts");
constexpr std::uint32_t kPens = FourCharCode("uPtv");
constexpr std::size_t kMaxFileStem = 100;  // bytes
constexpr std::size_t kShownNameBytes = 255;

// Carries the dialog through the prompt's untyped context pointer, since the validator is a plain
// function that can capture nothing.
struct NameContext {
    const CZM_TalvoPenColorDialog* dialog;
};

// The mode is the PenNameKind that askName_ put into the prompt's parameters, so the cast only
// undoes that one. The window becomes the parent of the error message.
bool CheckName(std::string_view text, std::int32_t mode, QWidget* window, void* context)
{
    return static_cast<NameContext*>(context)->dialog->ValidateName(text, static_cast<PenNameKind>(mode),
                                                                    window);
}

/// Whether a pens file of the folder, other than `own`, holds a set of that name: one that another
/// running copy of the program made or renamed since this copy read the folder. Two sets of one
/// name would meet at the next start, and a pen is found by its set's name.
bool NameTakenInFolder(const std::filesystem::path& folder, std::string_view name,
                       const std::filesystem::path& own)
{
    std::error_code error;
    // A folder that cannot be opened sets the error code and gives an empty loop, so the name then
    // counts as free.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".pens" || file == own || !entry.is_regular_file(error)) {
            continue;
        }
        // Each candidate has to be loaded, because a renamed set keeps its old file name and the
        // file name proves nothing. A file that fails to load takes no name.
        CZM_TalvoPenSet set;
        if (set.Load(file) && set.GetName().str() == name) {
            return true;
        }
    }
    return false;
}

/// Whether the set's file holds a pen of that name, compared as the set compares pen names: one
/// another running copy added since this copy last read or wrote the set. The next save takes that
/// pen up, so the name is as taken as if this copy held it.
bool PenNameTakenOnDisk(const CZM_TalvoPenSet& set, std::string_view name)
{
    const std::filesystem::path file = set.GetFilePath().GetFsPath();
    if (file.empty()) {
        return false;
    }
    // Loading into a separate set leaves the shown one untouched. A file that cannot be loaded
    // blocks no name.
    CZM_TalvoPenSet stored;
    return stored.Load(file) && !stored.IsPenNameFree(name);
}

/// The first bytes of a name that fit, never cutting a character in two.
std::string_view Cut(std::string_view name, std::size_t bytes)
{
    if (name.size() <= bytes) {
        return name;
    }
    std::size_t end = bytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the end moves back to a
    // character's first byte. With a limit of 100 and a two-byte character at offsets 99 and 100,
    // end goes from 100 to 99 and the whole character is dropped.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

}  // namespace

// Keeps the ids of the current pen instead of its pointer; id 0 stands for no current pen. The
// callables set below capture this, and the methods that use them first test whether they are
// empty.
CZM_TalvoPenColorDialog::CZM_TalvoPenColorDialog(CZM_TalvoPenSetGroup& group,
                                                 const CZM_TalvoPenColor* currentPen, PenApplier apply)
    : group_(group)
    , currentPenId_(currentPen != nullptr ? currentPen->GetPenId() : 0)
    , currentSetId_(currentPen != nullptr ? currentPen->GetSetId() : 0)
    , apply_(std::move(apply))
{
    // An empty result means the prompt was cancelled, which callers treat as no change. The
    // context is a local, so it must not be used once Run has returned.
    askName_ = [this](PenNameKind kind, std::string_view current) -> std::optional<std::string> {
        NameContext context {this};
        CZM_TalvoRenameDialogParams params;
        const bool set = kind == PenNameKind::NewSet || kind == PenNameKind::RenameSet;
        params.titleId = set ? strings::PenSetNameTitle : strings::PenNameTitle;
        params.labelId = set ? strings::PenSetNameLabel : strings::PenNameLabel;
        params.text = CZM_String(current);
        params.mode = static_cast<std::int32_t>(kind);
        params.validator = &CheckName;
        params.context = &context;
        CZM_TalvoRenameDialog prompt(params);
        if (prompt.Run(GetWindowRef()) != DialogResult::Ok) {
            return std::nullopt;
        }
        return params.text.str();
    };
    pickColor_ = [this]() -> std::optional<std::uint32_t> {
        const QColor color = QColorDialog::getColor(Qt::white, GetWindowRef());
        if (!color.isValid()) {
            return std::nullopt;
        }
        // Red goes into the lowest byte: red 255, green 128 and blue 0 give 0x0080FF. NewPen adds
        // the top byte.
        return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8)
            | (std::uint32_t(color.blue()) << 16);
    };
    confirmDelete_ = [this](bool set, std::string_view name) {
        // Starts as Cancel, so a box that reports nothing counts as a refusal. The callback writes
        // to this local, and the value is read right after ShowById, so the answer must have
        // arrived by then.
        std::int32_t answer = DialogResult::Cancel;
        auto box = std::make_unique<CZM_MessageBox>(GetWindowRef(),
                                                    MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
        box->SetCallback([](std::int32_t result, void* data) { *static_cast<std::int32_t*>(data) = result; },
                         &answer);
        CZM_MessageBox::ShowById(std::move(box), set ? strings::PenSetDeleteTitle : strings::PenDeleteTitle,
                                 set ? strings::PenSetDeleteText : strings::PenDeleteText,
                                 {Cut(name, kShownNameBytes)});
        return answer == DialogResult::Ok;
    };
}

CZM_TalvoPenColorDialog::~CZM_TalvoPenColorDialog() = default;

std::int32_t CZM_TalvoPenColorDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

// The returned callable holds the host by reference, so the host must outlive it. The page is
// looked up at each call, and without one nothing changes.
CZM_TalvoPenColorDialog::PenApplier CZM_TalvoPenColorDialog::ApplyToSelection(CZM_DocumentHost& host)
{
    return [&host](const CZM_TalvoPenColor& pen) {
        CZM_TalvoPage* page = host.GetCurrentPage();
        if (page == nullptr) {
            return;
        }
        CZM_TalvoSelection& selection = page->GetSelection();
        constexpr int kStrokeItems = 2;
        CZM_UndoBracket undo(host, CZM_String(strings::PenUndoName));
        // The old appearance has to be recorded before the stroke calls below change it, or undo
        // would have nothing old to restore. Without a recorder the change is still made.
        if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
            selection.AddAppearanceSimpleUndoItems(*recorder, kStrokeItems);
        }
        selection.SetStrokeType(CZM_StrokeType::Pen);
        for (CZM_TalvoObject* object : selection.Objects()) {
            object->SetStrokePen(&pen);
        }
        // The current style record takes the pen too, even when the selection is empty.
        CurrentStyleRecord().SetPen(&pen);
    };
}

// Turns a set name into a path in the folder that nothing occupies at the time of the call. For
// example, " .My/Pens " becomes "My_Pens.pens".
std::filesystem::path CZM_TalvoPenColorDialog::UnusedSetFile(const std::filesystem::path& folder,
                                                             std::string_view setName)
{
    std::string stem;
    for (const char c : setName) {
        const auto byte = static_cast<unsigned char>(c);
        // Folder separators and control characters would make the name a path or a trap.
        stem += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    // A leading dot would hide the file on Unix-like systems. A name of dots and spaces alone ends
    // up empty here and gets the fallback name below.
    while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) {
        stem.erase(stem.begin());
    }
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    stem = std::string(Cut(stem, kMaxFileStem));
    if (stem.empty()) {
        stem = "Pens";
    }
    std::error_code error;
    std::filesystem::path file = folder / (stem + ".pens");
    // symlink_status looks at the link itself, so a link whose target is gone still occupies its
    // name. With "Blue.pens" and "Blue 2.pens" present, the result is "Blue 3.pens".
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(file, error)); ++number) {
        file = folder / (stem + " " + std::to_string(number) + ".pens");
    }
    return file;
}

// Fails when one of the four controls cannot be attached, which makes OnInitDialog fail too. A
// menu that does not load is tolerated.
bool CZM_TalvoPenColorDialog::InitControls()
{
    if (!AttachControl(kSets, sets_) || !AttachControl(kScroll, scroll_) || !AttachControl(kPens, pens_)
        || !AttachControl(kSettings, settings_)) {
        return false;
    }
    if (menu_.LoadFromNib("IDR_MENU_PENS_SETTINGS")) {
        settings_.SetMenu(menu_, true);
    }
    settings_.SetIcon("settings.icns", FourCharCode("iPnS"));
    // Menu choices arrive through these events, which is why the kSettings case in OnCommand has
    // nothing to do.
    settings_.ClickEvent().Subscribe([this](CZM_ControlButtonMenu*) { OnMenuOpening(); });
    settings_.CommandEvent().Subscribe(
        [this](unsigned long command) { OnMenuCommand(std::uint32_t(command)); });
    return true;
}

bool CZM_TalvoPenColorDialog::InitValues()
{
    return true;
}

bool CZM_TalvoPenColorDialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    (void)group_.DropSetsGoneFromDisk();  // the user has not seen them yet: nothing to tell
    RefreshSetList();
    return true;
}

// A list position doubles as a group index, because RefreshSetList adds the sets in group order.
// Whoever adds or removes sets must therefore refresh the list before calling this again. Callers
// allow for null, meaning no set is shown.
CZM_TalvoPenSet* CZM_TalvoPenColorDialog::ShownSet() const
{
    return group_.SetAt(sets_.GetCurSel());
}

// Showing another set forgets the current pen for good, so going back to its set does not mark it
// again.
void CZM_TalvoPenColorDialog::ShowSet(CZM_TalvoPenSet* set)
{
    if (set == nullptr || set->GetSetId() != currentSetId_) {
        currentPenId_ = 0;  // the current pen is not in the shown set
    }
    pens_.SetPenSet(set, currentPenId_);
}

// Rebuilds the list and selects the current pen's set, or the first set when no current pen is
// known. The previous selection is lost, so a caller that wants a different set must select it and
// call ShowSet afterwards.
void CZM_TalvoPenColorDialog::RefreshSetList()
{
    sets_.RemoveAll();
    for (int i = 0; i < group_.GetSetCount(); ++i) {
        sets_.AddItem(group_.SetAt(i)->GetName().str());
    }
    int index = 0;
    if (currentPenId_ != 0) {
        group_.FindSetById(currentSetId_, &index);
    }
    if (group_.GetSetCount() > 0) {
        sets_.SetCurSel(index);
    }
    ShowSet(ShownSet());
}

bool CZM_TalvoPenColorDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kSets:
        // If the chosen set turned out to be gone, the check has already refreshed both lists and
        // there is nothing left to show.
        if (SeeSetsDeletedElsewhere()) {
            ShowSet(ShownSet());
        }
        return true;
    case CommonCommand::Cancel:
        EndDialog(DialogResult::Cancel);
        return true;
    case CommonCommand::Ok:
        // Without an applied pen the dialog stays open.
        if (ApplyPen()) {
            EndDialog(DialogResult::Ok);
        }
        return true;
    case kSettings:
        return true;
    default:
        return false;
    }
}

// The check for deleted sets comes before the selected pen is read, as it may drop the set that
// owns the pen. The ids are updated before the pen is handed on.
bool CZM_TalvoPenColorDialog::ApplyPen()
{
    if (!SeeSetsDeletedElsewhere()) {
        return false;  // the chosen pen's set is gone
    }
    const CZM_TalvoPenColor* pen = pens_.GetSelectedPen();
    if (pen == nullptr) {
        return false;
    }
    currentPenId_ = pen->GetPenId();
    currentSetId_ = pen->GetSetId();
    if (apply_) {
        apply_(*pen);
    }
    return true;
}

// Drops the sets whose files are gone and returns false only if the shown set was among them. The
// user is told about that one; other sets leave the list silently.
bool CZM_TalvoPenColorDialog::SeeSetsDeletedElsewhere()
{
    // Id, state and name are copied now, because the pointer may no longer be valid once the group
    // has dropped the set.
    const CZM_TalvoPenSet* shown = ShownSet();
    const int shownId = shown != nullptr ? shown->GetSetId() : 0;
    const bool shownGone = shown != nullptr && shown->IsGoneFromDisk();
    const std::string shownName = shownGone ? shown->GetName().str() : std::string();
    if (!group_.DropSetsGoneFromDisk()) {
        return true;
    }
    RefreshSetList();
    int index = 0;
    // The refresh may have moved to another set, so the one the user was looking at is selected
    // again at its new position: with the set at index 0 dropped, a set shown at 2 is now at 1.
    if (CZM_TalvoPenSet* still = group_.FindSetById(shownId, &index)) {
        sets_.SetCurSel(index);
        ShowSet(still);
    }
    if (shownGone) {
        CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(
                                     GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
                                 strings::AlertTitleWarning, strings::PenSetDeletedElsewhere,
                                 {Cut(shownName, kShownNameBytes)});
    }
    return !shownGone;
}

void CZM_TalvoPenColorDialog::OnMenuOpening()
{
    const CZM_TalvoPenSet* set = ShownSet();
    const bool editable = set != nullptr && !set->IsLocked();
    // RenamePen and DeletePen test for a selected pen but not for the lock, so they rely on being
    // disabled here for a locked set.
    const bool pen = editable && pens_.GetSelectedPen() != nullptr;
    menu_.EnableItem(cmd::PenColorDeleteSet, false, editable);
    menu_.EnableItem(cmd::PenColorRenameSet, false, editable);
    menu_.EnableItem(cmd::PenColorNewPen, false, editable);
    menu_.EnableItem(cmd::PenColorDeletePen, false, pen);
    menu_.EnableItem(cmd::PenColorRenamePen, false, pen);
}

// Returns whether the name may be used and otherwise explains why over the given window. Names in
// memory are compared first, so files are read only for a name that is still free there.
bool CZM_TalvoPenColorDialog::ValidateName(std::string_view name, PenNameKind kind, QWidget* parent) const
{
    StringId error {0};
    if (kind == PenNameKind::NewSet || kind == PenNameKind::RenameSet) {
        if (name.empty()) {
            error = strings::NameMissing;  // the set name, as for any other name
        } else if (!group_.IsSetNameFree(name)) {
            error = strings::PenSetNameTaken;
        } else {
            // A set being renamed must not clash with its own file, so that path is left out of
            // the search. For a new set the path is empty and excludes nothing.
            const CZM_TalvoPenSet* renamed = kind == PenNameKind::RenameSet ? ShownSet() : nullptr;
            const std::filesystem::path own = renamed != nullptr ? renamed->GetFilePath().GetFsPath() : "";
            if (NameTakenInFolder(group_.GetFolder().GetFsPath(), name, own)) {
                error = strings::PenSetNameTaken;
            }
        }
    } else if (name.empty()) {
        error = strings::PenNameMissing;
    } else if (const CZM_TalvoPenSet* set = pens_.GetPenSet();
               set != nullptr && (!set->IsPenNameFree(name) || PenNameTakenOnDisk(*set, name))) {
        // Reached when the pen name is in the shown set or in its file. With no set shown there is
        // nothing to compare, and the name passes.
        error = strings::PenNameTaken;
    }
    // Id 0 is the starting value and means that no check objected.
    if (IdNumber(error) == 0) {
        return true;
    }
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon),
        strings::AlertTitleError, error);
    return false;
}

// An empty path means the set is saved to the file it already has. NewSet passes a path because
// its set has none yet.
void CZM_TalvoPenColorDialog::SaveSet(CZM_TalvoPenSet& set, const std::filesystem::path& given)
{
    std::filesystem::path file = given;
    if (file.empty() && set.GetFilePath().GetFsPath().empty()) {
        // A set that never had a file gets one of its own in the pens folder.
        file = UnusedSetFile(group_.GetFolder().GetFsPath(), set.GetName().str());
    }
    if (!set.Save(file)) {
        // With no path chosen here, the folder named in the message comes from the set's own file.
        const std::filesystem::path where = file.empty() ? set.GetFilePath().GetFsPath() : file;
        preset_dialogs::ReportSaveFailure(GetWindowRef(), where.parent_path().string());
    }
    // The save took up the pens another running copy saved in the set's file: they show.
    pens_.Refresh();
    preset_dialogs::TellFilesSetAside(GetWindowRef());
}

void CZM_TalvoPenColorDialog::OnMenuCommand(std::uint32_t command)
{
    // Every command but a new set acts on the shown set, which another copy may have deleted.
    if (!SeeSetsDeletedElsewhere() && command != cmd::PenColorNewSet) {
        return;
    }
    switch (command) {
    case cmd::PenColorNewSet:
        NewSet();
        break;
    case cmd::PenColorRenameSet:
        RenameSet();
        break;
    case cmd::PenColorDeleteSet:
        DeleteSet();
        break;
    case cmd::PenColorNewPen:
        NewPen();
        break;
    case cmd::PenColorRenamePen:
        RenamePen();
        break;
    case cmd::PenColorDeletePen:
        DeletePen();
        break;
    default:
        break;
    }
}

void CZM_TalvoPenColorDialog::NewSet()
{
    const std::optional<std::string> name = askName_ ? askName_(PenNameKind::NewSet, {}) : std::nullopt;
    if (!name) {
        return;
    }
    auto set = std::make_unique<CZM_TalvoPenSet>();
    set->SetName(*name);
    // Moving the unique_ptr hands over ownership but does not move the set, so this pointer can
    // still be used below.
    CZM_TalvoPenSet* added = set.get();
    group_.AddSet(std::move(set));
    RefreshSetList();
    // Relies on the group adding new sets at its end.
    sets_.SetCurSel(group_.GetSetCount() - 1);
    ShowSet(added);
    SaveSet(*added, UnusedSetFile(group_.GetFolder().GetFsPath(), *name));
}

void CZM_TalvoPenColorDialog::RenameSet()
{
    CZM_TalvoPenSet* set = ShownSet();
    if (set == nullptr || set->IsLocked()) {
        return;
    }
    const std::optional<std::string> name
        = askName_ ? askName_(PenNameKind::RenameSet, set->GetName().str()) : std::nullopt;
    if (!name || *name == set->GetName().str()) {
        return;
    }
    // The refresh may select the current pen's set instead, so the position is kept. Renaming
    // leaves the group's order alone, and the index still fits.
    const int shown = sets_.GetCurSel();
    set->SetName(*name);
    RefreshSetList();
    sets_.SetCurSel(shown);
    ShowSet(set);
    SaveSet(*set);  // the file keeps its name
}

void CZM_TalvoPenColorDialog::DeleteSet()
{
    CZM_TalvoPenSet* set = ShownSet();
    if (set == nullptr || set->IsLocked() || !confirmDelete_ || !confirmDelete_(true, set->GetName().str())) {
        return;
    }
    // Cleared so that the refresh below goes to the first set.
    currentPenId_ = 0;
    std::error_code error;
    // The path has to be read while the set still exists, so RemoveSet comes after the file has
    // been dealt with.
    const std::filesystem::path file = set->GetFilePath().GetFsPath();
    if (!file.empty()) {
        std::filesystem::remove(file, error);  // a link is removed, never what it points to
    }
    group_.RemoveSet(set->GetSetId());
    RefreshSetList();
}

// Asks for the color first and the name second. Cancelling either one leaves the set and its file
// unchanged.
void CZM_TalvoPenColorDialog::NewPen()
{
    CZM_TalvoPenSet* set = ShownSet();
    if (set == nullptr || set->IsLocked() || !pickColor_) {
        return;
    }
    const std::optional<std::uint32_t> color = pickColor_();
    if (!color) {
        return;
    }
    const std::optional<std::string> name = askName_ ? askName_(PenNameKind::NewPen, {}) : std::nullopt;
    if (!name) {
        return;
    }
    auto pen = std::make_unique<CZM_TalvoPenColor>();
    // Keeps the three color bytes and sets the top byte to FF, so 0x0080FF becomes 0xFF0080FF.
    pen->SetColorAndName(0xFF000000 | (*color & 0xFFFFFF), *name);
    set->AddPen(std::move(pen));
    pens_.Refresh();
    SaveSet(*set);
}

void CZM_TalvoPenColorDialog::RenamePen()
{
    CZM_TalvoPenColor* pen = pens_.GetSelectedPen();
    if (pen == nullptr) {
        return;
    }
    const std::optional<std::string> name
        = askName_ ? askName_(PenNameKind::RenamePen, pen->GetName().str()) : std::nullopt;
    if (!name || *name == pen->GetName().str()) {
        return;
    }
    pen->SetName(*name);
    pens_.Refresh();
    // The set to save is found through the pen's own set id, not through the drop list.
    if (CZM_TalvoPenSet* set = group_.FindSetById(pen->GetSetId())) {
        SaveSet(*set);
    }
}

void CZM_TalvoPenColorDialog::DeletePen()
{
    const CZM_TalvoPenColor* pen = pens_.GetSelectedPen();
    if (pen == nullptr || !confirmDelete_ || !confirmDelete_(false, pen->GetName().str())) {
        return;
    }
    // The set and pen ids are taken from the pen before it is removed; the pointer must not be
    // used after that.
    CZM_TalvoPenSet* set = group_.FindSetById(pen->GetSetId());
    if (set == nullptr || !set->RemovePen(pen->GetPenId())) {
        return;
    }
    // Cleared whichever pen was deleted, so the mark on the current pen goes even if that pen
    // remains.
    currentPenId_ = 0;
    pens_.SetPenSet(set, 0);  // the deleted pen is selected no more
    SaveSet(*set);
}
