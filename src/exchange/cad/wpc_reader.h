// The reader of WPC drawing files, the documents of a sign-making program: a class-tagged object
// archive of a short head, a document header and a list of drawing elements. Each element starts
// with a tag that declares its class by name or refers to a class declared earlier, through one
// running number that classes and elements share. Pictures hold further elements; paths hold
// segments (moves, lines, cubics, arcs); there are circles, ellipses, drill points, bitmaps and
// text lines of glyph records. The reader reports them to a sink in file order, in file units
// (inches); it builds a small tree of elements only to drive the reading.
//
// Every count in the file is held against the bytes left, nesting is bounded, and a file that
// ends early fails instead of reading zeros.
#pragma once

#include "foundation/images/image.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CZM_CadCursor;

/// One character of a text line: the font, the character and its box in inches.
struct CZM_FileFuntimeWpc_GlyphRecord {
    std::string fontName;
    std::uint16_t code = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double size = 0;
};

using CZM_WpcBox = std::array<double, 4>;  // x1, y1, x2, y2

/// What the elements report.
class CZM_WpcSink {
public:
    virtual ~CZM_WpcSink() = default;
    virtual void BeginGroup() = 0;
    virtual void EndGroup() = 0;
    virtual void BeginShape() = 0;
    virtual void EndShape() = 0;
    virtual void OutlineAttributes(std::uint32_t style, std::uint32_t width, std::uint32_t color) = 0;
    virtual void FillAttributes(std::uint32_t style, std::uint32_t color) = 0;
    virtual void PatternImage(const CZM_Image& image, std::uint32_t value) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Arc(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    virtual void Circle(const CZM_WpcBox& box) = 0;
    virtual void Ellipse(const CZM_WpcBox& box) = 0;
    virtual void DrillPoint(const CZM_WpcBox& box) = 0;
    virtual void Image(const CZM_Image& image, const CZM_WpcBox& box) = 0;
    virtual void TextLine(std::span<const CZM_FileFuntimeWpc_GlyphRecord> glyphs) = 0;
};

/// The element kinds, by class.
enum class CZM_WpcKind : int {
    None = 0,
    Picture = 1,
    Path = 2,
    Circle = 3,
    Ellipse = 4,
    Bitmap = 5,
    DrillPoint = 6,
    TextLine = 7
};

class CZM_FileFuntimeWpc_Reader;

/// One element of the archive; the kinds read their own records.
class CZM_FileFuntimeWpc_ETagBase {
public:
    explicit CZM_FileFuntimeWpc_ETagBase(int schema)
        : schema_(schema)
    { }
    virtual ~CZM_FileFuntimeWpc_ETagBase() = default;
    virtual CZM_WpcKind GetKind() const { return CZM_WpcKind::None; }
    void AddChild(std::unique_ptr<CZM_FileFuntimeWpc_ETagBase> child)
    {
        children_.push_back(std::move(child));
    }
    /// The element's record after its tag; false fails the whole read.
    virtual bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink);

protected:
    /// The placement box by schema; false (nothing read) for a schema without one.
    bool ReadPlacement(CZM_CadCursor& in);
    /// The style values; the variant's leading and trailing words by kind and schema.
    bool ReadStyle(CZM_CadCursor& in, CZM_WpcKind variant);

    int schema_;
    CZM_WpcBox box_ {};
    std::uint32_t outlineStyle_ = 0, outlineWidth_ = 0, outlineColor_ = 0, fillStyle_ = 0, fillColor_ = 0;
    std::uint32_t fillFlag_ = 0, fillKind_ = 0, fillValueC_ = 0;
    CZM_Image pattern_;
    std::vector<std::unique_ptr<CZM_FileFuntimeWpc_ETagBase>> children_;
};

class CZM_FileFuntimeWpc_EPicture : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::Picture; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

class CZM_FileFuntimeWpc_EPath : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::Path; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

/// Circles and ellipses: a box and four values.
class CZM_FileFuntimeWpc_ECircle : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::Circle; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

class CZM_FileFuntimeWpc_EEllipse : public CZM_FileFuntimeWpc_ECircle {
public:
    using CZM_FileFuntimeWpc_ECircle::CZM_FileFuntimeWpc_ECircle;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::Ellipse; }
};

class CZM_FileFuntimeWpc_EBitmap : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::Bitmap; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

class CZM_FileFuntimeWpc_CPointDrille : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::DrillPoint; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

class CZM_FileFuntimeWpc_ETextLine : public CZM_FileFuntimeWpc_ETagBase {
public:
    using CZM_FileFuntimeWpc_ETagBase::CZM_FileFuntimeWpc_ETagBase;
    CZM_WpcKind GetKind() const override { return CZM_WpcKind::TextLine; }
    bool Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink) override;
};

class CZM_FileFuntimeWpc_Reader {
public:
    enum class Error : int { None = 0, Open = 2, SegmentKind = 3, SegmentPoints = 4, Damaged = 5 };

    /// False when the file cannot be read completely; the sink may have had calls already.
    [[nodiscard]] bool ReadFile(const std::filesystem::path& path, CZM_WpcSink& sink);
    [[nodiscard]] bool ReadContent(std::span<const std::uint8_t> bytes, CZM_WpcSink& sink);
    Error GetError() const { return error_; }

    /// An element list: the top level (parent null) or a picture's children.
    bool ReadElements(CZM_CadCursor& in, CZM_WpcSink& sink, CZM_FileFuntimeWpc_ETagBase* parent,
                      std::int64_t count);
    void SetError(Error error) { error_ = error; }

    static constexpr int kMaxDepth = 64;
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

private:
    bool ReadHeader(CZM_CadCursor& in);
    std::unique_ptr<CZM_FileFuntimeWpc_ETagBase> Make(CZM_WpcKind kind, int schema) const;
    void Register(CZM_WpcKind kind);

    std::vector<std::unique_ptr<CZM_FileFuntimeWpc_ETagBase>> elements_;
    std::map<int, CZM_WpcKind> classes_;  // class index to kind
    std::map<CZM_WpcKind, int> schemas_;
    int counted_ = 0;
    int depth_ = 0;  // element lists being read, one inside the other
    Error error_ = Error::None;
};
