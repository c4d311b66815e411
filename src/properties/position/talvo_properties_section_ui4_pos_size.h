// CZM_TalvoPropertiesSectionUI4PosSize: the position-and-size section of the properties panel. It
// shows where the selection lies and how large it is, in the document's units, and changes it: x
// and y of a chosen reference point of the bounds, width and height (optionally keeping the
// proportions), nudges, aligns (to the selection or to the mat's cut area), 45-degree turns and
// flips. Each change is one undo step; a change that moves nothing leaves none.
//
// A field applies its value when the user leaves it (Tab, Return, a click elsewhere) or steps it
// with its arrows, and only when the user edited it since it was last shown: leaving an untouched
// field never applies the rounded value it shows.
#pragma once

#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/position/talvo_control_properties_position.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box_measure.h"

#include <array>
#include <functional>
#include <optional>

struct CZM_CornerRect;
class CZM_TalvoSelection;
enum class CZM_DisplayUnits : int;

class CZM_TalvoPropertiesSectionUI4PosSize : public CZM_TalvoPropertiesSectionUI4 {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_POSITION2";
    static constexpr std::int32_t kPaneNumber = 5000;
    /// The smallest width or height a typed value gives, inches.
    static constexpr double kMinimumSize = 0.05;

    explicit CZM_TalvoPropertiesSectionUI4PosSize(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4PosSize() override;

    bool OnCommand(std::uint32_t command) override;
    /// The field that lost the focus applies its value.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromSelection() override { Update(true); }
    /// The position and the size: whether the objects keep their proportions is none of a move's
    /// doing, and reading it again would read every object.
    void UpdateAfterMove() override { Update(false); }
    void OnUnitsChanged() override;
    bool CreateControls() override;
    bool LayoutControls() override;

    /// While the canvas drags the selection: the values follow it; nothing else changes.
    void RefreshPositionAndSize();
    /// The reference point changed: x and y show the new point.
    void RefreshPosition();
    /// The align-to-mat box shows the preference again (after the align menu changed it).
    void SyncAlignToMatBox();
    /// The document's units: the factor and the fields' unit.
    void SetUnits(CZM_DisplayUnits units);
    double GetUnitFactor() const { return unitFactor_; }

    void ApplyX();
    void ApplyY();
    void ApplyWidth();
    void ApplyHeight();
    /// The fields read back as inches: x and y as the bounds' left and top edges.
    [[nodiscard]] bool ReadX(double& left) const;
    [[nodiscard]] bool ReadY(double& top) const;
    [[nodiscard]] bool ReadWidth(double& width) const;
    [[nodiscard]] bool ReadHeight(double& height) const;
    void ShowX(const CZM_CornerRect& bounds);
    void ShowY(const CZM_CornerRect& bounds);
    void EnableControls(bool enabled);

    void NudgeLeft();
    void NudgeRight();
    void NudgeUp();
    void NudgeDown();
    void OnKeepProportionsClicked();
    void OnAlignToMatClicked();
    void AlignLeft();
    void AlignHorizontalCenter();
    void AlignRight();
    void AlignTop();
    void AlignVerticalCenter();
    void AlignBottom();
    void RotateClockwise();
    void RotateCounterClockwise();
    void FlipHorizontal();
    void FlipVertical();

    CZM_ControlEditBoxMeasure& GetXBox() { return fields_[kX]; }
    CZM_ControlEditBoxMeasure& GetYBox() { return fields_[kY]; }
    CZM_ControlEditBoxMeasure& GetWidthBox() { return fields_[kWidth]; }
    CZM_ControlEditBoxMeasure& GetHeightBox() { return fields_[kHeight]; }
    CZM_ControlCheckBox& GetKeepProportionsBox() { return keepProportions_; }
    CZM_ControlCheckBox& GetAlignToMatBox() { return alignToMat_; }

private:
    /// Reloads the fields and, with `proportions`, the keep-proportions box.
    void Update(bool proportions);
    enum Field { kX = 0, kY = 1, kWidth = 2, kHeight = 3 };
    using Edit = std::function<void(CZM_TalvoSelection&)>;

    CZM_TalvoSelection* Selection() const;
    /// One undo step named `title` around the edit, and the canvas drawn again where it changed;
    /// true when it changed something.
    bool RunTransform(StringId title, const Edit& edit);
    void ApplyPosition(Field field);
    void ApplySize(Field field);
    void Nudge(double dx, double dy);
    void Align(void (CZM_TalvoSelection::*align)(const CZM_CornerRect&), bool horizontal);
    void Rotate(double degrees);
    /// The width and height of the selection's bounds, inches, as measured by the caller.
    void ShowSize(const CZM_CornerRect& bounds);
    /// Redisplays the field's last value and forgets the edit.
    void Refuse(Field field);
    /// Notes the number the field now shows, as yet unedited.
    void NoteShown(Field field);
    /// Whether the user typed into the field a number other than the one it was shown with, and
    /// forgets the edit; the number typed again as it was shown stands for the exact value behind
    /// its rounding and changes nothing.
    bool TakeEdit(Field field);
    /// Which field a control signature is; -1 for none.
    static int FieldOf(std::uint32_t signature);

    double unitFactor_ = 1.0;
    std::array<CZM_ControlEditBoxMeasure, 4> fields_;
    std::array<bool, 4> edited_ {};
    std::array<std::optional<double>, 4> shown_;  // field units
    CZM_ControlCheckBox keepProportions_;
    CZM_ControlCheckBox alignToMat_;
    CZM_TalvoControlPropertiesPosition referencePoint_;
    std::array<CZM_ControlBevelButton, 14> buttons_;
};
