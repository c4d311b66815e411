// CZM_TalvoMyPatternsUI: the pattern-fill chooser, without its window. The user picks a pattern
// in one of two views (view 0 the pattern library, view 1 the user's own pictures) and sets how
// its tiles are laid over the selected objects: origin, tile size, rotation, skew, an offset of
// every other row or column, and mirroring. Preview and OK put a copy of the edited pattern fill
// on every selected object, all inside one undo step; Cancel takes back everything that step
// recorded, the fill kind switch of the caller included.
//
// Positions and sizes are kept in inches and shown in the document's unit.
//
// CZM_TalvoMyPatternsDialog joins this to its window (IDD_MY_PATTERNS).
#pragma once

#include "objects/styles/pattern_fill.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CZM_Image;
class CZM_TalvoFileEntry;
class CZM_TalvoMyPatternsViewUI;
class CZM_TalvoMyPatternsViewUI_Image;
class CZM_TalvoMyPatternsViewUI_MyLibrary;
class CZM_TalvoPatternLibrary;
class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;
class CZM_UndoAction_Talvo;
class QWidget;

/// What the chooser tells the window that opened it when it closes.
struct CZM_TalvoPatternChooserCaller {
    /// OK: the pattern now on the selection and its picture, for the fill swatch.
    std::function<void(const CZM_TalvoPatternFill& fill, const CZM_Image& picture)> showChosen;
    /// Cancel: the fill controls go back to the kind they showed before the chooser opened.
    std::function<void()> restoreFillControls;
    /// Whether Cancel calls restoreFillControls.
    bool restore = false;
};

/// Where a position or size field shows its number: the document's unit.
enum class CZM_PatternFieldUnit : int { Inches = 0, Millimetres = 1, Centimetres = 2 };

class CZM_TalvoMyPatternsUI {
public:
    static constexpr int kLibraryView = 0;
    static constexpr int kImageView = 1;

    /// Takes the undo step the caller opened (with the selection's appearance recorded) or,
    /// given none, opens one of its own; either way it owns it from now on. The step's items are
    /// copied aside so that Cancel can restore them after any number of previews.
    CZM_TalvoMyPatternsUI(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoSelection* selection,
                          CZM_TalvoPatternLibrary& library, std::unique_ptr<CZM_UndoAction_Talvo> action,
                          CZM_TalvoPatternChooserCaller caller);
    virtual ~CZM_TalvoMyPatternsUI();
    CZM_TalvoMyPatternsUI(const CZM_TalvoMyPatternsUI&) = delete;
    CZM_TalvoMyPatternsUI& operator=(const CZM_TalvoMyPatternsUI&) = delete;

    /// Number formats, spin ranges and the offset list.
    virtual bool SetupControls();
    /// Shows the fill copy in the controls; with `withOffset` also the offset amount and whether
    /// its field shows.
    void ShowFill(bool withOffset);
    /// Shows the settings and the chosen pattern (or looks the copy's pattern up).
    virtual bool ShowSettings();
    /// The entry's name and picture without choosing it; null empties the captions.
    virtual void ShowPatternPreview(CZM_TalvoFileEntry* entry);
    virtual bool OnCommand(std::uint32_t command);
    /// Ends the chooser: OK commits the undo step, Cancel takes it back.
    virtual void Finish(std::int32_t result);
    /// A pattern design file or a picture dropped on the chooser.
    virtual int OnFileDropped(const std::filesystem::path& path);
    CZM_TalvoMyPatternsViewUI* GetCurrentView() const { return current_; }
    /// Makes the view current; false for an index it does not have.
    virtual bool ShowView(int index);
    int CollectPatternFileIds(std::vector<std::int32_t>& ids);
    /// The file becomes the chosen pattern; its name and picture show. Null is ignored.
    virtual void SelectPattern(CZM_TalvoFileEntry* entry);
    /// Reads the controls into the fill copy and takes the chosen file's picture. False without
    /// a chosen pattern, for a field that holds no number, or when the picture cannot be read
    /// (the user is told); the copy is then not applied.
    virtual bool ReadSettings();
    /// Takes the selection's common pattern fill into the copy, shows it and finds its pattern.
    virtual bool LoadSettings();
    /// ReadSettings, then the copy goes onto the selection.
    bool Apply();
    /// Apply and redraw the canvas.
    void Preview();
    void OnOffsetModeChanged();
    /// The unit captions name the document's unit.
    void ShowUnitLabels();

    // ---- State
    const CZM_TalvoPatternFill& GetFill() const { return fill_; }
    CZM_TalvoFileEntry* GetChosenEntry() const { return chosen_; }
    CZM_PatternFieldUnit GetUnit() const { return unit_; }
    const std::vector<std::unique_ptr<CZM_TalvoMyPatternsViewUI>>& GetViews() const { return views_; }
    CZM_TalvoMyPatternsViewUI_MyLibrary* GetLibraryView() const { return libraryView_; }
    CZM_TalvoMyPatternsViewUI_Image* GetImageView() const { return imageView_; }

protected:
    /// The chooser's views, in tab order; the window makes them.
    void AddView(std::unique_ptr<CZM_TalvoMyPatternsViewUI> view);
    CZM_TalvoWorkspaceUI& Workspace() const { return workspace_; }
    CZM_TalvoPatternLibrary& Library() const { return library_; }
    /// The window messages of the chooser are shown over; null without one.
    virtual QWidget* MessageParent() const { return nullptr; }
    /// The picture well shows no pattern.
    void ShowNoPicture();

    // The controls, bound by the window.
    CZM_ControlButton okButton_;
    CZM_ControlButton cancelButton_;
    CZM_ControlButton previewButton_;
    CZM_ControlImage picture_;
    CZM_ControlStaticText name_;
    CZM_ControlStaticText size_;
    CZM_ControlGroupBox originGroup_;
    CZM_ControlGroupBox sizeGroup_;
    CZM_ControlGroupBox rotationGroup_;
    CZM_ControlGroupBox offsetGroup_;
    CZM_ControlEditBox originX_;
    CZM_ControlEditBox originY_;
    CZM_ControlEditBox width_;
    CZM_ControlEditBox height_;
    CZM_ControlEditBox rotation_;
    CZM_ControlEditBox skew_;
    CZM_ControlEditBox offset_;
    CZM_ControlDropList offsetMode_;
    CZM_ControlStaticText offsetUnit_;
    CZM_ControlStaticText offsetLabel_;
    CZM_ControlCheckBox mirrorH_;
    CZM_ControlCheckBox mirrorV_;
    std::array<CZM_ControlStaticText, 4> unitCaptions_;

private:
    /// Inches to the shown unit and back.
    double ToShown(double inches) const;
    double FromShown(double shown) const;
    /// The copy's pattern among the views' entries, chosen when found.
    bool FindPatternOfFill();
    void ShowEntryPicture(CZM_TalvoFileEntry* entry);

    std::vector<std::unique_ptr<CZM_TalvoMyPatternsViewUI>> views_;
    CZM_TalvoMyPatternsViewUI* current_ = nullptr;
    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoSelection* selection_;
    CZM_TalvoPatternLibrary& library_;
    CZM_TalvoPatternFill fill_;
    CZM_TalvoPatternChooserCaller caller_;
    std::unique_ptr<CZM_UndoAction_Talvo> action_;
    CZM_TalvoMyPatternsViewUI_MyLibrary* libraryView_ = nullptr;
    CZM_TalvoMyPatternsViewUI_Image* imageView_ = nullptr;
    CZM_TalvoFileEntry* chosen_ = nullptr;
    CZM_PatternFieldUnit unit_ = CZM_PatternFieldUnit::Inches;
};
