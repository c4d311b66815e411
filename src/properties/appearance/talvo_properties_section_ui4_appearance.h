// CZM_TalvoPropertiesSectionUI4Appearance: the Appearance section of the properties panel. It shows
// and edits how the selected objects are painted: the fill (none, colour, pattern or gradient) and
// its opacity, and the stroke (none, colour or pen) with its opacity, width, cap, join, miter limit
// and dash pattern. A selection whose values differ shows markers: the kind lists gain a last item
// "---------" and a swatch shows the mixed mark. With nothing selected the section shows and edits
// the current style record, the style the next drawn shape takes.
//
// Every edit is one undo step, and none when nothing changed. The style record follows each edit
// and the paint of each selection, shown or not, so what was chosen or selected last is what new
// shapes get.
#pragma once

#include "document/selection/selection_summary.h"
#include "foundation/images/image.h"
#include "objects/object_codes.h"
#include "properties/appearance/talvo_control_color_picker.h"
#include "properties/appearance/talvo_control_fill_button4.h"
#include "properties/appearance/talvo_control_line_style_preview.h"
#include "properties/appearance/talvo_control_stroke_button4.h"
#include "properties/appearance/talvo_swatch_owner.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CZM_AppearanceWindows;
class CZM_TalvoGradient;
class CZM_TalvoObject;
class CZM_TalvoPatternFill;
class CZM_TalvoSelection;
class CZM_TalvoStrokeStyle;
class CZM_TalvoStrokeStyleList;
class CZM_TalvoUndoRecorder;
class CZM_UndoAction_Talvo;
struct CZM_TalvoPenColor;

class CZM_TalvoPropertiesSectionUI4Appearance : public CZM_TalvoPropertiesSectionUI4,
                                                public CZM_TalvoSwatchOwner {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_APPEARANCE2";
    static constexpr std::int32_t kPaneNumber = 5001;
    /// The index of the mixed marker in the fill and stroke kind lists.
    static constexpr int kFillMixedIndex = 4;
    static constexpr int kStrokeMixedIndex = 3;

    explicit CZM_TalvoPropertiesSectionUI4Appearance(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Appearance() override;

    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromSelection() override;
    /// The style record takes the selection's paint; the controls wait for the next showing.
    void FollowSelectionOutOfView() override;
    /// The stroke width is shown again in the document's new units.
    void OnUnitsChanged() override;
    bool CreateControls() override;
    bool LayoutControls() override;

    // ---- CZM_TalvoSwatchOwner
    /// Opens the pattern chooser (OpenPatternChooser).
    void ShowPatternDialog(CZM_TalvoUndoRecorder* undo, bool restoreKind) override;
    void ShowGradientDialog() override;
    /// Opens the pen colour window on the selection's common pen (none when they differ), through
    /// the windows the main window gives; nothing without them.
    void ShowPenColorDialog() override;

    /// The pen colour window and the pattern chooser (not owned; null: none). The Pattern item
    /// of the fill kinds can be chosen only while there are windows.
    void SetWindows(CZM_AppearanceWindows* windows);
    /// Runs the chooser. With `restore` (the user switched the fill kind to pattern) the switch is
    /// made inside the step the chooser finishes, so that Cancel takes it back too. Without a
    /// document, a page or a chooser, nothing opens and the fill kind shows what it was.
    void OpenPatternChooser(bool restore);
    /// The chooser's OK: the swatch shows the pattern now on the selection.
    void ShowChosenPattern(const CZM_TalvoPatternFill& fill, const CZM_Image& picture);

    /// The fill controls show the kind they showed before the pattern chooser opened.
    void RestoreFillKind();
    /// The eyedropper's entries. Flag 2: show the selection again; flag 1: apply the object's fill
    /// (or stroke) to the selection, recorded into `undo` when given. False for flag 1 without an
    /// object.
    bool ApplyFillFromObject(CZM_TalvoObject* object, double x, double y, int flags,
                             CZM_TalvoUndoRecorder* undo);
    bool ApplyStrokeFromObject(CZM_TalvoObject* object, int flags, CZM_TalvoUndoRecorder* undo);
    /// One item per style of the stroke-style list, drawn as its dash line. A list already
    /// drawn from the same styles at the same scale keeps its items, the first one current.
    void FillLineStyleList();
    /// Paints the line-style list's item `item` as the dash line of its style; an item without a
    /// style keeps no picture.
    void DrawLineStyleMenuItem(int item);
    /// `common`: the panel's summary of `selection`. The style record takes its paint as well.
    void UpdateFillFromSelection(CZM_TalvoSelection& selection, const CZM_SelectionSummary& common);
    void UpdateStrokeFromSelection(CZM_TalvoSelection& selection, const CZM_SelectionSummary& common);
    void OnFillKindChanged();
    void OnStrokeKindChanged();
    void OnLineStyleChanged();
    void EditLineStyle();
    void OnFillColorChanged();
    void OnStrokeColorChanged();
    void ShowFillMixedMarker(bool mixed);
    void ShowStrokeMixedMarker(bool mixed);
    void EnableSelectionControls(bool enabled);
    void OnCapButton(std::uint32_t id);
    void OnJoinButton(std::uint32_t id);
    void OnFillAlphaChanged();
    void OnStrokeAlphaChanged();
    void OnStrokeWidthEntered();
    void OnMiterEntered();

    /// The dash patterns in use (stroke-style list 0), made with the built-in ones when missing.
    static CZM_TalvoStrokeStyleList& StrokeStyles();
    /// Runs instead of the modal gradient and line-style editors (tests); null runs them.
    std::function<void(CZM_Dialog&)> runModal;

    CZM_TalvoControlFillButton4& FillButton() { return fillButton_; }
    CZM_TalvoControlStrokeButton4& StrokeButton() { return strokeButton_; }
    CZM_ControlDropList& FillKindList() { return fillKind_; }
    CZM_ControlDropList& LineStyleList() { return lineStyles_; }
    CZM_TalvoControlLineStylePreview& LinePreview() { return linePreview_; }
    CZM_ControlEditBoxMeasure& StrokeWidthField() { return width_; }

private:
    CZM_TalvoSelection* Selection() const;
    /// One edit of the selection as an undo step titled `title`, the objects' `itemMode` state
    /// recorded first; redraws and refreshes when something changed.
    void EditSelection(StringId title, int itemMode, const std::function<void(CZM_TalvoSelection&)>& change,
                       bool redrawAlways = false);
    /// Shows a stroke width (internal units) in the document's units.
    void ShowStrokeWidth(double width);
    void ShowCap(CZM_LineCap cap);
    void ShowJoin(CZM_LineJoin join);
    void ShowRecord();
    void EnablePatternKind();
    /// The selection's own gradient or pattern where its objects share that kind of fill (none for
    /// another kind), or its pen where they share pen strokes, and whether the objects' ones
    /// differ: read once for the style record and the controls.
    struct SharedFill {
        const CZM_TalvoGradient* gradient = nullptr;
        const CZM_TalvoPatternFill* pattern = nullptr;
        bool differ = false;
    };
    struct SharedPen {
        const CZM_TalvoPenColor* pen = nullptr;
        bool differ = false;
    };
    static SharedFill ReadSharedFill(CZM_TalvoSelection& selection, CZM_FillType type);
    static SharedFill ReadSharedFill(CZM_TalvoSelection& selection, const CZM_SelectionSummary& common);
    static SharedPen ReadSharedPen(CZM_TalvoSelection& selection, const CZM_SelectionSummary& common);
    /// The style record takes the selection's fill, or stroke, where its objects agree.
    static void AdoptFill(const CZM_SelectionSummary& common, const SharedFill& shared);
    static void AdoptStroke(const CZM_SelectionSummary& common, const SharedPen& shared);
    /// `fillColor`: the selection's common fill colour; `shared` its gradient or pattern.
    void ShowFillOf(CZM_FillType type, const CZM_CommonValue<std::uint32_t>& fillColor,
                    const SharedFill& shared);
    /// The pattern's display picture, or null when it cannot be read.
    const CZM_Image* PatternImage(const CZM_TalvoPatternFill* pattern);
    /// The program's pen nearest to the colour, for shapes that take a pen and have none; null
    /// without pens.
    const CZM_TalvoPenColor* NearestPen(std::uint32_t color) const;
    int RunModal(CZM_Dialog& dialog, std::string_view window, std::int32_t number);

    CZM_ControlDropList fillKind_;
    CZM_TalvoControlFillButton4 fillButton_;
    CZM_ControlDropList strokeKind_;
    CZM_TalvoControlStrokeButton4 strokeButton_;
    CZM_ControlDropList lineStyles_;
    /// What a row of the line style list was drawn from: its icon holds while these do.
    struct ListedStyle {
        const CZM_TalvoStrokeStyle* style = nullptr;
        std::vector<double> dash;
        double offset = 0.0;
        bool operator==(const ListedStyle&) const = default;
    };
    std::vector<ListedStyle> listedStyles_;
    double listedScale_ = 0.0;
    CZM_ControlButton editLineStyle_;
    CZM_TalvoControlLineStylePreview linePreview_;
    std::array<CZM_ControlButton, 3> caps_ {CZM_ControlButton(CZM_ControlButton::kSticky),
                                            CZM_ControlButton(CZM_ControlButton::kSticky),
                                            CZM_ControlButton(CZM_ControlButton::kSticky)};
    std::array<CZM_ControlButton, 3> joins_ {CZM_ControlButton(CZM_ControlButton::kSticky),
                                             CZM_ControlButton(CZM_ControlButton::kSticky),
                                             CZM_ControlButton(CZM_ControlButton::kSticky)};
    CZM_ControlEditBox miter_;
    CZM_ControlEditBoxMeasure width_;
    std::string shownWidth_;  // the width's text as last shown: left untouched, it changes nothing
    CZM_ControlSlider fillAlphaSlider_;
    CZM_ControlEditBoxMeasure fillAlpha_;
    CZM_ControlSlider strokeAlphaSlider_;
    CZM_ControlEditBoxMeasure strokeAlpha_;
    CZM_TalvoControlColorPickerFill fillPicker_;
    CZM_TalvoControlColorPickerStroke strokePicker_;
    CZM_Image patternImage_;
    std::uint32_t patternImageId_ = 0;
    int savedFillKind_ = 1;
    bool savedFillMixed_ = false;
    bool restoreFillKind_ = false;
    CZM_AppearanceWindows* windows_ = nullptr;
};
