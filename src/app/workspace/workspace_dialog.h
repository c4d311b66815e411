// CZM_TalvoWorkspaceDialog: the main window. It builds itself from IDD_WORKSPACE4 and the menu bar
// IDR_MENU4, lets each command family register its handlers in the command table, and routes
// every menu, button and key command through it. The state of the window lives in collaborators:
// the document session owns the documents' undo stacks and the save prompts, the menu bar and the
// menu state keep the items in step, the layouts arrange the window.
//
// There is one instance, made by RunMainWindow before the window is created and destroyed after
// the event loop ends.
#pragma once

#include "app/workspace/command_ranges.h"
#include "app/workspace/menu_bar.h"
#include "app/workspace/menu_state.h"
#include "app/workspace/workspace_layouts.h"
#include "ui/base/rect.h"
#include "ui/controls/control_placeholder.h"
#include "workspace/command_table.h"
#include "workspace/text_typing.h"
#include "workspace/workspace_ui.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

class CZM_CanvasCommandActions;
class CZM_CutPreviewMode;
class CZM_CutterListPreferences;
class CZM_TalvoCutUI;
class CZM_WorkspaceCutHost;
class CZM_DocumentSession;
class CZM_TalvoControlMat;
class CZM_TalvoControlPageBar;
class CZM_TalvoLayersUI;
class CZM_TalvoToolsPanel;
class CZM_AppearanceWindowOpener;
class CZM_PropertiesPanelPlace;
class CZM_TalvoFooterUI4;
class CZM_TalvoQuickbarUI;
class CZM_TalvoStatusBarUI;
class CZM_DocumentWindowDialogs;
class CZM_DocumentCommands;
class CZM_NetworkServerHost;
class CZM_Preferences;
class CZM_TalvoWorkspaceDocuments;
class CZM_XAppSplashScreen;
class CZM_DebugLog;
class CZM_LibraryWindowCommands;
class CZM_KeyboardHome;
class CZM_ModalFocusKeeper;
class CZM_MediaImporterRegistry;
class CZM_TalvoMyLibraryDialog;
class CZM_TalvoPropSideBarUI;
class CZM_TalvoPropertiesUI4;
class CZM_TalvoOnlineAccount;
struct CZM_LibraryDragRecord;
class CZM_TalvoFileEntry;
class CZM_TalvoLibraries;
class QMimeData;
class QTimer;

class CZM_TalvoWorkspaceDialog : public CZM_TalvoWorkspaceUI, private CZM_LayoutTarget {
public:
    static constexpr char kWindowName[] = "IDD_WORKSPACE4";
    static constexpr std::int32_t kDialogNumber = 1000;
    /// The program-wide set of documents the main window works on.
    static constexpr int kDocumentSet = 0;

    /// Where the window's help, support file and resources are; tests give a temporary folder.
    struct Places {
        std::filesystem::path resources;
        std::filesystem::path desktop;
        std::filesystem::path userFolder;  // the user's own folders go below it
    };

    explicit CZM_TalvoWorkspaceDialog(Places places);
    ~CZM_TalvoWorkspaceDialog() override;

    /// The splash that start-up lines go to while the window builds itself; null for none.
    void SetSplash(CZM_XAppSplashScreen* splash) { splash_ = splash; }

    // ---- CZM_Dialog
    bool OnInitDialog() override;
    /// The window's dispatch: numbered commands, then the table (after which a temporary tool
    /// ends), then nothing: a command no family took is not handled.
    bool OnCommand(std::uint32_t command) override;
    /// The close box asks to save, as Quit does; the window stays when the user cancels.
    bool Close() override;
    /// A file the desktop asked to open (the first of the command line): after the save prompt.
    void OnOpenFile(const std::filesystem::path& file) override;
    /// A file named on the command line, opened as OnOpenFile does, unless it is the project whose
    /// work was just restored after a crash: that work stays, unsaved, rather than be offered
    /// for throwing away in favour of the file's older state.
    void OpenStartupFile(const std::filesystem::path& file);
    /// A file dropped on the window: drawings and pictures are placed, projects opened.
    void OnDropFile(const std::filesystem::path& file, int x, int y) override;
    /// Library items dragged from the library window (workspace_drops.cpp): true for data of the
    /// library's own format, whatever became of it.
    bool OnDropPasteboardItem(const QMimeData& data, std::string_view format, int x, int y) override;
    bool OnSize(int width, int height) override;
    /// The window places its canvas, panels and split bar by its own size.
    bool ScrollsOnSmallScreens() const override { return false; }
    /// Keys the window itself receives go to the canvas, except Command-key combinations.
    bool OnKeyDown(const CZM_KeyEvent& event) override;
    /// Any key release ends a temporary tool.
    bool OnKeyUp(const CZM_KeyEvent& event) override;
    bool OnModifiersChanged(std::uint32_t modifiers) override;

    // ---- CZM_DocumentHost (the document session's)
    CZM_TalvoDocument* GetDocument() const override;
    CZM_TalvoPage* GetCurrentPage() const override;
    CZM_UndoManager_Talvo* GetUndoManager() const override;
    std::unique_ptr<CZM_UndoAction_Talvo> NewUndoAction(const CZM_String& name, int flags) override;
    void AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action) override;
    void UpdateUndoRedoTitles() override;
    void SetDocumentModified() override;
    bool PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                     double y) override;
    int PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags flags,
                 double gap) override;
    bool DeleteSelection() override;

    // ---- CZM_ViewHost
    void RedrawCanvas(bool relayout) override;
    void RedrawCanvasArea(const CZM_Bounds& area) override;
    bool CanvasShowsPageAsItIs() const override;
    void RedrawCanvasPreview() override;
    void RedrawCanvasSelection() override;
    bool CanvasShowsPageBesidePreview() const override;
    void KeepCanvasThroughMatricesPassed(std::uint64_t treeRevisionBefore) override;
    void RefreshProperties(bool resetTab) override;
    void RefreshPropertiesAfterMove(std::uint64_t treeRevisionBefore) override;
    void OnUnitsChanged() override;
    void RefreshPageBar() override;
    /// Shows the items that have a handler and sets every item's state; while a command runs, once
    /// as it ends.
    void UpdateMenus() override;
    /// How many times the menus have read the state since the window was made.
    int MenuRefreshCount() const { return menuRefreshes_; }
    void UpdateMenuItems(CZM_Menu& menu) override;
    void ShowSelectionPosition(double x, double y) override;
    void ShowMovingSelectionPosition(double x, double y) override;
    /// Texts left without glyphs are deleted (one undo step); the panels and menus follow.
    bool OnSelectionChanged(CZM_TalvoSelection* selection, int flags) override;
    void OnSelectionMoved(CZM_TalvoSelection* selection, std::uint64_t treeRevisionBefore) override;
    void SetStatusMessage(std::string_view text) override;
    /// The hint is kept aside while something else shows there, and later put back.
    void SaveStatusText();
    void RestoreStatusText();
    void ShowPointerPosition(double x, double y) override;
    void ClearPointerPosition() override;
    /// The document, the canvas and the status line's hint take the tool.
    void SelectToolById(CZM_ToolKind tool) override;
    void FinishToolEdit() override;
    void ShowGridSettings() override;
    const std::string& GetStatusText() const { return statusText_; }
    CZM_TalvoControlMatUI* GetMatControl() const override;
    std::optional<ZM_RECT> EditedAreaOnScreen() const override;
    CZM_TalvoControlPageBar* GetPageBar() const;
    CZM_TalvoQuickbarUI* GetQuickBar() const;
    CZM_TalvoStatusBarUI* GetStatusBar() const;
    /// The layers section of the properties panel; null before the panel is made.
    CZM_TalvoLayersUI* GetLayersControl() const;
    /// The scroll bars read the canvas's content size and position again.
    void UpdateMatScrollInfo();
    /// As UpdateMatScrollInfo, after the canvas's scroll range was taken again.
    void RefreshMatScrollInfo();
    /// The canvas zooms keeping the point in the middle; the status bar shows the zoom.
    void SetZoomAt(double zoom, double x, double y) override;
    /// A library window the layout put beside the page follows the page, unless it was moved.
    void OnMatFittedAgain() override;

    // ---- CZM_TextHost (workspace_text.cpp)
    CZM_TalvoTextFormat& GetCurrentTextFormat() override;
    bool IsTextFormatPending() const override;
    void SetTextFormatPending(bool pending) override;
    void SetTextFont(const CZM_TalvoFont& font) override;
    void SetTextFormat(const CZM_TalvoTextFormat& format) override;
    void SetTextSize(double size) override;
    void ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index, CZM_ApplyFontFlags flags) override;
    bool ApplyTextSize(double size) override;
    CZM_FontLists& GetFontLists() override;
    void ReloadFonts() override;
    /// The Add Fonts command: the chosen files join the list of all fonts.
    void AddFontFiles() override;
    /// A new text starts inside the visible part of the mat.
    bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind) override;
    bool TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph) override;
    bool DeleteTextCharacter(bool backward) override;
    bool LastStepEmptiedText() const override;
    bool GetSelectedText(std::string& out) const override;
    /// Pasted text: one undo step, one redraw, and the caret shows at its end.
    bool SetSelectedText(std::u16string_view text) override;
    /// Edit › Paste of text another program copied (UTF-8): see CZM_TextTyping::PasteText.
    bool PasteText(std::string_view utf8);

    // ---- The eyedropper's way into the appearance section (workspace_eyedropper.cpp)
    bool PickFillFromObject(CZM_TalvoObject* object, double x, double y, CZM_PickMode mode,
                            CZM_TalvoUndoRecorder* undo) override;
    bool PickStrokeFromObject(CZM_TalvoObject* object, CZM_PickMode mode,
                              CZM_TalvoUndoRecorder* undo) override;

    // ---- Start-up steps of OnInitDialog, in their order
    /// The registries and lists the commands use: picture importers, cutter presets, pen sets,
    /// line styles, gradients and rhinestone shapes, from the user's folders and the program's
    /// own. Always true.
    bool LoadLibraries();
    /// The importers that read picture files (BMP, GIF, PNG, JPEG, TIFF), made once.
    const CZM_MediaImporterRegistry* RegisterMediaImporters();
    /// Builds the menu bar from its data file; false when it cannot be read.
    bool InitMenus();
    /// The option bar binds its sections' controls again and lays the shown one out to its size.
    void RefreshFooter();
    /// The preferences take effect again in the window: the canvas's rulers and grips, the fonts
    /// pane of the library window in front, the option bar, and the layout `current_workspace`
    /// names with, for a built-in one, the remembered mat.
    void ApplyPreferences();
    /// The properties area beside the canvas widens by `pixels` (narrows for a negative number;
    /// within the split bar's limits), and the canvas and the page tabs give up the room; false
    /// without the properties panel.
    bool ShiftRightPanels(int pixels);
    /// The tail of start-up, once the commands are registered: the arrow tool, the recent files,
    /// the new document, the menus that list saved things, the layout `current_workspace` names
    /// (with the remembered mat for a built-in one), the fitted mat and the network server.
    void FinishInit();

    /// The tool's option bar; null when the window has no place for it.
    CZM_TalvoFooterUI4* GetFooterBar() const { return footer_.get(); }
    /// The properties panel follows the selection; its position or its document section only.
    void RefreshSelectionProperties();

    /// A project was written: the library window's designs pane draws its grid again.
    void RefreshLibraryWindow();
    /// The library window, or null before it was first shown.
    CZM_TalvoMyLibraryDialog* GetLibraryDialog() const;
    // ---- What the rest of the window asks of the library window (workspace_library.cpp)
    /// A file written into the user's folders joins its library by its extension: a design or
    /// drawing the designs, a project the projects, listed in its folder when that lies in the
    /// library's folders (the library window's grid shows it at once). Before the window was first
    /// shown the library takes it alone. False when no library took it.
    bool AddFileToLibrary(const std::filesystem::path& path);
    /// The same, for a file an export wrote.
    bool AddFileToLibraryAlt(const std::filesystem::path& path);
    /// The library window's panes go back to how they first showed: their libraries read again,
    /// their searches emptied, recent downloads forgotten and the designs pane in front. True.
    bool ReinitLibraryWindow();
    /// A command of the library window's view menu for the pane in front; false before the
    /// window was first shown.
    bool LibraryViewCommand(std::uint32_t command);
    /// The properties panel and its side bar; null when the window has no place for them.
    CZM_TalvoPropertiesUI4* GetPropertiesUI() const;
    CZM_TalvoPropSideBarUI* GetPropSideBar() const;
    /// Where the properties' bands lie: from the split bar's right edge to the side bar's left
    /// edge, as tall as the side bar; empty without the properties panel.
    ZM_RECT GetPropertiesArea() const;

    /// Shows the window and fits the mat into the canvas once it has its size.
    void ShowWorkspace();
    /// Whether the autosave's check is set to run: only while some work is not yet saved for
    /// recovery.
    bool IsAutosaveCheckSet() const;
    /// Lays the document's mat out on the canvas and, when the preferences ask, zooms to fit.
    void FitMatToView();
    /// "Marlo - " and the current document's title.
    void SetWindowTitle();
    /// Writes the window's state into the preferences and saves them; with `quit` the event loop
    /// ends. Always true.
    bool StoreSettingsAndQuit(bool quit);
    /// The program was told to end (SIGTERM) and no question can be asked: unsaved work stays in
    /// the recovery files for the next start, the settings are stored and the event loops end,
    /// open windows' too.
    void EndWithoutAsking();

    // ---- The libraries (workspace_drops.cpp): the window keeps them from start-up to shutdown.
    void AdoptLibraries(std::unique_ptr<CZM_TalvoLibraries> libraries);
    /// Closes the library window and then the libraries.
    void ReleaseLibraries();
    CZM_TalvoLibraries* GetLibraries() const { return libraries_.get(); }
    CZM_LibraryWindowCommands* GetLibraryWindowCommands() const { return libraryWindow_.get(); }
    /// Places dragged library entries: the first at the global point (x, y), the others beside
    /// it; projects are read into the current document. False without entries.
    bool PlaceDraggedEntries(const std::vector<CZM_TalvoFileEntry*>& entries, int x, int y);
    /// The entries a drag record names, placed so; false for a record of another kind.
    bool PlaceDraggedItem(const CZM_LibraryDragRecord& record, int x, int y);
    /// Reads a design file and places its objects; false when it is no design.
    bool OpenDesignFile(const std::filesystem::path& path);
    /// A design package of one of the content providers: unpacks the zip archive into that
    /// provider's downloads folder, where the designs library indexes it and the library window
    /// shows it. False for a package of no provider, or one that cannot be safely unpacked.
    bool OpenContentFolder(const std::filesystem::path& package);
    /// The start-up markers on the desktop: "DoTalvoLog.txt" (or Alt held) turns the start-up log
    /// on, writing to the desktop; "DoTalvoReset.txt" loads the default settings. Each marker
    /// found is deleted. Always true.
    bool RunStartupDiagnostics(CZM_DebugLog& startupLog, bool optionKeyHeld);

    // ---- The design-store account (workspace_account.cpp), held from the commands' start on.
    CZM_TalvoOnlineAccount& GetOnlineAccount() const { return *account_; }
    /// The library window's panes reload; nothing before the window was first shown.
    void RefreshLibraryViews() override;

    CZM_CommandTable& Commands() { return commands_; }
    const CZM_CommandRanges& Ranges() const { return ranges_; }
    CZM_WorkspaceMenuBar& MenuBar() { return menuBar_; }
    CZM_DocumentSession& Session() { return *session_; }

    /// The panels that edit the page beside the canvas, off while the cut preview is shown; a
    /// library window in front of the mat steps aside meanwhile.
    void EnableEditingPanels(bool enabled);

private:
    /// Before the panel's refresh after a change of the selection: the tab the selection calls
    /// for (its position, or the document's settings when nothing is selected) comes forward, so
    /// that the refresh passes by the section that goes out of view.
    void ShowTabsForSelection(const CZM_TalvoSelection* selection);
    /// What follows every refresh of the panel after a change of the selection: the menus and the
    /// footer's text options.
    void FollowSelection(CZM_TalvoSelection* selection);
    /// The document session's window: the prompts of CZM_DocumentWindowDialogs, and what only
    /// this window does (workspace_document_window.cpp).
    class DocumentWindow;

    // ---- CZM_LayoutTarget
    CZM_WindowFrame DisplayArea() const override;
    CZM_WindowFrame MainFrame() const override;
    bool IsMainMaximised() const override;
    void SetMainFrame(const CZM_WindowFrame& frame, bool maximised) override;
    CZM_WindowFrame LibraryFrame() const override;
    bool IsLibraryShown() const override;
    void SetLibraryWindow(const CZM_WindowFrame& frame, bool visible, bool activate) override;
    void CaptureSideBar(CZM_WorkspaceLayout& layout) const override;
    CZM_TalvoDocument* LayoutDocument() const override { return GetDocument(); }
    std::optional<CZM_WindowFrame> PageArea() const override;
    void OnLayoutApplied() override;

    bool AttachPanes();
    /// The panels that other parts build take their places; one that cannot is left out.
    void AttachPanels();
    /// The status bar's zoom box shows the canvas's zoom.
    void ShowZoom();
    /// The status bar's position field shows the selection's top-left corner, unless a drag runs.
    void ShowSelectionOrigin();
    void RegisterCommands();
    /// Makes the design-store account the window holds.
    void CreateAccount();
    /// Starting with the default settings forgets the account too.
    void SignOutForDefaults();
    void RegisterRanges();
    bool IsOffered(std::uint32_t command) const;
    void SetSplashStatus(StringId id);
    /// Leaves the canvas's cut preview, if it is shown, before the page may change.
    void EndCutPreview();
    /// The quick bar's undo, redo, cut, copy and paste buttons are enabled when their menu items
    /// are, unless the editing panels are off.
    void UpdateQuickBarEditButtons();
    void ApplyStartupDocument();
    /// The layout `current_workspace` names and, for a built-in one, the remembered mat, fitted.
    void ApplyLayoutAndMat();
    /// The main and library windows take the places they had when the program last ended.
    void RestoreLastWindowPlaces();
    /// The title's "*" shows while the current project has changes that are not saved.
    void ShowModifiedMark();
    /// Keeps both windows' places in the preferences, for the next start.
    void RememberWindowPlaces();
    /// The canvas takes the preferences it keeps: rulers shown or not, the grip set.
    void ReadCanvasPreferences();
    void RebuildRecentMenu();
    void RebuildWorkspacesMenu();
    /// Names the current arrangement and keeps it as a saved workspace.
    void SaveWorkspace();
    /// The cutter menu lists the cutters, the current one checked.
    void UpdateCutterMenu();
    /// The cut item names the current cutter; the document takes its cut area and open flags.
    void UpdateCutItemTitle();
    void RebuildLanguageMenu();
    void SelectCutter(int index);
    /// Runs the cutter manager over the window.
    void ShowCutterManager();
    /// The user's mat size i becomes the document's mat.
    void ApplyCustomMatSize(int index);
    void ShowCustomMatSize();
    /// The mat-size menu lists the user's own sizes after the standard ones.
    void BuildMatSizeMenu();
    void SelectLanguage(std::uint32_t command);
    void Quit();
    std::unique_ptr<CZM_DocumentWindowDialogs> MakeDocumentWindow();

    Places places_;
    CZM_Preferences& preferences_;
    CZM_CommandTable commands_;
    CZM_CommandRanges ranges_;
    CZM_WorkspaceMenuBar menuBar_;
    CZM_MenuState menuState_;
    CZM_WorkspaceLayouts layouts_;
    CZM_TalvoWorkspaceDocuments* documents_ = nullptr;  // program-wide registry record
    std::unique_ptr<CZM_DocumentWindowDialogs> windowDialogs_;
    std::unique_ptr<CZM_DocumentSession> session_;
    std::unique_ptr<QTimer> autosaveTimer_;  // writes the work that is due for recovery
    std::unique_ptr<QTimer> autosaveSlices_;  // makes the saved forms a write waits for, when idle
    std::unique_ptr<CZM_DocumentCommands> documentCommands_;
    CZM_XAppSplashScreen* splash_ = nullptr;  // not owned
    const CZM_MediaImporterRegistry* mediaImporters_ = nullptr;  // program-wide registry
    CZM_ControlPlaceholder canvasPlace_;
    std::unique_ptr<CZM_TalvoControlMat> canvas_;
    std::unique_ptr<CZM_TalvoToolsPanel> toolsPanel_;  // null when the window has no place for it
    std::unique_ptr<CZM_TalvoFooterUI4> footer_;  // the tool's option bar; null without its place
    std::unique_ptr<CZM_CanvasCommandActions> canvasActions_;
    std::unique_ptr<CZM_TalvoControlPageBar> pageBar_;
    std::unique_ptr<CZM_TalvoQuickbarUI> quickBar_;
    std::unique_ptr<CZM_TalvoStatusBarUI> statusBar_;
    std::unique_ptr<CZM_AppearanceWindowOpener> appearanceWindows_;  // outlives the panel that uses it
    std::unique_ptr<CZM_PropertiesPanelPlace> properties_;  // null when the window has no place for it
    std::unique_ptr<CZM_CutterListPreferences> cutterList_;
    std::unique_ptr<CZM_WorkspaceCutHost> cutHost_;
    std::unique_ptr<CZM_TalvoCutUI> cutFlow_;  // the one cut flow every cut command hands to
    std::unique_ptr<CZM_NetworkServerHost> networkServer_;  // cut jobs from the mobile app
    std::unique_ptr<CZM_CutPreviewMode> previewMode_;  // the canvas's cut preview; ended before any edit
    std::unique_ptr<CZM_ModalFocusKeeper> modalFocus_;  // the keyboard back here after a dialog
    std::unique_ptr<CZM_KeyboardHome> keyboardHome_;  // the keys to the canvas when their field goes
    // The status bar's hint.
    std::string statusText_;
    std::string savedStatusText_;  // SaveStatusText
    bool initialised_ = false;
    bool quitting_ = false;
    /// Commands running, nested ones counted: while any runs, UpdateMenus only notes that the
    /// menus are due, and the outermost brings them up to date as it ends.
    int commandsRunning_ = 0;
    bool menusDue_ = false;
    int menuRefreshes_ = 0;
    bool editingPanelsEnabled_ = true;  // off while the cut preview is shown
    CZM_TextTyping text_ {*this};
    // Last, so that they go first: the window borrows the libraries, which use the font lists.
    std::unique_ptr<CZM_TalvoLibraries> libraries_;
    std::unique_ptr<CZM_LibraryWindowCommands> libraryWindow_;
    bool libraryHiddenByPreview_ = false;  // shown again when the cut preview ends
    std::shared_ptr<CZM_TalvoOnlineAccount> account_;
};
