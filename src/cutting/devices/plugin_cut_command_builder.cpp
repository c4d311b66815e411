/*
 * Appends one record per drawing call to an owned list, in the order the calls arrive.
 */
#include "cutting/devices/plugin_cut_command_builder.h"

void CZM_TalvoPluginCutCommandBuilder::Clear()
{
    // Both go together: last_ points into a record that the list owns and would dangle.
    commands_.clear();
    last_ = nullptr;
}

bool CZM_TalvoPluginCutCommandBuilder::Reset()
{
    Clear();
    return true;
}

void CZM_TalvoPluginCutCommandBuilder::Append(std::unique_ptr<CZM_TalvoPluginCutCommand> command)
{
    if (command) {
        // Taken before the move, which empties command. The record itself stays where it is when
        // the vector grows, so last_ remains valid.
        last_ = command.get();
        commands_.push_back(std::move(command));
    }
}

void CZM_TalvoPluginCutCommandBuilder::MoveTo(double x, double y)
{
    Append(std::make_unique<CZM_TalvoPluginCutCommandMove>(CZM_PointD {x, y}));
}

void CZM_TalvoPluginCutCommandBuilder::LineTo(double fromX, double fromY, double toX, double toY)
{
    Append(
        std::make_unique<CZM_TalvoPluginCutCommandCutLine>(CZM_PointD {fromX, fromY}, CZM_PointD {toX, toY}));
}

void CZM_TalvoPluginCutCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2,
                                               double y2, double x3, double y3)
{
    Append(std::make_unique<CZM_TalvoPluginCutCommandCutCurve>(CZM_PointD {x0, y0}, CZM_PointD {x1, y1},
                                                               CZM_PointD {x2, y2}, CZM_PointD {x3, y3}));
}
