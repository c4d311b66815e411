#include "postscript/postscript_path.h"

#include <atomic>

namespace {

/// Generations are unique within the process, so a path never meets another path's number.
std::int64_t NextGeneration()
{
    static std::atomic<std::int64_t> counter {1};
    return counter++;
}

}  // namespace

CZM_PostscriptVM_Path::CZM_PostscriptVM_Path()
    : subpaths_(std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>())
    , generation_(NextGeneration())
{ }

std::vector<CZM_PostscriptVM_SubPath>& CZM_PostscriptVM_Path::Edit()
{
    if (subpaths_.use_count() > 1) {
        subpaths_ = std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>(*subpaths_);
    }
    // Every change makes another outline: two copies of one saved path that grow apart never
    // share a number.
    generation_ = NextGeneration();
    return *subpaths_;
}

void CZM_PostscriptVM_Path::Clear()
{
    if (subpaths_.use_count() > 1) {
        subpaths_ = std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>();
    } else {
        subpaths_->clear();
    }
    pointCount_ = 0;
    generation_ = NextGeneration();
}

void CZM_PostscriptVM_Path::StartSubPath(double x, double y)
{
    auto& subpaths = Edit();
    // A moveto right after another replaces it, as nothing was drawn from the first point.
    if (!subpaths.empty() && subpaths.back().points.size() == 1 && !subpaths.back().closed) {
        subpaths.back().points.front() = {x, y, false};
        return;
    }
    subpaths.push_back({{{x, y, false}}, false});
    ++pointCount_;
}

void CZM_PostscriptVM_Path::AddLine(double x, double y)
{
    if (subpaths_->empty()) {
        return;
    }
    Edit().back().points.push_back({x, y, false});
    ++pointCount_;
}

void CZM_PostscriptVM_Path::AddCurve(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (subpaths_->empty()) {
        return;
    }
    auto& points = Edit().back().points;
    points.push_back({x1, y1, true});
    points.push_back({x2, y2, true});
    points.push_back({x3, y3, false});
    pointCount_ += 3;
}

void CZM_PostscriptVM_Path::CloseSubPath()
{
    if (subpaths_->empty()) {
        return;
    }
    Edit().back().closed = true;
}

void CZM_PostscriptVM_Path::AppendSubPath(const CZM_PostscriptVM_SubPath& subpath)
{
    if (subpath.points.empty()) {
        return;
    }
    Edit().push_back(subpath);
    pointCount_ += subpath.points.size();
}

bool CZM_PostscriptVM_Path::LastPoint(double& x, double& y) const
{
    if (subpaths_->empty() || subpaths_->back().points.empty()) {
        return false;
    }
    x = subpaths_->back().points.back().x;
    y = subpaths_->back().points.back().y;
    return true;
}
