// CZM_TalvoPropertiesSectionUI4: the base of every section of the properties panel. A section is a
// pane cut out of its own window file (the view {'vSec', pane number}) that shows one aspect of the
// document or of the selection. The panel builds it (Create), the side bar shows and hides it in a
// band, and the panel passes the workspace's notices on to it.
//
// The order of the calls a section gets:
//   Create            -> OnInitDialog -> CreateControls (bind controls), LayoutControls (fill lists,
//                        ranges, notices), then the content height is read back;
//   brought into view -> UpdateFromSelection, then OnShow for a section that fills its band;
//   taken out again   -> OnHide for a section that fills its band;
//   the selection, units or cutter changed -> UpdateFromSelection, OnUnitsChanged, OnCutterChanged,
//                        also while the section is hidden; but the Text, Appearance, Style and
//                        position sections get FollowSelectionOutOfView in place of
//                        UpdateFromSelection while the side bar holds them out of view, and read
//                        the selection as they come into view.
// Refreshes set controls without firing user edits: a section applies an edit only from OnCommand
// or OnFocusChange.
#pragma once

#include "properties/panel/properties_entry_kind.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoPropertiesUI4;
class CZM_TalvoWorkspaceUI;
class QPainter;
class QWidget;

/// The control inside `view`, or `view` itself, that has the keyboard gives it to its window, as
/// after a click on the canvas: hidden or disabled, it would pass the keyboard to the next field
/// of the window (the zoom), where Ctrl+Z and Ctrl+A would edit its text.
void ReleaseKeyboardWithin(QWidget* view);

class CZM_TalvoPropertiesSectionUI4 : public CZM_Dialog {
public:
    /// The signature of every section's pane view.
    static constexpr std::uint32_t kPaneSignature = 0x76536563;  // 'vSec'

    /// `windowName` and `paneNumber` name the pane in the window files; `contentHeight` is the
    /// height, in pixels, the section asks for until CreateControls says otherwise.
    CZM_TalvoPropertiesSectionUI4(CZM_TalvoPropertiesUI4& panel, CZM_PropertiesEntryKind kind,
                                  std::string_view windowName, std::int32_t paneNumber, int contentHeight);
    ~CZM_TalvoPropertiesSectionUI4() override;

    /// Cuts the pane out of its window and initialises it. False when the window or pane is missing
    /// or the section refuses; the panel then leaves the section out.
    [[nodiscard]] bool Create();

    // ---- CZM_Dialog: a section handles nothing unless it says so.
    bool PreTranslateEvent(QEvent*) override { return false; }
    bool OnCommand(std::uint32_t /*command*/) override { return false; }
    bool OnDoubleClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/) override { return false; }
    /// Runs CreateControls and LayoutControls and keeps GetContentHeight's answer.
    bool OnInitDialog() override;

    // ---- The section's own hooks, with the base behaviour.
    virtual bool IsAvailable() const { return true; }
    /// Just before a section that fills its band becomes visible in it.
    virtual bool OnShow() { return true; }
    /// Just before a section that fills its band leaves it.
    virtual bool OnHide() { return true; }
    /// Pixels.
    virtual int GetContentHeight() const { return contentHeight_; }
    bool IsActive() const { return active_; }
    /// The page's objects or layers changed (the workspace calls it on the Layers section).
    virtual void OnLayersChanged() { }
    /// Reloads every control from the current document, page, selection and preferences. Safe
    /// without a document.
    virtual void UpdateFromSelection() { }
    /// The selection changed while the side bar holds the section out of view: what the section
    /// keeps beyond its controls follows it; the controls wait for the next showing.
    virtual void FollowSelectionOutOfView() { }
    /// The selection read last only moved since: reloads what a move changes.
    virtual void UpdateAfterMove() { UpdateFromSelection(); }
    virtual void OnUnitsChanged() { }
    virtual void OnCutterChanged() { }
    /// Binds the window's controls to control objects and sets their tool tips.
    virtual bool CreateControls() { return true; }
    /// Fills lists, sets ranges and wires notices.
    virtual bool LayoutControls() { return true; }

    /// A control of the section that has the keyboard lets go of it (ReleaseKeyboardWithin), before
    /// the controls are disabled or hidden.
    void ReleaseKeyboard() const { ReleaseKeyboardWithin(GetPaneView()); }

    CZM_PropertiesEntryKind GetKind() const { return kind_; }
    CZM_TalvoPropertiesUI4& GetPanel() const { return panel_; }
    /// Through it a section reaches the document, the canvas and the undo steps.
    CZM_TalvoWorkspaceUI& GetWorkspace() const;

protected:
    void SetContentHeight(int height) { contentHeight_ = height; }

private:
    CZM_TalvoPropertiesUI4& panel_;
    CZM_PropertiesEntryKind kind_;
    std::string_view windowName_;
    std::int32_t paneNumber_;
    int contentHeight_;
    bool active_ = true;
    std::uint32_t focusedControl_ = 0;
};
