/*
 * Turns a potrace path tree into SVG text by appending to one string, which is then written to
 * disk whole. The tree walk puts each outline and its holes into a single path element as
 * subpaths. The current point and the last command letter carry over from call to call, so that
 * coordinates can be relative and repeated letters left out; the curves must therefore be written
 * in document order.
 */
#include "imaging/trace/traced_curve_svg.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/number_text.h"

bool CZM_TracedCurveSvg::Write(const std::filesystem::path& path, const potrace_path_t* tree, double width,
                               double height, double scale, bool flipVertically)
{
    return CZM_SafeFileWriter::WriteWholeFile(path, Format(tree, width, height, scale, flipVertically));
}

std::string CZM_TracedCurveSvg::Format(const potrace_path_t* tree, double width, double height, double scale,
                                       bool flipVertically)
{
    // The cut to a whole number comes before the zero test, so a width of 0.4 is written as 1 too.
    const long long w = static_cast<long long>(width) == 0 ? 1 : static_cast<long long>(width);
    const long long h = static_cast<long long>(height) == 0 ? 1 : static_cast<long long>(height);
    CZM_TracedCurveSvg writer(scale);
    std::string& out = writer.out_;
    out += "<?xml version=\"1.0\" standalone=\"no\"?>\n";
    out += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n";
    out += " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n";
    out += "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n";
    for (const auto& [text, value] :
         {std::pair {" width=\"", w}, {"pt\" height=\"", h}, {"pt\" viewBox=\"0 0 ", w}, {" ", h}}) {
        out += text;
        AppendInteger(out, value);
    }
    out += "\"\n >\n<g transform=\"";
    if (flipVertically) {
        out += "translate(0,";
        AppendFixed(out, height == 0.0 ? 1.0 : height, 0);
        out += ") scale(1.000000,-1.000000)";
    } else {
        out += "scale(1.000000,1.000000)";
    }
    out += "\"\nfill=\"#000000\" stroke=\"none\">\n<path d=\"";
    writer.WriteSvgPathTree(tree);
    out += "\"/>\n</g>\n</svg>\n";
    // Moved explicitly, since returning a member of a local object would copy the text.
    return std::move(writer.out_);
}

void CZM_TracedCurveSvg::WriteSvgPathTree(const potrace_path_t* tree)
{
    for (const potrace_path_t* outline = tree; outline != nullptr; outline = outline->sibling) {
        WriteSvgCurve(outline->curve, true);
        // Holes begin with a relative m and so depend on the point the outline or the previous
        // hole left. What lies inside the holes follows after all of them, and there the recursion
        // starts again with an absolute M.
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            WriteSvgCurve(hole->curve, false);
        }
        for (const potrace_path_t* hole = outline->childlist; hole != nullptr; hole = hole->sibling) {
            WriteSvgPathTree(hole->childlist);
        }
    }
}

void CZM_TracedCurveSvg::WritePoint(char letter, const potrace_dpoint_t& point)
{
    if (letter != 0) {
        out_ += letter;
    }
    AppendFixed(out_, scale_ * point.x - x_, 3);
    out_ += ' ';
    AppendFixed(out_, scale_ * point.y - y_, 3);
    out_ += ' ';
}

void CZM_TracedCurveSvg::WriteSvgCurve(const potrace_curve_t& curve, bool absolute)
{
    if (curve.n <= 0) {
        return;
    }
    // A potrace curve is closed: its last segment ends where the first begins. After the z, SVG's
    // current point is this point again, which is also where x_ and y_ end up, so a following m is
    // relative to the right place.
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    if (absolute) {
        x_ = 0.0;
        y_ = 0.0;
    }
    WritePoint(absolute ? 'M' : 'm', start);
    x_ = scale_ * start.x;
    y_ = scale_ * start.y;
    last_ = absolute ? 'M' : 'm';
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            // A corner uses only c[1], the vertex, and c[2], the end; both are straight lines. The
            // second drops its letter because SVG repeats the last command.
            for (int k = 1; k <= 2; ++k) {
                WritePoint(last_ != 'l' ? 'l' : 0, c[k]);
                x_ = scale_ * c[k].x;
                y_ = scale_ * c[k].y;
                last_ = 'l';
            }
        } else {
            // All three points are relative to the segment's start.
            WritePoint(last_ != 'c' ? 'c' : 0, c[0]);
            WritePoint(0, c[1]);
            WritePoint(0, c[2]);
            x_ = scale_ * c[2].x;
            y_ = scale_ * c[2].y;
            last_ = 'c';
        }
    }
    out_ += "z ";
}
