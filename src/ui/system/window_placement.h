// Opening a window beside what it works on: a dialog that previews an edit of the selection opens
// where it leaves the selection and its preview in sight, and a window the user moved out of the
// way opens where the user put it for the rest of the session.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string_view>

/// The top-left corner of a frame of `frame` size beside `keepClear` (both in global pixels) and
/// inside `area`: to its right, else to its left, else below it, else above it, `gap` pixels
/// away. Where no side has room, the side with the most, the frame kept inside the area.
QPoint FramePlaceBeside(const QRect& keepClear, const QSize& frame, const QRect& area, int gap);

/// Where the user last moved the named window to in this session (its frame's top-left corner).
std::optional<QPoint> MovedWindowPlace(std::string_view windowName);
/// Remembers, for this session, where the user moved the named window to.
void RememberMovedWindowPlace(std::string_view windowName, QPoint frameTopLeft);
