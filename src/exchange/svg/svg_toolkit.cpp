/*
 * Turns a tree of SVG objects into markup and sends it to disk in pieces. Objects append their own
 * text to a shared string, and the writer hands that string on once it has grown large enough.
 * Groups print their children one level deeper, while styles, path commands and numbers append
 * fragments inside the tag being built. On the writer, Open comes first, then objects or paired
 * group openings and closings, then Close, which ends the root element and commits the file. A
 * writer destroyed without Close discards its output.
 */
#include "exchange/svg/svg_toolkit.h"

#include "foundation/files/safe_file_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <span>

namespace svgtk {

namespace {

void Indent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void AppendColor(std::string& out, std::uint32_t rgb)
{
    // Exactly "#", six digits and the terminating zero; the mask below keeps higher bits from
    // adding digits, so 0x0000FF gives "#0000ff".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFF);
    out += buffer;
}

// Ends with a space so that pairs and commands can follow each other directly; CZM_SvgPath::Print
// takes the last one off.
void AppendPair(std::string& out, double x, double y)
{
    AppendNumber(out, x);
    out += ',';
    AppendNumber(out, y);
    out += ' ';
}

}  // namespace

void AppendNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        value = 0.0;  // never print a token no reader accepts
    }
    // Six decimals hold a millionth of a user unit; trailing zeros go.
    value = std::round(value * 1e6) / 1e6;
    // Negative zero compares equal to zero, so this catches it too: -0.0000001 rounds to -0 and
    // comes out as "0".
    if (value == 0.0) {
        value = 0.0;  // no "-0"
    }
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator stays a point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // 1.5 arrives as "1.500000" and leaves as "1.5"; 100 arrives as "100.000000", the loop stops
    // at the point, and with the point gone "100" keeps its own zeros.
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') {
            text.remove_suffix(1);
        }
        if (text.back() == '.') {
            text.remove_suffix(1);
        }
    }
    out += text;
}

// An object that holds no children destroys the one it is given, since ownership came with the
// argument.
void CZM_SvgObj::AddChild(std::unique_ptr<CZM_SvgObj>)
{ }

// Starts with its own space, so callers place it straight after the tag name.
void CZM_SvgObj::PrintId(std::string& out) const
{
    if (id_.empty()) {
        return;
    }
    out += " id=\"";
    AppendEscaped(out, id_);
    out += '"';
}

// Expects raw text: an "&amp;" already in it would become "&amp;amp;". Apostrophes pass unchanged,
// which suits the double-quoted attributes written here.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

void CZM_SvgGroup::AddChild(std::unique_ptr<CZM_SvgObj> child)
{
    if (child) {
        children_.push_back(std::move(child));
    }
}

// The outline decides whether the group is clipped: with a null one, PrintOpening writes neither
// the definition nor the reference, whatever the id.
void CZM_SvgGroup::SetClip(std::string_view id, std::unique_ptr<CZM_SvgPath> outline)
{
    clipId_ = id;
    clipOutline_ = std::move(outline);
}

// Uses the same two halves that the writer calls separately when a group's children are streamed.
void CZM_SvgGroup::Print(std::string& out, int depth) const
{
    PrintOpening(out, depth);
    for (const auto& child : children_) {
        child->Print(out, depth + 1);
    }
    PrintClosing(out, depth);
}

void CZM_SvgGroup::PrintOpening(std::string& out, int depth) const
{
    // The definition is a sibling just ahead of the group, and the group refers to it by the same
    // id, so ids have to be unique within the document.
    if (clipOutline_) {
        Indent(out, depth);
        out += "<clipPath id=\"";
        AppendEscaped(out, clipId_);
        out += "\">\n";
        clipOutline_->Print(out, depth + 1);
        Indent(out, depth);
        out += "</clipPath>\n";
    }
    Indent(out, depth);
    out += "<g";
    PrintId(out);
    // Full opacity is SVG's default and is left out; a negative value is written as 0.
    if (opacity_ < 1.0) {
        out += " opacity=\"";
        AppendNumber(out, std::max(opacity_, 0.0));
        out += '"';
    }
    // Both properties share one style attribute, because XML forbids repeating an attribute:
    // multiply with isolation gives "mix-blend-mode:multiply;isolation:isolate".
    const bool blended = !blendMode_.empty() && blendMode_ != "normal";
    if (blended || isolated_) {
        out += " style=\"";
        if (blended) {
            out += "mix-blend-mode:";
            AppendEscaped(out, blendMode_);
        }
        if (isolated_) {
            out += blended ? ";isolation:isolate" : "isolation:isolate";
        }
        out += '"';
    }
    if (clipOutline_) {
        out += " clip-path=\"url(#";
        AppendEscaped(out, clipId_);
        out += ")\"";
    }
    out += ">\n";
}

// Needs no group object, so the writer can close a group that it no longer has at hand; the depth
// only sets the indentation.
void CZM_SvgGroup::PrintClosing(std::string& out, int depth)
{
    Indent(out, depth);
    out += "</g>\n";
}

void CZM_SvgStyle::Print(std::string& out) const
{
    const auto bits = static_cast<std::uint32_t>(flags_);
    out += " style=\"fill:";
    if (bits & static_cast<std::uint32_t>(CZM_SvgStyleFlags::FillColor)) {
        // The colour after the reference is SVG's fallback paint, used when the gradient or
        // pattern cannot be resolved: "url(#g1) #ff0000".
        if (!fillServer_.empty()) {
            out += "url(#";
            AppendEscaped(out, fillServer_);
            out += ") ";
        }
        AppendColor(out, fill_);
        out += ";fill-rule:evenodd";  // the rule every outline of ours is filled by
        if (fillOpacity_ < 1.0) {
            out += ";fill-opacity:";
            AppendNumber(out, fillOpacity_);
        }
    } else {
        // Has to be spelled out, since SVG fills a shape black when nothing is said.
        out += "none";
    }
    out += ";stroke:";
    if (bits & static_cast<std::uint32_t>(CZM_SvgStyleFlags::StrokeColor)) {
        AppendColor(out, stroke_);
        // Without this property a reader takes SVG's initial width of 1.
        if (strokeWidth_ > 0.0) {
            out += ";stroke-width:";
            AppendNumber(out, strokeWidth_);
        }
        if (strokeOpacity_ < 1.0) {
            out += ";stroke-opacity:";
            AppendNumber(out, std::max(strokeOpacity_, 0.0));
        }
        if (!lineJoin_.empty()) {
            out += ";stroke-linejoin:";
            out += lineJoin_;
        }
        // 4 is SVG's initial miter limit, so leaving it out changes nothing.
        if (miterLimit_ != 4.0) {
            out += ";stroke-miterlimit:";
            AppendNumber(out, miterLimit_);
        }
        if (!lineCap_.empty()) {
            out += ";stroke-linecap:";
            out += lineCap_;
        }
        if (!dashes_.empty()) {
            out += ";stroke-dasharray:";
            for (std::size_t i = 0; i < dashes_.size(); ++i) {
                AppendNumber(out, dashes_[i]);
                out += i + 1 < dashes_.size() ? "," : "";
            }
            // Kept inside the dash branch because an offset has no effect on a solid line.
            if (dashOffset_ != 0.0) {
                out += ";stroke-dashoffset:";
                AppendNumber(out, dashOffset_);
            }
        }
    } else {
        out += "none";
    }
    out += '"';
}

std::unique_ptr<CZM_SvgGradient> CZM_SvgGradient::Linear(double x1, double y1, double x2, double y2)
{
    auto gradient = std::make_unique<CZM_SvgGradient>();
    gradient->v_[0] = x1;
    gradient->v_[1] = y1;
    gradient->v_[2] = x2;
    gradient->v_[3] = y2;
    return gradient;
}

std::unique_ptr<CZM_SvgGradient> CZM_SvgGradient::Radial(double cx, double cy, double r, double fx, double fy,
                                                         double fr)
{
    auto gradient = std::make_unique<CZM_SvgGradient>();
    gradient->radial_ = true;
    // The order must match kRadial in Print, which pairs names and values by index.
    const double v[6] = {cx, cy, r, fx, fy, fr};
    std::copy(std::begin(v), std::end(v), gradient->v_);
    return gradient;
}

void CZM_SvgGradient::Print(std::string& out, int depth) const
{
    static constexpr std::string_view kLinear[] = {"x1", "y1", "x2", "y2"};
    static constexpr std::string_view kRadial[] = {"cx", "cy", "r", "fx", "fy", "fr"};
    Indent(out, depth);
    out += radial_ ? "<radialGradient" : "<linearGradient";
    PrintId(out);
    // The coordinates are in user units; SVG would otherwise read them as fractions of the painted
    // shape's bounding box.
    out += " gradientUnits=\"userSpaceOnUse\"";
    if (spreadMethod_ != "pad") {
        out += " spreadMethod=\"";
        out += spreadMethod_;
        out += '"';
    }
    if (transform_ != std::array<double, 6> {1, 0, 0, 1, 0, 0}) {
        out += " gradientTransform=\"matrix(";
        for (std::size_t i = 0; i < transform_.size(); ++i) {
            if (i > 0) {
                out += ' ';
            }
            AppendNumber(out, transform_[i]);
        }
        out += ")\"";
    }
    // The number of names, four or six, also decides how many of the values are printed.
    const std::span<const std::string_view> names
        = radial_ ? std::span<const std::string_view>(kRadial) : std::span<const std::string_view>(kLinear);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (radial_ && i == 5 && v_[5] == 0.0) {
            break;  // a focal radius of 0 is the default, and older readers do not know it
        }
        out += ' ';
        out += names[i];
        out += "=\"";
        AppendNumber(out, v_[i]);
        out += '"';
    }
    out += ">\n";
    // Stops go out in the order held, without sorting; SVG readers raise an offset that is lower
    // than the one before it.
    for (const Stop& stop : stops_) {
        Indent(out, depth + 1);
        out += "<stop offset=\"";
        AppendNumber(out, stop.offset);
        out += "\" stop-color=\"";
        AppendColor(out, stop.rgb);
        out += '"';
        if (stop.opacity < 1.0) {
            out += " stop-opacity=\"";
            AppendNumber(out, stop.opacity);
            out += '"';
        }
        out += "/>\n";
    }
    Indent(out, depth);
    out += radial_ ? "</radialGradient>\n" : "</linearGradient>\n";
}

// A shape without a style gets no attribute and so inherits its paint from the enclosing elements.
void CZM_SvgBasicShape::PrintStyle(std::string& out) const
{
    if (style_) {
        style_->Print(out);
    }
}

// The letter's case alone tells a reader whether the pair is absolute or relative; the numbers are
// written as held, with no conversion.
void CZM_SvgPathCommandMoveTo::Print(std::string& out) const
{
    out += absolute_ ? "M " : "m ";
    AppendPair(out, x_, y_);
}

void CZM_SvgPathCommandLineTo::Print(std::string& out) const
{
    out += absolute_ ? "L " : "l ";
    AppendPair(out, x_, y_);
}

void CZM_SvgPathCommandCubicCurve::Print(std::string& out) const
{
    // Two control points come first, then the end point, as SVG's cubic command expects.
    out += absolute_ ? "C " : "c ";
    AppendPair(out, v_[0], v_[1]);
    AppendPair(out, v_[2], v_[3]);
    AppendPair(out, v_[4], v_[5]);
}

void CZM_SvgPath::Print(std::string& out, int depth) const
{
    Indent(out, depth);
    out += "<path";
    PrintId(out);
    // Holds only the linear part of the matrix; the translation is written as "0 0", so any offset
    // has to be in the path's coordinates.
    if (transform_ != std::array {1.0, 0.0, 0.0, 1.0}) {
        out += " transform=\"matrix(";
        for (const double v : transform_) {
            AppendNumber(out, v);
            out += ' ';
        }
        out += "0 0)\"";
    }
    PrintStyle(out);
    // A clip outline is governed by clip-rule, not by the fill-rule that a style prints.
    if (clipEvenOdd_) {
        out += " clip-rule=\"evenodd\"";
    }
    out += " d=\"";
    for (const auto& command : commands_) {
        command->Print(out);
    }
    // Drops the space left by the last command. With no commands the last character is the quote
    // that opens the attribute, which must stay.
    if (!commands_.empty()) {
        out.pop_back();
    }
    out += "\"/>\n";
}

void CZM_SvgHeader::SetSize(double width, double height, CZM_SvgSizeUnit unit)
{
    width_ = width;
    height_ = height;
    unit_ = unit;
}

void CZM_SvgHeader::SetViewBox(double x, double y, double width, double height)
{
    box_[0] = x;
    box_[1] = y;
    box_[2] = width;
    box_[3] = height;
}

void CZM_SvgHeader::Print(std::string& out) const
{
    static constexpr std::string_view kUnits[] = {"px", "in", "cm", "mm"};
    // Indexed by the enum's numeric value, so the table must keep the enum's order; the mask holds
    // the index within the four entries.
    const std::string_view unit = kUnits[static_cast<int>(unit_) & 3];
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendNumber(out, width_);
    out += unit;
    out += "\" height=\"";
    AppendNumber(out, height_);
    out += unit;
    out += "\" viewBox=\"";
    for (int i = 0; i < 4; ++i) {
        AppendNumber(out, box_[i]);
        out += i < 3 ? " " : "";
    }
    out += "\">\n";
}

CZM_SvgWriter::CZM_SvgWriter() = default;

CZM_SvgWriter::~CZM_SvgWriter()
{
    // Close resets the pointer, so this runs only for a file left unfinished.
    if (writer_) {
        writer_->Discard();
    }
}

bool CZM_SvgWriter::Open(const std::filesystem::path& path, const CZM_SvgHeader& header)
{
    writer_ = std::make_unique<CZM_SafeFileWriter>(path);
    if (!writer_->Open()) {
        // With no file writer held, the write calls return at once and Close reports false.
        writer_.reset();
        return false;
    }
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
            "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    header.Print(text_);
    return true;
}

void CZM_SvgWriter::WriteObject(const CZM_SvgObj& element, int depth)
{
    if (!writer_) {
        return;
    }
    element.Print(text_, depth);
    WritePiece();
}

// Prints none of the group's children: the caller writes them next and then calls WriteClosing,
// and nothing here checks that the two are paired.
void CZM_SvgWriter::WriteOpening(const CZM_SvgGroup& group, int depth)
{
    if (!writer_) {
        return;
    }
    group.PrintOpening(text_, depth);
    WritePiece();
}

void CZM_SvgWriter::WriteClosing(int depth)
{
    if (!writer_) {
        return;
    }
    CZM_SvgGroup::PrintClosing(text_, depth);
    WritePiece();
}

// Callers have already checked that a file is open. The size is tested after a whole element is
// appended, so a piece can exceed kPieceSize.
void CZM_SvgWriter::WritePiece()
{
    // The text goes to the file in pieces; a failed write sticks in the file writer, which
    // still counts the rest, and Close reports it.
    if (text_.size() >= kPieceSize) {
        (void)writer_->Write(text_);
        text_.clear();
    }
}

bool CZM_SvgWriter::Close()
{
    if (!writer_) {
        return false;
    }
    text_ += "</svg>\n";
    // Commit runs after a failed write too: it drops the side file and records the size of the
    // whole file for the message.
    (void)writer_->Write(text_);
    const bool ok = writer_->Commit();
    // Released only after Commit, so the destructor has nothing left to discard and a second Close
    // returns false.
    writer_.reset();
    text_.clear();
    return ok;
}

}  // namespace svgtk
