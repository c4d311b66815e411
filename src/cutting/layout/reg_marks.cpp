/*
 * Builds, draws and evaluates the registration marks that align a cutter with a printed sheet.
 * Build calls PrepareBuild, which clears the old marks and finds the rectangle to frame;
 * BuildCorners then makes the shapes and records in expected_ where the cutter should find them.
 * Once measured_ holds the positions found, MeasuredMarksFit judges whether they agree with
 * expected_, and ApplyMeasuredMarks turns the difference into an offset, scale and rotation for
 * SetOutputPlacement. Both therefore depend on a Build done while the cutter had settings.
 * Separately, a digest of the page tells whether it still matches the sheet that was printed.
 */
#include "cutting/layout/reg_marks.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/output_placement.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace {

// Three units meet in this code: offsets and mark rectangles are in inches, mark size and
// thickness in millimetres, and path points in document units, 96 to the inch.
constexpr double kUnitsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr std::uint32_t kMarkColor = 0xff000000;
constexpr CZM_RegMarkLimits kSegmentLimits {0.3, 4.0};
/// The arms of the plain marks start this far (document units) inside the corner.
constexpr double kArmGap = 6.0;
/// The layout whose scan marks are only two, at the near edge.
constexpr int kTwoMarkScanLayout = 10;

// A size of 20 mm becomes 20 / 25.4 * 96, about 75.6 document units.
double MillimetresToUnits(double millimetres)
{
    return millimetres / kMillimetresPerInch * kUnitsPerInch;
}

// The list must hold at least one point, because the first is read unconditionally to start the
// path. SetClosed is not called, even when the last point repeats the first.
void AddOpenPath(CZM_TalvoObject& shape, std::initializer_list<CZM_TalvoRegMarks::Position> points)
{
    auto path = std::make_unique<CZM_TalvoPath>();
    const auto* p = points.begin();
    path->StartAt(p->x, p->y);
    for (++p; p != points.end(); ++p) {
        path->LineTo(p->x, p->y);
    }
    shape.GetPathList().AddPath(std::move(path));
}

// Must run after the last path is added: FitsMedia and the label placement in DrawMarks read these
// bounds, not the paths.
void FinishShape(CZM_TalvoObject& shape)
{
    shape.SetBoundsFromPathList(shape.GetPathList());
}

std::string Key(std::string_view prefix, std::string_view suffix)
{
    std::string key(prefix);
    key += suffix;
    return key;
}

double Distance(CZM_TalvoRegMarks::Position a, CZM_TalvoRegMarks::Position b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

CZM_TalvoRegMarks::Position Midpoint(CZM_TalvoRegMarks::Position a, CZM_TalvoRegMarks::Position b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

/// FNV-1a over the values added, a whole value at a time, its bits folded down after each so that
/// every bit reaches the low ones the next step multiplies.
class Digest {
public:
    // The seed separates things that would otherwise hash alike. SheetDigest gives objects 0 and
    // marks their corner number plus one.
    explicit Digest(std::uint64_t seed)
        : value_(kOffset ^ seed)
    { }
    void Add(double number)
    {
        // Negative and positive zero compare equal but differ in their bits, so without this a
        // coordinate of -0 would look like a change.
        const auto bits = std::bit_cast<std::uint64_t>(number == 0.0 ? 0.0 : number);  // -0 is 0
        value_ = (value_ ^ bits) * kPrime;
        value_ ^= value_ >> 29;
    }
    std::uint64_t Value() const { return value_; }

private:
    static constexpr std::uint64_t kOffset = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t value_;
};

bool IsVertical(const CZM_TalvoDocument& document)
{
    return document.GetMatOrientation() == CZM_MatOrientation::Vertical;
}

/// Stores `value`, or the nearer limit when it lies outside; true only when it lay inside.
bool Clamp(double value, const CZM_RegMarkLimits& limits, double& field)
{
    // With limits of 0.38 to 5.0, a value of 6.0 stores 5.0 and returns false, so here false does
    // not mean the field was left alone.
    field = std::clamp(value, limits.min, limits.max);
    return limits.Contains(value);
}

// Unlike Clamp, a value outside the limits leaves the field as it was.
bool CheckAndSet(double value, const CZM_RegMarkLimits& limits, double& field)
{
    if (!limits.Contains(value)) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace

// ---- CZM_TalvoRegMarksBase ------------------------------------------------------------------------

CZM_TalvoRegMarksBase::CZM_TalvoRegMarksBase(CZM_TalvoCutter* cutter)
    : cutter_(cutter)
{ }

// Defaulted here, where CZM_TalvoObjectShape is a complete type, which the owning pointers in
// marks_ need in order to delete their shapes.
CZM_TalvoRegMarksBase::~CZM_TalvoRegMarksBase() = default;

// Offset, thickness and size come from the default fields, so a derived class changes what a reset
// gives by setting those fields in its constructor.
void CZM_TalvoRegMarksBase::ResetDefaults()
{
    show_ = 0;
    segmentDimensions_.fill(0.625);
    offset_ = defaultOffset_;
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    segmentMarks_ = 0;
    segmentSpacingX_ = 500.0;
    segmentSpacingY_ = 500.0;
    furtherValues_ = {0, 1, 1};
}

// The base knows no mark shape, so it reports that nothing was built; derived classes supply the
// corners.
bool CZM_TalvoRegMarksBase::Build(CZM_TalvoDocument& /*document*/, CZM_TalvoPage& /*page*/)
{
    return false;
}

void CZM_TalvoRegMarksBase::ApplyMeasuredMarks(const CZM_TalvoDocument& /*document*/)
{ }

bool CZM_TalvoRegMarksBase::SetMarkOffset(double inches)
{
    return CheckAndSet(inches, offsetLimits_, offset_);
}

bool CZM_TalvoRegMarksBase::SetMarkSize(double millimetres)
{
    return CheckAndSet(millimetres, sizeLimits_, size_);
}

bool CZM_TalvoRegMarksBase::SetMarkThickness(double millimetres)
{
    return CheckAndSet(millimetres, thicknessLimits_, thickness_);
}

// The index is used as it comes, so the caller must keep it within segmentDimensions_.
bool CZM_TalvoRegMarksBase::SetSegmentDimension(int index, double inches)
{
    return CheckAndSet(inches, kSegmentLimits, segmentDimensions_[index]);
}

bool CZM_TalvoRegMarksBase::SetSegmentSpacingX(double value)
{
    // Zero is accepted, and there is no upper limit.
    if (value < 0.0) {
        return false;
    }
    segmentSpacingX_ = value;
    return true;
}

bool CZM_TalvoRegMarksBase::SetSegmentSpacingY(double value)
{
    if (value < 0.0) {
        return false;
    }
    segmentSpacingY_ = value;
    return true;
}

bool CZM_TalvoRegMarksBase::SavePrefs(std::string_view prefix, CZM_PreferenceStore& store) const
{
    bool ok = store.SetDouble(Key(prefix, "_offset"), offset_);
    // The call stands before "&& ok" so that a failed write does not short-circuit the later ones:
    // each value is still attempted, and the result is true only if all were stored.
    ok = store.SetDouble(Key(prefix, "_size"), size_) && ok;
    ok = store.SetDouble(Key(prefix, "_thick"), thickness_) && ok;
    ok = store.SetLong(Key(prefix, "_seg_marks"), segmentMarks_) && ok;
    ok = store.SetDouble(Key(prefix, "_segx"), segmentSpacingX_) && ok;
    ok = store.SetDouble(Key(prefix, "_segy"), segmentSpacingY_) && ok;
    return ok;
}

// A key the store does not have leaves its field at the current value, so defaults should be set
// before loading.
void CZM_TalvoRegMarksBase::LoadPrefs(std::string_view prefix, const CZM_PreferenceStore& store)
{
    // Through the setters, so that a hand-edited value is held to the same limits as typed ones.
    if (double value = 0.0; store.GetDouble(Key(prefix, "_offset"), value)) {
        (void)SetMarkOffset(value);
    }
    if (double value = 0.0; store.GetDouble(Key(prefix, "_size"), value)) {
        (void)SetMarkSize(value);
    }
    if (double value = 0.0; store.GetDouble(Key(prefix, "_thick"), value)) {
        (void)SetMarkThickness(value);
    }
    if (std::int32_t value = 0; store.GetLong(Key(prefix, "_seg_marks"), value)) {
        segmentMarks_ = value;
    }
    if (double value = 0.0; store.GetDouble(Key(prefix, "_segx"), value)) {
        (void)SetSegmentSpacingX(value);
    }
    if (double value = 0.0; store.GetDouble(Key(prefix, "_segy"), value)) {
        (void)SetSegmentSpacingY(value);
    }
}

void CZM_TalvoRegMarksBase::DeleteMarkObjects()
{
    for (auto& mark : marks_) {
        mark.reset();
    }
    arrow_.reset();
    for (auto& list : extraMarks_) {
        list.clear();
    }
}

bool CZM_TalvoRegMarksBase::PrepareBuild(CZM_TalvoPage& page)
{
    noObjects_ = false;
    // Old marks go before the page is examined, so a page with nothing to frame ends up with no
    // marks instead of those of an earlier build.
    DeleteMarkObjects();

    CZM_ObjectList objects;
    CollectFramedObjects(page, objects);
    CZM_Bounds bounds;
    if (!CZM_TalvoObject::GetUnionBounds(objects, bounds)) {
        // Records why the build stopped, since Build itself returns just false.
        noObjects_ = true;
        return false;
    }

    const CZM_RegMarkMode mode = page.GetRegMarkMode();
    const CZM_EdgeRect& values = page.GetRegMarkRect();
    // In this mode the page's values are positions on the sheet and the objects' bounds play no
    // part. In the other modes the rectangle is derived from the bounds and moves with the
    // objects.
    if (mode == CZM_RegMarkMode::Corners) {
        markRect_ = {values.left, values.top, values.right, values.bottom};
    } else if (mode == CZM_RegMarkMode::None) {
        // The mark offset widens the bounds evenly: with an offset of 0.25, bounds from 2 to 10
        // give marks at 1.75 and 10.25.
        markRect_
            = {bounds.left - offset_, bounds.top - offset_, bounds.right + offset_, bounds.bottom + offset_};
    } else {
        // Here the page's four values are margins, one for each side, and offset_ is not used.
        markRect_ = {bounds.left - values.left, bounds.top - values.top, bounds.right + values.right,
                     bounds.bottom + values.bottom};
    }
    return true;
}

// Shared by PrepareBuild and SheetDigest, so the marks frame the same objects that the digest
// covers. With cutSelectionOnly set, changing the selection can therefore change both.
void CZM_TalvoRegMarksBase::CollectFramedObjects(CZM_TalvoPage& page,
                                                 std::vector<CZM_TalvoObject*>& objects) const
{
    page.CollectCuttable(objects);
    // Without a cutter or its settings there is no selection rule, and the page's whole cuttable
    // list is kept.
    const CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    if (settings != nullptr && settings->cutSelectionOnly) {
        CZM_TalvoRegMarks::KeepSelectedObjects(objects);
    }
}

std::uint64_t CZM_TalvoRegMarksBase::SheetDigest(CZM_TalvoPage& page) const
{
    // The objects' digests are summed, so that their order on the page, which changes nothing
    // on the sheet or in the cut, changes nothing here either.
    std::uint64_t digest = 0;
    std::vector<CZM_TalvoPath*> paths;
    // Reads whatever paths holds at the moment of the call, so the vector must be cleared and
    // refilled before each use.
    const auto addPaths = [&digest, &paths](std::uint64_t seed) {
        Digest one(seed);
        for (const CZM_TalvoPath* path : paths) {
            // The node count marks where a path ends. Without it, paths of 2 and 3 nodes would
            // hash like paths of 3 and 2 nodes with the same coordinates in the same order.
            one.Add(static_cast<double>(path->GetNodeCount()));
            for (const auto& node : path->Nodes()) {
                one.Add(node->x);
                one.Add(node->y);
            }
        }
        // Unsigned addition wraps on overflow and does not depend on order, which is what lets the
        // objects be summed.
        digest += one.Value();
    };
    CZM_ObjectList objects;
    CollectFramedObjects(page, objects);
    for (CZM_TalvoObject* object : objects) {
        paths.clear();
        object->CollectOutputPaths(paths);
        addPaths(0);
    }
    for (std::size_t corner = 0; corner < marks_.size(); ++corner) {
        paths.clear();
        if (marks_[corner] != nullptr) {
            const std::span<CZM_TalvoPath* const> own = marks_[corner]->GetPathList().Paths();
            paths.assign(own.begin(), own.end());
        }
        // A removed mark still adds the digest of its seed alone. As the seeds differ by corner,
        // moving a mark's paths to another corner changes the sum.
        addPaths(corner + 1);
    }
    return digest;
}

void CZM_TalvoRegMarksBase::RememberPrintedSheet(CZM_TalvoPage& page)
{
    // The address serves purely as an identity to compare with later; the page is not read through
    // it.
    printedPage_ = &page;
    printedDigest_ = SheetDigest(page);
}

bool CZM_TalvoRegMarksBase::DiffersFromPrintedSheet(CZM_TalvoPage& page) const
{
    // A page other than the remembered one gives false, so true means that this very page was
    // printed and has changed since. The comparison of addresses comes first and spares the digest
    // for other pages.
    return printedPage_ == &page && SheetDigest(page) != printedDigest_;
}

bool CZM_TalvoRegMarksBase::FitsMedia(double left, double top, double right, double bottom) const
{
    // The printed line lies half outside the mark's outline: a mark whose outline just fits would
    // lose its outer edge, the edge the sensor finds, and be found out of place.
    const double half = thickness_ / kMillimetresPerInch / 2.0;
    // The media edges move inwards instead of the marks outwards. A thickness of 0.7 mm takes 0.7
    // / 25.4 / 2, about 0.014 inch, off each side.
    left += half;
    top += half;
    right -= half;
    bottom -= half;
    for (int corner = 0; corner < 4; ++corner) {
        const CZM_TalvoObjectShape* mark = marks_[corner].get();
        if (mark == nullptr) {
            continue;
        }
        const double x = mark->GetLeft();
        const double y = mark->GetTop();
        const double xEnd = x + mark->GetWidth();
        const double yEnd = y + mark->GetHeight();
        // The conditional binds more loosely than ||, so the two corner tests together choose the
        // comparison. A mark is held to the two edges its corner faces: a top left mark to the
        // left and top ones.
        const bool leftOk = corner == TopLeft || corner == BottomLeft ? left <= x : xEnd <= right;
        const bool topOk = corner == TopLeft || corner == TopRight ? top <= y : yEnd <= bottom;
        if (!leftOk || !topOk) {
            return false;
        }
    }
    return true;
}

// The screen and paper versions share this loop. Paper adds the real line width, the output flag,
// filling and grey labels; the screen version strokes the outlines.
void CZM_TalvoRegMarksBase::DrawMarks(CZM_DrawContext& context, bool paper) const
{
    context.Save();
    context.SetColor(0);
    const double width = MillimetresToUnits(thickness_);
    for (int corner = 0; corner < 4; ++corner) {
        CZM_TalvoObjectShape* mark = marks_[corner].get();
        if (mark == nullptr) {
            continue;
        }
        std::uint32_t flags = static_cast<std::uint32_t>(CZM_DrawFlags::Stroke);
        if (paper) {
            context.SetLineWidth(width);
            (void)mark->SetStrokeWidth(width);
            // Filling is decided by the first path alone, so a shape that should print solid needs
            // its closed path added first.
            flags |= static_cast<std::uint32_t>(CZM_DrawFlags::Output);
            const CZM_TalvoPath* first = mark->GetPathList().GetPath(0);
            if (first != nullptr && first->IsClosed()) {
                flags |= static_cast<std::uint32_t>(CZM_DrawFlags::Fill);
            }
        }
        mark->Draw(context, static_cast<CZM_DrawFlags>(flags), 0, 0);

        const double x = mark->GetLeft();
        const double y = mark->GetTop();
        const double w = mark->GetWidth();
        const double h = mark->GetHeight();
        // Labels stand beside the mark, on the side away from the frame. These starting values are
        // the ones for the bottom left corner, which the switch leaves to its default case.
        double labelX = x - 0.15;
        double labelY = y + h;
        switch (corner) {
        case TopLeft:
            labelY = y + 0.1;
            break;
        case TopRight:
            labelX = x + w + 0.1;
            labelY = y + 0.1;
            break;
        case BottomRight:
            labelX = x + w + 0.1;
            break;
        default:
            break;
        }
        if (paper) {
            context.SetColor(0xff999999);
        }
        // Label positions are worked out in inches and cut to whole document units here.
        context.ShowText(mark->GetName(), static_cast<int>(labelX * kUnitsPerInch),
                         static_cast<int>(labelY * kUnitsPerInch));
        if (paper) {
            // Back to black, because the next mark is drawn with the colour the context holds.
            context.SetColor(0);
        }
    }
    const auto listFlags = paper ? static_cast<CZM_DrawFlags>(0x80001) : CZM_DrawFlags::Stroke;
    for (const auto& list : extraMarks_) {
        for (const auto& object : list) {
            object->Draw(context, listFlags, 0, 0);
        }
    }
    if (arrow_ != nullptr) {
        arrow_->Draw(context, paper ? static_cast<CZM_DrawFlags>(0x80002) : CZM_DrawFlags::Fill, 0, 0);
    }
    context.Restore();
}

void CZM_TalvoRegMarksBase::Draw(CZM_DrawContext& context) const
{
    DrawMarks(context, false);
}

void CZM_TalvoRegMarksBase::DrawMarksOnPaper(CZM_DrawContext& context) const
{
    DrawMarks(context, true);
}

// ---- CZM_TalvoRegMarks ----------------------------------------------------------------------------

CZM_TalvoRegMarks::CZM_TalvoRegMarks(CZM_TalvoCutter* cutter)
    : CZM_TalvoRegMarksBase(cutter)
{
    layout_ = 1;
}

void CZM_TalvoRegMarks::KeepSelectedObjects(std::vector<CZM_TalvoObject*>& objects)
{
    std::erase_if(objects, [](const CZM_TalvoObject* object) { return !object->IsSelected(); });
}

void CZM_TalvoRegMarks::ResetDefaults()
{
    // The base reset has to come first: it also writes the offset, thickness and size, and would
    // overwrite the plain marks' own values set below.
    CZM_TalvoRegMarksBase::ResetDefaults();
    layout_ = 1;
    show_ = 0;
    offset_ = 0.25;
    thickness_ = 0.25;
    size_ = 20.0;
}

// For each corner, records where the cutter should find it, lets makeMark add the paths, computes
// the bounds and then replaces the mark in marks_. The callback need not finish the shape itself.
template <typename MakeMark>
void CZM_TalvoRegMarks::BuildCorners(const std::array<Position, 4>& corners, MakeMark makeMark)
{
    for (Corner corner : {TopLeft, TopRight, BottomRight, BottomLeft}) {
        const Position point = corners[corner];
        if (cutter_ != nullptr && cutter_->GetSettings() != nullptr) {
            // Stored for all four corners, even those whose mark Build drops afterwards, because
            // the placement is computed from the top left, top right and bottom right whichever
            // marks are printed. Without cutter settings expected_ keeps its former contents.
            expected_[corner] = {cutter_->DocumentToDeviceX(point.x), cutter_->DocumentToDeviceY(point.y)};
        }
        auto mark = std::make_unique<CZM_TalvoObjectShape>();
        makeMark(*mark, corner, point);
        FinishShape(*mark);
        marks_[corner] = std::move(mark);
    }
}

namespace {

/// The four corners in document units, by CZM_TalvoRegMarksBase::Corner.
std::array<CZM_TalvoRegMarks::Position, 4> CornerPoints(const CZM_TalvoPage& page,
                                                        const std::array<double, 4>& rect)
{
    using Base = CZM_TalvoRegMarksBase;
    std::array<CZM_TalvoRegMarks::Position, 4> corners;
    if (page.GetRegMarkMode() == CZM_RegMarkMode::Corners) {
        // The page keeps them clockwise from the top left.
        const auto& explicitCorners = page.GetRegMarkCorners();
        // The page's clockwise order differs from the order of the Corner values, so each point
        // goes through this table: the page's third point is the bottom right one and must land at
        // BottomRight.
        const Base::Corner order[4] = {Base::TopLeft, Base::TopRight, Base::BottomRight, Base::BottomLeft};
        for (int i = 0; i < 4; ++i) {
            corners[order[i]] = {explicitCorners[i].x * kUnitsPerInch, explicitCorners[i].y * kUnitsPerInch};
        }
    } else {
        // The rectangle holds left, top, right, bottom in inches.
        const double left = rect[0] * kUnitsPerInch;
        const double top = rect[1] * kUnitsPerInch;
        const double right = rect[2] * kUnitsPerInch;
        const double bottom = rect[3] * kUnitsPerInch;
        corners[Base::TopLeft] = {left, top};
        corners[Base::TopRight] = {right, top};
        corners[Base::BottomLeft] = {left, bottom};
        corners[Base::BottomRight] = {right, bottom};
    }
    return corners;
}

}  // namespace

bool CZM_TalvoRegMarks::Build(CZM_TalvoDocument& document, CZM_TalvoPage& page)
{
    if (!PrepareBuild(page)) {
        return false;
    }
    // The size spans two arms, so one arm is half of it: 20 mm gives about 37.8 units, and an arm
    // runs from 6 to about 43.8 units away from the corner.
    const double h = MillimetresToUnits(size_) * 0.5;
    BuildCorners(CornerPoints(page, markRect_), [h](CZM_TalvoObjectShape& mark, Corner corner, Position p) {
        const bool left = corner == TopLeft || corner == BottomLeft;
        const bool top = corner == TopLeft || corner == TopRight;
        if (left) {
            AddOpenPath(mark, {{p.x + kArmGap, p.y}, {p.x + kArmGap + h, p.y}});
        } else {
            AddOpenPath(mark, {{p.x - kArmGap - h, p.y}, {p.x - kArmGap, p.y}});
        }
        if (top) {
            AddOpenPath(mark, {{p.x, p.y + kArmGap}, {p.x, p.y + kArmGap + h}});
        } else {
            AddOpenPath(mark, {{p.x, p.y - kArmGap - h}, {p.x, p.y - kArmGap}});
        }
        // A square one unit wide centred on the corner point, which the path goes round twice. It
        // marks the exact position that the arms leave open.
        const Position a {p.x - 0.5, p.y - 0.5};
        const Position b {p.x + 0.5, p.y + 0.5};
        AddOpenPath(mark, {a, {b.x, a.y}, b, {a.x, b.y}, a, {b.x, a.y}, b, {a.x, b.y}, a});
        mark.SetFillColor(kMarkColor);
        mark.SetStrokeColor(kMarkColor);
    });

    // With explicit corners all four marks stay, since ApplyFourMarks uses the fourth one too.
    if (page.GetRegMarkMode() != CZM_RegMarkMode::Corners) {
        const bool vertical = IsVertical(document);
        if (layout_ == 1) {
            // Dropped after BuildCorners has recorded its expected position. The three corners
            // labelled below never include this one, so their marks still exist when they are
            // named.
            marks_[vertical ? BottomLeft : BottomRight].reset();
            if (labelMarks_) {
                const Corner order[3] = {vertical ? TopLeft : BottomLeft, vertical ? TopRight : TopLeft,
                                         vertical ? BottomRight : TopRight};
                const char* names[3] = {"1", "2", "3"};
                for (int i = 0; i < 3; ++i) {
                    marks_[order[i]]->SetName(names[i]);
                }
            }
        } else if (layout_ == 2) {
            // The second layout leaves out a different corner: the top right on a vertical mat,
            // otherwise the top left. Layouts other than these two keep four marks.
            marks_[vertical ? TopRight : TopLeft].reset();
        }
    }
    return true;
}

void CZM_TalvoRegMarks::WriteXml(std::string_view name, CZM_XmlWriter& writer) const
{
    writer.WriteElementStart(name, false);
    // Each literal closes the quote of the value before it and opens the next attribute, so the
    // pieces must stay in this order. The offset is written under the name margin.
    writer.WriteText("show=\"").WriteBool(show_ != 0);
    writer.WriteText("\" margin=\"").WriteDouble(offset_);
    writer.WriteText("\" size=\"").WriteDouble(size_);
    writer.WriteText("\" thick=\"").WriteDouble(thickness_);
    writer.WriteText("\"/>\n");
}

void CZM_TalvoRegMarks::DrawTargetCross(CZM_DrawContext& context, double x, double y) const
{
    const double c = x * kUnitsPerInch;
    const double d = y * kUnitsPerInch;
    // The same half-size arms as in the plain marks, but on both sides of the centre: at 20 mm
    // each starts 6.72 units out and ends at about 44.5.
    const double h = MillimetresToUnits(size_) * 0.5;
    const double g = 0.07 * kUnitsPerInch;
    context.Save();
    context.MoveTo(c - g - h, d);
    context.LineTo(c - g, d);
    context.MoveTo(c + g, d);
    context.LineTo(c + g + h, d);
    context.MoveTo(c, d - g - h);
    context.LineTo(c, d - g);
    context.MoveTo(c, d + g);
    context.LineTo(c, d + g + h);
    context.Stroke();
    const double r = 0.02 * kUnitsPerInch;
    // The corners of the centre square are cut to whole units: a centre at 100 gives 98.08 and
    // 101.92, which become 98 and 101.
    context.FillRectD(std::trunc(c - r), std::trunc(d - r), std::trunc(c + r), std::trunc(d + r), 0);
    context.Restore();
}

// Chooses between the three-mark and four-mark calculation by the page's mode.
void CZM_TalvoRegMarks::ApplyMeasuredMarks(const CZM_TalvoDocument& document)
{
    const CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    // The resolutions become divisors below, so zero or less must stop here. The output placement
    // then stays as it was.
    if (settings == nullptr || settings->resolutionX <= 0 || settings->resolutionY <= 0) {
        return;
    }
    const double rx = settings->resolutionX;
    const double ry = settings->resolutionY;
    const CZM_TalvoPage* page = document.GetCurrentPage();
    if (page != nullptr && page->GetRegMarkMode() == CZM_RegMarkMode::Corners) {
        ApplyFourMarks(rx, ry);
    } else {
        // Both three-mark layouts: the wizard completes the unmeasured corner of the rectangle.
        ApplyThreeMarks(rx, ry);
    }
}

namespace {

// What the measured marks say about the sheet: its centre's shift from the expected place, its
// stretch along both axes and its turn. The centre is the expected one.
struct Placement {
    CZM_TalvoRegMarks::Position offset;
    CZM_TalvoRegMarks::Position centre;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;  // degrees
};

// Both arrays are in inches and share one index, so measured[i] belongs to expected[i]. Beware of
// the last two: M4 is at index 2 and M3 at index 3.
struct Scaled {
    std::array<CZM_TalvoRegMarks::Position, 4> expected;  // TL, TR, BL, BR
    std::array<CZM_TalvoRegMarks::Position, 4> measured;  // M1, M2, M4, M3
};

// Each axis is divided by its own resolution before lengths or angles are taken; with unequal
// resolutions, device units would distort both.
Scaled Divide(const std::array<CZM_TalvoRegMarks::Position, 4>& expected,
              const std::array<CZM_TalvoRegMarks::Position, 4>& measured, double dx, double dy)
{
    Scaled s;
    for (int i = 0; i < 4; ++i) {
        s.expected[i] = {expected[i].x / dx, expected[i].y / dy};
        s.measured[i] = {measured[i].x / dx, measured[i].y / dy};
    }
    return s;
}

Placement ThreeMarkPlacement(const Scaled& s)
{
    using Base = CZM_TalvoRegMarksBase;
    const auto& tl = s.expected[Base::TopLeft];
    const auto& tr = s.expected[Base::TopRight];
    const auto& br = s.expected[Base::BottomRight];
    const auto& m1 = s.measured[0];
    const auto& m2 = s.measured[1];
    const auto& m3 = s.measured[3];
    Placement p;
    // A degenerate expected layout (marks on one point) would give an infinite stretch.
    const double expectedX = Distance(tl, tr);
    const double expectedY = Distance(tr, br);
    // Stretch is measured over printed: a top edge expected at 10 inches and found at 10.1 gives
    // 1.01. The right edge gives the vertical scale in the same way.
    p.scaleX = expectedX > 0.0 ? Distance(m1, m2) / expectedX : 1.0;
    p.scaleY = expectedY > 0.0 ? Distance(m2, m3) / expectedY : 1.0;
    // The middle of the diagonal from top left to bottom right is the centre of the rectangle, so
    // the fourth mark is not needed.
    p.centre = Midpoint(tl, br);
    const auto measuredCentre = Midpoint(m1, m3);
    p.offset = {measuredCentre.x - p.centre.x, measuredCentre.y - p.centre.y};
    // The expected direction of the top edge minus the measured one. With the expected edge from
    // (0, 0) to (10, 0) and marks found at (0, 0) and (10, -0.1), the result is about 0.57
    // degrees.
    p.rotation
        = (std::atan2(tl.y - tr.y, tl.x - tr.x) - std::atan2(m1.y - m2.y, m1.x - m2.x)) * kDegreesPerRadian;
    return p;
}

void SetPlacement(const Placement& p)
{
    SetOutputPlacement(p.offset.x, p.offset.y, p.scaleX, p.scaleY, p.rotation, p.centre.x, p.centre.y);
}

}  // namespace

namespace {

/// The least even stretch of a whole sheet taken as the printer's, and its inverse the most: a
/// print fitted to its page shrinks by a few percent, a mark confirmed on the wrong corner
/// measures far outside.
constexpr double kLeastEvenStretch = 0.9;

/// How far (inches) a measured distance between marks may stray from the printed one: a
/// millimetre of aim, and a little of the distance for the printer's and the feed's stretch.
double FitTolerance(double distance)
{
    // A distance of 10 inches may be off by 0.039 + 0.075, about 0.114 inch.
    return 1.0 / kMillimetresPerInch + 0.0075 * distance;
}

double Cross(CZM_TalvoRegMarks::Position a, CZM_TalvoRegMarks::Position b)
{
    return a.x * b.y - a.y * b.x;
}

CZM_TalvoRegMarks::Position Minus(CZM_TalvoRegMarks::Position a, CZM_TalvoRegMarks::Position b)
{
    return {a.x - b.x, a.y - b.y};
}

/// The corner at `b` of the path a, b, c, measured (b to c against b to a) and printed: whether
/// the arm to c has its printed length and stands where the printed angle puts it, on the same
/// side.
bool CornerFits(CZM_TalvoRegMarks::Position ma, CZM_TalvoRegMarks::Position mb,
                CZM_TalvoRegMarks::Position mc, CZM_TalvoRegMarks::Position ea,
                CZM_TalvoRegMarks::Position eb, CZM_TalvoRegMarks::Position ec)
{
    const double measuredArm = Distance(mb, mc);
    const double printedArm = Distance(eb, ec);
    if (std::abs(measuredArm - printedArm) > FitTolerance(printedArm)) {
        return false;
    }
    const auto angle = [](CZM_TalvoRegMarks::Position u, CZM_TalvoRegMarks::Position v) {
        // The cross and dot products give a signed angle from u to v, so a corner that bends to
        // the other side gets the opposite sign instead of looking equal.
        return std::atan2(Cross(u, v), u.x * v.x + u.y * v.y);
    };
    // How far the measured corner departs from the printed one. Both angles are taken relative to
    // their own first arm, so a sheet lying askew on the mat does not count as an error.
    const double turn = angle(Minus(ma, mb), Minus(mc, mb)) - angle(Minus(ea, eb), Minus(ec, eb));
    // The distance of the arm's end from its printed direction. For 10 inches, half a degree gives
    // 0.087 and passes, while a full degree gives 0.175 and does not.
    const double sideways = measuredArm * std::abs(std::sin(turn));
    // The sine is also zero at a half turn, so the cosine test is what refuses a third mark found
    // on the opposite side: printed at 90 degrees and measured at -90, the cosine is -1.
    return std::cos(turn) > 0.0 && sideways <= FitTolerance(printedArm);
}

}  // namespace

// Judges the measured marks without touching the output placement. It returns false when the
// cutter has no usable settings, since nothing can then be compared.
bool CZM_TalvoRegMarks::MeasuredMarksFit(const CZM_TalvoDocument& document) const
{
    const CZM_TalvoCutterSettings* settings = cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
    if (settings == nullptr || settings->resolutionX <= 0 || settings->resolutionY <= 0) {
        return false;
    }
    const Scaled s = Divide(expected_, measured_, settings->resolutionX, settings->resolutionY);
    const auto& m1 = s.measured[0];
    const auto& m2 = s.measured[1];
    const auto& m4 = s.measured[2];
    const auto& m3 = s.measured[3];
    // A sheet printed a little smaller or larger all over (a printer's "fit to page") is placed
    // by the scale the marks measure: the printed marks are held to that scale, taken from the
    // top edge, and the rest of the sheet must agree with it.
    const double top = Distance(s.expected[TopLeft], s.expected[TopRight]);
    // A printed edge of 10 inches measured as 9.7 gives 0.97, which lies within the accepted range
    // of 0.9 to about 1.11.
    const double even = top > 0.0 ? Distance(m1, m2) / top : 1.0;
    // The last test decides when the printed top edge has no length: the stretch is then taken as
    // 1, and the first two marks must lie within a millimetre of each other.
    if (even < kLeastEvenStretch || even > 1.0 / kLeastEvenStretch
        || std::abs(Distance(m1, m2) - top * even) > FitTolerance(top * even)) {
        return false;
    }
    std::array<Position, 4> e;  // TL, TR, BL, BR, printed, at the sheet's even stretch
    for (std::size_t corner = 0; corner < e.size(); ++corner) {
        // Scaling about the top left corner is a free choice: the checks below use differences
        // between corners, which come out the same about any point.
        e[corner] = {s.expected[TopLeft].x + (s.expected[corner].x - s.expected[TopLeft].x) * even,
                     s.expected[TopLeft].y + (s.expected[corner].y - s.expected[TopLeft].y) * even};
    }
    // The top edge set the scale, so what remains to be checked is the right edge: its length and
    // its angle to the top one.
    if (!CornerFits(m1, m2, m3, e[TopLeft], e[TopRight], e[BottomRight])) {
        return false;
    }
    // Four measured corners: the fourth is where the other three put it.
    const CZM_TalvoPage* page = document.GetCurrentPage();
    // In the other modes the fourth corner was not measured independently and would prove nothing.
    if (page == nullptr || page->GetRegMarkMode() != CZM_RegMarkMode::Corners) {
        return true;
    }
    // Completes the parallelogram of the other three: (0, 0) + (10, 8) - (10, 0) puts the fourth
    // corner at (0, 8).
    const Position printedFourth {e[TopLeft].x + e[BottomRight].x - e[TopRight].x,
                                  e[TopLeft].y + e[BottomRight].y - e[TopRight].y};
    const Position measuredFourth {m1.x + m3.x - m2.x, m1.y + m3.y - m2.y};
    const Position printedOff = Minus(e[BottomLeft], printedFourth);
    const Position measuredOff = Minus(m4, measuredFourth);
    // Explicit corners need not form a rectangle, so the two departures from the parallelogram are
    // compared with each other, not with zero. The allowance grows with the diagonal.
    return Distance(printedOff, measuredOff) <= FitTolerance(Distance(e[TopLeft], e[BottomRight]));
}

void CZM_TalvoRegMarks::ApplyThreeMarks(double divisorX, double divisorY) const
{
    SetPlacement(ThreeMarkPlacement(Divide(expected_, measured_, divisorX, divisorY)));
}

// Keeps the offset, rotation and centre of the three-mark placement and replaces both scales with
// the overall extents of the four corners.
void CZM_TalvoRegMarks::ApplyFourMarks(double divisorX, double divisorY) const
{
    const Scaled s = Divide(expected_, measured_, divisorX, divisorY);
    Placement p = ThreeMarkPlacement(s);

    const double angle = -p.rotation / kDegreesPerRadian;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    std::array<Position, 4> r;  // M1, M2, M4, M3 turned back by the rotation
    for (int i = 0; i < 4; ++i) {
        // Undoes the measured turn first, because the extents of a tilted sheet would include part
        // of its other side. With M2 at (10, -0.1) and the angle -0.01 radians, y comes back to
        // about 0.
        r[i] = {s.measured[i].x * cs + s.measured[i].y * sn, s.measured[i].y * cs - s.measured[i].x * sn};
    }
    const Position &m1 = r[0], &m2 = r[1], &m4 = r[2], &m3 = r[3];
    const double measuredWidth = std::max(m2.x, m3.x) - std::min(m1.x, m4.x);
    const double measuredHeight = std::max(m4.y, m3.y) - std::min(m1.y, m2.y);
    const auto& e = s.expected;
    const double expectedWidth
        = std::max(e[TopRight].x, e[BottomRight].x) - std::min(e[TopLeft].x, e[BottomLeft].x);
    const double expectedHeight
        = std::max(e[BottomLeft].y, e[BottomRight].y) - std::min(e[TopLeft].y, e[TopRight].y);
    // An expected extent of zero, as when the marks coincide, leaves the scale at 1 instead of
    // dividing by it.
    p.scaleX = expectedWidth > 0.0 ? measuredWidth / expectedWidth : 1.0;
    p.scaleY = expectedHeight > 0.0 ? measuredHeight / expectedHeight : 1.0;
    SetPlacement(p);
}

// ---- CZM_TalvoRegMarks_AutoScan -------------------------------------------------------------------

CZM_TalvoRegMarks_AutoScan::CZM_TalvoRegMarks_AutoScan(CZM_TalvoCutter* cutter)
    : CZM_TalvoRegMarks(cutter)
{
    // The CZM_TalvoRegMarks constructor has already run and set layout 1, so this assignment is
    // the one that holds.
    layout_ = 3;
    thicknessLimits_ = {0.38, 5.0};
    defaultThickness_ = 0.38;
    thickness_ = 0.38;
    sizeLimits_ = {1.0, 100.0};
    defaultSize_ = 20.0;
    // The default size of 20 mm in inches, 20 / 25.4, in agreement with what ResetDefaults works
    // out.
    defaultOffset_ = 0.7874015748031497;
    offset_ = defaultOffset_;
    offsetLimits_ = {0.01, 10.0};
    labelMarks_ = false;
    makeArrow_ = false;
}

void CZM_TalvoRegMarks_AutoScan::ResetDefaults()
{
    // The plain marks' defaults (layout 1, their sizes) are not the scanned marks': only the
    // shared ones are taken.
    CZM_TalvoRegMarksBase::ResetDefaults();  // NOLINT(bugprone-parent-virtual-call)
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    // Needs size_ set above: 20 mm gives 0.787 inch. The two-mark layout takes a fixed 10 mm
    // instead. The layout itself is not reset, so it still decides here.
    offset_ = layout_ == kTwoMarkScanLayout ? 0.3937007874015748 : size_ / kMillimetresPerInch;
}

bool CZM_TalvoRegMarks_AutoScan::SetMarkOffset(double inches)
{
    // Stores the nearer limit for a value outside the range, where the base class setter would
    // refuse it; the size and thickness setters below do the same.
    return Clamp(inches, offsetLimits_, offset_);
}

bool CZM_TalvoRegMarks_AutoScan::SetMarkSize(double millimetres)
{
    return Clamp(millimetres, sizeLimits_, size_);
}

bool CZM_TalvoRegMarks_AutoScan::SetMarkThickness(double millimetres)
{
    return Clamp(millimetres, thicknessLimits_, thickness_);
}

bool CZM_TalvoRegMarks_AutoScan::Build(CZM_TalvoDocument& document, CZM_TalvoPage& page)
{
    if (!PrepareBuild(page)) {
        return false;
    }
    const double s = MillimetresToUnits(size_);
    const std::array<Position, 4> corners = CornerPoints(page, markRect_);
    // An L at each corner with its bend on the corner point and both arms pointing inwards along
    // the frame. The arms have the full size, 75.6 units at 20 mm, not half as in the plain marks.
    BuildCorners(corners, [s](CZM_TalvoObjectShape& mark, Corner corner, Position p) {
        switch (corner) {
        case TopLeft:
            AddOpenPath(mark, {{p.x, p.y + s}, p, {p.x + s, p.y}});
            break;
        case TopRight:
            AddOpenPath(mark, {{p.x - s, p.y}, p, {p.x, p.y + s}});
            break;
        case BottomRight:
            AddOpenPath(mark, {{p.x - s, p.y}, p, {p.x, p.y - s}});
            break;
        case BottomLeft:
            AddOpenPath(mark, {{p.x, p.y - s}, p, {p.x + s, p.y}});
            break;
        }
        mark.SetFillColor(kMarkColor);
        mark.SetFillType(CZM_FillType::None);
        mark.SetStrokeColor(kMarkColor);
    });

    const bool vertical = IsVertical(document);
    if (makeArrow_) {
        auto arrow = std::make_unique<CZM_TalvoObjectShape>();
        auto path = std::make_unique<CZM_TalvoPath>();
        // The triangle lies outside the frame and points back towards it: upwards from below the
        // bottom right corner on a vertical mat, otherwise leftwards from beyond the top right
        // one.
        if (vertical) {
            const Position p = corners[BottomRight];
            path->StartAt(p.x - 30, p.y + 30);
            path->LineTo(p.x - 20, p.y + 50);
            path->LineTo(p.x - 40, p.y + 50);
        } else {
            const Position p = corners[TopRight];
            path->StartAt(p.x + 30, p.y + 30);
            path->LineTo(p.x + 50, p.y + 20);
            path->LineTo(p.x + 50, p.y + 40);
        }
        path->SetClosed(true);
        arrow->GetPathList().AddPath(std::move(path));
        arrow->SetFillColor(0xffaaaaaa);
        arrow->SetFillType(CZM_FillType::Color);
        arrow->SetStrokeType(CZM_StrokeType::None);
        FinishShape(*arrow);
        arrow_ = std::move(arrow);
    }

    if (labelMarks_) {
        auto name = [this](Corner corner, const char* text) { marks_[corner]->SetName(text); };
        // The marks named here are the two that survive the removal below.
        if (layout_ == kTwoMarkScanLayout) {
            name(vertical ? BottomLeft : TopRight, vertical ? "2" : "1");
            name(BottomRight, vertical ? "1" : "2");
        } else if (vertical) {
            // The numbers run anticlockwise on the page in both orientations. They start at the
            // bottom right on a vertical mat and at the top right otherwise.
            name(BottomRight, "1");
            name(TopRight, "2");
            name(TopLeft, "3");
            name(BottomLeft, "4");
        } else {
            name(TopRight, "1");
            name(TopLeft, "2");
            name(BottomLeft, "3");
            name(BottomRight, "4");
        }
    }
    // Comes last, because BuildCorners creates all four marks and records their expected
    // positions, which the placement still needs.
    if (layout_ == kTwoMarkScanLayout) {
        marks_[TopLeft].reset();
        marks_[vertical ? TopRight : BottomLeft].reset();
        arrow_.reset();
    }
    return true;
}

void CZM_TalvoRegMarks_AutoScan::ApplyMeasuredMarks(const CZM_TalvoDocument& /*document*/)
{
    // Divides both axes by the same fixed number, so neither the cutter's settings nor the page's
    // mode plays a part here.
    ApplyThreeMarks(1016.0, 1016.0);
}

// ---- CZM_TalvoRegMarksFerrow ----------------------------------------------------------------------

CZM_TalvoRegMarksFerrow::CZM_TalvoRegMarksFerrow(CZM_TalvoCutter* cutter)
    : CZM_TalvoRegMarks(cutter)
{
    // Assigned in the body because the field belongs to a base class, which a constructor's
    // initialiser list cannot reach.
    defaultThickness_ = 0.7;
}
