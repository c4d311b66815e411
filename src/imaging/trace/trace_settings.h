// CZM_TraceSettings: every parameter of a trace, shared by the tracers and the trace dialogs. It is
// a plain record, copied whole when a dialog saves or restores its settings; of it only the mode
// outlives the program (through the preferences).
#pragma once

#include <array>
#include <cstdint>

/// What a trace outlines.
enum class CZM_TraceMode : std::int32_t {
    Outline = 0,  // the pixels darker than the threshold
    ColorLayers = 1,  // one layer per palette colour
    PickedColor = 2,  // the pixels close to the picked colour
    ConcaveHull = 3,  // one polygon around all black pixels
};

/// A pixel rectangle; right and bottom are exclusive.
struct ZM_TraceRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct CZM_TraceSettings {
    std::uint32_t pickedColor = 0;  // 0x00BBGGRR
    std::uint8_t useAlpha = 0;
    double pickTolerance = 5.0;  // 0..100
    std::int32_t previewBlend = 50;  // percent
    std::uint8_t showNodes = 0;
    std::int32_t mode = 0;  // CZM_TraceMode
    std::int32_t turnPolicy = 4;  // 0 black, 1 white, 2 left, 3 right, 4 minority, 5 majority, 6 random
    ZM_TraceRect sourceRect;  // the traced part of the pixel data
    std::int32_t duplicateTolerance = 0;  // above 0: near-duplicate outlines are removed
    double threshold = 0.5;  // 0..1
    double alphaMax = 1.0;  // corner threshold, 0..1.333
    std::int32_t turdSize = 2;  // paths of at most this area are dropped
    double optTolerance = 0.2;
    std::uint8_t optiCurve = 1;
    std::uint8_t removeInnerPaths = 0;
    double resolution = 72.0;  // dots per inch: coordinates are multiplied by resolution / 72
    std::int32_t colorCount = 5;  // 2..255
    std::uint8_t smoothColors = 0;
    std::uint8_t stackLayers = 1;
    std::uint8_t removeBackground = 1;
    std::uint8_t exactMatch = 0;
    std::uint8_t keepImage = 0;
    std::uint8_t writeSvg = 0;
    std::array<std::uint8_t, 256> colorSelection = FullSelection();  // entry i: palette colour i is traced

    void SelectAllColors() { colorSelection = FullSelection(); }
    void SetMode(std::int32_t value) { mode = value; }

    /// The threshold as a level 0..255.
    int GetThresholdLevel() const;
    /// Accepts 0..255.
    [[nodiscard]] bool SetThresholdLevel(int level);
    /// alphaMax as a percentage of 1.333, at most 100.
    int GetAlphaMaxPercent() const;
    /// Accepts 0..100.
    [[nodiscard]] bool SetAlphaMaxPercent(int percent);
    int GetTurdSize() const { return turdSize; }
    /// Accepts 0..100.
    [[nodiscard]] bool SetTurdSize(int size);
    int GetOptTolerancePercent() const;
    /// Accepts 0..100.
    [[nodiscard]] bool SetOptTolerancePercent(int percent);
    int GetColorCount() const { return colorCount; }
    /// Accepts 2..255.
    [[nodiscard]] bool SetColorCount(int count);

private:
    static std::array<std::uint8_t, 256> FullSelection()
    {
        std::array<std::uint8_t, 256> all {};
        all.fill(1);
        return all;
    }
};

/// The settings a running program keeps for its trace dialogs: the record they edit and the copy
/// taken when a dialog opens, which "put back" and Cancel return to.
struct CZM_TraceSettingsStore {
    CZM_TraceSettings current;
    CZM_TraceSettings saved;
};
