// The enumerations that the preferences hold as numbers and store as short texts.
#pragma once

#include <cstdint>

/// Units in which the mat is measured and shown.
enum class MatUnits : std::int32_t { Inch = 0, Millimetre = 1, Centimetre = 2 };

enum class MatOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

/// Which grips the selection shows.
enum class GripMode : std::int32_t { Basic = 0, Advanced = 1 };

/// How bitmaps are traced into outlines.
enum class TraceMode : std::int32_t { SingleColour = 0, Colour = 1, ColourSeparated = 2 };

/// What the eyedropper takes from an object.
enum class DropperSample : std::int32_t { FillAndStroke = 0, Fill = 1, Stroke = 2 };
