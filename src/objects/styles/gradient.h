// CZM_TalvoGradient: a gradient fill, a linear or radial ramp of colour stops placed by points in
// the object's internal units (1/96 inch). An object with a gradient fill owns one and moves it
// with every transformation (save, transform ..., then restore or commit); the drawing context
// paints it; the gradient library keeps gradients as small XML files with the extension "grad".
//
// Three point sets are kept: placed (as the user placed them or as fitted to the object), base
// (after the last committed transform) and current (base under the pending transform; painted).
// A and B are the end points of a linear ramp or the two circle centres of a radial one; C and D
// are points on the first and second circle. Each set also holds the matrix from the ramp's own
// coordinates, in which its points lie, to the object's units: identity for a ramp placed in the
// object's units, otherwise the skew or unequal scale that draws its circles as ellipses.
#pragma once

#include "foundation/strings/string.h"
#include "geometry/math/matrix.h"
#include "geometry/math/point.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CZM_DrawContext;
struct ZM_ImageRect;

/// Stored values; a project file may hold other values, which paint as linear.
enum class CZM_GradientType : int { Linear = 0, Radial = 1 };

/// What the ramp paints beyond its ends: the end colours carried on, the ramp mirrored back and
/// forth, or the ramp again and again. Stored values.
enum class CZM_GradientSpread : int { Pad = 0, Reflect = 1, Repeat = 2 };

struct CZM_GradientStop {
    float offset = 0.0f;  // 0..1 along the ramp
    std::uint32_t color = 0xFF000000;  // packed 0xAABBGGRR; the top byte is not painted
    float opacity = 1.0f;  // 0..1

    friend bool operator==(const CZM_GradientStop&, const CZM_GradientStop&) = default;
};

class CZM_TalvoGradient {
public:
    struct PointSet {
        CZM_PointD a, b, c, d;
        CZM_Matrix space;  // the ramp's own coordinates to the object's internal units
        friend bool operator==(const PointSet&, const PointSet&) = default;
    };

    /// Black at 0 to white at 1, linear, all points 0; takes the next serial number.
    explicit CZM_TalvoGradient(bool builtIn = false);
    /// Copies carry the source's serial.
    CZM_TalvoGradient(const CZM_TalvoGradient&) = default;
    CZM_TalvoGradient& operator=(const CZM_TalvoGradient&) = default;
    virtual ~CZM_TalvoGradient() = default;

    // Stops, always sorted by offset ------------------------------------------------------------

    const std::vector<CZM_GradientStop>& GetStops() const { return stops_; }
    /// Replaces the colour and opacity of the stop at exactly this offset, or adds a stop; answers
    /// the stop's index.
    int SetStop(float offset, std::uint32_t color, float opacity);
    void SetTwoStops(std::uint32_t color0, float opacity0, std::uint32_t color1, float opacity1);
    void ClearStops() { stops_.clear(); }
    /// Adds an opaque stop at t coloured as the ramp is there; answers its index.
    int AddStopAt(float t);
    /// Removes the stop at the index when more than two stops remain; answers the index of the
    /// stop before its place (0 when it was first, and 0 when nothing was removed).
    int RemoveStop(int index);
    /// Mirrors the ramp: the stops in reverse order, each offset t becoming 1 - t.
    void Reverse();
    /// Moves the stop at the index to the offset (clamped to 0..1) where it is in the order: a
    /// dragged stop keeps its place until the next stop is added. Nothing for a bad index.
    void MoveStop(int index, float offset);
    /// Recolours the stop at the index; nothing for a bad index.
    void SetStopColor(int index, std::uint32_t color);

    // Type, name, copy, compare -----------------------------------------------------------------

    CZM_GradientType GetType() const { return type_; }
    void SetType(CZM_GradientType type) { type_ = type; }
    CZM_GradientSpread GetSpread() const { return spread_; }
    void SetSpread(CZM_GradientSpread spread) { spread_ = spread; }
    const CZM_String& GetName() const { return name_; }
    void SetName(const CZM_String& name) { name_ = name; }
    int GetSerial() const { return serial_; }
    bool IsBuiltIn() const { return builtIn_; }
    const std::filesystem::path& GetFile() const { return file_; }

    /// Takes everything of the other gradient except its saved matrix.
    void CopyFrom(const CZM_TalvoGradient& other);
    /// CopyFrom, keeping this gradient's own serial, built-in flag and file: a new gradient made
    /// from another is a gradient of its own.
    void CopyLookFrom(const CZM_TalvoGradient& other);
    /// Same stops, type and placed points (C and D only for radial ramps) in the same space;
    /// names, serials, files and the base and current points are not compared.
    bool Equals(const CZM_TalvoGradient& other) const;
    bool Differs(const CZM_TalvoGradient& other) const { return !Equals(other); }

    // Placement (each sets the placed, base and current points together, in the object's units) --

    void SetLinearPoints(double x1, double y1, double x2, double y2);
    void SetRadialPoints(double x1, double y1, double r1, double x2, double y2, double r2);
    /// From inches: a linear ramp from (x1, y1) to (x2, y2), or a radial one from the point
    /// (x1, y1) out to the circle through (x2, y2). Resets the current matrix.
    void SetPointsInches(double x1, double y1, double x2, double y2);
    /// Fits the ramp to a box: linear across its middle from left to right, radial from the centre
    /// out to the right edge. Resets the current matrix.
    void FitToRect(double x1, double y1, double x2, double y2);
    void FitToRectI(int left, int top, int right, int bottom);

    const PointSet& GetPlacedPoints() const { return placed_; }
    const PointSet& GetBasePoints() const { return base_; }
    const PointSet& GetCurrentPoints() const { return current_; }
    /// Restores a state read back from a project file.
    void SetPointSets(const PointSet& placed, const PointSet& base, const PointSet& current);
    /// The matrix from the ramp's own coordinates to the object's units, as painted.
    const CZM_Matrix& GetSpaceMatrix() const { return current_.space; }
    /// Carries every point set by the matrix without recording a transform: a ramp laid out in
    /// its own coordinates is set into the object's units.
    void PlaceInSpace(const CZM_Matrix& ownToObject);
    /// Whether the matrix can be a point set's space: finite, with an inverse.
    static bool IsSoundSpace(const CZM_Matrix& matrix);

    // Transform tracking ------------------------------------------------------------------------

    /// The current points become the placed points mapped by the product of the current matrix
    /// and this one. With store that product becomes the current matrix and the base points follow.
    void Transform(const CZM_Matrix& matrix, bool store);
    void SaveMatrix() { savedMatrix_ = currentMatrix_; }
    const CZM_Matrix& GetSavedMatrix() const { return savedMatrix_; }
    /// Back to the saved matrix: base and current points are the placed points mapped by it.
    void RestoreMatrix();
    /// Makes the current points the placed and base points; the current matrix becomes identity.
    void Commit();
    const CZM_Matrix& GetCurrentMatrix() const { return currentMatrix_; }
    void SetCurrentMatrix(const CZM_Matrix& matrix) { currentMatrix_ = matrix; }
    /// The current matrix becomes `matrix`, and base and current points the placed points
    /// mapped by it: the ramp sits where that matrix put it (undo of a transform).
    void PlaceByMatrix(const CZM_Matrix& matrix);

    double GetStartRadius() const;
    double GetEndRadius() const;

    // Painting and files ------------------------------------------------------------------------

    /// Paints the ramp fitted into the rectangle; with preserve the points and matrices stay.
    void DrawSwatch(CZM_DrawContext& context, const ZM_ImageRect& rect, bool preserve);
    /// Writes the gradient file to the path, which becomes the gradient's file.
    [[nodiscard]] bool SaveFile(const std::filesystem::path& path);
    /// Writes to the gradient's own file.
    [[nodiscard]] bool SaveFile();
    /// Reads name, type and stops from a gradient file, which becomes the gradient's file. False,
    /// with the gradient unchanged, for a file that cannot be read or holds no gradient or no stop.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);

private:
    void SetAllPoints(const PointSet& points);
    void SortStops();

    CZM_Matrix currentMatrix_;
    CZM_Matrix savedMatrix_;
    CZM_Matrix swatchMatrix_;
    std::vector<CZM_GradientStop> stops_;
    CZM_GradientType type_ = CZM_GradientType::Linear;
    CZM_GradientSpread spread_ = CZM_GradientSpread::Pad;
    PointSet base_;
    PointSet current_;
    PointSet placed_;
    CZM_String name_;
    int serial_ = 0;
    bool builtIn_ = false;
    std::filesystem::path file_;
};
