// CZM_TalvoFooterUI: the option bar, the strip of the main window below the mat that shows the
// options of the current tool. It owns one section per tool family (CZM_TalvoFooterSectionUI),
// each a pane cut out of its own window file, and holds at most one of them at a time: the
// workspace names the tool whenever it changes, and the bar swaps the section in, refreshed from
// the document. Sections that are not shown keep their panes and bindings.
//
// The bar reaches the main window only through CZM_TalvoWorkspaceUI (not owned), which owns the
// bar. CZM_TalvoFooterUI4 is the bar the window builds: it creates every section the program has;
// the base bar creates only the plain, arrow, node and zoom sections.
#pragma once

#include "document/tool_data.h"
#include "ui/base/rect.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class CZM_TalvoFooterSectionUI;
class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

/// The sections a bar can hold, one per tool family.
enum class CZM_FooterSlot : int {
    Plain,
    Arrow,
    Node,
    Zoom,
    Pen,
    Freehand,
    Brush,
    Eraser,
    Ruler,
    StencilBridge,
    TextArch,
    TextPath,
    RoundRect,
    Star,
    Polygon,
    Spiral,
    Crop,
    Dropper,
};
inline constexpr int kFooterSlotCount = 18;

/// Where a section's pane comes from: the window, the pane's signature and the dialog number.
struct CZM_FooterSectionWindow {
    std::string_view windowName;
    std::uint32_t paneCode = 0;
    std::int32_t dialogNumber = 0;
};

class CZM_TalvoFooterUI : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_FOOTER";
    static constexpr std::uint32_t kPaneCode = 0x76466F74;  // 'vFot'
    static constexpr std::int32_t kDialogNumber = 2965;
    static constexpr std::uint32_t kPlaceholder = 0x76684674;  // 'vhFt' of the main window

    explicit CZM_TalvoFooterUI(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterUI() override;

    /// The footer kind the workspace passes for a tool; none for the vertical text and zoom-out
    /// tools, which leave the section shown before.
    static std::optional<int> FooterKindForTool(CZM_ToolKind tool);
    /// The section a footer kind shows; none for kind 0, the plain section for kinds without one.
    static std::optional<CZM_FooterSlot> SlotForFooterKind(int footerKind);
    /// The window a section's pane is cut from.
    static CZM_FooterSectionWindow WindowOf(CZM_FooterSlot slot);

    /// Makes the sections this bar offers (OnInitDialog calls it once).
    virtual void CreateSections();
    /// Puts the bar where the main window's placeholder 'vhFt' is, creating every section. False
    /// when the window has no such place or the bar's window cannot be loaded.
    bool Embed();
    /// The bar's frame (left, top, right, bottom); empty before Embed.
    ZM_RECT GetFrame() const;
    /// Swaps in the section of the footer kind (see SlotForFooterKind). The same kind twice
    /// changes nothing; a section that does not exist, or a bar not yet embedded, leaves the bar
    /// empty while the kind is still recorded.
    void ShowSectionForTool(int footerKind);
    /// The workspace's form: the tool's footer kind, or nothing for tools that keep the section.
    void ShowSectionForToolKind(CZM_ToolKind tool);
    /// Takes the shown section out; false when none was shown or it could not be removed.
    bool HideCurrentSection();
    /// The shown section hears of a changed selection.
    void ForwardTextOptionChanged(CZM_TalvoSelection* selection);
    /// The zoom section, when shown, shows the zoom in force.
    void RefreshZoom();
    /// The shown section reads the document and the preferences again (after a change of units).
    void RefreshCurrentSection();

    int GetCurrentFooterKind() const { return currentKind_; }
    CZM_TalvoFooterSectionUI* GetCurrentSection() const { return current_; }
    CZM_TalvoFooterSectionUI* GetSection(CZM_FooterSlot slot) const;
    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }

    // ---- CZM_Dialog
    /// Creates the sections and cuts each one's pane out of its window.
    bool OnInitDialog() override;
    /// Binds the controls of every section but the plain one again. Each section binds its own
    /// when its pane is cut, so OnInitDialog has no need of this.
    bool InitControls() override;
    /// A command no section took goes to the main window.
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;
    /// The shown section covers the bar.
    bool OnDrawPane() override { return false; }

protected:
    /// Stores a section made by CreateSections in its slot.
    void SetSection(CZM_FooterSlot slot, std::unique_ptr<CZM_TalvoFooterSectionUI> section);

private:
    CZM_TalvoWorkspaceUI& workspace_;
    std::array<std::unique_ptr<CZM_TalvoFooterSectionUI>, kFooterSlotCount> sections_;
    CZM_TalvoFooterSectionUI* current_ = nullptr;
    int currentKind_ = 0;
};

/// The main window's bar: every section of the program.
class CZM_TalvoFooterUI4 : public CZM_TalvoFooterUI {
public:
    explicit CZM_TalvoFooterUI4(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterUI4() override;

    void CreateSections() override;
};
