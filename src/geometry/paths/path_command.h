// Path command records: a path spelled out as a move followed by lines and cubics, in storage
// units, for the path details dialog. The caller's vector owns them.
#pragma once

#include "geometry/math/point.h"

#include <memory>
#include <vector>

class CZM_TalvoPathCommand {
public:
    enum class Kind { Move, Line, Cubic };

    virtual ~CZM_TalvoPathCommand() = default;
    Kind GetKind() const { return kind_; }

protected:
    explicit CZM_TalvoPathCommand(Kind kind)
        : kind_(kind)
    { }

private:
    Kind kind_;
};

class CZM_TalvoPathCommandMove final : public CZM_TalvoPathCommand {
public:
    explicit CZM_TalvoPathCommandMove(CZM_PointD to)
        : CZM_TalvoPathCommand(Kind::Move)
        , point(to)
    { }
    CZM_PointD point;
};

class CZM_TalvoPathCommandLine final : public CZM_TalvoPathCommand {
public:
    CZM_TalvoPathCommandLine(CZM_PointD from, CZM_PointD to)
        : CZM_TalvoPathCommand(Kind::Line)
        , start(from)
        , end(to)
    { }
    CZM_PointD start;
    CZM_PointD end;
};

class CZM_TalvoPathCommandCubic final : public CZM_TalvoPathCommand {
public:
    CZM_TalvoPathCommandCubic(CZM_PointD from, CZM_PointD c1, CZM_PointD c2, CZM_PointD to)
        : CZM_TalvoPathCommand(Kind::Cubic)
        , start(from)
        , control1(c1)
        , control2(c2)
        , end(to)
    { }
    CZM_PointD start;
    CZM_PointD control1;
    CZM_PointD control2;
    CZM_PointD end;
};

using CZM_TalvoPathCommandList = std::vector<std::unique_ptr<CZM_TalvoPathCommand>>;
