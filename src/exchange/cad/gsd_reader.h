// The reader of GSD drawing files, the documents of a cutting-plotter family's design program.
// After a fixed head ("GRAPHTEC PRT&CUT" and 28 header words) a GSD file is a stream of records:
// a command code, a record type and a block of operands. Together they form a little drawing
// language: a shape command opens a shape of some kind (line, polyline, spline, rectangle, arc,
// text, image), later commands feed it points, radii, angles, knots, text or pixels, and the shape
// reports finished outlines to a sink. Values reach the sink in millimetres, y mirrored against
// the page height so that it grows downward; text and image placements in inches.
//
// CZM_FileGraphtecGsd_Reader opens the file and checks its head; CZM_FileGraphtecGsd_Block runs
// the record stream; the shape classes turn commands into sink calls.
#pragma once

#include "foundation/images/image.h"
#include "geometry/math/point.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CZM_CadCursor;
class CZM_FileGraphtecGsd_Text;
class CZM_FileGraphtecGsd_Image;

/// What the records draw, in the order the file draws it.
class CZM_GsdSink {
public:
    virtual ~CZM_GsdSink() = default;
    virtual void NewOutputShape() = 0;
    virtual void EndOpenPath() = 0;
    virtual void FillColor(int color) = 0;
    virtual void OutlineColor(int color) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Ellipse(double cx, double cy, double rx, double ry) = 0;
    /// Angles in radians, y already mirrored.
    virtual void Arc(double cx, double cy, double rx, double ry, double start, double end, double ratio) = 0;
    virtual void Text(const CZM_FileGraphtecGsd_Text& text) = 0;
    virtual void Image(const CZM_FileGraphtecGsd_Image& image) = 0;
    virtual void ClosePath() = 0;
};

class CZM_FileGraphtecGsd_Block;

/// A shape that the drawing commands build. The base takes the commands every shape shares.
class CZM_FileGraphtecGsd_Shape {
public:
    virtual ~CZM_FileGraphtecGsd_Shape() = default;
    virtual void Reset();
    /// True when the shape took the command.
    virtual bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block);

    const std::vector<CZM_PointD>& Points() const { return points_; }
    bool IsClosed() const { return closed_; }

protected:
    CZM_PointD corners_[4];
    std::vector<CZM_PointD> points_;
    int expected_ = 0;
    bool closed_ = false;
};

class CZM_FileGraphtecGsd_Line : public CZM_FileGraphtecGsd_Shape {
public:
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;
};

class CZM_FileGraphtecGsd_Polyline : public CZM_FileGraphtecGsd_Shape {
public:
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;
};

/// Rectangles and rounded rectangles alike: four corner points, corners not rounded.
class CZM_FileGraphtecGsd_Rect : public CZM_FileGraphtecGsd_Shape {
public:
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;
};

class CZM_FileGraphtecGsd_RoundedRect : public CZM_FileGraphtecGsd_Rect { };

/// A cubic B-spline: control points and knots, drawn as Beziers once the last knot arrives.
class CZM_FileGraphtecGsd_Spline : public CZM_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;

private:
    void Draw(CZM_GsdSink& sink) const;

    int degree_ = 3;
    int knotCount_ = 0;
    std::vector<CZM_PointD> controls_;
    std::vector<double> knots_;
};

class CZM_FileGraphtecGsd_Arc : public CZM_FileGraphtecGsd_Shape {
public:
    void Reset() override;
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;

private:
    double ratio_ = 1.0;
    std::vector<double> angles_;
};

class CZM_FileGraphtecGsd_Text : public CZM_FileGraphtecGsd_Shape {
public:
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;

    const std::string& GetText() const { return text_; }
    const std::string& GetFontName() const { return font_; }
    double GetBoxHeight() const { return boxHeight_; }  // millimetres

private:
    double boxWidth_ = 0.0;
    double boxHeight_ = 0.0;
    std::string text_;
    std::string font_;
};

/// A picture: it takes every drawing command until the command that closes it.
class CZM_FileGraphtecGsd_Image : public CZM_FileGraphtecGsd_Shape {
public:
    bool HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block) override;

    const CZM_Image& GetImage() const { return image_; }
    CZM_PointD GetPosition() const { return position_; }  // inches
    double GetWidth() const { return width_; }  // millimetres
    double GetHeight() const { return height_; }

private:
    CZM_Image image_;
    CZM_PointD position_;
    bool hasPosition_ = false;
    double width_ = 0.0;
    double height_ = 0.0;
};

/// The record stream of a file and the state its commands share.
class CZM_FileGraphtecGsd_Block {
public:
    CZM_FileGraphtecGsd_Block();
    ~CZM_FileGraphtecGsd_Block();

    /// Runs the records to the end record or the end of the data; false when a record is cut off
    /// or holds what no record can (a picture larger than the data).
    [[nodiscard]] bool ReadRecords(CZM_CadCursor& in, CZM_GsdSink& sink);

    int PopInt();
    double PopDouble();
    const std::string& GetTextOperand() const { return text_; }
    /// A point read from the operands, y mirrored against the page height.
    CZM_PointD PopPoint();
    double GetPageHeight() const { return height_; }
    /// The stream, for the commands whose raw data follows their operands.
    CZM_CadCursor& Stream() { return *in_; }

private:
    void ReadOperands();
    void DrawingCommand(int code, CZM_GsdSink& sink);

    CZM_CadCursor* in_ = nullptr;
    std::deque<int> ints_;
    std::deque<double> doubles_;
    std::string text_;
    double width_ = 1.0;
    double height_ = 1.0;
    std::unique_ptr<CZM_FileGraphtecGsd_Shape> shape_;
    std::unique_ptr<CZM_FileGraphtecGsd_Image> image_;
};

class CZM_FileGraphtecGsd_Reader {
public:
    /// False when the file cannot be read, is not a GSD file or is cut off.
    [[nodiscard]] bool ReadFile(const std::filesystem::path& path, CZM_GsdSink& sink);
    /// The same for the file's bytes: checks the head, then runs the records.
    [[nodiscard]] bool ReadContent(std::span<const std::uint8_t> bytes, CZM_GsdSink& sink);

    static constexpr std::string_view kMagic = "GRAPHTEC PRT&CUT";
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

private:
    std::vector<std::unique_ptr<CZM_FileGraphtecGsd_Block>> blocks_;
};
