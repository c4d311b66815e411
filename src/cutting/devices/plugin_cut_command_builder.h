// CZM_TalvoPluginCutCommandBuilder: records a job for a cut plug-in: only the geometry, moves,
// lines and cubic curves exactly as they arrive, with no blade compensation, filtering or markers;
// the plug-in does its own processing. Units are the plug-in cutter's steps, 404 per inch.
#pragma once

#include "geometry/math/point.h"
#include "geometry/paths/command_builder_base.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Holds a plug-in job as a list of small records, one class for each kind of geometry behind a
// common base. The builder receives the drawing calls and owns the records in order; a reader
// walks GetCommands, asks each record for its type and casts to the matching class to reach its
// points. Lines and curves carry their own start point, so they can be read without the record
// before.
enum class PluginCommandType : std::int32_t { Move = 1, CutLine = 2, CutCurve = 3 };

class CZM_TalvoPluginCutCommand {
public:
    // Virtual because the builder deletes records through base pointers.
    virtual ~CZM_TalvoPluginCutCommand() = default;
    // Gives a separate copy of the same concrete class, owned by the caller.
    virtual std::unique_ptr<CZM_TalvoPluginCutCommand> Clone() const = 0;
    // Must match the concrete class, since a reader may cast on the strength of it.
    virtual PluginCommandType GetType() const = 0;
};

class CZM_TalvoPluginCutCommandMove final : public CZM_TalvoPluginCutCommand {
public:
    explicit CZM_TalvoPluginCutCommandMove(CZM_PointD at)
        : at(at)
    { }
    std::unique_ptr<CZM_TalvoPluginCutCommand> Clone() const override
    {
        return std::make_unique<CZM_TalvoPluginCutCommandMove>(*this);
    }
    PluginCommandType GetType() const override { return PluginCommandType::Move; }
    CZM_PointD at;
};

class CZM_TalvoPluginCutCommandCutLine final : public CZM_TalvoPluginCutCommand {
public:
    CZM_TalvoPluginCutCommandCutLine(CZM_PointD from, CZM_PointD to)
        : from(from)
        , to(to)
    { }
    std::unique_ptr<CZM_TalvoPluginCutCommand> Clone() const override
    {
        return std::make_unique<CZM_TalvoPluginCutCommandCutLine>(*this);
    }
    PluginCommandType GetType() const override { return PluginCommandType::CutLine; }
    CZM_PointD from;
    CZM_PointD to;
};

class CZM_TalvoPluginCutCommandCutCurve final : public CZM_TalvoPluginCutCommand {
public:
    CZM_TalvoPluginCutCommandCutCurve(CZM_PointD start, CZM_PointD control1, CZM_PointD control2,
                                      CZM_PointD end)
        : start(start)
        , control1(control1)
        , control2(control2)
        , end(end)
    { }
    std::unique_ptr<CZM_TalvoPluginCutCommand> Clone() const override
    {
        return std::make_unique<CZM_TalvoPluginCutCommandCutCurve>(*this);
    }
    PluginCommandType GetType() const override { return PluginCommandType::CutCurve; }
    CZM_PointD start;
    CZM_PointD control1;
    CZM_PointD control2;
    CZM_PointD end;
};

class CZM_TalvoPluginCutCommandBuilder final : public CZM_TalvoCommandBuilderBase {
public:
    void Clear() override;
    bool Reset() override;
    void MoveTo(double x, double y) override;
    void LineTo(double fromX, double fromY, double toX, double toY) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override;
    // Counts moves as well as cuts.
    int GetCommandCount() const override { return static_cast<int>(commands_.size()); }

    /// Appends a record; a null record is ignored.
    void Append(std::unique_ptr<CZM_TalvoPluginCutCommand> command);
    // A view of the builder's own list: Append, the drawing calls, Clear and Reset can invalidate
    // it.
    std::span<const std::unique_ptr<CZM_TalvoPluginCutCommand>> GetCommands() const { return commands_; }
    // Null while the list is empty; otherwise valid until Clear, Reset or the builder's end.
    const CZM_TalvoPluginCutCommand* GetLast() const { return last_; }

private:
    std::vector<std::unique_ptr<CZM_TalvoPluginCutCommand>> commands_;
    // Does not own its record; it is the last element of commands_, or null.
    const CZM_TalvoPluginCutCommand* last_ = nullptr;
};
