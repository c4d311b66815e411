// CZM_TalvoPublishDialog: the publish editor, the modeless window in which designs are prepared
// for the design store. Its list holds the publish set's items (one row per design, or the
// collection entry followed by its designs); the tabbed panes edit the items selected in the list;
// the save menu keeps the whole set in a publish set file; Test writes the set's design files into
// a folder the user chooses.
//
// The editor owns the set, the panes and the selection. The workspace it is given (not owned)
// supplies the canvas selection for the add and replace commands and the main window as parent.
// Closing the window only hides it: the set, the selection and the current set file stay until
// the editor is destroyed, and Present shows the same window again.
#pragma once

#include "online/dialogs/publish_runner.h"
#include "online/publish/publish_selection.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_set_file.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_button_menu.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_static_text.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_ControlImage;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoOnlineAccount;
class CZM_TalvoPublishExtrasPane;
class CZM_TalvoPublishHelpDialog;
class CZM_TalvoPublishRunner;
class CZM_TalvoPublishImagesPane;
class CZM_TalvoPublishInfoPane;
class CZM_TalvoPublishInstructionsPane;
class CZM_TalvoWorkspaceUI;

/// Chooses the files the editor reads and writes; tests answer in place of the file dialogs.
/// An empty answer is a cancelled dialog.
class CZM_PublishFileChooser {
public:
    virtual ~CZM_PublishFileChooser() = default;
    /// Design files to add (SVG, pictures, fonts).
    virtual std::vector<CZM_FilePath> ChooseDesignFiles(QWidget* parent) = 0;
    /// One drawing to replace an item's source with.
    virtual CZM_FilePath ChooseReplacementFile(QWidget* parent) = 0;
    virtual CZM_FilePath ChooseSetFileToOpen(QWidget* parent) = 0;
    virtual CZM_FilePath ChooseSetFileToSave(QWidget* parent, const std::string& proposedName) = 0;
    /// The folder a test publish writes into.
    virtual CZM_FilePath ChooseTestFolder(QWidget* parent) = 0;
    /// Web files of an item's instructions.
    virtual std::vector<CZM_FilePath> ChooseHelpFiles(QWidget* parent) = 0;
    /// SVG drawings to add as extra designs.
    virtual std::vector<CZM_FilePath> ChooseExtraFiles(QWidget* parent) = 0;
    /// One picture to show beside a design.
    virtual CZM_FilePath ChoosePreviewPicture(QWidget* parent) = 0;
};

/// Empties a picture control of the editor's panes to the white the previews are drawn on.
void ShowBlankPicture(CZM_ControlImage& control);

class CZM_TalvoPublishDialog : public CZM_Dialog, private CZM_PublishRunHost {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_EDITOR";
    static constexpr std::int32_t kDialogNumber = 2169;
    /// The output type list's entries.
    static constexpr int kIndividualEntry = 0;
    static constexpr int kCollectionEntry = 1;

    /// The workspace is not owned and must outlive the editor.
    explicit CZM_TalvoPublishDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoPublishDialog() override;

    /// The design-store account (not owned; it must outlive the editor) that export, upload and
    /// sign-in use. Without one those commands stay out of sight and Test writes into a chosen
    /// folder. Call before the window is built.
    void SetOnlineAccount(CZM_TalvoOnlineAccount* account);
    CZM_TalvoPublishRunner* GetRunner() const { return runner_.get(); }

    /// Builds the window over the main window on the first call and shows it, or shows the
    /// hidden window again with everything it held.
    bool Present();

    bool OnInitDialog() override;
    /// Hides the window; the editor keeps its set.
    bool Close() override;
    bool OnCommand(std::uint32_t command) override;

    // ---- The set and the list
    CZM_TalvoPublishSet& GetSet() { return set_; }
    CZM_TalvoPublishSelection& GetSelection() { return selection_; }
    CZM_TalvoWorkspaceUI& GetWorkspace() { return workspace_; }
    CZM_TalvoPublishInfoPane& GetInfoPane() { return *info_; }
    CZM_ControlListView& GetList() { return list_; }
    /// The output type, the list and the panes show the set again.
    void RefreshAll();
    /// Fills the list from the set, one row per item.
    void FillFileList();
    /// Fills the list again and selects the rows that were selected.
    void RefillKeepingSelection();
    /// The row text of item `index` and the cut type and price words of its columns.
    std::string RowText(int index) const;
    static std::string_view CutTypeWord(int cutType);
    static std::string PriceText(int cents);

    // ---- Adding and removing
    /// The canvas selection as one new item; an alert when nothing is selected.
    void AddCanvasSelection();
    /// The chosen files as new items; files no importer reads are skipped.
    void AddFiles();
    /// Adds these files as the file dialog would have given them.
    void AddFilePaths(std::vector<CZM_FilePath> paths);
    /// Asks, then removes the items of the selected rows.
    void RemoveSelected();
    /// The answer to RemoveSelected's question: OK removes the items of the rows.
    void OnRemoveAnswer(std::int32_t answer, const std::vector<int>& rows);
    /// Asks, then removes every item.
    void RemoveAll();
    void OnRemoveAllAnswer(std::int32_t answer);
    void ReplaceSourceFromFile();
    void ReplaceSourceFromCanvas();
    /// Applies the output type list's choice.
    void ChangeOutputType();

    // ---- Publish set files
    /// Asks whether to save the set, then starts an empty one.
    void AskNewPublishSet();
    /// Save (when the set was saved), or Don't Save: the set is cleared. Cancel keeps it.
    void OnNewSetAnswer(std::int32_t answer);
    /// An empty set with no file, nothing selected.
    void ClearPublishSet();
    void OpenPublishSet();
    /// Opens the file; an alert and false when it cannot be read, the set then as it was.
    bool LoadPublishSet(const CZM_FilePath& path);
    bool SavePublishSet();
    bool SavePublishSetAs();

    /// Writes the set's design files into a chosen folder; false with an alert on failure.
    bool TestPublish();
    /// The same into the folder.
    bool TestPublishInto(const CZM_FilePath& folder);

    /// Commits the panes' values into the selected items; false when a pane refused them.
    [[nodiscard]] bool CommitPanes(bool showMessages);
    void ShowSelectionInPanes();

    /// Replaces the file dialogs (tests); null restores them. Not owned.
    void SetFileChooser(CZM_PublishFileChooser* chooser);
    CZM_PublishFileChooser& GetFileChooser();
    /// Where previews of help content are written: "_test_publish" in the private temporary folder.
    const CZM_FilePath& GetHelpFolder() const { return helpFolder_; }
    /// The viewer of help content; its window is built when it first shows a page.
    CZM_TalvoPublishHelpDialog& GetHelpViewer() { return *helpViewer_; }
    CZM_TalvoPublishInstructionsPane& GetInstructionsPane() { return *instructions_; }
    CZM_TalvoPublishImagesPane& GetImagesPane() { return *images_; }
    CZM_TalvoPublishExtrasPane& GetExtrasPane() { return *extras_; }

    /// The order of the copies of several selected objects.
    enum class CopyOrder { Drawing, Selection };
    /// The object an item is made of from the page's selected objects: one copy, or a
    /// "<Group>" of copies in that order, converted to plain paths. Null when none is selected.
    static std::unique_ptr<CZM_TalvoObject> CopySelectionForPublishing(CZM_TalvoPage& page,
                                                                       CopyOrder order = CopyOrder::Drawing);

private:
    // ---- CZM_PublishRunHost
    QWidget* GetRunWindow() const override { return GetWindowRef(); }
    bool CommitPanesForRun() override { return CommitPanes(true); }
    const CZM_TalvoPublishSelection* GetSelectedItems() const override { return &selection_; }
    void ShowEditorWindow(bool visible) override { Show(visible); }
    void OnGreetingChanged() override { ShowSignInLine(); }
    /// The library's own-designs view reloads after a test publish; the folder itself is not read.
    void ShowLibraryFolder(const CZM_FilePath& /*folder*/) override;
    bool ChooseExportFolder(CZM_FilePath& folder) override;
    CZM_TalvoWorkspaceUI* GetSignInWorkspace() const override { return &workspace_; }

    void ListSelectionChanged();
    void ShowRowCells(int row);
    void SelectItemRow(const CZM_TalvoPublishItem* item);
    void UpdateRemoveButton();
    void ShowSignInLine();
    void OnSaveMenuCommand(unsigned long command);
    /// The answer to a caution alert whose default button is "Remove".
    std::int32_t AskToRemove(std::string_view title, std::string_view message);
    bool WriteSetFile(const CZM_FilePath& path);

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoPublishSet set_;
    CZM_TalvoPublishSelection selection_;
    CZM_TalvoPublishSetFile setFile_;
    std::unique_ptr<CZM_TalvoPublishInfoPane> info_;
    std::unique_ptr<CZM_TalvoPublishImagesPane> images_;
    std::unique_ptr<CZM_TalvoPublishInstructionsPane> instructions_;
    std::unique_ptr<CZM_TalvoPublishExtrasPane> extras_;
    std::unique_ptr<CZM_TalvoPublishHelpDialog> helpViewer_;
    CZM_TalvoOnlineAccount* account_ = nullptr;  // not owned
    std::unique_ptr<CZM_TalvoPublishRunner> runner_;
    CZM_FilePath helpFolder_;
    std::unique_ptr<CZM_PublishFileChooser> defaultChooser_;
    CZM_PublishFileChooser* chooser_ = nullptr;  // not owned; the default one when null
    bool built_ = false;

    CZM_ControlStaticText greeting_;
    CZM_ControlStaticLink signIn_;
    CZM_ControlButtonMenu saveMenuButton_;
    CZM_Menu saveMenu_;
    CZM_ControlDropList outputType_;
    CZM_ControlCheckBox bundle_;
    CZM_ControlListView list_;
    CZM_ControlButton addSelection_;
    CZM_ControlButton addFiles_;
    CZM_ControlButton remove_;
    CZM_ControlButton removeAll_;
    CZM_ControlButton uploadSelected_;
    CZM_ControlButton uploadAll_;
    CZM_ControlButton export_;
    CZM_ControlButton test_;
    CZM_ControlTab tabs_;
};
