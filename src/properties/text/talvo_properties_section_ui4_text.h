// CZM_TalvoPropertiesSectionUI4Text: the Text section of the properties panel. It shows the
// current text settings (font, bold and italic, justification, size, spacing, line spacing,
// vertical offset, letter width, letter rotation and skew) and changes them: on the selected
// texts when every selected object is a text, and for the next text typed in any case where the
// setting belongs to new text (font, size, justification).
//
// The font list shows one of three lists (all fonts, favourites, fonts in this project), each
// font drawn in its own letters. A number applies when the user leaves its field (Tab, Return, a
// click elsewhere) or steps it with its arrows, and only when the user edited it since it was
// shown. Each change of the selected texts is one undo step; a change that changes nothing
// leaves none.
#pragma once

#include "objects/text/font_sample_list.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/font_lists.h"

#include <array>
#include <functional>

class CZM_DrawContext;
enum class CZM_DisplayUnits : int;
class CZM_TalvoFont;
class CZM_TalvoSelection;
class CZM_TalvoUndoRecorder;
class QWidget;

class CZM_TalvoPropertiesSectionUI4Text : public CZM_TalvoPropertiesSectionUI4, private CZM_FontListListener {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_TEXT2";
    static constexpr std::int32_t kPaneNumber = 5004;
    /// The smallest size a typed value gives, inches.
    static constexpr double kMinimumSize = 0.05;
    /// The row that stands for differing fonts.
    static constexpr std::string_view kMixedFontRow = "----------------";

    /// The values of the number fields, in the order their controls are kept.
    enum Field { kSize = 0, kTracking, kLineSpacing, kVerticalOffset, kWidth, kRotation, kSkew, kFieldCount };

    explicit CZM_TalvoPropertiesSectionUI4Text(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Text() override;

    bool OnCommand(std::uint32_t command) override;
    /// The field that lost the focus applies its value.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromSelection() override;
    void OnUnitsChanged() override;
    bool CreateControls() override;
    bool LayoutControls() override;

    /// The document's units: the factor and the length fields' unit.
    void SetUnits(CZM_DisplayUnits units);
    double GetUnitFactor() const { return unitFactor_; }

    /// Fills the font list with the fonts of the list kind and selects the current font.
    void FillFontList(FontListKind kind);
    /// Selects the font's row (null: the fonts differ, the mixed row); with `apply` the font goes
    /// to the selection. A font the shown list lacks selects its first font.
    void SelectFont(const CZM_TalvoFont* font, bool apply);
    /// The font of the selected row, null for the mixed row.
    const CZM_TalvoFont* GetSelectedFont() const;
    FontListKind GetShownKind() const;

    void OnFontChosen();
    void OnFontViewChosen();
    void ToggleFavourite();
    void ApplyBold();
    void ApplyItalic();
    /// From the three justification buttons' signatures.
    void ApplyJustification(std::uint32_t button);
    /// The picture of the font menu's row `row`, `height` logical pixels high at `deviceScale`: the
    /// font's name in its own letters. Null for the mixed-fonts row, which shows as plain text.
    CZM_DrawContext* DrawFontMenuItem(int row, int height, double deviceScale);
    void ApplyField(Field field);
    /// Reads the field as the value the settings keep (inches, fractions, degrees).
    [[nodiscard]] bool ReadField(Field field, double& value) const;
    /// Marks the field as typed in, as the user's edits do.
    void MarkEdited(Field field) { edited_[static_cast<std::size_t>(field)] = true; }

    CZM_ControlDropList& GetFontViewList() { return fontView_; }
    CZM_ControlDropList& GetFontList() { return fontList_; }
    CZM_ControlEditBox& GetFieldBox(Field field);
    const CZM_ControlEditBox& GetFieldBox(Field field) const;
    CZM_ControlButton& GetJustifyButton(int justification)
    {
        return justify_[static_cast<std::size_t>(justification)];
    }
    bool IsPlaceholderShown() const { return placeholderShown_; }

private:
    using Setter = std::function<void(CZM_TalvoSelection&, double, bool, CZM_TalvoUndoRecorder*)>;

    // ---- CZM_FontListListener: a list changed; the shown one is filled again.
    void OnFavouriteFontsChanged(std::int32_t index, bool added) override;
    void OnDocumentFontsChanged(std::int32_t index, bool added) override;
    void OnRecentFontsChanged(std::int32_t index, bool added) override;
    void OnFontsReloaded() override;
    void RefillIfShown(FontListKind kind);

    CZM_TalvoSelection* TextSelection() const;
    /// The arrow tools change whole texts; the node tool too for letter values.
    bool WholeText(bool letterValue) const;
    /// One undo step named `title` around the edit of the selected texts; true when it changed
    /// something.
    bool EditTexts(StringId title,
                   const std::function<void(CZM_TalvoSelection&, CZM_TalvoUndoRecorder*)>& edit);
    void ShowPlaceholder(bool shown);
    void ShowField(Field field, double value, bool mixed);
    /// The skew field with its label.
    void ShowSkew(bool shown);
    void ApplyFontStyle(bool bold);
    void BindField(Field field);
    static int FieldOf(std::uint32_t signature);

    double unitFactor_ = 1.0;
    bool placeholderShown_ = false;
    CZM_ControlDropList fontView_;
    CZM_ControlDropList fontList_;
    std::array<CZM_ControlEditBoxMeasure, 5> measures_;
    CZM_ControlEditBox rotation_;
    CZM_ControlEditBox skew_;
    std::array<QWidget*, 2> skewRow_ {};  // the field's box and label, owned by the pane
    std::array<bool, kFieldCount> edited_ {};
    CZM_ControlBevelButton favourite_;
    CZM_ControlButton bold_ {CZM_ControlButton::kSticky};
    CZM_ControlButton italic_ {CZM_ControlButton::kSticky};
    std::array<CZM_ControlButton, 3> justify_ {CZM_ControlButton(CZM_ControlButton::kSticky),
                                               CZM_ControlButton(CZM_ControlButton::kSticky),
                                               CZM_ControlButton(CZM_ControlButton::kSticky)};
    CZM_ControlBevelButton reload_;
    CZM_ControlBevelButton addFonts_;
    CZM_ControlDropList rotateType_;
    CZM_TalvoFontSampleList samples_;
    bool listening_ = false;
};
