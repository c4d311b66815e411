#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/node_pool.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/shape_supply.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/point_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace {

/// Internal units; far below any distance a user draws.
constexpr double kClosingNoise = 1e-6;
/// Internal units: ends this close on both axes close a path without a line between them.
constexpr double kEndsMeet = 0.5;

// Seeds stay small so that they read back from any unsigned attribute.
constexpr std::uint32_t kListSeedLimit = 9973;
constexpr std::uint32_t kPathSeedLimit = 997;

/// Bytes of point text built before they are passed on; a piece may pass it by one command.
constexpr std::size_t kPointTextPiece = 1 << 16;
/// Room for the longest command: " C", its kind and three points of two numbers each.
constexpr std::size_t kLongestCommand = 512;

/// How many node chunks' worth of slots the read takes before it asks the shape supply to reserve
/// as many again: a few chunks ahead, a handful of calls a thousand shapes.
constexpr std::size_t kNodesReservedTogether = 4;

std::string_view ContainmentLetter(CZM_Containment containment)
{
    switch (containment) {
    case CZM_Containment::Outer:
        return "u";
    case CZM_Containment::Only:
        return "e";
    case CZM_Containment::Inner:
        return "i";
    }
    return "";
}

CZM_Containment ContainmentFromText(std::string_view text)
{
    if (text == "e")
        return CZM_Containment::Only;
    if (text == "i")
        return CZM_Containment::Inner;
    return CZM_Containment::Outer;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsNumberChar(char c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

std::uint32_t UnsignedAttribute(const CZM_XmlAttributes& attributes, std::string_view name)
{
    const auto value = drelm_v4::Attribute(attributes, name);
    return value ? value->GetUInt(0) : 0;
}

void AppendNode(std::string& out, const CZM_TalvoPathNode& node, CZM_PointD offset)
{
    AppendPointNumber(out, node.originalX + offset.x);
    out += ',';
    AppendPointNumber(out, node.originalY + offset.y);
}

void AppendCommand(std::string& out, std::string_view command, CZM_NodeKind kind)
{
    out += command;
    if (const std::optional<char> letter = drelm_v4::NodeKindLetter(kind))
        out += *letter;
    out += ':';
}

}  // namespace

std::string CZM_TalvoDrelmV4::FormatPointText(const CZM_TalvoPath& path, std::uint32_t listSeed,
                                              std::uint32_t pathSeed, std::uint32_t pathNumber)
{
    std::string text;
    FormatPointText(path, listSeed, pathSeed, pathNumber, [&text](std::string_view piece) { text += piece; });
    return text;
}

void CZM_TalvoDrelmV4::FormatPointText(const CZM_TalvoPath& path, std::uint32_t listSeed,
                                       std::uint32_t pathSeed, std::uint32_t pathNumber,
                                       const std::function<void(std::string_view)>& take)
{
    const auto& nodes = path.Nodes();
    std::string out;
    out.reserve(std::min(nodes.size() * 20 + 4, kPointTextPiece + kLongestCommand));
    const auto offset = [&](std::size_t index) {
        return PointTextOffset(listSeed, pathSeed, pathNumber, static_cast<std::uint32_t>(index + 1));
    };
    const auto passOn = [&out, &take] {
        take(out);
        out.clear();
    };
    std::size_t index = 0;
    if (!nodes.empty()) {
        AppendCommand(out, "M", nodes[0]->kind);
        AppendNode(out, *nodes[0], offset(0));
        index = 1;
    }
    while (index < nodes.size()) {
        const CZM_TalvoPathNode& next = *nodes[index];
        if (next.IsControlPoint()) {
            // A curve needs both control points and its end; a dangling tail is left out.
            if (nodes.size() - index < 3)
                break;
            AppendCommand(out, " C", nodes[index + 2]->kind);
            for (std::size_t k = 0; k < 3; ++k) {
                if (k > 0)
                    out += ',';
                AppendNode(out, *nodes[index + k], offset(index + k));
            }
            index += 3;
        } else {
            AppendCommand(out, " L", next.kind);
            AppendNode(out, next, offset(index));
            ++index;
        }
        if (out.size() >= kPointTextPiece)
            passOn();
    }
    out += path.IsClosed() ? " Z;" : " ;";
    passOn();
}

CZM_TalvoDrelmV4::CZM_TalvoDrelmV4(std::int32_t variant)
    : CZM_TalvoDrelm(variant < 0 ? 1 : variant)
{ }

std::minstd_rand& CZM_TalvoDrelmV4::Draws()
{
    if (!seeds_)
        seeds_.emplace(std::random_device {}());
    return *seeds_;
}

std::uint32_t CZM_TalvoDrelmV4::DrawSeed(std::uint32_t limit)
{
    return 1 + static_cast<std::uint32_t>(Draws()() % limit);
}

void CZM_TalvoDrelmV4::WritePathList(const CZM_TalvoPathList& paths, const ZM_EmSize& em,
                                     CZM_XmlWriter& writer)
{
    // Offset points read back a rounding away from where they were: the program's own files
    // (undo, recovery) store them as they are, so that undo and redo give back the very outline.
    const bool exact = HasMode(State().saveMode, CZM_DrelmSaveMode::ExactPoints);
    const std::uint32_t listSeed = exact ? 0 : DrawSeed(kListSeedLimit);
    writer.WriteElementStart("path_list", false).WriteText("emw=\"").WriteDouble(em.width);
    writer.WriteText("\" emh=\"").WriteDouble(em.height).WriteText("\" emx=\"").WriteULong(listSeed);
    writer.WriteText("\" >\n");
    std::uint32_t number = 0;
    for (const CZM_TalvoPath* path : paths.Paths()) {
        ++number;
        const std::uint32_t pathSeed = exact ? 0 : DrawSeed(kPathSeedLimit);
        writer.WriteElementStart("path", false).WriteText("i=\"").WriteULong(number);
        writer.WriteText("\" t=\"").WriteText(ContainmentLetter(path->GetContainment()));
        writer.WriteText("\" s=\"").WriteULong(pathSeed).WriteText("\"");
        if (path->GetNodeCount() > 0) {
            writer.WriteText(" pts=\"");
            FormatPointText(*path, listSeed, pathSeed, number,
                            [&writer](std::string_view piece) { writer.WriteText(piece); });
            writer.WriteText("\"");
        }
        writer.WriteText("/>\n");
    }
    writer.WriteText("</path_list>\n");
}

bool CZM_TalvoDrelmV4::ReadPathList(CZM_TalvoPathList& paths, ZM_EmSize& em, const CZM_XmlNode& element)
{
    const CZM_XmlAttributes attributes = drelm_v4::AttributesOf(element);
    if (const auto width = drelm_v4::Attribute(attributes, "emw"))
        em.width = width->GetDouble(em.width);
    if (const auto height = drelm_v4::Attribute(attributes, "emh"))
        em.height = height->GetDouble(em.height);
    const std::uint32_t listSeed = UnsignedAttribute(attributes, "emx");
    CZM_XmlNodeList children;
    if (element.GetChildren(children)) {
        CZM_String name;
        for (int i = 0; i < children.GetCount(); ++i) {
            CZM_XmlNode child;
            if (children.GetItem(i, child) && child.GetName(name) && std::string_view(name) == "path")
                ReadPath(paths, child, listSeed);
        }
    }
    // A last path cut short by damage, or by a text without its end, keeps the nodes it has.
    paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    return true;
}

CZM_TalvoPath* CZM_TalvoDrelmV4::ReadPath(CZM_TalvoPathList& paths, const CZM_XmlNode& element,
                                          std::uint32_t listSeed)
{
    const CZM_XmlAttributes attributes = drelm_v4::AttributesOf(element);
    const std::uint32_t number = UnsignedAttribute(attributes, "i");
    const auto kind = drelm_v4::Attribute(attributes, "t");
    const CZM_Containment containment
        = kind ? ContainmentFromText(kind->AttributeText()) : CZM_Containment::Outer;
    const std::uint32_t pathSeed = UnsignedAttribute(attributes, "s");
    const auto points = drelm_v4::Attribute(attributes, "pts");
    if (!points)
        return nullptr;
    CZM_TalvoPath* path = ParsePathPoints(paths, points->AttributeText(), listSeed, pathSeed, number);
    if (path != nullptr)
        path->SetContainment(containment);
    return path;
}

CZM_TalvoPath* CZM_TalvoDrelmV4::ParsePathPoints(CZM_TalvoPathList& paths, std::string_view text,
                                                 std::uint32_t listSeed, std::uint32_t pathSeed,
                                                 std::uint32_t pathNumber)
{
    cursor_ = text;
    std::uint32_t running = 1;
    CZM_TalvoPath* result = nullptr;
    // The nodes' vector is made once, at its size (with room for a closing line), instead of
    // doubling as they come.
    std::size_t nodeCount = 0;
    std::size_t closing = 0;
    for (std::size_t at = 0, starts = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ';' || c == 'Z' || (c == 'M' && ++starts > 1)) {
            closing = c == 'Z' ? 1 : 0;
            break;
        }
        nodeCount += c == 'C' ? 3 : (c == 'M' || c == 'L' ? 1 : 0);
    }
    // The first path's nodes take their slots from the node pool under one lock, not one a node.
    // The count is the text's claim, which a damaged text may make for nodes it never gives, so
    // a longer path's further nodes take theirs one by one.
    constexpr std::size_t kNodesTakenTogether = 1024;
    pathNodes_.Take(std::min(nodeCount, kNodesTakenTogether));
    // The supply's thread, once it runs, takes the chunks for as many nodes again as the last
    // ones took, and faults their pages in off this thread.
    nodesUnreserved_ += nodeCount;
    if (shapes_ != nullptr && nodesUnreserved_ >= kNodesReservedTogether * CZM_NodePool::SlotsPerChunk()) {
        (void)shapes_->ReserveNodes(nodesUnreserved_);
        nodesUnreserved_ = 0;
    }
    nodeCount += closing;
    const auto readNode = [&](CZM_NodeType type, CZM_NodeKind kind) -> std::unique_ptr<CZM_TalvoPathNode> {
        PointPair pair;
        if (!ReadPointPair(pair))
            return nullptr;
        const CZM_PointD offset = PointTextOffset(listSeed, pathSeed, pathNumber, running++);
        return pathNodes_.Make(pair.x - offset.x, pair.y - offset.y, type, kind);
    };
    while (!cursor_.empty()) {
        while (!cursor_.empty() && IsBlank(cursor_.front()))
            cursor_.remove_prefix(1);
        if (cursor_.empty())
            break;
        const char command = cursor_.front();
        cursor_.remove_prefix(1);
        if (command == ';') {
            paths.EndPath(CZM_PathEnd::AsIs);
            return result;
        }
        if (command == 'Z') {
            CloseReadPath(paths);
            return result;
        }
        if (command != 'M' && command != 'L' && command != 'C')
            continue;
        CZM_NodeKind kind = CZM_NodeKind::Cusp;
        const std::size_t colon = cursor_.find(':');
        if (cursor_.empty() || !drelm_v4::NodeKindFromLetter(cursor_.front(), kind)
            || colon == std::string_view::npos) {
            NoteDamage();
            return nullptr;
        }
        cursor_.remove_prefix(colon + 1);
        if (command == 'C') {
            auto control1 = readNode(CZM_NodeType::Control, CZM_NodeKind::Cusp);
            auto control2 = control1 ? readNode(CZM_NodeType::Control, CZM_NodeKind::Cusp) : nullptr;
            auto end = control2 ? readNode(CZM_NodeType::Anchor, kind) : nullptr;
            if (end == nullptr)
                return nullptr;
            paths.CurveToNodes(std::move(control1), std::move(control2), std::move(end));
            continue;
        }
        auto node = readNode(CZM_NodeType::Anchor, kind);
        if (node == nullptr)
            return nullptr;
        if (command == 'M') {
            const bool first = result == nullptr;
            result = paths.MoveToNode(std::move(node), CZM_PathEnd::CloseIfEndsMeet);
            if (first && result != nullptr)
                result->ReserveNodes(nodeCount);
        } else
            paths.LineToNode(std::move(node));
    }
    return result;
}

void CZM_TalvoDrelmV4::CloseReadPath(CZM_TalvoPathList& paths)
{
    CZM_TalvoPath* path = paths.GetEditPath();
    CZM_TalvoPathNode* first = path != nullptr ? path->GetFirstNode() : nullptr;
    CZM_TalvoPathNode* last = path != nullptr ? path->GetLastNode() : nullptr;
    if (first != nullptr && last != nullptr && first != last && last->IsAnchor()) {
        const double dx = last->x - first->x;
        const double dy = last->y - first->y;
        if (std::hypot(dx, dy) < kClosingNoise) {
            // Removing the stored offsets leaves rounding noise: a last node that was the first
            // one again must not turn into one more closing line at every open.
            last->SetBothPoints(first->Point());
        } else if (std::fabs(dx) < kEndsMeet && std::fabs(dy) < kEndsMeet) {
            // A path closed because its ends met keeps its last node where it was, short of the
            // first: it reads back as it was written, without a closing line of its own.
            path->SetClosed(true);
            paths.EndPath(CZM_PathEnd::AsIs);
            return;
        }
    }
    paths.EndPath(CZM_PathEnd::Close);
}

bool CZM_TalvoDrelmV4::ReadPointNumber(double& value)
{
    std::size_t length = 0;
    while (length < cursor_.size() && IsNumberChar(cursor_[length]))
        ++length;
    if (length == cursor_.size() || length > kPointNumberMaxLength
        || (cursor_[length] != ',' && !IsBlank(cursor_[length]))) {
        NoteDamage();
        return false;
    }
    value = 0.0;
    std::from_chars(cursor_.data(), cursor_.data() + length, value);
    cursor_.remove_prefix(length + 1);
    return true;
}

bool CZM_TalvoDrelmV4::ReadPointPair(PointPair& pair)
{
    while (!cursor_.empty() && IsBlank(cursor_.front()))
        cursor_.remove_prefix(1);
    return ReadPointNumber(pair.x) && ReadPointNumber(pair.y);
}
