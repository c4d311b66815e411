// The process-wide drawing settings that outline hit tests and node searches read: how much the
// hit tolerances widen, and the storage factor between inches and outline units. Written on the
// main thread only.
#pragma once

/// Outline geometry is stored in 1/96 inch.
inline constexpr double kStorageUnitsPerInch = 96.0;

struct CZM_DrawingSettings {
    double hitTestExtra = 1.0;  // storage units added to hit tolerances
    double storageFactor = kStorageUnitsPerInch;  // storage units per inch
};

/// The one settings record.
CZM_DrawingSettings& DrawingSettings();

inline double GetHitTestExtra()
{
    return DrawingSettings().hitTestExtra;
}
