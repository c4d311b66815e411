/*
 * Turns curves into SVG path data and wraps layers of such data in a document. PathListToSvgData
 * and AppendCurveSvgData produce the data from two kinds of source, both through AppendPoint, so
 * that numbers look the same everywhere. FormatLayeredSvg builds the whole text in memory, and
 * WriteLayeredSvg passes it on to be written in one go.
 */
#include "imaging/trace/layered_svg.h"

#include "foundation/files/safe_file_writer.h"
#include "geometry/paths/path_list.h"

#include <charconv>

namespace {

// std::to_chars ignores the locale, so the decimal sign is a point as SVG requires. 12.5 becomes
// 12.500.
void AppendNumber(std::string& out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 3);
    out.append(buffer, result.ptr);
}

// A letter of 0 continues the command before it, as for the second and third points of a cubic.
// The trailing space separates the pair from whatever follows.
void AppendPoint(std::string& out, char letter, double x, double y)
{
    if (letter != 0) {
        out += letter;
    }
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, y);
    out += ' ';
}

// Red is the lowest byte, so the channels are read from the bottom up: 0xFF8000 gives #0080ff.
// Bits above the third byte are ignored.
std::string HexColor(std::uint32_t color)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (const int shift : {0, 8, 16}) {
        const unsigned channel = (color >> shift) & 0xFF;
        text += kDigits[channel >> 4];
        text += kDigits[channel & 15];
    }
    return text;
}

}  // namespace

// groupId and pathData are inserted as they are, so they must already be valid inside a quoted
// attribute. The order of layers is also the painting order: later ones cover earlier ones.
std::string FormatLayeredSvg(int width, int height, std::span<const ZM_SvgLayer> layers, bool groupPerLayer)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
        + w + "px\" height=\"" + h + "px\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    if (!groupPerLayer) {
        out += "<g>\n";
    }
    for (const ZM_SvgLayer& layer : layers) {
        if (groupPerLayer) {
            out += "<g id=\"" + layer.groupId + "\">\n";
        }
        const std::string color = HexColor(layer.color);
        out += "<path style=\"fill:" + color + ";stroke:" + color + "\" d=\"" + layer.pathData + "\"/>\n";
        if (groupPerLayer) {
            out += "</g>\n";
        }
    }
    if (!groupPerLayer) {
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

bool WriteLayeredSvg(const std::filesystem::path& path, int width, int height,
                     std::span<const ZM_SvgLayer> layers, bool groupPerLayer)
{
    return CZM_SafeFileWriter::WriteWholeFile(path, FormatLayeredSvg(width, height, layers, groupPerLayer));
}

std::string PathListToSvgData(const CZM_TalvoPathList& paths)
{
    std::string out;
    for (const CZM_TalvoPath* path : paths.Paths()) {
        const auto& nodes = path->Nodes();
        std::size_t i = 0;
        // A path must start at an anchor, so control nodes ahead of the first one are passed over.
        // A path made of control nodes only writes nothing.
        while (i < nodes.size() && nodes[i]->type == CZM_NodeType::Control) {
            ++i;
        }
        if (i == nodes.size()) {
            continue;
        }
        AppendPoint(out, 'M', nodes[i]->x, nodes[i]->y);
        bool complete = true;
        for (++i; i < nodes.size(); ++i) {
            if (nodes[i]->type == CZM_NodeType::Control) {
                // A cubic takes this node and the next two. With 5 nodes and a control node at
                // index 3, index 5 would be needed, so the path stops there: what was written
                // stays, but it gets no closing Z.
                if (i + 2 >= nodes.size()) {
                    complete = false;
                    break;
                }
                AppendPoint(out, 'C', nodes[i]->x, nodes[i]->y);
                AppendPoint(out, 0, nodes[i + 1]->x, nodes[i + 1]->y);
                AppendPoint(out, 0, nodes[i + 2]->x, nodes[i + 2]->y);
                // Together with the loop's own step this moves past all three nodes.
                i += 2;
            } else {
                AppendPoint(out, 'L', nodes[i]->x, nodes[i]->y);
            }
        }
        if (complete && path->IsClosed()) {
            out += "Z ";
        }
    }
    return out;
}

// Each potrace segment holds only its own points and starts where the one before it ends. The
// curve is closed, so its start is the end point of the last segment; an empty curve has none and
// is left out. A corner uses c[1] and c[2] only, a smooth segment all three points.
void AppendCurveSvgData(std::string& out, const potrace_curve_t& curve)
{
    if (curve.n <= 0) {
        return;
    }
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    AppendPoint(out, 'M', start.x, start.y);
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            AppendPoint(out, 'L', c[1].x, c[1].y);
            AppendPoint(out, 'L', c[2].x, c[2].y);
        } else {
            AppendPoint(out, 'C', c[0].x, c[0].y);
            AppendPoint(out, 0, c[1].x, c[1].y);
            AppendPoint(out, 0, c[2].x, c[2].y);
        }
    }
    out += "Z ";
}
