// CZM_TalvoPenColorDialog: where the user picks the drawing pen for the selected objects from the
// pen sets, and keeps the sets: new, renamed and deleted sets and pens. Changes to the sets are
// written to their files at once (a failed write is told) and stay when the dialog is cancelled;
// a set that another running copy deleted is dropped before it is used or written again;
// OK gives the chosen pen to the selection in one undo step. A set's name never becomes a path: a
// new set gets a file name of its own, made safe and unused in the pens folder.
#pragma once

#include "cutsetup/presets/control_pen_colors.h"
#include "ui/controls/control_button_menu.h"
#include "ui/controls/control_drop_list.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CZM_DocumentHost;
struct CZM_TalvoPenColor;
class CZM_TalvoPenSet;
class CZM_TalvoPenSetGroup;

/// What the rename prompt checks: the kinds of name the dialog asks for.
enum class PenNameKind : std::int32_t { NewPen = 1, RenamePen = 2, NewSet = 3, RenameSet = 4 };

class CZM_TalvoPenColorDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PEN_COLOR";
    static constexpr std::int32_t kDialogNumber = 2159;

    /// Gives the chosen pen to the selection (one undo step); the default acts on the host's page.
    using PenApplier = std::function<void(const CZM_TalvoPenColor& pen)>;
    /// Asks for a name; nothing when the user cancelled.
    using NameAsker = std::function<std::optional<std::string>(PenNameKind kind, std::string_view current)>;
    /// Asks for a pen colour (0x00BBGGRR); nothing when the user cancelled.
    using ColorPicker = std::function<std::optional<std::uint32_t>()>;
    /// Asks whether to delete the named pen (false) or set (true).
    using DeleteConfirm = std::function<bool(bool set, std::string_view name)>;

    /// The group is not owned; the current pen (may be null) is the selection's common pen.
    CZM_TalvoPenColorDialog(CZM_TalvoPenSetGroup& group, const CZM_TalvoPenColor* currentPen,
                            PenApplier apply);
    ~CZM_TalvoPenColorDialog() override;

    /// The applier that gives the pen to every selected object of the host's page, records the
    /// change as one undo step and makes the pen the one new objects draw with.
    static PenApplier ApplyToSelection(CZM_DocumentHost& host);
    /// A file name for the set in the folder: the name made safe (no folder parts, no leading dot,
    /// no control characters, not too long) with ".pens", numbered when taken.
    static std::filesystem::path UnusedSetFile(const std::filesystem::path& folder, std::string_view setName);

    void SetNameAsker(NameAsker asker) { askName_ = std::move(asker); }
    void SetColorPicker(ColorPicker picker) { pickColor_ = std::move(picker); }
    void SetDeleteConfirm(DeleteConfirm confirm) { confirmDelete_ = std::move(confirm); }

    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    void RefreshSetList();
    /// OK: false (the dialog stays) without a chosen pen.
    bool ApplyPen();
    void OnMenuOpening();
    void OnMenuCommand(std::uint32_t command);
    /// Checks a name the prompt confirmed; false after telling the user why.
    bool ValidateName(std::string_view name, PenNameKind kind, QWidget* parent) const;

    CZM_TalvoControlPenColors& PenList() { return pens_; }
    CZM_Menu& Menu() { return menu_; }

private:
    CZM_TalvoPenSet* ShownSet() const;
    /// Drops the sets another running copy deleted since, the shown one staying shown when it is
    /// still there; false, once the user is told, when the shown set itself is gone.
    bool SeeSetsDeletedElsewhere();
    void ShowSet(CZM_TalvoPenSet* set);
    /// Writes the set and tells the user when it could not be written.
    void SaveSet(CZM_TalvoPenSet& set, const std::filesystem::path& file = {});
    void NewSet();
    void RenameSet();
    void DeleteSet();
    void NewPen();
    void RenamePen();
    void DeletePen();

    CZM_TalvoPenSetGroup& group_;
    int currentPenId_ = 0;
    int currentSetId_ = 0;
    PenApplier apply_;
    NameAsker askName_;
    ColorPicker pickColor_;
    DeleteConfirm confirmDelete_;
    CZM_ControlDropList sets_;
    CZM_ControlButtonMenu settings_;
    CZM_Menu menu_;
    CZM_Control scroll_;
    CZM_TalvoControlPenColors pens_;
};
