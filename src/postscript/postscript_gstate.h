// CZM_PostscriptVM_GState: everything painting hands to the importer (the matrix, the current
// point and path, the colours and the line width) and the parameters a file may set and read
// back. CZM_PostscriptVM_GStateStack holds the states that gsave saved; the last one is current.
//
// Colours are kept as RGB only, converted when they are set. `currentColor` is the PostScript
// colour (and the Illustrator stroke colour); `aiFillColor` is the Illustrator fill colour.
#pragma once

#include "postscript/postscript_matrix.h"
#include "postscript/postscript_object.h"
#include "postscript/postscript_path.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CZM_PsRgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

struct CZM_PsCmyk {
    double c = 0.0;
    double m = 0.0;
    double y = 0.0;
    double k = 0.0;
};

CZM_PsRgb CmykToRgb(double c, double m, double y, double k);
CZM_PsCmyk RgbToCmyk(const CZM_PsRgb& rgb);
CZM_PsRgb HsbToRgb(double h, double s, double b);
void RgbToHsb(const CZM_PsRgb& rgb, double& h, double& s, double& b);

/// A clip outline and the clips it was set inside: what is painted shows where the outline and
/// every outer clip cover it. Never changed once made; the states that gsave copies share it.
struct CZM_PsClip {
    CZM_PostscriptVM_Path path;  // default user space
    bool evenOdd = false;  // the area the outline covers by the even-odd rule (eoclip)
    std::shared_ptr<const CZM_PsClip> outer;  // null for the first clip since initclip
};

/// How a stroke is drawn, in points of default user space: the codes of setlinecap and
/// setlinejoin (0 butt or miter, 1 round, 2 square or bevel), the miter limit, the dash lengths
/// (empty: solid) and how far into them a line starts.
struct CZM_PsLineStyle {
    std::int32_t cap = 0;
    std::int32_t join = 0;
    double miterLimit = 10.0;
    std::vector<double> dashes;
    double dashOffset = 0.0;
    /// The linear part of the matrix the line is stroked under (a, b, c, d, device axes): an
    /// uneven one stretches the pen.
    std::array<double, 4> frame {1.0, 0.0, 0.0, 1.0};
};

class CZM_PostscriptVM_GState {
public:
    CZM_PostscriptVM_GState();
    /// A copy with a colour array of its own (its elements shared) and the path shared until changed.
    CZM_PostscriptVM_GState Copy() const;

    /// Resets the matrix, current point, line parameters and colour; the path, subpath start and
    /// Illustrator fill colour stay.
    void InitGraphics();

    // ---- Path construction, in user space; points are stored mapped through the matrix, in
    // default user space.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// A curve whose first control point is the last stored point (Illustrator v and y).
    void CurveToFromLastPoint(double x2, double y2, double x3, double y3);
    void RMoveTo(double dx, double dy)
    {
        double x = 0.0;
        double y = 0.0;
        UserCurrentPoint(x, y);
        MoveTo(x + dx, y + dy);
    }
    void RLineTo(double dx, double dy)
    {
        double x = 0.0;
        double y = 0.0;
        UserCurrentPoint(x, y);
        LineTo(x + dx, y + dy);
    }
    /// The current point in the present user space: a matrix changed since the point was set
    /// (a `scale` between `moveto` and `rmoveto`) sees it where it lies on the page.
    void UserCurrentPoint(double& x, double& y) const;
    void RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    /// Closes the subpath with a line to its start, which becomes the current point.
    void ClosePath();
    void NewPath() { path.Clear(); }
    /// Illustrator's "*u": the paths painted from here on make one compound shape. The subpaths
    /// are not touched.
    void BeginCompoundPath() { path.SetCompoundCounter(1); }
    /// Illustrator's "*U": every paint from here on makes a shape of its own.
    void EndCompoundPath() { path.SetCompoundCounter(0); }
    /// Inside an Illustrator compound path every paint counts: the painter joins the paints after
    /// the first to the first one's shape.
    void NextCompoundPaint()
    {
        if (path.GetCompoundCounter() > 0 && !path.IsEmpty()) {
            path.SetCompoundCounter(path.GetCompoundCounter() + 1);
        }
    }
    /// A circular arc as cubic Beziers, counter-clockwise or (`clockwise`) clockwise in user space,
    /// joined to the current point by a line when there is one.
    void Arc(double cx, double cy, double r, double angle1, double angle2, bool clockwise);
    /// The arc of radius r tangent to the lines from the current point to (x1, y1) and from there to
    /// (x2, y2); the two tangent points come back. False without a current point.
    bool ArcTo(double x1, double y1, double x2, double y2, double r, double tangents[4]);
    bool HasCurrentPoint() const { return path.HasCurrentSubPath(); }
    /// reversepath: every subpath runs the other way; the current point and the start that
    /// closepath returns to move with the last subpath's ends.
    void ReversePath();

    // ---- Colour (forFill selects the Illustrator fill colour)
    CZM_PsRgb& Color(bool forFill) { return forFill ? aiFillColor : currentColor; }
    void SetGray(double v, bool forFill) { SetColor({v, v, v}, forFill); }
    void SetRgb(double r, double g, double b, bool forFill) { SetColor({r, g, b}, forFill); }
    void SetCmyk(double c, double m, double y, double k, bool forFill)
    {
        SetColor(CmykToRgb(c, m, y, k), forFill);
        if (!forFill)
            inks = {currentColor, {c, m, y, k}};
    }
    /// The current colour as inks: those it was set by while it is still their colour, else the
    /// inks of its RGB, since the press profile that turns inks into colour has no exact way back.
    CZM_PsCmyk CurrentCmyk() const
    {
        const bool same = inks && inks->first.r == currentColor.r && inks->first.g == currentColor.g
            && inks->first.b == currentColor.b;
        return same ? inks->second : RgbToCmyk(currentColor);
    }
    /// A plain colour; the PostScript colour set so is no longer a pattern.
    void SetColor(const CZM_PsRgb& color, bool forFill)
    {
        Color(forFill) = color;
        if (!forFill)
            pattern = nullptr;
    }
    /// The colour space array, for a program to hold or for a reader of its entries. A state
    /// copied from this one may still share it; the first to hand it out takes a copy of its own.
    const CZM_PsShared<CZM_PostscriptVM_Object_Array>& ColorArray();
    /// The colour space by name, with the entries that name takes.
    void SetColorSpace(std::string_view name);
    /// The colour space from an array (elements shared); an empty array changes nothing.
    void SetColorSpaceArray(const CZM_PostscriptVM_Object_Array& array);
    std::string GetColorSpaceName() const;
    int GetComponentCount() const;
    /// Components of the current space; spaces other than gray, RGB and CMYK leave the colour.
    void SetColorComponents(const std::vector<double>& components);
    /// The components of the current colour in the current space.
    CZM_PsShared<CZM_PostscriptVM_Object_Array> MakeCurrentColorArray() const;
    /// The line style in points of default user space: dash lengths scaled as the line width is.
    CZM_PsLineStyle PageLineStyle() const;

    /// User space to default user space (points), where the path is kept; a program sees it
    /// followed by the device's default matrix (CZM_PsDevice).
    CZM_PostscriptVM_Matrix ctm;
    double currentX = 0.0;  // user space, as the last path operator received it
    double currentY = 0.0;
    CZM_PostscriptVM_Matrix pointMatrix;  // the matrix the current point was given under
    CZM_PostscriptVM_Matrix startMatrix;  // and the subpath's start
    double startUserX = 0.0;  // start of the current subpath, user space
    double startUserY = 0.0;
    double subpathStartX = 0.0;  // the same in default user space
    double subpathStartY = 0.0;
    double lineWidth = 1.0;
    CZM_PsRgb currentColor;
    std::optional<std::pair<CZM_PsRgb, CZM_PsCmyk>> inks;  // the colour CMYK inks gave, and those inks
    CZM_PsRgb aiFillColor;
    std::int32_t lineCap = 0;
    std::int32_t lineJoin = 0;
    double miterLimit = 10.0;
    std::vector<double> dashes;  // setdash's lengths, user space; empty for a solid line
    double dashOffset = 0.0;
    bool strokeAdjust = false;
    double flatness = 1.0;
    CZM_PsRef underColorRemoval;
    CZM_PsRef blackGeneration;
    CZM_PostscriptVM_Path path;
    /// The latest clip, inside the earlier ones; null after initclip.
    std::shared_ptr<const CZM_PsClip> clip;
    /// The pattern the PostScript colour paints with (a dictionary `makepattern` made, which
    /// holds the matrix that places it); null for a plain colour.
    CZM_PsRef pattern;
    /// The font dictionary `setfont` chose; null until one is set.
    CZM_PsRef font;
    /// Illustrator's "W": the next path painted (every path up to "*U" inside a compound path)
    /// also clips what follows; the outlines of a compound clip gather here until then.
    bool aiClipNext = false;
    CZM_PostscriptVM_Path aiCompoundClip;

private:
    /// After closepath a segment starts a new subpath at the closed one's start.
    void ReopenIfClosed();
    /// Writes the entries of a device space over the array in place when nothing else can see the
    /// array or its entries and they hold what that space holds; false (and nothing done) otherwise.
    bool RefillColorArray(std::string_view name, std::span<const double> values);

    CZM_PsShared<CZM_PostscriptVM_Object_Array> colorArray_;
    /// Set on both states when Copy shares the array instead of copying it: one that nothing else
    /// can reach, whose entries are plain names and numbers, so that a copy taken later is the
    /// same as one taken then. Neither changes the array in place while the other holds it.
    mutable bool colorArrayShared_ = false;
};

/// A graphics state as an object on the operand stack (`gstate`); copied, never shared.
class CZM_PostscriptVM_Object_GState final : public CZM_PostscriptVM_Object {
public:
    explicit CZM_PostscriptVM_Object_GState(CZM_PostscriptVM_GState state)
        : CZM_PostscriptVM_Object(CZM_PsKind::GState)
        , state_(std::move(state))
    { }
    CZM_PsRef Duplicate() override { return MakePsShared<CZM_PostscriptVM_Object_GState>(state_.Copy()); }
    CZM_PostscriptVM_GState& State() { return state_; }

private:
    CZM_PostscriptVM_GState state_;
};

class CZM_PostscriptVM_GStateStack {
public:
    CZM_PostscriptVM_GStateStack();

    CZM_PostscriptVM_GState& Current() { return states_.back(); }
    std::size_t Depth() const { return states_.size() - 1; }
    /// gsave: the current state is copied and the copy becomes current.
    void Push() { states_.push_back(states_.back().Copy()); }
    /// grestore: false (and nothing done) with nothing saved.
    bool Pop();
    /// grestoreall.
    void PopToBottom() { states_.resize(1); }
    /// The end of a run: every saved state goes.
    void Clear() { PopToBottom(); }

    /// The transfer procedures all states share.
    const std::vector<CZM_PsRef>& TransferProcedures() const { return transfer_; }

private:
    std::vector<CZM_PostscriptVM_GState> states_;
    std::vector<CZM_PsRef> transfer_;
};
