/*
 * Walks a WPC archive from start to end and reports its drawing elements to a sink. ReadContent
 * passes the head and header, then ReadElements resolves each tag to a kind and schema, makes the
 * element, numbers it and lets it read its own record; a picture calls ReadElements again for its
 * children. The code uses no record lengths, so unused fields must be skipped at their exact
 * width, or everything after them is read from the wrong place. The schema number selects between
 * the layouts of a record. Read errors gather in the cursor, whose Ok() is tested before values
 * are relied on for sizes or passed on as finished elements.
 */
#include "exchange/cad/wpc_reader.h"

#include "exchange/cad/cad_cursor.h"
#include "exchange/file_bytes.h"
#include "foundation/images/image_limits.h"

#include <cmath>

namespace {

// The count must not be negative, as the cast would make it huge; callers pass small fixed
// numbers.
void SkipU32(CZM_CadCursor& in, int count)
{
    in.Skip(4u * static_cast<std::size_t>(count));
}

// One length byte, then that many characters: a length of 5 passes 6 bytes in all.
void SkipStr8(CZM_CadCursor& in)
{
    in.Skip(in.U8());
}

std::string Str8(CZM_CadCursor& in)
{
    return in.Text(in.U8());
}

/// Bytes up to and including a zero byte; a name runs at most this long.
void SkipZeroTerminated(CZM_CadCursor& in)
{
    for (int i = 0; i < 1024 && in.Ok(); ++i) {
        if (in.U8() == 0) {
            return;
        }
    }
    // No zero byte turned up within the limit or the data; the cursor is marked failed so that the
    // caller's next Ok() test stops the read.
    in.Fail();
}

// Takes 58 bytes with an empty name: 32 + 1 + 1 + 24. The glyph size bound in the text line reader
// counts on this minimum.
void SkipFontBlock(CZM_CadCursor& in)
{
    SkipU32(in, 8);
    SkipZeroTerminated(in);
    in.Skip(1);
    SkipU32(in, 6);
}

/// `pixels` blue-green-red triples into the red-green-blue row of a 24-bit image.
void CopyPixels(std::span<const std::uint8_t> bgr, std::span<std::uint8_t> rgb, std::size_t pixels)
{
    // Both spans must hold at least 3 * pixels bytes, as nothing is checked here. The bytes 10,
    // 20, 30 become 30, 20, 10.
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = bgr[3 * i + 2];
        rgb[3 * i + 1] = bgr[3 * i + 1];
        rgb[3 * i + 2] = bgr[3 * i];
    }
}

CZM_WpcKind KindOfName(std::string_view name, bool topLevel)
{
    if (name == "EPicture") {
        // By the time a picture's children are read, the picture class has its number, so a nested
        // picture comes as a reference. Declared by name below the top level it gives None, which
        // ends the read.
        return topLevel ? CZM_WpcKind::Picture : CZM_WpcKind::None;
    }
    if (name == "EPath") {
        return CZM_WpcKind::Path;
    }
    if (name == "ECircle") {
        return CZM_WpcKind::Circle;
    }
    if (name == "EEllipse") {
        return CZM_WpcKind::Ellipse;
    }
    if (name == "EBitmap") {
        return CZM_WpcKind::Bitmap;
    }
    if (name == "ETextLine") {
        return CZM_WpcKind::TextLine;
    }
    if (name == "CPointDrille") {
        return CZM_WpcKind::DrillPoint;
    }
    return CZM_WpcKind::None;
}

}  // namespace

// ---- Elements

bool CZM_FileFuntimeWpc_ETagBase::Read(CZM_FileFuntimeWpc_Reader&, CZM_CadCursor&, CZM_WpcSink&)
{
    // An element kind without a reader of its own cannot know where its record ends, so the read
    // stops.
    return false;
}

bool CZM_FileFuntimeWpc_ETagBase::ReadPlacement(CZM_CadCursor& in)
{
    // Schema 100 has one word less in front of the box: the placement takes 54 bytes there and 58
    // in the other three schemas.
    if (schema_ == 100) {
        SkipU32(in, 5);
    } else if (schema_ == 104 || schema_ == 107 || schema_ == 108) {
        SkipU32(in, 6);
    } else {
        return false;
    }
    in.Skip(1);
    for (double& v : box_) {
        v = in.F64();
        // Infinite or undefined coordinates become 0, so they never reach the sink's geometry.
        if (!std::isfinite(v)) {
            v = 0.0;
        }
    }
    in.Skip(1);
    return true;
}

bool CZM_FileFuntimeWpc_ETagBase::ReadStyle(CZM_CadCursor& in, CZM_WpcKind variant)
{
    // Words to pass before and after the common style fields. Only these two numbers vary with
    // kind and schema; paths and text lines share the last branch.
    int before = 0, after = 0;
    const bool first = schema_ == 100, second = schema_ == 104, later = schema_ == 107 || schema_ == 108;
    if (!first && !second && !later) {
        return false;
    }
    if (variant == CZM_WpcKind::Circle) {
        before = first ? 0 : 1;
        after = first ? 1 : 21;
    } else if (variant == CZM_WpcKind::Ellipse) {
        before = later ? 1 : 0;
        after = first ? 1 : second ? 21 : 22;
    } else {
        before = later ? 1 : 0;
        after = first ? 2 : 23;
    }
    SkipU32(in, before);
    SkipU32(in, 1);
    outlineStyle_ = in.U32();
    outlineWidth_ = in.U32();
    SkipU32(in, 1);
    outlineColor_ = in.U32();
    fillStyle_ = in.U32();
    fillColor_ = in.U32();
    SkipU32(in, 1);
    fillFlag_ = in.U32();
    if (fillFlag_ != 0) {
        SkipU32(in, 2);  // a word and fill value A
        const std::uint16_t stops = in.U16();
        // Tests the stop count against the remaining bytes, 16 for each stop, before skipping
        // them.
        if (!in.Fits(stops, 16)) {
            return false;
        }
        in.Skip(16u * stops);
        SkipU32(in, 1);  // fill value B
        fillKind_ = in.U32();
        fillValueC_ = in.U32();
        // Fill kind 5 carries an image of its own inside the style record.
        if (fillKind_ == 5) {
            SkipU32(in, 3);
            const std::uint32_t w = in.U32();
            const std::uint32_t h = in.U32();
            SkipU32(in, 4);  // depth, a word, values D and E
            const auto size = marlo::images::ImageByteCount(w, h, 3);
            // Each row has at least its two length bytes, so h is held against the data before the
            // pixel buffer is allocated.
            if (!in.Ok() || !size || !in.Fits(h, 2)) {
                return false;
            }
            std::vector<std::uint8_t> rgb(*size, 0xFF);
            for (std::uint32_t row = 0; row < h && in.Ok(); ++row) {
                // Rows carry their own byte length. The whole row is consumed, but no more than w
                // pixels are copied, and a short row stays white at its end: with w 4 and 9 bytes,
                // 3 pixels are copied and the fourth is white.
                const std::uint16_t n = in.U16();
                const std::vector<std::uint8_t> bytes = in.Block(n);
                const std::size_t pixels = std::min<std::size_t>(bytes.size() / 3, w);
                // The cast comes first so that the row offset is multiplied in size_t and not in
                // 32 bits.
                CopyPixels(bytes, std::span(rgb).subspan(static_cast<std::size_t>(row) * w * 3, w * 3),
                           pixels);
            }
            if (!in.Ok() || !pattern_.Create(static_cast<int>(w), static_cast<int>(h), 24, std::move(rgb))) {
                return false;
            }
        }
    }
    SkipU32(in, after);
    return true;
}

bool CZM_FileFuntimeWpc_EPicture::Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in,
                                       CZM_WpcSink& sink)
{
    // The group is opened before the children are read, so they land inside it. On failure it
    // stays open, which does no more than leave a partial result, since the whole read then fails.
    sink.BeginGroup();
    if (schema_ == 104 || schema_ == 107) {
        SkipU32(in, 3);
        SkipStr8(in);
        SkipU32(in, 2);
        in.Skip(1);
        SkipU32(in, 3);
        SkipStr8(in);
    } else if (schema_ != 100) {
        return false;
    }
    SkipU32(in, 2);
    // Read as signed: 0xFFFFFFFF is -1, and ReadElements treats a negative count as an empty list.
    const auto count = static_cast<std::int32_t>(in.U32());
    if (!in.Ok() || !reader.ReadElements(in, sink, this, count)) {
        return false;
    }
    // The trailer repeats a placement whose box is not used.
    SkipU32(in, schema_ == 100 ? 5 : 6);
    // One byte, four doubles and one byte, 34 in all, which are the last fields of a placement.
    in.Skip(1 + 4 * 8 + 1);
    sink.EndGroup();
    return in.Ok();
}

bool CZM_FileFuntimeWpc_EPath::Read(CZM_FileFuntimeWpc_Reader& reader, CZM_CadCursor& in, CZM_WpcSink& sink)
{
    sink.BeginShape();
    (void)ReadPlacement(in);
    (void)ReadStyle(in, CZM_WpcKind::Path);
    const std::uint32_t kindCount = in.U32();
    // The count is tested against the bytes left before the vector is allocated, so a false count
    // cannot ask for more memory than the data warrants.
    if (!in.Ok() || kindCount >= (1u << 30) || !in.Fits(kindCount, 4)) {
        return false;
    }
    // All segment kinds stand before the point count and the coordinates, so they are held here
    // until the points can be read.
    std::vector<std::uint32_t> kinds(kindCount);
    for (std::uint32_t& kind : kinds) {
        kind = in.U32();
    }
    const std::uint32_t pointCount = in.U32();
    // 64 bits wide, so that used + needs cannot wrap round when compared with the 32-bit point
    // count.
    std::uint64_t used = 0;
    const auto point = [&in]() {
        const double x = in.F64(), y = in.F64();
        return std::pair {std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0};
    };
    for (const std::uint32_t kind : kinds) {
        if (!in.Ok()) {
            return false;
        }
        if (kind > 3) {
            reader.SetError(CZM_FileFuntimeWpc_Reader::Error::SegmentKind);
            return false;
        }
        // Moves (0) and lines (1) take one point, cubics (2) and arcs (3) take three. The kinds 0,
        // 1, 3 thus use 5 points, or 80 bytes.
        const std::uint32_t needs = kind <= 1 ? 1 : 3;
        if (used + needs > pointCount || !in.Fits(needs, 16)) {
            // The specific error is set before returning; ReadContent writes Damaged only when no
            // other error is there.
            reader.SetError(CZM_FileFuntimeWpc_Reader::Error::SegmentPoints);
            return false;
        }
        used += needs;
        if (kind <= 1) {
            const auto [x, y] = point();
            kind == 0 ? sink.MoveTo(x, y) : sink.LineTo(x, y);
            continue;
        }
        // Separate statements fix the reading order; as arguments of one call, C++ would leave the
        // order of the three reads open.
        const auto [x1, y1] = point();
        const auto [x2, y2] = point();
        const auto [x3, y3] = point();
        kind == 2 ? sink.CurveTo(x1, y1, x2, y2, x3, y3) : sink.Arc(x1, y1, x2, y2, x3, y3);
    }
    if (!in.Ok()) {
        return false;
    }
    // Attributes follow the end of the shape, so a sink has to remember which shape it finished
    // last.
    sink.EndShape();
    sink.OutlineAttributes(outlineStyle_, outlineWidth_, outlineColor_);
    sink.FillAttributes(fillStyle_, fillColor_);
    if (fillFlag_ != 0 && fillKind_ == 5 && pattern_.HasData()) {
        sink.PatternImage(pattern_, fillValueC_);
    }
    return true;
}

// Also serves ellipses, which inherit it: GetKind() is virtual and selects both the style layout
// and the sink call.
bool CZM_FileFuntimeWpc_ECircle::Read(CZM_FileFuntimeWpc_Reader&, CZM_CadCursor& in, CZM_WpcSink& sink)
{
    (void)ReadPlacement(in);
    (void)ReadStyle(in, GetKind());
    in.Skip(4 + 4 * 8);
    if (!in.Ok()) {
        return false;
    }
    GetKind() == CZM_WpcKind::Circle ? sink.Circle(box_) : sink.Ellipse(box_);
    return true;
}

bool CZM_FileFuntimeWpc_EBitmap::Read(CZM_FileFuntimeWpc_Reader&, CZM_CadCursor& in, CZM_WpcSink& sink)
{
    // Here the placement comes after the pixels, so the box is known only once the pixel data has
    // been passed.
    in.Skip(1);
    SkipU32(in, 2);
    SkipStr8(in);
    in.Skip(1);
    SkipU32(in, 23);
    (void)in.U32();  // bits per pixel: the pixels are always three bytes
    const std::uint32_t w = in.U32();
    const std::uint32_t h = in.U32();
    SkipU32(in, 7);
    const std::uint32_t packed = in.U32();
    SkipU32(in, 2);
    const auto size = marlo::images::ImageByteCount(w, h, 3);
    // The size is empty when the dimensions are not accepted; this must be tested before *size is
    // used.
    if (!in.Ok() || !size) {
        return false;
    }
    std::vector<std::uint8_t> rgb(*size, 0xFF);
    if (packed != 0) {
        // Packed pixels are not unpacked: the picture keeps its size, white.
        SkipU32(in, 1);
        // The stored byte length is used only to get past the packed data, so that the placement
        // behind it is still read correctly.
        in.Skip(in.U32());
    } else {
        // Unpacked rows follow each other without padding: 10 by 4 pixels take exactly 120 bytes,
        // and fewer left fails the read.
        if (!in.Fits(*size, 1)) {
            return false;
        }
        const std::vector<std::uint8_t> bgr = in.Block(*size);
        CopyPixels(bgr, rgb, static_cast<std::size_t>(w) * h);
    }
    SkipU32(in, 2);
    (void)ReadPlacement(in);
    CZM_Image image;
    if (!in.Ok() || !image.Create(static_cast<int>(w), static_cast<int>(h), 24, std::move(rgb))) {
        return false;
    }
    sink.Image(image, box_);
    return true;
}

bool CZM_FileFuntimeWpc_CPointDrille::Read(CZM_FileFuntimeWpc_Reader&, CZM_CadCursor& in, CZM_WpcSink& sink)
{
    (void)ReadPlacement(in);
    // These schemas add five words after the placement; schema 100 ends with it.
    if (schema_ == 104 || schema_ == 107 || schema_ == 108) {
        SkipU32(in, 5);
    }
    if (!in.Ok()) {
        return false;
    }
    sink.DrillPoint(box_);
    return true;
}

bool CZM_FileFuntimeWpc_ETextLine::Read(CZM_FileFuntimeWpc_Reader&, CZM_CadCursor& in, CZM_WpcSink& sink)
{
    (void)ReadPlacement(in);
    (void)ReadStyle(in, CZM_WpcKind::TextLine);
    SkipU32(in, 10);
    in.Skip(1);
    SkipFontBlock(in);
    const std::uint32_t count = in.U32();
    // The smallest glyph record, 408 bytes, with both names empty. It must match the reads in the
    // loop below; 1000 glyphs then need at least 408,000 bytes before the vector is allocated.
    constexpr std::size_t kGlyphBytes = 4 + 58 + 1 + 28 + 1 + 4 + 16 + 16 + 204 + 32 + 8 + 24 + 12;
    if (!in.Ok() || count >= (1u << 30) || !in.Fits(count, kGlyphBytes)) {
        return false;
    }
    std::vector<CZM_FileFuntimeWpc_GlyphRecord> glyphs(count);
    for (CZM_FileFuntimeWpc_GlyphRecord& glyph : glyphs) {
        SkipU32(in, 1);
        SkipFontBlock(in);
        glyph.fontName = Str8(in);
        SkipU32(in, 7);
        in.Skip(1);
        // Keeps the low 16 bits of a 32-bit field.
        glyph.code = static_cast<std::uint16_t>(in.U32());
        SkipU32(in, 4);
        // The stored value 25000 gives 2.5.
        glyph.x1 = in.U32() / 10000.0;  // ten-thousandths of an inch
        glyph.y1 = in.U32() / 10000.0;
        glyph.x2 = in.U32() / 10000.0;
        glyph.y2 = in.U32() / 10000.0;
        SkipU32(in, 51);
        in.Skip(4 * 8);
        glyph.size = in.F64();
        if (!std::isfinite(glyph.size)) {
            glyph.size = 0.0;
        }
        in.Skip(3 * 8);
        SkipU32(in, 3);
    }
    SkipU32(in, 10);
    SkipStr8(in);
    SkipU32(in, 6);
    in.Skip(1);
    if (!in.Ok()) {
        return false;
    }
    sink.TextLine(glyphs);
    return true;
}

// ---- Reader

std::unique_ptr<CZM_FileFuntimeWpc_ETagBase> CZM_FileFuntimeWpc_Reader::Make(CZM_WpcKind kind,
                                                                             int schema) const
{
    switch (kind) {
    case CZM_WpcKind::Picture:
        return std::make_unique<CZM_FileFuntimeWpc_EPicture>(schema);
    case CZM_WpcKind::Path:
        return std::make_unique<CZM_FileFuntimeWpc_EPath>(schema);
    case CZM_WpcKind::Circle:
        return std::make_unique<CZM_FileFuntimeWpc_ECircle>(schema);
    case CZM_WpcKind::Ellipse:
        return std::make_unique<CZM_FileFuntimeWpc_EEllipse>(schema);
    case CZM_WpcKind::Bitmap:
        return std::make_unique<CZM_FileFuntimeWpc_EBitmap>(schema);
    case CZM_WpcKind::DrillPoint:
        return std::make_unique<CZM_FileFuntimeWpc_CPointDrille>(schema);
    case CZM_WpcKind::TextLine:
        return std::make_unique<CZM_FileFuntimeWpc_ETextLine>(schema);
    default:
        return nullptr;
    }
}

// Must run before the element reads its record, so that a picture gets its number ahead of its
// children.
void CZM_FileFuntimeWpc_Reader::Register(CZM_WpcKind kind)
{
    ++counted_;
    // Classes and elements share one running number; only the classes' numbers are kept.
    for (const auto& [index, known] : classes_) {
        if (known == kind) {
            return;
        }
    }
    // If a path class is declared first, counted_ is 1 and the map is empty, so the class is
    // number 1 and its element takes 2. A circle class declared next finds counted_ 2 and one
    // class, giving 3. A kind already known keeps its first number.
    classes_[static_cast<int>(classes_.size()) + counted_] = kind;
}

bool CZM_FileFuntimeWpc_Reader::ReadElements(CZM_CadCursor& in, CZM_WpcSink& sink,
                                             CZM_FileFuntimeWpc_ETagBase* parent, std::int64_t count)
{
    // An element takes at least its two tag bytes, which bounds the count. Each way out lowers
    // depth_ again, so it matches the lists really open.
    if (++depth_ > kMaxDepth || (count > 0 && !in.Fits(static_cast<std::uint64_t>(count), 2))) {
        --depth_;
        return false;
    }
    const bool topLevel = parent == nullptr;
    bool ok = true;
    for (std::int64_t i = 0; i < count && ok; ++i) {
        const std::uint16_t tag = in.U16();
        if (!in.Ok()) {
            ok = false;
            break;
        }
        CZM_WpcKind kind = CZM_WpcKind::None;
        int schema = 0;
        // 0xFFFF announces a new class: schema, name length and name follow. Other tags refer to a
        // class by number with the top bit masked off, so 0x8001 means class 1.
        if (tag == 0xFFFF) {
            schema = in.U16();
            const std::string name = in.Text(in.U16());
            kind = KindOfName(name, topLevel);
            if (!in.Ok() || kind == CZM_WpcKind::None) {
                ok = false;
                break;
            }
            // References carry no schema, so the declared one is kept for later elements of the
            // kind.
            schemas_[kind] = schema;
        } else {
            const auto found = classes_.find(tag & 0x7FFF);
            if (found == classes_.end()) {
                ok = !topLevel;  // inside a picture an unknown reference is only its tag
                continue;
            }
            kind = found->second;
            schema = schemas_[kind];
        }
        std::unique_ptr<CZM_FileFuntimeWpc_ETagBase> element = Make(kind, schema);
        // Taken before ownership moves into the tree. The element is held by pointer, so its
        // address stays the same when the list grows.
        CZM_FileFuntimeWpc_ETagBase* raw = element.get();
        (parent ? parent->AddChild(std::move(element)) : elements_.push_back(std::move(element)));
        Register(kind);
        // The cursor is tested as well, since an element may return true after reading past the
        // end.
        ok = raw->Read(*this, in, sink) && in.Ok();
    }
    --depth_;
    return ok;
}

bool CZM_FileFuntimeWpc_Reader::ReadHeader(CZM_CadCursor& in)
{
    SkipU32(in, 1);
    in.Skip(8 + 8 + 1);
    SkipU32(in, 1);
    const std::uint32_t extra = in.U32();
    SkipU32(in, 1);
    // The value 0 brings a further block with two strings, 1 leaves it out, and another value
    // fails the header.
    if (extra == 0) {
        in.Skip(8 + 4);
        SkipStr8(in);
        SkipStr8(in);
        in.Skip(8);
    } else if (extra != 1) {
        return false;
    }
    in.Skip(1 + 8);
    (void)Str8(in);
    SkipStr8(in);
    in.Skip(5);
    (void)Str8(in);
    SkipU32(in, 7);
    in.Skip(3);
    return in.Ok();
}

bool CZM_FileFuntimeWpc_Reader::ReadContent(std::span<const std::uint8_t> bytes, CZM_WpcSink& sink)
{
    // A reader can be used again, so numbering and the old tree are reset. schemas_ needs no
    // clearing: a kind enters classes_ only after its declaration has written a new schema.
    error_ = Error::None;
    counted_ = 0;
    depth_ = 0;
    classes_.clear();
    elements_.clear();
    CZM_CadCursor in(bytes);
    SkipU32(in, 2);
    SkipStr8(in);
    SkipU32(in, 1);
    if (!ReadHeader(in)) {
        error_ = Error::Damaged;
        return false;
    }
    const std::uint16_t count = in.U16();
    if (!in.Ok() || !ReadElements(in, sink, nullptr, count)) {
        // Keeps a more exact error that a path has set.
        if (error_ == Error::None) {
            error_ = Error::Damaged;
        }
        return false;
    }
    SkipU32(in, 2);
    if (!in.Ok()) {
        error_ = Error::Damaged;
    }
    return in.Ok();
}

bool CZM_FileFuntimeWpc_Reader::ReadFile(const std::filesystem::path& path, CZM_WpcSink& sink)
{
    const CZM_FileBytes file = ReadFileUpTo(path, kMaxFileBytes);
    // The sink has had no calls when the bytes cannot be obtained.
    if (!file.Ok()) {
        error_ = Error::Open;
        return false;
    }
    return ReadContent(file.bytes, sink);
}
