// CZM_FakeWorkspace: a workspace without a window, for the tests of the canvas, the tools, the
// panels and the commands. It holds one real document with one page and a real undo stack (its
// files in a private folder of its own, removed with it) and records what the code under test
// asked of the window: redraws, status texts, tools, selection notices and commands.
#pragma once

#include "workspace/text_typing.h"
#include "workspace/workspace_ui.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CZM_FakeWorkspace : public CZM_TalvoWorkspaceUI {
public:
    /// A new document with one page, made current, and an empty undo stack.
    CZM_FakeWorkspace();
    ~CZM_FakeWorkspace() override;

    // ---- CZM_DocumentHost
    CZM_TalvoDocument* GetDocument() const override { return document_.get(); }
    CZM_TalvoPage* GetCurrentPage() const override;
    CZM_UndoManager_Talvo* GetUndoManager() const override { return undo_.get(); }
    /// An item-mode action of the fake's undo stack; the object change counter starts from 0.
    std::unique_ptr<CZM_UndoAction_Talvo> NewUndoAction(const CZM_String& name, int flags) override;
    /// Keeps the action when the change counter moved (as the window does); counts the kept ones.
    void AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action) override;
    void UpdateUndoRedoTitles() override { }
    void SetDocumentModified() override { ++modifiedNotices; }
    /// Moves the object to (x, y) with AtPoint, else leaves it where it is; adds it as a layer,
    /// selects it and records one undo step unless NoUndo.
    bool PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags, double x,
                     double y) override;
    /// Leaves the first object where it is and each further one `gap` inches right of the one
    /// before, tops level; adds them as layers in one undo step, selects the last, and redraws and
    /// tells the selection once.
    int PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects, CZM_PlaceFlags flags,
                 double gap) override;
    /// Removes the selected objects as one undo step.
    bool DeleteSelection() override;

    // ---- CZM_ViewHost
    void RedrawCanvas(bool relayout) override;
    /// Noted in areasRedrawn, and counted with the whole redraws.
    void RedrawCanvasArea(const CZM_Bounds& area) override
    {
        areasRedrawn.push_back(area);
        RedrawCanvas(false);
    }
    bool CanvasShowsPageAsItIs() const override { return showsPageAsItIs; }
    void RefreshProperties(bool) override { ++propertyRefreshes; }
    void RefreshPageBar() override { ++pageBarRefreshes; }
    void UpdateMenus() override { ++menuUpdates; }
    void UpdateMenuItems(CZM_Menu&) override { ++menuItemUpdates; }
    void ShowSelectionPosition(double x, double y) override { selectionPositions.push_back({x, y}); }
    bool OnSelectionChanged(CZM_TalvoSelection*, int) override;
    void SetStatusMessage(std::string_view text) override { statusTexts.emplace_back(text); }
    void ShowPointerPosition(double x, double y) override { pointerPositions.push_back({x, y}); }
    void ClearPointerPosition() override { }
    void SelectToolById(CZM_ToolKind tool) override { selectedTools.push_back(tool); }
    void SetZoomAt(double zoom, double x, double y) override { zooms.push_back({zoom, x, y}); }
    CZM_TalvoControlMatUI* GetMatControl() const override { return matControl; }

    // ---- CZM_TextHost
    CZM_TalvoTextFormat& GetCurrentTextFormat() override { return text_.GetFormat(); }
    bool IsTextFormatPending() const override { return text_.IsFormatPending(); }
    void SetTextFormatPending(bool pending) override { text_.SetFormatPending(pending); }
    void SetTextFont(const CZM_TalvoFont& font) override { text_.SetFont(font); }
    void SetTextFormat(const CZM_TalvoTextFormat& format) override { text_.SetFormat(format); }
    void SetTextSize(double size) override { text_.SetSize(size); }
    void ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index, CZM_ApplyFontFlags flags) override
    {
        text_.ApplyTextFont(font, index, flags);
    }
    bool ApplyTextSize(double size) override { return text_.ApplyTextSize(size); }
    CZM_FontLists& GetFontLists() override { return text_.GetFontLists(); }
    void ReloadFonts() override { text_.GetFontLists().Reload(); }
    /// Counts the requests; no file is chosen.
    void AddFontFiles() override { ++addFontFilesCount; }
    bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind) override
    {
        return text_.TypeCharacter(character, toolKind);
    }
    bool TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph) override
    {
        return text_.TypeGlyphCharacter(glyph);
    }
    bool DeleteTextCharacter(bool backward) override { return text_.DeleteTextCharacter(backward); }
    bool LastStepEmptiedText() const override { return text_.LastStepEmptiedText(); }
    bool GetSelectedText(std::string& out) const override { return text_.GetSelectedText(out); }
    bool SetSelectedText(std::u16string_view text) override { return text_.SetSelectedText(text); }
    /// Paste of text another program copied, as the window's Edit › Paste gives it.
    bool PasteText(std::u16string_view text) { return text_.PasteText(text, false); }

    /// Records every command that reaches the window (SendCommand).
    bool OnCommand(std::uint32_t command) override;
    /// Records the eyedropper's calls; applying paints nothing.
    bool PickFillFromObject(CZM_TalvoObject* object, double, double, CZM_PickMode mode,
                            CZM_TalvoUndoRecorder*) override
    {
        picks.push_back({true, object, mode});
        return object != nullptr;
    }
    bool PickStrokeFromObject(CZM_TalvoObject* object, CZM_PickMode mode, CZM_TalvoUndoRecorder*) override
    {
        picks.push_back({false, object, mode});
        return object != nullptr;
    }

    // What the code under test asked for.
    int redraws = 0;
    std::vector<CZM_Bounds> areasRedrawn;  // internal units
    bool showsPageAsItIs = false;  // what CanvasShowsPageAsItIs answers
    int relayouts = 0;
    int selectionNotices = 0;
    int propertyRefreshes = 0;
    int pageBarRefreshes = 0;
    int menuUpdates = 0;
    int menuItemUpdates = 0;
    int modifiedNotices = 0;
    int undoStepsAdded = 0;
    std::vector<std::string> statusTexts;
    int addFontFilesCount = 0;
    std::vector<std::pair<double, double>> pointerPositions;  // display units
    std::vector<std::pair<double, double>> selectionPositions;  // display units
    std::vector<CZM_ToolKind> selectedTools;
    std::vector<std::uint32_t> commands;
    struct Zoom {
        double zoom, x, y;
    };
    std::vector<Zoom> zooms;
    struct Pick {
        bool fill;  // else the stroke
        CZM_TalvoObject* object;
        CZM_PickMode mode;
    };
    std::vector<Pick> picks;
    /// A canvas under test may make itself the workspace's canvas.
    CZM_TalvoControlMatUI* matControl = nullptr;

private:
    std::filesystem::path undoRoot_;
    std::unique_ptr<CZM_TalvoDocument> document_;
    std::unique_ptr<CZM_UndoManager_Talvo> undo_;
    CZM_TextTyping text_ {*this};
};
