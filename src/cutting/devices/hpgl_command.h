// The command records of an HPGL-family cut job. The HPGL command builder records a job as an
// ordered list of these; the HPGL devices walk the list and render each record into cutter text.
// Every coordinate is in cutter device units.
#pragma once

#include "geometry/math/point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_Color;
class CZM_TalvoObject;

/// The stored type numbers of the record kinds; no kind has 6, 8 or 10.
enum class HpglCommandType : std::int32_t {
    Move = 1,
    CutPath = 2,
    CutLine = 3,
    CutCurve = 4,
    CutLineStart = 5,
    CutLineContinue = 7,
    StartCut = 9,
    ActionDraw = 11,
    ActionCut = 12,
    ActionScore = 13,
    BeginBlackout = 14,
    EndBlackout = 15,
    BeginPierce = 16,
    EndPierce = 17,
    SetColor = 18,
    EngraveImage = 19,
    ToolIndex = 20,
    SetZDepth = 21,
    MultiCutPass = 22,
};

/// One point of a stroke.
struct CZM_TalvoHpglPoint {
    /// Bit of `flags`: this point starts a pass.
    static constexpr std::uint32_t kPassStart = 0x1;

    double x = 0.0;
    double y = 0.0;
    std::uint32_t flags = 0;
    std::int32_t pass = 0;  // the pass number given with the mark

    CZM_PointD Point() const { return {x, y}; }
    static CZM_TalvoHpglPoint At(CZM_PointD p, std::uint32_t flags = 0, std::int32_t pass = 0)
    {
        return {p.x, p.y, flags, pass};
    }
};

using CZM_TalvoHpglPointList = std::vector<CZM_TalvoHpglPoint>;

class CZM_TalvoHpglCommand {
public:
    virtual ~CZM_TalvoHpglCommand() = default;
    /// A new record of the same kind with the same contents.
    virtual std::unique_ptr<CZM_TalvoHpglCommand> Clone() const = 0;
    virtual HpglCommandType GetType() const = 0;
};

/// Clone and type of a record kind whose copy is its clone.
template <typename Self, HpglCommandType kType> class CZM_TalvoHpglCommandOf : public CZM_TalvoHpglCommand {
public:
    static constexpr HpglCommandType kTypeNumber = kType;
    std::unique_ptr<CZM_TalvoHpglCommand> Clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    HpglCommandType GetType() const override { return kType; }
};

/// The blade travels to a point without cutting.
class CZM_TalvoHpglCommandMove final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandMove, HpglCommandType::Move> {
public:
    CZM_TalvoHpglCommandMove(double x, double y)
        : x(x)
        , y(y)
    { }
    double x;
    double y;
};

/// One stroke. The builder collects the raw points in `input`; when the stroke is appended to the
/// job, blade compensation fills `output`, and only `output` is rendered.
class CZM_TalvoHpglCommandCutPath final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutPath, HpglCommandType::CutPath> {
public:
    CZM_TalvoHpglPointList output;
    CZM_TalvoHpglPointList input;
    bool closed = false;
    bool pierce = false;  // the points are separate dots
};

class CZM_TalvoHpglCommandCutLine final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutLine, HpglCommandType::CutLine> {
public:
    CZM_TalvoHpglCommandCutLine(CZM_PointD start, CZM_PointD end)
        : start(start)
        , end(end)
    { }
    CZM_PointD start;
    CZM_PointD end;
};

class CZM_TalvoHpglCommandCutCurve final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutCurve, HpglCommandType::CutCurve> {
public:
    CZM_TalvoHpglCommandCutCurve(CZM_PointD start, CZM_PointD control1, CZM_PointD control2, CZM_PointD end)
        : start(start)
        , control1(control1)
        , control2(control2)
        , end(end)
    { }
    CZM_PointD start;
    CZM_PointD control1;
    CZM_PointD control2;
    CZM_PointD end;
    CZM_TalvoHpglPointList flattened;
};

/// The points of a circular arc of `radius` around `centre` from `start` to `end`, the shorter
/// way round, in steps of `stepDegrees`, ending exactly at `end`.
CZM_TalvoHpglPointList MakeArcPoints(CZM_PointD start, CZM_PointD end, CZM_PointD centre, double radius,
                                     double stepDegrees);

/// A swivel arc (and, with the continue type, its continuation): the knife is turned on an arc
/// before a stroke whose direction differs from its heading.
template <typename Self, HpglCommandType kType> class CZM_TalvoHpglArcCommand : public CZM_TalvoHpglCommand {
public:
    static constexpr double kStepDegrees = 20.0;

    CZM_TalvoHpglArcCommand(CZM_PointD arcStart, CZM_PointD arcEnd, CZM_PointD centre, double radius)
        : arcStart(CZM_TalvoHpglPoint::At(arcStart))
        , arcEnd(CZM_TalvoHpglPoint::At(arcEnd))
        , centre(CZM_TalvoHpglPoint::At(centre))
        , radius(radius)
        , points(MakeArcPoints(arcStart, arcEnd, centre, radius, kStepDegrees))
    { }
    /// Recomputes the arc from its defining values.
    std::unique_ptr<CZM_TalvoHpglCommand> Clone() const override
    {
        return std::make_unique<Self>(arcStart.Point(), arcEnd.Point(), centre.Point(), radius);
    }
    HpglCommandType GetType() const override { return kType; }

    CZM_TalvoHpglPoint arcStart;
    CZM_TalvoHpglPoint arcEnd;
    CZM_TalvoHpglPoint centre;
    double radius;
    CZM_TalvoHpglPointList points;
};

class CZM_TalvoHpglCommandCutLineStart final
    : public CZM_TalvoHpglArcCommand<CZM_TalvoHpglCommandCutLineStart, HpglCommandType::CutLineStart> {
public:
    using CZM_TalvoHpglArcCommand::CZM_TalvoHpglArcCommand;
};

class CZM_TalvoHpglCommandCutLineContinue final
    : public CZM_TalvoHpglArcCommand<CZM_TalvoHpglCommandCutLineContinue, HpglCommandType::CutLineContinue> {
public:
    using CZM_TalvoHpglArcCommand::CZM_TalvoHpglArcCommand;
};

class CZM_TalvoHpglCommandStartCut final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandStartCut, HpglCommandType::StartCut> {
public:
    CZM_TalvoHpglPoint start;
    CZM_TalvoHpglPoint end;
    std::int32_t count = 0;
    CZM_TalvoHpglPointList points;
};

// Markers: state changes that apply to the records after them.
class CZM_TalvoHpglCommandCutActionDraw final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutActionDraw, HpglCommandType::ActionDraw> { };
class CZM_TalvoHpglCommandCutActionCut final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutActionCut, HpglCommandType::ActionCut> { };
class CZM_TalvoHpglCommandCutActionScore final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutActionScore, HpglCommandType::ActionScore> { };
class CZM_TalvoHpglCommandCutBeginBlackout final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutBeginBlackout, HpglCommandType::BeginBlackout> { };
class CZM_TalvoHpglCommandCutEndBlackout final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutEndBlackout, HpglCommandType::EndBlackout> { };
class CZM_TalvoHpglCommandCutBeginPierce final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutBeginPierce, HpglCommandType::BeginPierce> { };
class CZM_TalvoHpglCommandCutEndPierce final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandCutEndPierce, HpglCommandType::EndPierce> { };

class CZM_TalvoHpglCommandSetColor final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandSetColor, HpglCommandType::SetColor> {
public:
    explicit CZM_TalvoHpglCommandSetColor(const CZM_Color* color)
        : color(color)
    { }
    const CZM_Color* color;  // not owned
};

class CZM_TalvoHpglCommandEngraveImage final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandEngraveImage, HpglCommandType::EngraveImage> {
public:
    explicit CZM_TalvoHpglCommandEngraveImage(const CZM_TalvoObject* image)
        : image(image)
    { }
    const CZM_TalvoObject* image;  // not owned
};

class CZM_TalvoHpglCommandToolIndex final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandToolIndex, HpglCommandType::ToolIndex> {
public:
    explicit CZM_TalvoHpglCommandToolIndex(std::int32_t tool)
        : tool(tool)
    { }
    std::int32_t tool;
};

class CZM_TalvoHpglCommandSetZDepth final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandSetZDepth, HpglCommandType::SetZDepth> {
public:
    explicit CZM_TalvoHpglCommandSetZDepth(std::int32_t depth)
        : depth(depth)
    { }
    std::int32_t depth;
};

class CZM_TalvoHpglCommandMultiCutPass final
    : public CZM_TalvoHpglCommandOf<CZM_TalvoHpglCommandMultiCutPass, HpglCommandType::MultiCutPass> {
public:
    explicit CZM_TalvoHpglCommandMultiCutPass(std::int32_t passes)
        : passes(passes)
    { }
    std::int32_t passes;
};
