// CZM_FcmFile: the cutting file of home cutting machines that read ".fcm": a short header with
// the file's title and a two-colour preview picture, then pieces, each a set of outline paths or
// round markers (rhinestones) stored relative to the piece's centre in hundredths of a
// millimetre. The same object writes content built piece by piece (Save) and reads a file back
// through a sink (Load); it knows nothing of drawing objects.
//
// Every multi-byte value is little-endian. Counts read from a file are held against the bytes
// left, so a damaged file fails instead of looping or allocating without end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// What the reader reports: absolute coordinates in hundredths of a millimetre, y down.
class CZM_FcmSink {
public:
    virtual ~CZM_FcmSink() = default;
    virtual void BeginPiece() = 0;
    virtual void EndPiece() = 0;
    /// Comes before each path's moves or markers with the path's flags word: its kind
    /// (CZM_FcmPathKind) and the marker flag.
    virtual void BeginPath(std::uint32_t /*flags*/) { }
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Marker(double radius, double x, double y) = 0;
};

/// The kind word of a path: what it is for and whether it is closed (odd values are open).
enum class CZM_FcmPathKind : std::uint32_t {
    CutClosed = 2,
    CutOpen = 3,
    DrawClosed = 4,
    DrawOpen = 5,
    PrintCutClosed = 6,
    PrintCutOpen = 7,
};
inline constexpr std::uint32_t kFcmMarkerFlag = 0x10;

struct CZM_FcmPoint {
    std::int32_t x = 0;  // hundredths of a millimetre from the piece centre
    std::int32_t y = 0;
};

struct CZM_FcmSegment {
    enum class Kind : std::uint32_t { Lines = 0, Curves = 1 };
    Kind kind = Kind::Lines;
    std::vector<CZM_FcmPoint> points;  // curves: control 1, control 2, end, for each curve
};

struct CZM_FcmPiece;

struct CZM_FcmPath {
    std::uint32_t flags = static_cast<std::uint32_t>(CZM_FcmPathKind::CutClosed);
    CZM_FcmPoint start;  // or a marker's centre
    std::int32_t markerRadius = 0;  // hundredths of a millimetre
    std::vector<CZM_FcmSegment> segments;
    const CZM_FcmPiece* piece = nullptr;

    bool IsMarker() const { return (flags & kFcmMarkerFlag) != 0; }
    bool IsClosed() const { return (flags & 1) == 0; }
    /// Takes a point in inches in the drawing frame; the path must belong to its piece.
    void SetStart(double x, double y);
    /// Appends a point in inches to the last segment when it is of that kind, else to a new one.
    void AddPoint(CZM_FcmSegment::Kind kind, double x, double y);
    /// Appends an empty segment of the kind.
    CZM_FcmSegment& AddSegment(CZM_FcmSegment::Kind kind);
    /// The segment points are added to, null before the first.
    CZM_FcmSegment* GetLastSegment();
    /// Makes the path a marker of `radius` millimetres centred at its start point.
    void SetMarker(double radius);
    CZM_FcmPoint Convert(double x, double y) const;
};

struct CZM_FcmPiece {
    CZM_FcmPiece(double left, double top, double right, double bottom)
        : minX(left)
        , minY(top)
        , maxX(right)
        , maxY(bottom)
    { }

    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // millimetres, y down
    std::vector<std::unique_ptr<CZM_FcmPath>> paths;

    double CentreX() const { return (maxX - minX) * 0.5 + minX; }
    double CentreY() const { return (maxY - minY) * 0.5 + minY; }
    CZM_FcmPath& AddPath(std::uint32_t flags);
};

/// The pieces a file holds, in the order they are written and named.
struct CZM_FcmContent {
    std::vector<std::unique_ptr<CZM_FcmPiece>> pieces;

    /// Adds the piece at the end and answers it; a null piece adds nothing and answers null.
    CZM_FcmPiece* AddPiece(std::unique_ptr<CZM_FcmPiece> piece);
};

class CZM_BitStreamLittleEndian;

class CZM_FcmFile {
public:
    /// The file's title (the file name without extension) and its preview, a whole BMP file.
    void SetName(std::string name) { name_ = std::move(name); }
    void SetPreview(std::vector<std::uint8_t> bmp) { preview_ = std::move(bmp); }
    CZM_FcmContent& Content() { return content_; }
    const CZM_FcmContent& Content() const { return content_; }

    /// The whole file.
    std::vector<std::uint8_t> WriteStream() const;
    /// Written aside and renamed over the target; false when any step fails.
    [[nodiscard]] bool Save(const std::filesystem::path& path) const;

    /// Reads the file and reports its pieces; false (after the pieces read so far) when the file
    /// is not an FCM file, is damaged or ends early.
    [[nodiscard]] static bool ReadStream(std::span<const std::uint8_t> bytes, CZM_FcmSink& sink);
    [[nodiscard]] static bool Load(const std::filesystem::path& path, CZM_FcmSink& sink);

    /// The three-character name of the piece numbered m (from 1): A01 ... A99, B00, ...
    static std::string PieceName(int m);

    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

private:
    /// The header block and the length before it: the name's first bytes, the title, the fixed
    /// bytes and the preview.
    void WriteHeaderBlock(CZM_BitStreamLittleEndian& out) const;

    std::string name_;
    std::vector<std::uint8_t> preview_;
    CZM_FcmContent content_;
};
