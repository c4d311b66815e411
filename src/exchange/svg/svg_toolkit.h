// svgtk: the small element model our SVG files are written with. Elements own their children,
// commands and styles; the writer prints them as SVG 1.1 into a file written aside and renamed
// into place on Close, so a failed export never leaves half a file behind. Numbers are printed
// without regard to the locale, with enough digits for a thousandth of an inch at any size a
// cutter takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_SafeFileWriter;

namespace svgtk {

/// Appends a number in its shortest exact form ("12.5", "-0.125", "3").
void AppendNumber(std::string& out, double value);
/// Appends the text with the characters XML gives a meaning to escaped.
void AppendEscaped(std::string& out, std::string_view text);

class CZM_SvgObj {
public:
    virtual ~CZM_SvgObj() = default;
    /// A group takes the child and owns it; other elements ignore it.
    virtual void AddChild(std::unique_ptr<CZM_SvgObj> child);
    virtual void Print(std::string& out, int depth) const = 0;
    void SetId(std::string_view id) { id_ = id; }
    const std::string& GetId() const { return id_; }

protected:
    void PrintId(std::string& out) const;

private:
    std::string id_;
};

class CZM_SvgPath;

class CZM_SvgGroup : public CZM_SvgObj {
public:
    void AddChild(std::unique_ptr<CZM_SvgObj> child) override;
    void Print(std::string& out, int depth) const override;
    /// What Print writes before the children (the clip outline and the opening tag) and after
    /// them: a writer that prints the children between the two need not hold them.
    void PrintOpening(std::string& out, int depth) const;
    static void PrintClosing(std::string& out, int depth);
    const std::vector<std::unique_ptr<CZM_SvgObj>>& Children() const { return children_; }
    /// The opacity the children are laid down at together, 0 to 1; 1 is not written.
    void SetOpacity(double opacity) { opacity_ = opacity; }
    /// How the children, laid down together, mix with what lies beneath: a style-sheet blend
    /// mode name ("multiply"); empty or "normal" is not written.
    void SetBlendMode(std::string_view mode) { blendMode_ = mode; }
    /// The children mix among themselves only, not with what lies beneath the group.
    void SetIsolated(bool isolated) { isolated_ = isolated; }
    /// Clips the children to the area the outline fills by the odd-even rule. The clipPath of
    /// that id is written just before the group.
    void SetClip(std::string_view id, std::unique_ptr<CZM_SvgPath> outline);

private:
    std::vector<std::unique_ptr<CZM_SvgObj>> children_;
    double opacity_ = 1.0;
    std::string blendMode_;
    bool isolated_ = false;
    std::string clipId_;
    std::unique_ptr<CZM_SvgPath> clipOutline_;
};

/// Which paints a style prints.
enum class CZM_SvgStyleFlags : std::uint32_t { None = 0, FillColor = 1, StrokeColor = 2 };

class CZM_SvgStyle {
public:
    /// Colours are 0x00RRGGBB.
    void SetFillColor(std::uint32_t rgb) { fill_ = rgb; }
    void SetStrokeColor(std::uint32_t rgb) { stroke_ = rgb; }
    void SetFlags(CZM_SvgStyleFlags flags) { flags_ = flags; }
    CZM_SvgStyleFlags GetFlags() const { return flags_; }
    /// User units; 0 leaves the width out.
    void SetStrokeWidth(double width) { strokeWidth_ = width; }
    void SetFillOpacity(double opacity) { fillOpacity_ = opacity; }
    void SetStrokeOpacity(double opacity) { strokeOpacity_ = opacity; }
    /// Fills with the paint server of that id; the fill colour stays as the fallback of readers
    /// that cannot paint it. Needs the fill-colour flag.
    void SetFillServer(std::string_view id) { fillServer_ = id; }
    /// Dash and gap lengths in user units; empty draws the stroke solid.
    void SetDashArray(std::vector<double> lengths) { dashes_ = std::move(lengths); }
    /// How far into the dashes (user units) the stroke starts; 0 leaves it out.
    void SetDashOffset(double offset) { dashOffset_ = offset; }
    /// The stroke's corners and ends, as SVG names them ("round", "bevel", "square"); empty leaves
    /// out SVG's own choice (mitred corners, butt ends).
    void SetLineJoin(std::string_view join) { lineJoin_ = join; }
    void SetLineCap(std::string_view cap) { lineCap_ = cap; }
    /// Multiples of the width a mitred corner may reach; SVG's own 4 is left out.
    void SetMiterLimit(double limit) { miterLimit_ = limit; }
    /// Appends ' style="..."'.
    void Print(std::string& out) const;

private:
    CZM_SvgStyleFlags flags_ = CZM_SvgStyleFlags::None;
    std::uint32_t fill_ = 0;
    std::uint32_t stroke_ = 0;
    double strokeWidth_ = 0.0;
    double fillOpacity_ = 1.0;
    double strokeOpacity_ = 1.0;
    std::string fillServer_;
    std::vector<double> dashes_;
    double dashOffset_ = 0.0;
    std::string lineJoin_;
    std::string lineCap_;
    double miterLimit_ = 4.0;
};

/// A linear or radial gradient in user-space coordinates, a paint server that shapes name in
/// their fill. It draws nothing itself, so it may stand anywhere before the shapes that use it.
class CZM_SvgGradient : public CZM_SvgObj {
public:
    struct Stop {
        double offset;  // 0..1
        std::uint32_t rgb;  // 0x00RRGGBB
        double opacity;  // 0..1
    };

    /// A ramp from (x1, y1) to (x2, y2).
    static std::unique_ptr<CZM_SvgGradient> Linear(double x1, double y1, double x2, double y2);
    /// Circles from the focus (fx, fy) of radius fr out to the circle of radius r about (cx, cy).
    static std::unique_ptr<CZM_SvgGradient> Radial(double cx, double cy, double r, double fx, double fy,
                                                   double fr);
    void AddStop(const Stop& stop) { stops_.push_back(stop); }
    /// "pad" (the default, not written), "reflect" or "repeat".
    void SetSpreadMethod(std::string_view method) { spreadMethod_ = method; }
    /// The gradientTransform matrix(a b c d e f), from the ramp's own coordinates to user space;
    /// not written while it is the identity.
    void SetTransform(double a, double b, double c, double d, double e, double f)
    {
        transform_ = {a, b, c, d, e, f};
    }
    void Print(std::string& out, int depth) const override;

private:
    std::array<double, 6> transform_ = {1, 0, 0, 1, 0, 0};
    bool radial_ = false;
    std::string_view spreadMethod_ = "pad";  // one of the three literals
    double v_[6] = {};  // x1 y1 x2 y2, or cx cy r fx fy fr
    std::vector<Stop> stops_;
};

class CZM_SvgBasicShape : public CZM_SvgObj {
public:
    /// Replaces (and frees) the previous style.
    void SetStyle(std::unique_ptr<CZM_SvgStyle> style) { style_ = std::move(style); }
    const CZM_SvgStyle* GetStyle() const { return style_.get(); }

protected:
    void PrintStyle(std::string& out) const;

private:
    std::unique_ptr<CZM_SvgStyle> style_;
};

class CZM_SvgPathCommand {
public:
    virtual ~CZM_SvgPathCommand() = default;
    virtual void Print(std::string& out) const = 0;
};

class CZM_SvgPathCommandMoveTo : public CZM_SvgPathCommand {
public:
    CZM_SvgPathCommandMoveTo(double x, double y, bool absolute)
        : x_(x)
        , y_(y)
        , absolute_(absolute)
    { }
    void Print(std::string& out) const override;

private:
    double x_, y_;
    bool absolute_;
};

class CZM_SvgPathCommandLineTo : public CZM_SvgPathCommand {
public:
    CZM_SvgPathCommandLineTo(double x, double y, bool absolute)
        : x_(x)
        , y_(y)
        , absolute_(absolute)
    { }
    void Print(std::string& out) const override;

private:
    double x_, y_;
    bool absolute_;
};

class CZM_SvgPathCommandCubicCurve : public CZM_SvgPathCommand {
public:
    CZM_SvgPathCommandCubicCurve(double x1, double y1, double x2, double y2, double x, double y,
                                 bool absolute)
        : v_ {x1, y1, x2, y2, x, y}
        , absolute_(absolute)
    { }
    void Print(std::string& out) const override;

private:
    double v_[6];
    bool absolute_;
};

class CZM_SvgPathCommandClosePath : public CZM_SvgPathCommand {
public:
    void Print(std::string& out) const override { out += "Z "; }
};

class CZM_SvgPath : public CZM_SvgBasicShape {
public:
    void AddCommand(std::unique_ptr<CZM_SvgPathCommand> command) { commands_.push_back(std::move(command)); }
    std::size_t GetCommandCount() const { return commands_.size(); }
    /// The linear transform x' = a x + c y, y' = b x + d y the commands' coordinates, the stroke
    /// width and the dashes are drawn under; identity is not written.
    void SetTransform(double a, double b, double c, double d) { transform_ = {a, b, c, d}; }
    /// Writes clip-rule="evenodd", for the outline of a clipPath.
    void SetClipEvenOdd() { clipEvenOdd_ = true; }
    void Print(std::string& out, int depth) const override;

private:
    std::vector<std::unique_ptr<CZM_SvgPathCommand>> commands_;
    std::array<double, 4> transform_ {1.0, 0.0, 0.0, 1.0};
    bool clipEvenOdd_ = false;
};

/// Size units of the svg element.
enum class CZM_SvgSizeUnit : int { Pixels = 0, Inches = 1, Centimetres = 2, Millimetres = 3 };

class CZM_SvgHeader {
public:
    /// The document's size in the unit; the view box spans it in user units.
    void SetSize(double width, double height, CZM_SvgSizeUnit unit);
    void SetViewBox(double x, double y, double width, double height);
    void Print(std::string& out) const;

private:
    double width_ = 0, height_ = 0;
    CZM_SvgSizeUnit unit_ = CZM_SvgSizeUnit::Pixels;
    double box_[4] = {0, 0, 0, 0};
};

class CZM_SvgWriter {
public:
    CZM_SvgWriter();
    /// A document still open is discarded: only Close makes the file.
    ~CZM_SvgWriter();
    CZM_SvgWriter(const CZM_SvgWriter&) = delete;
    CZM_SvgWriter& operator=(const CZM_SvgWriter&) = delete;

    /// Starts the document: XML declaration, DOCTYPE and the svg element of the header.
    [[nodiscard]] bool Open(const std::filesystem::path& path, const CZM_SvgHeader& header);
    /// Prints the element into the open document, `depth` elements deep (1: a child of the svg
    /// element).
    void WriteObject(const CZM_SvgObj& element, int depth = 1);
    /// Prints a group's opening, without its children, and later its closing: what is written
    /// between them, one deeper, lies in the group.
    void WriteOpening(const CZM_SvgGroup& group, int depth);
    void WriteClosing(int depth);
    /// Writes the closing tag and puts the file in place.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return writer_ != nullptr; }

private:
    /// Bytes of printed elements kept before they go to the file.
    static constexpr std::size_t kPieceSize = 1 << 16;

    /// Writes what is printed once a piece's worth waits.
    void WritePiece();

    std::unique_ptr<CZM_SafeFileWriter> writer_;
    std::string text_;  // printed, not yet written
};

}  // namespace svgtk
