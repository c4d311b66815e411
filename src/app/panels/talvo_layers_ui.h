// CZM_TalvoLayersUI: the logic of the layers panel behind its buttons and its layer menu: new
// folder, delete, duplicate, show and hide all, lock and unlock all, remove empty folders, and
// which menu items are enabled. Each change of the page's objects is one undo step. The layers
// section of the properties panel is built on it and gives it its list, buttons and menu.
#pragma once

#include "app/panels/talvo_layers_button.h"
#include "foundation/strings/string_id.h"
#include "ui/menus/menu.h"

#include <QMenu>  // the menu wrapper reads its QMenu inline

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

enum class CZM_ObjectFlag;
class CZM_String;
class CZM_TalvoControlLayers;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;
class CZM_UndoAction_Talvo;

class CZM_TalvoLayersUI {
public:
    explicit CZM_TalvoLayersUI(CZM_TalvoWorkspaceUI& workspace);
    virtual ~CZM_TalvoLayersUI();
    CZM_TalvoLayersUI(const CZM_TalvoLayersUI&) = delete;
    CZM_TalvoLayersUI& operator=(const CZM_TalvoLayersUI&) = delete;

    /// The list the section shows.
    virtual CZM_TalvoControlLayers* GetLayersList() = 0;
    /// The three buttons: 'bLfl' new folder, 'bLnw' new layer, 'bLtr' delete. Other codes: false.
    virtual bool OnCommand(std::uint32_t command);
    /// Passes a command to the workspace.
    bool ForwardCommand(std::uint32_t command);
    /// Opens the layer properties of the object, or of the selection when null.
    void ShowLayerProperties(CZM_TalvoObject* object);
    /// The section shows the rows again (after it laid itself out).
    virtual void RefreshPanel();
    /// The section counts the rows again and tells its scroll view.
    virtual void UpdateScrollRange();

    /// Deletes the selection as the Delete key on the canvas does (the layer menu's Delete).
    void DeleteSelection();
    /// Deletes the selected objects as one undo step (the delete button).
    void DeleteLayer();
    /// A plain new layer has no meaning of its own yet: the button is not shown.
    void AddLayer() { }
    /// Adds a new empty layer folder "<Folder>" on top and selects it.
    void AddLayerFolder();
    /// Clones every selected object in place, one undo step.
    void DuplicateSelection();
    /// Each of these is one undo step.
    void SetAllVisible(bool visible);
    void ToggleAllVisible();
    void SetAllLocked(bool locked);
    void ToggleAllLocked();
    /// Removes the layer folders that hold nothing, at any depth, one undo step.
    void DeleteEmptyFolders();
    /// Enables the menu's items for the current page, selection and page count.
    void UpdateMenu();

    CZM_Menu& GetMenu() { return menu_; }
    CZM_TalvoWorkspaceUI& GetWorkspace() const { return workspace_; }

protected:
    CZM_TalvoLayersButton deleteButton_;
    CZM_TalvoLayersButton newLayerButton_;
    CZM_TalvoLayersButton newFolderButton_;
    CZM_Menu menu_;
    CZM_TalvoWorkspaceUI& workspace_;

private:
    /// An item-mode undo step of the current document, named by the string, opened after the
    /// canvas's tools have finished what they were doing.
    std::unique_ptr<CZM_UndoAction_Talvo> OpenUndo(const CZM_String& name);
    /// Keeps the step when objects changed; drops it otherwise.
    void CloseUndo(std::unique_ptr<CZM_UndoAction_Talvo> action);
    /// Sets `flag` of every object on the current page to `value`, or flips it where there is
    /// none, by `change`, as one undo step named by `title`; the selection is cleared after when
    /// asked.
    void ChangeFlags(StringId title, bool clearSelection, CZM_ObjectFlag flag, std::optional<bool> value,
                     const std::function<void(CZM_TalvoPage&)>& change);
};
