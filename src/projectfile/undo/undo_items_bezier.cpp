/*
 * Turns Bezier paths into a compact points text and back, and puts a stored path back into its
 * object when a pen step is undone or redone. The path before the step is copied when the item is
 * built; the one after it is read from the live object when the item is written, so writing has to
 * follow the edit. Reading an item fills both slots, and Apply moves the one it needs into the
 * object's path list. One pen tool pointer, shared by the items, decides whether drawing then goes
 * on from that path.
 */
#include "projectfile/undo/undo_items_bezier.h"

#include "document/page.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/pen_step_tool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <vector>

using drelm_v4::ForEachChild;
using undo_xml::IntAttr;

namespace {

// Returned by reference so that SetPenTool can assign through it. Until a tool is installed it is
// null, and Apply then restores the path without resuming the pen.
CZM_PenStepTool*& PenTool()
{
    static CZM_PenStepTool* tool = nullptr;
    return tool;
}

/// Undo records always carry a letter: a kind outside the four is stored as a cusp.
char KindLetter(CZM_NodeKind kind)
{
    return drelm_v4::NodeKindLetter(kind).value_or('p');
}

/// Fixed notation, as few digits as read back exactly: the reader takes digits, "-" and "." only.
void AppendNumber(std::string& out, double value)
{
    // Fixed notation gets long at the extremes: the largest double has 309 digits before the
    // point, and 5e-324 takes 326 characters. An everyday small value such as 1e-7 becomes
    // "0.0000001", with no exponent for ReadNumber to reject.
    std::array<char, 400> text {};
    const auto [end, error]
        = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    out.append(error == std::errc()
                   ? std::string_view(text.data(), static_cast<std::size_t>(end - text.data()))
                   : std::string_view("0"));
}

void AppendPair(std::string& out, const CZM_TalvoPathNode& node)
{
    AppendNumber(out, node.x);
    out += ',';
    AppendNumber(out, node.y);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Reads the points text from a cursor.
class PointsReader {
public:
    explicit PointsReader(std::string_view text)
        : rest_(text)
    { }

    // Null means a malformed command. Text that merely runs out before its ";" gives the path read
    // so far, and empty text gives a path with no nodes, which ReadXml turns into null.
    std::unique_ptr<CZM_TalvoPath> Read()
    {
        auto path = std::make_unique<CZM_TalvoPath>();
        while (!rest_.empty()) {
            const char c = Take();
            // Skips whatever cannot start a command. ';' comes right after ':' in ASCII (59 and
            // 58), so the terminator passes this test and is handled below.
            if (IsBlank(c) || c <= ':' || c > 'Z')
                continue;
            if (c == ';')
                return path;
            // The result of closing is dropped: the parse succeeds either way, and what follows
            // the Z is not read.
            if (c == 'Z') {
                (void)path->CloseIfEndsMeet();
                return path;
            }
            if (c != 'M' && c != 'L' && c != 'C')
                continue;
            CZM_NodeKind kind = CZM_NodeKind::Corner;
            if (!rest_.empty() && !drelm_v4::NodeKindFromLetter(Take(), kind))
                return nullptr;
            // Characters between the kind letter and the colon are ignored. With no colon left the
            // rest becomes empty, so ReadCommand finds no number and the whole text is refused.
            const std::size_t colon = rest_.find(':');
            rest_ = colon == std::string_view::npos ? std::string_view() : rest_.substr(colon + 1);
            if (!ReadCommand(c, kind, *path))
                return nullptr;
        }
        return path;
    }

private:
    // The text must not be empty; both callers check that first.
    char Take()
    {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    bool ReadCommand(char command, CZM_NodeKind kind, CZM_TalvoPath& path)
    {
        // A curve takes two control points and its end anchor, six numbers; a move or a line takes
        // one point.
        const int pairs = command == 'C' ? 3 : 1;
        std::array<double, 6> v {};
        for (int i = 0; i < pairs * 2; ++i)
            if (!ReadNumber(v[static_cast<std::size_t>(i)]))
                return false;
        if (command == 'M')
            path.StartAt(v[0], v[1]);
        else if (command == 'L')
            path.LineTo(v[0], v[1]);
        else
            path.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        // The kind belongs to the anchor that ends the command, which for a curve is its third
        // point, just as FormatPoints writes it.
        if (CZM_TalvoPathNode* last = path.GetLastNode())
            last->kind = kind;
        return true;
    }

    bool ReadNumber(double& value)
    {
        while (!rest_.empty() && IsBlank(rest_.front()))
            rest_.remove_prefix(1);
        std::size_t length = 0;
        while (length < rest_.size()) {
            const char c = rest_[length];
            if (c == ',' || IsBlank(c))
                break;
            // A command letter or ";" touching a number fails the parse: "3,4;" is refused where
            // "3,4 ;" is read. This is why FormatPoints puts a space before each later command and
            // before the terminator.
            if ((c < '0' || c > '9') && c != '-' && c != '.')
                return false;
            ++length;
        }
        if (length == 0)
            return false;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + length, value);
        // The conversion must use up the whole run of characters, so "1-2" and "1.2.3" are refused
        // rather than cut short.
        if (error != std::errc() || end != rest_.data() + length)
            return false;
        rest_.remove_prefix(length);
        // Only one comma, directly after the number, is taken. In "1,,2" or "1 ,2" the next call
        // meets a comma first, finds a number of length zero and fails.
        if (!rest_.empty() && rest_.front() == ',')
            rest_.remove_prefix(1);
        return true;
    }

    // The unread remainder, a view into the caller's text, which has to outlive the reader.
    std::string_view rest_;
};

std::unique_ptr<CZM_TalvoPath> CopyPath(const CZM_TalvoObject& object, int index)
{
    const CZM_TalvoPath* path = object.GetPathList().GetPath(index);
    return path ? CZM_TalvoPath::Copy(*path, CZM_PathCopy::Plain) : nullptr;
}

/// Puts the path at `index` of the list, in place of the one there (after the last when the list
/// is shorter), and keeps the others as they are.
CZM_TalvoPath* PutPath(CZM_TalvoPathList& paths, int index, std::unique_ptr<CZM_TalvoPath> path)
{
    // With three paths and index 1, paths 0 and 2 are copied and the new one goes between them.
    // With two paths and index 5, the position is clamped to 2, the end.
    std::vector<std::unique_ptr<CZM_TalvoPath>> kept;
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        if (i != index)
            kept.push_back(CZM_TalvoPath::Copy(*paths.GetPath(i), CZM_PathCopy::Plain));
    }
    // Taken before the move below empties `path`; Apply needs it to hand the path to the pen.
    CZM_TalvoPath* put = path.get();
    kept.insert(kept.begin() + std::clamp(index, 0, static_cast<int>(kept.size())), std::move(path));
    // Cleared only now, because the copies above are made from the list's own paths.
    paths.Clear();
    for (auto& each : kept)
        paths.AddPath(std::move(each));
    return put;
}

}  // namespace

void CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool(CZM_PenStepTool* tool)
{
    PenTool() = tool;
}

CZM_PenStepTool* CZM_UndoActionItem_Talvo_DrawBezierPath::GetPenTool()
{
    return PenTool();
}

CZM_UndoActionItem_Talvo_DrawBezierPath::CZM_UndoActionItem_Talvo_DrawBezierPath()
    : CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind::DrawBezierPath, nullptr, 0)
{ }

CZM_UndoActionItem_Talvo_DrawBezierPath::CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_TalvoObject& object,
                                                                                 int pathIndex,
                                                                                 bool takenUpAtStart)
    : CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind::DrawBezierPath, &object, pathIndex)
{
    // The delegated constructor has already tried to fill before_. With no path at that index
    // there is nothing to turn round, and the flag falls back to false.
    takenUpAtStart_ = takenUpAtStart && before_ != nullptr;
    if (takenUpAtStart_) {
        before_->Reverse();
    }
}

CZM_UndoActionItem_Talvo_DrawBezierPath::CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind kind,
                                                                                 CZM_TalvoObject* object,
                                                                                 int pathIndex)
    : CZM_UndoActionItem_Talvo(kind)
    , object_(object)
    , pathIndex_(std::max(pathIndex, 0))
{
    // Without an object the item stays blank until ReadXml fills it.
    if (object) {
        SetPageId(PageIdOf(*object));
        objectId_ = object->GetId();
        before_ = CopyPath(*object, pathIndex_);
    }
}

CZM_UndoActionItem_Talvo_DrawBezierPath::~CZM_UndoActionItem_Talvo_DrawBezierPath() = default;

std::string CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(const CZM_TalvoPath& path)
{
    // Nodes lie in one flat list, a curve being two control points followed by its anchor. An open
    // path of cusps with anchor 0,0, controls 1,2 and 3,4 and anchor 5,6 gives "Mp:0,0
    // Cp:1,2,3,4,5,6 ;": i goes from 0 to 1, then by three to 4, the end.
    const auto& nodes = path.Nodes();
    std::string out;
    for (std::size_t i = 0; i < nodes.size();) {
        const CZM_TalvoPathNode& node = *nodes[i];
        if (i == 0) {
            out += 'M';
            out += KindLetter(node.kind);
            out += ':';
            AppendPair(out, node);
            ++i;
        } else if (node.type == CZM_NodeType::Anchor) {
            out += " L";
            out += KindLetter(node.kind);
            out += ':';
            AppendPair(out, node);
            ++i;
        } else if (i + 2 < nodes.size()) {
            const CZM_TalvoPathNode& end = *nodes[i + 2];
            out += " C";
            out += KindLetter(end.kind);
            out += ':';
            AppendPair(out, node);
            out += ',';
            AppendPair(out, *nodes[i + 1]);
            out += ',';
            AppendPair(out, end);
            i += 3;
        } else {
            break;  // an unfinished curve at the end is not kept
        }
    }
    out += path.IsClosed() ? " Z;" : " ;";
    return out;
}

std::unique_ptr<CZM_TalvoPath> CZM_UndoActionItem_Talvo_DrawBezierPath::ParsePoints(std::string_view text)
{
    return PointsReader(text).Read();
}

// Reads path1 from the live object, so the object must still exist here. A missing path is written
// as empty text, which ReadXml gives back as null.
void CZM_UndoActionItem_Talvo_DrawBezierPath::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    WriteStart(writer);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "oid", objectId_);
    undo_xml::Int(writer, "path", pathIndex_);
    undo_xml::Int(writer, "start", takenUpAtStart_ ? 1 : 0);
    writer.WriteText(">\n<path0 pts=\"");
    if (before_)
        writer.WriteText(FormatPoints(*before_));
    writer.WriteText("\" />\n<path1 pts=\"");
    if (object_)
        if (const CZM_TalvoPath* current = object_->GetPathList().GetPath(pathIndex_))
            writer.WriteText(FormatPoints(*current));
    writer.WriteText("\" />\n</item>\n");
}

// Succeeds even when a path is absent or malformed: its slot stays null, and Apply then leaves the
// object alone. This is also the one place where after_ is set, so Redo works only on an item that
// has been read.
bool CZM_UndoActionItem_Talvo_DrawBezierPath::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    objectId_ = IntAttr(element, "oid", 0);
    pathIndex_ = std::max(IntAttr(element, "path", 0), 0);
    takenUpAtStart_ = IntAttr(element, "start", 0) != 0;
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        std::unique_ptr<CZM_TalvoPath>* slot = name == "path0" ? &before_
            : name == "path1"                                  ? &after_
                                                               : nullptr;
        if (!slot)
            return;
        const auto text = drelm_v4::TextAttribute(child, "pts");
        *slot = text && !text->empty() ? ParsePoints(*text) : nullptr;
        if (*slot && (*slot)->GetNodeCount() == 0)
            slot->reset();
    });
    return true;
}

// Moves the path out of its slot, so each slot serves once; applying it again without another
// ReadXml does nothing. If the object is not found, the slot keeps its path.
void CZM_UndoActionItem_Talvo_DrawBezierPath::Apply(CZM_UndoApplyContext& context,
                                                    std::unique_ptr<CZM_TalvoPath>& path, bool atStart)
{
    CZM_TalvoObject* object = context.FindObject(GetPageId(), objectId_);
    if (!object || !path)
        return;
    CZM_TalvoPathList& paths = object->GetPathList();
    // The pen's rubber band goes before the list is rebuilt: copied along with another path, it
    // would stay behind as a segment of its own.
    paths.EndPenPath(CZM_PenEnd::Commit);
    CZM_TalvoPath* added = PutPath(paths, pathIndex_, std::move(path));
    object->RefreshGeometry(CZM_TransformFlags::None);
    // The drawing tool goes on from the path's end when it takes the path up (from its first node
    // when the step began there, which turns the path round as the pen's press did); otherwise the
    // path stays as it was drawn, with no live end to draw on from.
    if (!added || PenTool() == nullptr || !PenTool()->TakeUpPath(*object, *added))
        return;
    if (CZM_TalvoPathNode* end = atStart ? added->GetFirstNode() : added->GetLastNode())
        (void)paths.SetEditPathFromNode(end, true);
}

CZM_UndoActionItem_Talvo_DrawBezierPathEdit::CZM_UndoActionItem_Talvo_DrawBezierPathEdit()
    : CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind::DrawBezierPathEdit, nullptr, 0)
{ }

// Records path 0 and leaves takenUpAtStart_ false, so undo as well as redo offers the pen the
// path's last node.
CZM_UndoActionItem_Talvo_DrawBezierPathEdit::CZM_UndoActionItem_Talvo_DrawBezierPathEdit(
    CZM_TalvoObject& object)
    : CZM_UndoActionItem_Talvo_DrawBezierPath(CZM_UndoItemKind::DrawBezierPathEdit, &object, 0)
{ }
