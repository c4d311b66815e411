#include "objects/text/object_path.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "objects/editing/polyline_walk.h"
#include "objects/text/object_group_text_path.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr double kNearBaseline = 4.0;  // internal units
/// Pieces of one curve: five units each reach far beyond the largest mat; a longer curve (from
/// a damaged file) gets longer pieces instead of exhausting memory.
constexpr double kMaxPieces = 100000.0;

/// True when the matrix only moves and turns (no mirror, stretch, shear or change of size), within
/// what repeated products of such matrices drift by.
bool IsRigidMotion(const CZM_Matrix& m)
{
    constexpr double kTolerance = 1e-9;
    const double a = m.m[0][0];
    const double b = m.m[0][1];
    const double c = m.m[1][0];
    const double d = m.m[1][1];
    return std::abs(a * a + b * b - 1.0) < kTolerance && std::abs(c * c + d * d - 1.0) < kTolerance
        && std::abs(a * c + b * d) < kTolerance && a * d - b * c > 0.0;
}

/// A matrix pushed from the group into its text. Laid along the moved or turned outline, the
/// letters keep their shape, so the text keeps no matrix for a move or a turn; a mirror, a stretch
/// or a change of size would be lost that way, so the text keeps that matrix and its letters stay
/// as they showed. Either way the text is laid where its outline is drawn, taken back into its
/// own frame, so nothing it keeps moves it twice.
void PassToText(CZM_TalvoObjectGroupTextPath& text, const CZM_Matrix& m, CZM_TransformFlags flags)
{
    text.ApplyMatrix(m, flags);
    // A text whose path carries no baseline (the eraser cut it in two) is not laid again, so only
    // its own matrix can keep the move.
    if (text.HasBaseline() && IsRigidMotion(text.GetMatrix()))
        text.StoreMatrix(CZM_Matrix());
}

/// A copy of the path's current points with every curve cut into line pieces of about
/// `pieceLength` internal units (the curve's length measured by 50 chords).
std::unique_ptr<CZM_TalvoPath> FlattenedCopy(const CZM_TalvoPath& source, double pieceLength)
{
    auto copy = std::make_unique<CZM_TalvoPath>();
    const auto& nodes = source.Nodes();
    if (nodes.empty())
        return copy;
    CZM_PointD last = nodes.front()->Point();
    copy->StartAt(last.x, last.y);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const CZM_TalvoPathNode& node = *nodes[i];
        if (node.IsControlPoint() && i + 2 < nodes.size()) {
            CZM_TalvoBezierSegment curve(last, node.Point(), nodes[i + 1]->Point(), nodes[i + 2]->Point());
            const double length = curve.GetLength();
            const int pieces = std::isfinite(length)
                ? static_cast<int>(std::clamp(std::round(length / pieceLength), 1.0, kMaxPieces))
                : 1;
            for (int k = 1; k <= pieces; ++k) {
                const CZM_PointD p = curve.PointAt(static_cast<double>(k) / pieces);
                copy->LineTo(p.x, p.y);
            }
            last = nodes[i + 2]->Point();
            i += 2;
            continue;
        }
        if (node.IsControlPoint())
            continue;
        last = node.Point();
        copy->LineTo(last.x, last.y);
    }
    if (source.IsClosed()) {
        const CZM_PointD first = nodes.front()->Point();
        if (last.x != first.x || last.y != first.y)
            copy->LineTo(first.x, first.y);
        copy->SetClosed(true);
    }
    return copy;
}

}  // namespace

// ---- The object base's baseline

bool CZM_TalvoObject::CreatePathObject(bool replace)
{
    if (GetOutlineInUse().GetPathCount() != 1)
        return false;
    if (Rare().linkedPath && !replace)
        return true;
    CZM_TalvoObjectGroupTextPath* text = nullptr;
    if (Rare().linkedPath && Rare().linkedPath->GetKind() == CZM_ObjectKind::Path)
        text = static_cast<CZM_TalvoObjectPath*>(Rare().linkedPath.get())->GetTextGroup();
    auto path = std::make_unique<CZM_TalvoObjectPath>();
    CZM_TalvoObjectPath* made = path.get();
    EditRare().linkedPath = std::move(path);
    // A text that followed the old baseline follows the new one.
    if (text)
        static_cast<void>(text->SetPathObject(made));
    return made->BuildFromObject(this);
}

// ---- Path object

CZM_TalvoObjectPath::CZM_TalvoObjectPath()
{
    SetKind(CZM_ObjectKind::Path);
}

CZM_TalvoObjectPath::~CZM_TalvoObjectPath()
{
    if (textGroup_ && textGroup_->GetPathLink() == this)
        textGroup_->SetPathLink(nullptr);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectPath::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectPath>();
}

void CZM_TalvoObjectPath::Draw(CZM_DrawContext& /*context*/, CZM_DrawFlags /*flags*/, std::uint32_t /*a*/,
                               std::uint32_t /*b*/)
{ }

void CZM_TalvoObjectPath::SetDashStyle(const CZM_TalvoStrokeStyle* /*style*/, bool /*build*/)
{ }

bool CZM_TalvoObjectPath::BuildFromObject(CZM_TalvoObject* source)
{
    if (!source)
        return false;
    Clear();
    source_ = source;
    const CZM_TalvoPathList& outline = source->GetOutlinePaths(CZM_OutlineRequest::Any);
    if (outline.GetPathCount() != 1)
        return false;
    paths_.Clear();
    paths_.AddPath(FlattenedCopy(*outline.Paths().front(), kPieceLength));
    hullBox_ = paths_.GetHullBounds();
    tightBox_ = paths_.GetTightBounds();
    TouchTree();
    if (textGroup_)
        textGroup_->RelayoutOnPath();
    return true;
}

bool CZM_TalvoObjectPath::MeasureToNearestPoint(CZM_PointD point, double& length) const
{
    length = 0.0;
    if (paths_.GetPathCount() != 1)
        return false;
    const CZM_PointD p {point.x * kUnitsPerInch, point.y * kUnitsPerInch};
    const CZM_TalvoPath& path = *paths_.Paths().front();
    const CZM_TalvoPathNode* previous = nullptr;
    double nearest = 999999.0;
    for (const auto& node : path.Nodes()) {
        if (node->IsControlPoint())
            continue;
        if (previous) {
            const CZM_PointD a = previous->Point();
            const CZM_PointD b = node->Point();
            const double distance = DistanceToSegment(p, a, b);
            if (distance < nearest && distance < kNearBaseline) {
                double x = 0.0;
                double y = 0.0;
                ProjectPointOnSegment(p.x, p.y, a.x, a.y, b.x, b.y, x, y, true);
                length += std::hypot(x - a.x, y - a.y);
                return true;
            }
            nearest = std::min(nearest, distance);
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
        previous = node.get();
    }
    return false;
}

bool CZM_TalvoObjectPath::GetPointAtLength(double length, CZM_PointD& point, CZM_PointD& segmentEnd) const
{
    if (paths_.GetPathCount() != 1)
        return false;
    const auto& nodes = paths_.Paths().front()->Nodes();
    if (nodes.size() < 2)
        return false;
    std::vector<CZM_PointD> points;
    points.reserve(nodes.size());
    for (const auto& node : nodes)
        points.push_back(node->Point());
    const CZM_PolylineWalk walk(points);
    if (length < walk.GetLength()) {
        if (const std::optional<CZM_PolylineWalk::Station> station = walk.Locate(length)) {
            point = station->point;
            segmentEnd = station->to;
            return true;
        }
    }
    // Past the end: glyphs pile up one unit before the last node, turned along the last segment.
    const CZM_PointD a = nodes[nodes.size() - 2]->Point();
    const CZM_PointD b = nodes.back()->Point();
    const double segment = std::hypot(b.x - a.x, b.y - a.y);
    point = segment > 0.0 ? CZM_PointD {b.x - (b.x - a.x) / segment, b.y - (b.y - a.y) / segment} : b;
    segmentEnd = b;
    return true;
}

// ---- Group on a path

CZM_TalvoObjectGroupPath::CZM_TalvoObjectGroupPath()
{
    SetKind(CZM_ObjectKind::GroupPath);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupPath::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectGroupPath>();
}

CZM_TalvoObject* CZM_TalvoObjectGroupPath::GetPathObject() const
{
    if (GetChildCount() != 2)
        return nullptr;
    for (const auto& child : children_)
        if (child->GetKind() != CZM_ObjectKind::Text)
            return child.get();
    return nullptr;
}

CZM_TalvoObjectGroupTextPath* CZM_TalvoObjectGroupPath::GetTextObject() const
{
    if (GetChildCount() != 2)
        return nullptr;
    for (const auto& child : children_)
        if (child->GetKind() == CZM_ObjectKind::Text)
            return dynamic_cast<CZM_TalvoObjectGroupTextPath*>(child.get());
    return nullptr;
}

bool CZM_TalvoObjectGroupPath::RelinkChildren(double startLength)
{
    CZM_TalvoObjectGroupTextPath* text = GetTextObject();
    CZM_TalvoObject* source = GetPathObject();
    if (!text || !source || !source->CreatePathObject(false))
        return false;
    auto* baseline = static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject());
    static_cast<void>(text->SetPathObject(baseline));
    static_cast<void>(text->SetPathOffset(startLength));
    text->AdoptPendingGlyphs();
    return true;
}

void CZM_TalvoObjectGroupPath::RefitTextToPath()
{
    CZM_TalvoObject* source = GetPathObject();
    if (!source || !source->GetLinkedPathObject())
        return;
    auto* baseline = static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject());
    CZM_TalvoObjectGroupTextPath* text = GetTextObject();
    // This group's matrix goes into its members, as a stored transform would: the outline is then
    // drawn, and a decoration's mesh built, in the frame a saved file keeps them in.
    if (!CZM_Matrix::IsIdentity(matrix_)) {
        source->ApplyMatrix(matrix_, CZM_TransformFlags::StoreNoPropagate);
        if (text)
            PassToText(*text, matrix_, CZM_TransformFlags::StoreNoPropagate);
        ResetMatrices();
    }
    // The outline, or the mesh of a decoration built from it, is taken where it is drawn: under
    // the path's own matrix and the ancestors'. The glyphs are laid in the text's own frame and
    // shown under the text's matrix and the same ones above it, so the baseline is taken back
    // into that frame: the text shows on the outline, moved once, and keeps the mirror or
    // stretch its own matrix gives its letters.
    CZM_Matrix drawn;
    GetFullTransform(drawn);
    source->Transform(drawn, CZM_TransformFlags::NoPropagate);
    // Rebuilding the baseline from the changed outline lays the text along it again.
    if (!baseline->BuildFromObject(source) || !text)
        return;
    CZM_Matrix shown;
    text->GetFullTransform(shown);
    CZM_Matrix back;
    if (!CZM_Matrix::IsIdentity(shown) && CZM_Matrix::InvertAffine(shown, back)) {
        baseline->GetPathList().TransformAll(back);
        text->RelayoutOnPath();
    }
    // Only this group is shown again, its ancestors' boxes following: a container passing its
    // matrix into its members calls this part-way, and the members it has not reached yet would
    // be shown without that matrix, where a text keeps the outline it is shown with.
    Transform(CZM_Matrix(), CZM_TransformFlags::None);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectGroupPath::Clone(CZM_CloneFlags what,
                                                                 CZM_PropertyFlags /*properties*/) const
{
    auto clone = std::make_unique<CZM_TalvoObjectGroupPath>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    clone->SetLibraryName(GetLibraryName());
    clone->SetName(GetName());
    static_cast<void>(clone->CZM_TalvoObject::SetShadowSize(shadowSize_));
    clone->style_ = style_;
    clone->weld_ = weld_;
    const CZM_TalvoObjectGroupTextPath* text = GetTextObject();
    const CZM_TalvoObject* source = GetPathObject();
    if (!text || !source)
        return nullptr;
    const auto all = static_cast<CZM_PropertyFlags>(0xFFFF);
    auto textClone = text->Clone(CZM_CloneFlags::Geometry, all);
    auto sourceClone = source->Clone(CZM_CloneFlags::Geometry, all);
    auto* textCopy = static_cast<CZM_TalvoObjectGroupTextPath*>(textClone.get());
    if (sourceClone->CreatePathObject(true)) {
        auto* baseline = static_cast<CZM_TalvoObjectPath*>(sourceClone->GetLinkedPathObject());
        baseline->SetStartLength(text->GetPathOffset());
        static_cast<void>(textCopy->SetPathObject(baseline));
    }
    clone->AddChild(std::move(sourceClone));
    clone->AddChild(std::move(textClone));
    clone->SetPermanentGroup(permanentGroup_);
    if (Has(what, CZM_CloneFlags::Geometry))
        clone->StoreMatrix(matrix_);
    // Laid along the copied outline in the text's own frame, as the source's text is.
    clone->RefitTextToPath();
    return clone;
}

void CZM_TalvoObjectGroupPath::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    CZM_Matrix product;
    CZM_Matrix::Multiply(matrix_, t, product);
    CZM_TalvoObject* source = GetPathObject();
    CZM_TalvoObjectGroupTextPath* text = GetTextObject();
    if (!source || !text) {
        // Members that are no longer a text and its path (the text became outlines) take the
        // matrix as a plain group's do, or the move would show and never be kept.
        for (auto& child : children_)
            child->ApplyMatrix(product, flags);
        ResetMatrices();
        return;
    }
    source->ApplyMatrix(product, flags);
    PassToText(*text, product, flags);
    ResetMatrices();
    // The text lays itself out on the transformed baseline.
    RefitTextToPath();
}

void CZM_TalvoObjectGroupPath::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                    std::uint32_t b)
{
    const CZM_DrawFlags outlineOnly
        = Without(flags, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke) | CZM_DrawFlags::Stroke;
    for (const auto& child : children_)
        child->Draw(context, child->GetKind() == CZM_ObjectKind::Text ? flags : outlineOnly, a, b);
}

void CZM_TalvoObjectGroupPath::RestoreTransform()
{
    SetTransform(savedMatrix_, CZM_TransformFlags::Store);
    RestoreTransformSettings();
}

void CZM_TalvoObjectGroupPath::OnTransformReset()
{
    for (const auto& child : children_) {
        CZM_Matrix product;
        CZM_Matrix::Multiply(matrix_, child->GetMatrix(), product);
        child->StoreMatrix(product);
    }
    matrix_.SetIdentity();
    for (const auto& child : children_)
        child->OnTransformReset();
}
