// CZM_WorkspaceLayouts: the arrangements of the main window and the library window. Two are built
// in (A and B: the main window maximised, the library window along the bottom right beside the
// page, inches, a vertical mat); the user saves more under a name, and the preferences keep them.
// `current_workspace` remembers the last one applied: 1 for A, 0 for B and 100 + i for saved
// layout i.
#pragma once

#include "foundation/preferences/workspace_layout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZM_Preferences;
class CZM_TalvoDocument;

/// What the layouts arrange. The main window supplies it; tests supply their own.
class CZM_LayoutTarget {
public:
    virtual ~CZM_LayoutTarget() = default;
    /// The part of the main screen that windows may use, screen pixels.
    virtual CZM_WindowFrame DisplayArea() const = 0;
    virtual CZM_WindowFrame MainFrame() const = 0;
    virtual bool IsMainMaximised() const = 0;
    virtual void SetMainFrame(const CZM_WindowFrame& frame, bool maximised) = 0;
    /// The library window's frame, title bar included; where it will go while it has no window.
    virtual CZM_WindowFrame LibraryFrame() const = 0;
    virtual bool IsLibraryShown() const = 0;
    /// Places the library window and shows or hides it; a shown one comes to the front, and with
    /// `activate` takes the keyboard.
    virtual void SetLibraryWindow(const CZM_WindowFrame& frame, bool visible, bool activate) = 0;
    /// The properties side bar's open sections and their heights go into the layout's lists.
    virtual void CaptureSideBar(CZM_WorkspaceLayout& layout) const = 0;
    /// The current document; null when none is open.
    virtual CZM_TalvoDocument* LayoutDocument() const = 0;
    /// The mat as the canvas shows it, screen pixels; none before the canvas is on the screen.
    virtual std::optional<CZM_WindowFrame> PageArea() const = 0;
    /// The arrangement changed: panels, orientation display and menus follow.
    virtual void OnLayoutApplied() = 0;
};

class CZM_WorkspaceLayouts {
public:
    static constexpr std::int32_t kLayoutB = 0;
    static constexpr std::int32_t kLayoutA = 1;
    static constexpr std::int32_t kFirstSaved = 100;

    CZM_WorkspaceLayouts(CZM_LayoutTarget& target, CZM_Preferences& preferences);

    /// The library window's height in the built-in layouts, pixels.
    static constexpr std::int32_t kBuiltinLibraryHeight = 300;

    /// The main window maximised over the display, the library window shown along the bottom of
    /// its right half (wider where half the display would cut its panes off, narrower where that
    /// keeps it off the page); the document in inches with a vertical mat. A also makes the
    /// library window the active one.
    void ApplyBuiltinLayoutA();
    void ApplyBuiltinLayoutB();
    /// The saved layout's window frames and the library window's shown state; its mat is not
    /// applied. False for a missing index.
    bool ApplyWorkspace(int index);
    /// Applies what `current_workspace` names (layout A when the saved one is gone). True when
    /// it was a built-in layout.
    bool ApplyCurrent();

    /// Adds a named record made by Capture: a layout of the same name takes its values, otherwise
    /// it is appended and becomes current. False without a name.
    bool Add(std::unique_ptr<CZM_WorkspaceLayout> layout);
    /// Deletes saved layout i; the later ones move up, and so does the current one.
    bool Remove(int index);
    /// After layouts were deleted elsewhere: a current layout that is gone becomes layout A.
    void ForgetMissingCurrent();

    /// The current arrangement: the document's mat and units, both windows' frames, whether the
    /// library window shows, the side bar's sections. The name is left at its default.
    std::unique_ptr<CZM_WorkspaceLayout> CaptureWorkspaceLayout() const;
    /// Once the canvas shows the page: a built-in layout puts the library window beside it again,
    /// as the page's place was not known when the layout was applied. Nothing for a saved one.
    void PlaceLibraryBesidePage();

    /// Where the built-in layouts put the library window on a display area: the bottom of its
    /// right half, or wider so that every pane shows whole. Where that would lie over the page
    /// and the room right of the page takes the window at its narrowest, it fills that room.
    static CZM_WindowFrame BuiltinLibraryFrame(const CZM_WindowFrame& display,
                                               const std::optional<CZM_WindowFrame>& page = std::nullopt);
    /// Pixels between the page and a library window put beside it.
    static constexpr std::int32_t kPageGap = 8;
    /// The items of the saved-workspaces menu: command 6000 + i and the layout's name.
    std::vector<std::pair<std::uint32_t, std::string>> MenuItems() const;
    int Count() const;

private:
    void ApplyBuiltin(std::int32_t which);

    CZM_LayoutTarget& target_;
    CZM_Preferences& preferences_;
};

/// The frame, shrunk to the display area or grown to the smallest size the window takes, and
/// moved as little as needed to lie on the display area: a layout saved on a larger screen, or
/// one that asks for less than the window's minimum, still gives a window the user can reach. A
/// display too small for the window's minimum keeps the window's top-left corner on it.
CZM_WindowFrame KeepOnDisplay(CZM_WindowFrame frame, std::int32_t minimumWidth, std::int32_t minimumHeight,
                              const CZM_WindowFrame& display);
