// Registration marks for print-and-cut. The design is printed with marks around it; the cutter's
// sensor, or the user, finds them, and the measured positions become an offset, stretch and
// rotation applied to every later cut. Each cutter model's settings own one mark object.
//
// Units: size and thickness in millimetres; offsets and the mark rectangle in inches; mark
// geometry in document units (1/96 inch); expected and measured positions in device steps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CZM_DrawContext;
class CZM_PreferenceStore;
class CZM_TalvoCutter;
class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoObjectShape;
class CZM_TalvoPage;
class CZM_XmlWriter;

/// An accepted range, ends included.
struct CZM_RegMarkLimits {
    double min = 0.0;
    double max = 0.0;
    bool Contains(double value) const { return value >= min && value <= max; }
};

class CZM_TalvoRegMarksBase {
public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    explicit CZM_TalvoRegMarksBase(CZM_TalvoCutter* cutter);
    virtual ~CZM_TalvoRegMarksBase();
    CZM_TalvoRegMarksBase(const CZM_TalvoRegMarksBase&) = delete;
    CZM_TalvoRegMarksBase& operator=(const CZM_TalvoRegMarksBase&) = delete;

    /// Show off; offset, thickness and size from the defaults; segment settings reset.
    virtual void ResetDefaults();
    /// Makes the marks around the page's cuttable objects. The base builds nothing: false.
    virtual bool Build(CZM_TalvoDocument& document, CZM_TalvoPage& page);
    /// Screen drawing of the marks, their labels, the extra marks and the arrow.
    virtual void Draw(CZM_DrawContext& context) const;
    /// Drawing for paper, at the printed line thickness.
    virtual void DrawMarksOnPaper(CZM_DrawContext& context) const;
    /// Sets the output placement from the measured marks. The base does nothing.
    virtual void ApplyMeasuredMarks(const CZM_TalvoDocument& document);
    /// True when every existing mark lies inside the rectangle (inches).
    virtual bool FitsMedia(double left, double top, double right, double bottom) const;

    /// Range-checked setters: a value outside the limits is refused (false, old value kept).
    virtual bool SetMarkOffset(double inches);
    virtual bool SetMarkSize(double millimetres);
    virtual bool SetMarkThickness(double millimetres);
    /// The four segment dimensions (inches); refused outside 0.3 to 4.0.
    bool SetSizeX(double inches) { return SetSegmentDimension(0, inches); }

    /// Keys "<prefix>_offset", "_size", "_thick", "_seg_marks", "_segx", "_segy".
    virtual bool SavePrefs(std::string_view prefix, CZM_PreferenceStore& store) const;
    /// Reads the same keys; a missing or out-of-range value keeps the current one.
    virtual void LoadPrefs(std::string_view prefix, const CZM_PreferenceStore& store);
    /// Deletes the four marks, the arrow and the extra marks.
    void DeleteMarkObjects();
    /// Notes that a sheet of the page was just printed with the marks as last built: where they
    /// stand and the outlines they frame.
    void RememberPrintedSheet(CZM_TalvoPage& page);
    /// True when a sheet of this page was printed with these marks and the marks as last built,
    /// or the outlines they frame, are no longer what it shows: a cut would miss the print. False
    /// when no sheet of the page was printed since the program started.
    bool DiffersFromPrintedSheet(CZM_TalvoPage& page) const;

    void SetLayout(int layout) { layout_ = layout; }
    void SetShow(int show) { show_ = show; }
    void SetSegmentMarks(int value) { segmentMarks_ = value; }
    /// Refused (false) below 0.
    bool SetSegmentSpacingX(double value);
    bool SetSegmentSpacingY(double value);
    void SetLabelMarks(bool on) { labelMarks_ = on; }
    void SetMakeArrow(bool on) { makeArrow_ = on; }

    int GetLayout() const { return layout_; }
    int GetShow() const { return show_; }
    double GetMarkOffset() const { return offset_; }
    double GetMarkSize() const { return size_; }
    double GetMarkThickness() const { return thickness_; }
    double GetDefaultThickness() const { return defaultThickness_; }
    /// The ranges the three checked setters accept (offset in inches, size and thickness in mm).
    const CZM_RegMarkLimits& GetOffsetLimits() const { return offsetLimits_; }
    const CZM_RegMarkLimits& GetSizeLimits() const { return sizeLimits_; }
    const CZM_RegMarkLimits& GetThicknessLimits() const { return thicknessLimits_; }
    int GetSegmentMarks() const { return segmentMarks_; }
    double GetSegmentSpacingX() const { return segmentSpacingX_; }
    double GetSegmentSpacingY() const { return segmentSpacingY_; }
    bool HasNoObjects() const { return noObjects_; }
    /// Left, top, right, bottom (inches) of the last build.
    const std::array<double, 4>& GetMarkRect() const { return markRect_; }
    /// A corner mark; null when there is none.
    CZM_TalvoObjectShape* GetMark(Corner corner) const { return marks_[corner].get(); }
    CZM_TalvoObject* GetArrow() const { return arrow_.get(); }
    CZM_TalvoCutter* GetCutter() const { return cutter_; }

protected:
    bool SetSegmentDimension(int index, double inches);
    /// Clears the old marks and finds the rectangle around the page's cuttable objects. False,
    /// with the no-objects flag set, when there is nothing to mark.
    bool PrepareBuild(CZM_TalvoPage& page);
    /// The page's objects that the marks frame and a cut after the print cuts.
    void CollectFramedObjects(CZM_TalvoPage& page, std::vector<CZM_TalvoObject*>& objects) const;
    /// One number for the marks as built and the outlines of the framed objects.
    std::uint64_t SheetDigest(CZM_TalvoPage& page) const;
    void DrawMarks(CZM_DrawContext& context, bool paper) const;

    std::array<std::unique_ptr<CZM_TalvoObjectShape>, 4> marks_;
    std::unique_ptr<CZM_TalvoObject> arrow_;
    std::array<std::vector<std::unique_ptr<CZM_TalvoObject>>, 4> extraMarks_;
    int layout_ = 0;
    CZM_TalvoCutter* cutter_ = nullptr;
    double thickness_ = 0.25;
    double size_ = 20.0;
    double offset_ = 0.25;
    CZM_RegMarkLimits thicknessLimits_ {0.1, 5.0};
    CZM_RegMarkLimits sizeLimits_ {2.0, 100.0};
    CZM_RegMarkLimits offsetLimits_ {0.01, 10.0};
    double defaultThickness_ = 0.25;
    double defaultSize_ = 20.0;
    double defaultOffset_ = 0.25;
    std::array<double, 4> segmentDimensions_ {0.625, 0.625, 0.625, 0.625};
    int segmentMarks_ = 0;
    double segmentSpacingX_ = 500.0;
    double segmentSpacingY_ = 500.0;
    std::array<int, 3> furtherValues_ {0, 1, 1};
    std::array<double, 4> markRect_ {};
    int show_ = 0;
    bool labelMarks_ = true;
    bool makeArrow_ = true;
    bool noObjects_ = false;
    /// The page of the last sheet printed with these marks (not owned, never read through) and
    /// its digest.
    const CZM_TalvoPage* printedPage_ = nullptr;
    std::uint64_t printedDigest_ = 0;
};

class CZM_TalvoRegMarks : public CZM_TalvoRegMarksBase {
public:
    explicit CZM_TalvoRegMarks(CZM_TalvoCutter* cutter);

    /// Drops the unselected objects: the marks of a selection-only cut frame the selection.
    static void KeepSelectedObjects(std::vector<CZM_TalvoObject*>& objects);

    void ResetDefaults() override;
    bool Build(CZM_TalvoDocument& document, CZM_TalvoPage& page) override;
    /// Four-mark placement when the current page places its corners itself; otherwise three-mark
    /// placement from the top-left, top-right and bottom-right corners (under layout 2 the caller
    /// completes the top-right one from the other three).
    void ApplyMeasuredMarks(const CZM_TalvoDocument& document) override;
    /// Whether the measured marks can be the printed ones, as the placement takes them: the
    /// distances between them and how far each stands aside from where the others put it agree
    /// with the printed marks within a millimetre and a little of the distance, which a sheet's
    /// printing and feeding stay inside, and they turn the same way round. Marks confirmed off
    /// their corners, or in each other's place, fail; the placement would cut beside the print.
    [[nodiscard]] bool MeasuredMarksFit(const CZM_TalvoDocument& document) const;

    bool IsEnabled() const { return true; }
    /// One empty element with `show`, `margin`, `size` and `thick`, and a line break.
    void WriteXml(std::string_view name, CZM_XmlWriter& writer) const;
    /// A cross with an open centre and a small filled square, at a point in inches.
    void DrawTargetCross(CZM_DrawContext& context, double x, double y) const;

    /// Positions measured by the cutter, in its steps.
    void SetMeasuredMark1(double x, double y) { measured_[0] = {x, y}; }
    void SetMeasuredMark2(double x, double y) { measured_[1] = {x, y}; }
    void SetMeasuredMark3(double x, double y) { measured_[3] = {x, y}; }
    void SetMeasuredMark4(double x, double y) { measured_[2] = {x, y}; }

    struct Position {
        double x = 0.0;
        double y = 0.0;
    };
    /// Device positions of the corners of the last build, by Corner.
    const std::array<Position, 4>& GetExpectedPositions() const { return expected_; }

protected:
    /// Stores every corner's device position and makes its mark with `makeMark`.
    template <typename MakeMark> void BuildCorners(const std::array<Position, 4>& corners, MakeMark makeMark);
    void ApplyThreeMarks(double divisorX, double divisorY) const;
    void ApplyFourMarks(double divisorX, double divisorY) const;

    std::array<Position, 4> expected_ {};
    /// Marks 1, 2, 4 and 3.
    std::array<Position, 4> measured_ {};
};

/// For cutters that scan the marks themselves: L-shaped marks meeting at the corners, clamped
/// settings, and a direction arrow.
class CZM_TalvoRegMarks_AutoScan : public CZM_TalvoRegMarks {
public:
    explicit CZM_TalvoRegMarks_AutoScan(CZM_TalvoCutter* cutter);

    void ResetDefaults() override;
    bool Build(CZM_TalvoDocument& document, CZM_TalvoPage& page) override;
    void ApplyMeasuredMarks(const CZM_TalvoDocument& document) override;
    /// A value outside the limits stores the nearer limit and returns false.
    bool SetMarkOffset(double inches) override;
    bool SetMarkSize(double millimetres) override;
    bool SetMarkThickness(double millimetres) override;
};

/// The marks of one firm's profiles: a thicker stored default, otherwise the plain marks.
class CZM_TalvoRegMarksFerrow : public CZM_TalvoRegMarks {
public:
    explicit CZM_TalvoRegMarksFerrow(CZM_TalvoCutter* cutter);
};
