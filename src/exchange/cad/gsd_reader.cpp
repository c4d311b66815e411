/*
 * Turns the bytes of a plotter drawing into sink calls while they stream past, without building a
 * document in between. ReadContent checks the head and passes the cursor to a block, whose loop
 * reads each record's code, type and operands into queues. A drawing command goes first to an open
 * picture, then to the open shape, and last to the block itself, which opens new shapes. Shapes
 * pop their operands from the queues in file order and keep state from one command to the next.
 * The order of commands therefore matters: flags, sizes and counts have to arrive before the
 * command that finishes the outline.
 */
#include "exchange/cad/gsd_reader.h"

#include "exchange/cad/cad_cursor.h"
#include "exchange/file_bytes.h"
#include "foundation/images/image_limits.h"
#include "geometry/math/bspline.h"

#include <cmath>
#include <stdexcept>

namespace {

// Matched against the type byte of a record; ShapeKind below is matched against the operand of
// drawing command 1. Both sets of numbers belong to the file format and cannot be renumbered.
enum RecordType : int { Settings = 3, Drawing = 4, Style = 5, Page = 8, End = 16 };
enum ShapeKind : int {
    Line = 0,
    Polyline = 1,
    Arc = 4,
    Spline = 5,
    Text = 6,
    Rect = 7,
    Image = 8,
    RoundedRect = 9
};

}  // namespace

// ---- Shapes

void CZM_FileGraphtecGsd_Shape::Reset()
{
    points_.clear();
    expected_ = 0;
    closed_ = false;
}

// Derived shapes fall back here for codes they do not handle themselves. A false answer hands the
// command back to the block, and that is how command 1 can open the next shape while this one is
// still open.
bool CZM_FileGraphtecGsd_Shape::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    switch (code) {
    case 4:
        sink.OutlineColor(block.PopInt());
        return true;
    case 10:
        points_.push_back(block.PopPoint());
        return true;
    case 22:
        closed_ = block.PopInt() != 0;
        return true;
    case 64:
    case 65:
    case 66:
    case 67:
        // The case labels keep the index within 0 to 3: code 66 fills corners_[2].
        corners_[code - 64] = block.PopPoint();
        return true;
    default:
        return false;
    }
}

// Points A, B, C reach the sink as two separate open paths, A to B and then B to C.
bool CZM_FileGraphtecGsd_Line::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    if (code != 10) {
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
    points_.push_back(block.PopPoint());
    // Each new point adds the one segment that reaches it, so nothing is cut twice.
    if (points_.size() >= 2) {
        const CZM_PointD from = points_[points_.size() - 2];
        const CZM_PointD to = points_.back();
        sink.MoveTo(from.x, from.y);
        sink.LineTo(to.x, to.y);
        sink.EndOpenPath();
    }
    return true;
}

bool CZM_FileGraphtecGsd_Polyline::HandleCommand(int code, CZM_GsdSink& sink,
                                                 CZM_FileGraphtecGsd_Block& block)
{
    if (code == 11) {
        expected_ = block.PopInt();
        return true;
    }
    if (code != 12) {
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
    const CZM_PointD point = block.PopPoint();
    sink.LineTo(point.x, point.y);
    // Counts down to the last announced point: after a count of 3 it goes 2, 1, 0, and the third
    // point finishes the path. The closed flag (code 22) has to be known by then.
    if (--expected_ == 0) {
        closed_ ? sink.ClosePath() : sink.EndOpenPath();
    }
    return true;
}

bool CZM_FileGraphtecGsd_Rect::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    if (code != 10) {
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
    points_.push_back(block.PopPoint());
    // Tests for exactly four, so a further point in the same shape does not draw the rectangle
    // again. The outline is closed whatever closed_ says.
    if (points_.size() == 4) {
        sink.MoveTo(points_[0].x, points_[0].y);
        for (int i = 1; i < 4; ++i) {
            sink.LineTo(points_[i].x, points_[i].y);
        }
        sink.ClosePath();
    }
    return true;
}

void CZM_FileGraphtecGsd_Spline::Reset()
{
    CZM_FileGraphtecGsd_Shape::Reset();
    controls_.clear();
    knots_.clear();
    knotCount_ = 0;
}

// The last knot triggers the drawing, so the control points, the knot count and the closed flag
// must come before it. The points of code 16 are only collected; Draw works from controls_ and
// knots_ alone.
bool CZM_FileGraphtecGsd_Spline::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    switch (code) {
    case 13:
        degree_ = block.PopInt();
        return true;
    case 14:
        controls_.push_back(block.PopPoint());
        return true;
    case 15:
        expected_ = block.PopInt();
        return true;
    case 16:
        points_.push_back(block.PopPoint());
        return true;
    case 17:
        knotCount_ = block.PopInt();
        return true;
    case 18:
        knots_.push_back(block.PopDouble());
        if (knotCount_ > 0 && static_cast<int>(knots_.size()) == knotCount_) {
            Draw(sink);
            closed_ ? sink.ClosePath() : sink.EndOpenPath();
        }
        return true;
    default:
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
}

void CZM_FileGraphtecGsd_Spline::Draw(CZM_GsdSink& sink) const
{
    // Always cubic; a knot count that does not fit the control points is not drawn.
    const std::size_t n = controls_.size();
    // A cubic over n control points needs n + 4 knots, so 7 points go with 11 knots. Fewer than 4
    // points cannot form even one cubic.
    if (n < 4 || knots_.size() != n + 4) {
        return;
    }
    try {
        CZM_BSpline spline(3, 2, static_cast<unsigned>(n), BSplineKnots::None);
        for (std::size_t i = 0; i < knots_.size(); ++i) {
            spline.GetKnots()[i] = static_cast<float>(knots_[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            spline.GetControlPoints()[2 * i] = static_cast<float>(controls_[i].x);
            spline.GetControlPoints()[2 * i + 1] = static_cast<float>(controls_[i].y);
        }
        CZM_BSpline pieces(spline);
        pieces.ToBeziers();
        const std::span<const float> p = pieces.GetControlPoints();
        // After the conversion each Bezier has four control points of its own, so 16 points make 4
        // curves.
        const std::size_t count = pieces.GetControlPointCount() / 4;
        if (count == 0) {
            return;
        }
        sink.MoveTo(p[0], p[1]);
        for (std::size_t i = 0; i < count; ++i) {
            // One curve takes eight floats, four x, y pairs. The first pair is its start and is
            // left out, since drawing goes on from the previous end: for i = 1, k is 8 and the
            // first control point is p[10], p[11].
            const std::size_t k = 8 * i;
            sink.CurveTo(p[k + 2], p[k + 3], p[k + 4], p[k + 5], p[k + 6], p[k + 7]);
        }
    } catch (const std::exception&) {
        // Knots that are not finite and non-decreasing: the spline cannot be drawn.
    }
}

void CZM_FileGraphtecGsd_Arc::Reset()
{
    CZM_FileGraphtecGsd_Shape::Reset();
    ratio_ = 1.0;
    angles_.clear();
}

// The first code 10 gives the centre, the second the radii; codes 20 and 21 add angles and ratio.
// Code 22 does the drawing, so it must follow all of them, and it is handled here instead of in
// the base for that reason.
bool CZM_FileGraphtecGsd_Arc::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    switch (code) {
    case 10:
        if (points_.empty()) {
            points_.push_back(block.PopPoint());  // the centre
        } else {
            // PopPoint would mirror the second radius as if it were a y coordinate: on a page 200
            // high, 30 would become 170.
            const double a = block.PopDouble();
            const double b = block.PopDouble();
            points_.push_back({a, b});  // radii, as they stand
        }
        return true;
    case 20:
        angles_.push_back(block.PopDouble());
        return true;
    case 21:
        ratio_ = block.PopDouble();
        return true;
    case 22: {
        closed_ = block.PopInt() != 0;
        if (points_.size() < 2) {
            return true;
        }
        const double rx = points_[1].x;
        // A second radius of zero means the same as the first. Radii 30 and 0 with a ratio of 0.5
        // give rx = 30 and ry = 15.
        double ry = points_[1].y != 0.0 ? points_[1].y : rx;
        if (ratio_ != 1.0) {
            ry *= ratio_;
        }
        const CZM_PointD c = points_[0];
        // A closed arc is a whole ellipse and ignores the angles; an open one with fewer than two
        // angles draws nothing.
        if (closed_) {
            sink.Ellipse(c.x, c.y, rx, ry);
        } else if (angles_.size() >= 2) {
            sink.Arc(c.x, c.y, rx, ry, angles_[0], angles_[1], ratio_);
        }
        return true;
    }
    default:
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
}

// The codes here are printable characters used as numbers, the space being 32. Command '&' reports
// the shape itself to the sink, so position, box, text and font must have been read before it.
bool CZM_FileGraphtecGsd_Text::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    switch (code) {
    case 10:
        points_.push_back(block.PopPoint());
        return true;
    case ' ':
        boxWidth_ = block.PopDouble();
        boxHeight_ = block.PopDouble();
        return true;
    case '!':
    case '%':
        (void)block.PopInt();
        return true;
    case '"':
        text_ = block.GetTextOperand();
        return true;
    case '#':
        font_ = block.GetTextOperand();
        return true;
    case '&':
        sink.Text(*this);
        return true;
    default:
        return CZM_FileGraphtecGsd_Shape::HandleCommand(code, sink, block);
    }
}

// Placement (code 10) and size (code 48) must precede the pixels (code 50), because the sink is
// called as soon as the pixels are decoded.
bool CZM_FileGraphtecGsd_Image::HandleCommand(int code, CZM_GsdSink& sink, CZM_FileGraphtecGsd_Block& block)
{
    switch (code) {
    case 10: {
        const double x = block.PopDouble();
        const double y = block.PopDouble();
        // Mirrored in millimetres, then turned into inches: on a page 297 high, y = 43 gives 254 /
        // 25.4 = 10. The picture's width and height stay in millimetres.
        position_ = {x / 25.4, (block.GetPageHeight() - y) / 25.4};
        hasPosition_ = true;
        return true;
    }
    case 48:
        width_ = block.PopDouble();
        height_ = block.PopDouble();
        return true;
    case 50: {
        // The pixel data is not in the operand queues but follows them in the stream, so it is
        // read straight from the cursor.
        CZM_CadCursor& in = block.Stream();
        const std::uint32_t w = in.U32();
        const std::uint32_t h = in.U32();
        const std::uint32_t bits = in.U32();
        in.Skip(2);
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and
        // occupy 16. The 64-bit product cannot overflow, and fewer than 8 bits per pixel or a zero
        // width gives 0, which is refused below.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(bits / 8) * w + 3) / 4 * 4;
        if (!in.Ok() || rowBytes == 0
            || !in.Fits(h, static_cast<std::size_t>(std::min<std::uint64_t>(rowBytes, 1u << 30)))) {
            return true;  // the failed stream ends the records
        }
        const auto size = marlo::images::ImageByteCount(w, h, 3);
        // Skipping exactly the pixel bytes leaves the cursor at the next record, so the rest of
        // the drawing can still be read.
        if (bits != 24 || !size) {
            in.Skip(static_cast<std::size_t>(rowBytes * h));  // pixels this reader cannot take
            return true;
        }
        std::vector<std::uint8_t> rgb(*size);
        for (std::uint32_t row = 0; row < h; ++row) {
            const std::vector<std::uint8_t> bytes = in.Block(static_cast<std::size_t>(rowBytes));
            // The size test keeps a short row from being read past its end.
            for (std::uint32_t x = 0; x < w && bytes.size() == rowBytes; ++x) {
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(row) * w + x) * 3];
                // Pixels come as blue, green, red and are stored as red, green, blue. The target
                // has no row padding: with a width of 5, pixel 3 of row 2 starts at (2 * 5 + 3) *
                // 3 = 39.
                out[0] = bytes[3 * x + 2];
                out[1] = bytes[3 * x + 1];
                out[2] = bytes[3 * x];
            }
        }
        if (in.Ok() && image_.Create(static_cast<int>(w), static_cast<int>(h), 24, std::move(rgb))) {
            sink.Image(*this);
        }
        return true;
    }
    default:
        return true;  // a picture takes every command until the one that closes it
    }
}

// ---- Records

CZM_FileGraphtecGsd_Block::CZM_FileGraphtecGsd_Block() = default;
CZM_FileGraphtecGsd_Block::~CZM_FileGraphtecGsd_Block() = default;

// An empty queue answers 0, so a record with too few operands reads as zeros and does not fail.
// Integers and doubles have separate queues; an integer operand is not visible to PopDouble.
int CZM_FileGraphtecGsd_Block::PopInt()
{
    if (ints_.empty()) {
        return 0;
    }
    const int v = ints_.front();
    ints_.pop_front();
    return v;
}

double CZM_FileGraphtecGsd_Block::PopDouble()
{
    if (doubles_.empty()) {
        return 0.0;
    }
    const double v = doubles_.front();
    doubles_.pop_front();
    return v;
}

// With a page height of 297 the operands 10, 40 become the point (10, 257). The height is 1 until
// a settings record sets it, so that record must come before the shapes.
CZM_PointD CZM_FileGraphtecGsd_Block::PopPoint()
{
    const double x = PopDouble();
    const double y = PopDouble();
    return {x, height_ - y};
}

void CZM_FileGraphtecGsd_Block::ReadOperands()
{
    CZM_CadCursor& in = *in_;
    // Leftovers of one record must not reach the next. text_ is not cleared and keeps its value
    // until another text operand replaces it.
    ints_.clear();
    doubles_.clear();
    const std::uint8_t kind = in.U8();
    if (kind > 5) {
        return;  // no operands; the count byte is not this block's
    }
    const std::uint8_t n = in.U8();
    switch (kind) {
    case 0:
        // For kind 0 the count byte is itself the operand: the bytes 0, 7 give the single integer
        // 7.
        ints_.push_back(n);
        break;
    case 1:
        for (int i = 0; i < n; ++i) {
            ints_.push_back(in.U8());
        }
        break;
    case 2:
        for (int i = 0; i < n; ++i) {
            ints_.push_back(in.U16());
        }
        break;
    case 3:
        for (int i = 0; i < n; ++i) {
            ints_.push_back(in.I32());
        }
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            const double v = in.F64();
            // Infinities and NaN become 0 here, so they do not reach the page size or the
            // coordinates.
            doubles_.push_back(std::isfinite(v) ? v : 0.0);
        }
        break;
    case 5:
        text_ = in.Text(n);
        break;
    default:
        break;
    }
}

void CZM_FileGraphtecGsd_Block::DrawingCommand(int code, CZM_GsdSink& sink)
{
    // While a picture is open it gets every command, even those that would open a shape. Command
    // 53 is passed on first and then closes it.
    if (image_) {
        (void)image_->HandleCommand(code, sink, *this);
        if (code == 53) {
            image_.reset();
        }
        return;
    }
    if (shape_ && shape_->HandleCommand(code, sink, *this)) {
        return;
    }
    if (code == 0) {
        sink.NewOutputShape();
        return;
    }
    if (code != 1) {
        return;
    }
    // The old shape goes even when the new kind is unknown, so the commands meant for an unknown
    // shape are not fed to the previous one. A missing operand pops as 0 and opens a line.
    shape_.reset();
    switch (PopInt()) {
    case Line:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Line>();
        break;
    case Polyline:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Polyline>();
        break;
    case Arc:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Arc>();
        break;
    case Spline:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Spline>();
        break;
    case Text:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Text>();
        break;
    case Rect:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_Rect>();
        break;
    case RoundedRect:
        shape_ = std::make_unique<CZM_FileGraphtecGsd_RoundedRect>();
        break;
    case Image:
        image_ = std::make_unique<CZM_FileGraphtecGsd_Image>();
        break;
    default:
        break;
    }
}

bool CZM_FileGraphtecGsd_Block::ReadRecords(CZM_CadCursor& in, CZM_GsdSink& sink)
{
    in_ = &in;
    width_ = height_ = 1.0;
    while (in.Ok() && !in.AtEnd()) {
        const int code = in.U8();
        const int type = in.U8();
        // Tested before ReadOperands, so the end record needs no operand bytes after its code and
        // type.
        if (type == End) {
            break;
        }
        ReadOperands();
        if (!in.Ok()) {
            break;
        }
        // The operands are already consumed at this point, so record types without a case can be
        // passed over and the stream stays in step.
        switch (type) {
        case Settings:
            if (code == 3) {
                width_ = PopDouble();
                height_ = PopDouble();
            }
            break;
        case Drawing:
            DrawingCommand(code, sink);
            break;
        case Style:
            // Code 5 has a length byte and a text behind its operands; they are read only to bring
            // the cursor to the next record.
            if (code == 16) {
                sink.FillColor(PopInt());
            } else if (code == 5) {
                (void)in.Text(in.U8());
            }
            break;
        default:
            break;
        }
    }
    const bool complete = in.Ok();
    // The cursor belongs to the caller, so the pointer is valid only during this run, and Stream()
    // may be called only from within it.
    in_ = nullptr;
    return complete;
}

// ---- Reader

bool CZM_FileGraphtecGsd_Reader::ReadContent(std::span<const std::uint8_t> bytes, CZM_GsdSink& sink)
{
    CZM_CadCursor in(bytes);
    for (const char expected : kMagic) {
        if (in.U8() != static_cast<std::uint8_t>(expected) || !in.Ok()) {
            return false;
        }
    }
    // 28 words of 4 bytes are 112 bytes; after the 16 characters of the magic the records start at
    // byte 128.
    in.Skip(28 * 4);
    if (!in.Ok()) {
        return false;
    }
    // Every read gets a new block, so page size and open shapes of an earlier read do not carry
    // over.
    blocks_.push_back(std::make_unique<CZM_FileGraphtecGsd_Block>());
    return blocks_.back()->ReadRecords(in, sink);
}

bool CZM_FileGraphtecGsd_Reader::ReadFile(const std::filesystem::path& path, CZM_GsdSink& sink)
{
    const CZM_FileBytes file = ReadFileUpTo(path, kMaxFileBytes);
    return file.Ok() && ReadContent(file.bytes, sink);
}
