/*
 * Writes and reads FCM cutting files: a header with title and preview, a table of piece sizes, a
 * list of piece ids, then the piece records. A caller adds pieces, then paths, then points, which
 * are converted at once to hundredths of a millimetre from the centre of their piece. Writing
 * builds each record in a stream of its own, because lengths stand in front of the data. Reading
 * walks the same layout with a cursor and hands coordinates, with the centre added back, straight
 * to a sink without building content objects.
 */
#include "exchange/cad/fcm_file.h"

#include "exchange/cad/cad_cursor.h"
#include "exchange/file_bytes.h"
#include "foundation/binary/bit_stream_little_endian.h"
#include "foundation/files/safe_file_writer.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::uint8_t kFixedBytes[8] = {0x01, 0x20, 0x00, 0x01, 0x20, 0x00, 0x03, 0x03};

// For negative values this moves toward zero: 2.5 gives 3, but -2.3 gives -1 and -2.7 gives -2.
std::int32_t Round(double v)
{
    // Half up by adding 0.5 and truncating toward zero, as the machines' own files round.
    const double r = std::trunc(v + 0.5);
    // Written as a negated test so that NaN is caught as well; casting NaN or an out-of-range
    // value to an integer is undefined.
    if (!(r > -2147483648.0 && r < 2147483647.0)) {
        return 0;
    }
    return static_cast<std::int32_t>(r);
}

void Append(CZM_BitStream& to, const CZM_BitStream& from)
{
    const std::vector<std::uint8_t>& bytes = const_cast<CZM_BitStream&>(from).GetBytes(true, nullptr);
    to.WriteBlock(bytes.data(), bytes.size());
}

/// Code points of UTF-8 text, low 16 bits each; a broken sequence gives U+FFFD.
std::vector<std::uint16_t> CodeUnits(std::string_view text)
{
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. A stray continuation byte gives 0 and is
        // replaced on its own, as is a lead byte whose sequence would run past the end of the
        // text.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, C3 & 1F
        // is 3, and 3 << 6 | 29 (hex) gives E9.
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next >> 6) == 2;
            code = code << 6 | (next & 0x3F);
        }
        out.push_back(valid ? static_cast<std::uint16_t>(code) : 0xFFFD);
        // After a broken sequence only the lead byte is passed over, so a plain character behind
        // it is still read as itself.
        i += valid ? length : 1;
    }
    return out;
}

/// The name's first bytes, at most eight, ending on a whole character.
std::string NameBytes(std::string_view name)
{
    std::size_t n = std::min<std::size_t>(8, name.size());
    // Steps back while the first byte left out is a continuation byte. With seven ASCII letters
    // and then a two-byte character, n goes from 8 to 7 and the split character is dropped whole.
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) >> 6) == 2) {
        --n;
    }
    return std::string(name.substr(0, n));
}

// Both kinds of path share the same first 16 bytes after the leading 4. In an outline the centre
// count is 0, and the four single bytes stand where a marker has its radius.
void WritePath(CZM_BitStream& out, const CZM_FcmPath& path)
{
    out.WriteUInt32(4);
    out.WriteUInt32(path.flags);
    if (path.IsMarker()) {
        out.WriteUInt32(0);
        out.WriteUInt32(1);
        out.WriteUInt32(static_cast<std::uint32_t>(path.markerRadius));
        out.WriteInt32(path.start.x);
        out.WriteInt32(path.start.y);
        return;
    }
    out.WriteUInt32(static_cast<std::uint32_t>(path.segments.size()));
    out.WriteUInt32(0);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteUInt8(path.IsClosed() ? 63 : 0);
    out.WriteInt32(path.start.x);
    out.WriteInt32(path.start.y);
    for (const CZM_FcmSegment& segment : path.segments) {
        out.WriteUInt32(static_cast<std::uint32_t>(segment.kind));
        // Curve points lie flat in the list, three to a curve, while the file counts curves. Seven
        // points give a count of 2 and six points written, so count and data agree.
        const std::size_t count = segment.kind == CZM_FcmSegment::Kind::Curves ? segment.points.size() / 3
                                                                               : segment.points.size();
        out.WriteUInt32(static_cast<std::uint32_t>(count));
        const std::size_t used = segment.kind == CZM_FcmSegment::Kind::Curves ? count * 3 : count;
        for (std::size_t i = 0; i < used; ++i) {
            out.WriteInt32(segment.points[i].x);
            out.WriteInt32(segment.points[i].y);
        }
    }
}

void WritePiece(CZM_BitStream& out, const CZM_FcmPiece& piece, int number)
{
    out.WriteUInt32(0);
    out.WriteUInt32(0);
    // Clamped at zero because a box whose maximum lies below its minimum would give a negative
    // value, which cannot be cast to unsigned. A width of 10 is written as 1000.
    out.WriteUInt32(static_cast<std::uint32_t>(std::max(0.0, std::trunc((piece.maxX - piece.minX) * 100))));
    out.WriteUInt32(static_cast<std::uint32_t>(std::max(0.0, std::trunc((piece.maxY - piece.minY) * 100))));
    out.WriteUInt32(1);
    // An identity matrix followed by the centre as its translation. ReadPiece skips the matrix and
    // adds only the centre to the points.
    out.WriteFloat(1.0f);
    out.WriteFloat(0.0f);
    out.WriteFloat(0.0f);
    out.WriteFloat(1.0f);
    out.WriteFloat(static_cast<float>(piece.CentreX() * 100));
    out.WriteFloat(static_cast<float>(piece.CentreY() * 100));
    for (const std::uint32_t v : {0u, 0u, 4u, 4u}) {
        out.WriteUInt32(v);
    }
    out.WriteUInt8(1);
    const std::string name = CZM_FcmFile::PieceName(number);
    out.WriteBlock(reinterpret_cast<const std::uint8_t*>(name.data()), 3);
    out.WriteUInt32(static_cast<std::uint32_t>(piece.paths.size()));
    for (const auto& path : piece.paths) {
        // The path goes into its own stream first, since its byte length is written before it.
        CZM_BitStreamLittleEndian record;
        WritePath(record, *path);
        out.WriteUInt32(static_cast<std::uint32_t>(record.GetSize()));
        Append(out, record);
    }
}

// Once BeginPiece has been called, every way out of the loops leads through EndPiece, so the sink
// sees the calls in pairs even when the data breaks off.
bool ReadPiece(CZM_CadCursor& in, CZM_FcmSink& sink)
{
    // Skips the five integers and four matrix floats that WritePiece puts before the centre; the
    // second skip passes four integers, one byte and the three-letter name.
    in.Skip(5 * 4 + 4 * 4);
    const double cx = in.F32();
    const double cy = in.F32();
    in.Skip(5 * 4);
    const std::uint32_t paths = in.U32();
    // 24 bytes is the fixed start of a path: the 8 skipped and the four integers read at the top
    // of the loop.
    if (!in.Ok() || !std::isfinite(cx) || !std::isfinite(cy) || !in.Fits(paths, 24)) {
        return false;
    }
    sink.BeginPiece();
    for (std::uint32_t p = 0; p < paths && in.Ok(); ++p) {
        in.Skip(8);
        const std::uint32_t flags = in.U32();
        const std::uint32_t segments = in.U32();
        const std::uint32_t centres = in.U32();
        const std::uint32_t radius = in.U32();
        if (!in.Ok()) {
            break;
        }
        sink.BeginPath(flags);
        if (flags & kFcmMarkerFlag) {
            // A marker path may hold several centres, all sharing one radius, although WritePath
            // writes a single one.
            if (!in.Fits(centres, 8)) {
                break;
            }
            for (std::uint32_t m = 0; m < centres && in.Ok(); ++m) {
                const double x = in.I32(), y = in.I32();
                if (in.Ok()) {
                    sink.Marker(radius, x + cx, y + cy);
                }
            }
            continue;
        }
        const double sx = in.I32(), sy = in.I32();
        if (!in.Ok() || !in.Fits(segments, 8)) {
            break;
        }
        sink.MoveTo(sx + cx, sy + cy);
        for (std::uint32_t s = 0; s < segments && in.Ok(); ++s) {
            const std::uint32_t kind = in.U32();
            const std::uint32_t count = in.U32();
            // The size of an unknown kind's points is unknown too, so nothing after it could be
            // located. Failing the cursor ends the outer loops as well.
            if (kind > 1) {
                in.Fail();
                break;
            }
            if (!in.Fits(count, kind == 1 ? 24 : 8)) {
                break;
            }
            for (std::uint32_t c = 0; c < count && in.Ok(); ++c) {
                if (kind == 1) {
                    // Read into named variables because declarators are evaluated from left to
                    // right, whereas the order of function arguments is not fixed.
                    const double x1 = in.I32(), y1 = in.I32(), x2 = in.I32(), y2 = in.I32(), x3 = in.I32(),
                                 y3 = in.I32();
                    sink.CurveTo(x1 + cx, y1 + cy, x2 + cx, y2 + cy, x3 + cx, y3 + cy);
                } else {
                    const double x = in.I32(), y = in.I32();
                    sink.LineTo(x + cx, y + cy);
                }
            }
        }
    }
    sink.EndPiece();
    return in.Ok();
}

}  // namespace

// With x = 2 and a centre of 30, 50.8 - 30 = 20.8 is stored as 2080. The piece's centre must be
// final before points are added: WritePiece stores the centre it finds later, and a reader adds
// that one back. A path without a piece is measured from the origin.
CZM_FcmPoint CZM_FcmPath::Convert(double x, double y) const
{
    const double cx = piece ? piece->CentreX() : 0.0;
    const double cy = piece ? piece->CentreY() : 0.0;
    return {Round((x * 25.4 - cx) * 100), Round((y * 25.4 - cy) * 100)};
}

void CZM_FcmPath::SetStart(double x, double y)
{
    start = Convert(x, y);
}

// Points of one kind in a row share a segment, and a change of kind opens a new one. A curve takes
// three calls: two control points, then its end.
void CZM_FcmPath::AddPoint(CZM_FcmSegment::Kind kind, double x, double y)
{
    CZM_FcmSegment* last = GetLastSegment();
    CZM_FcmSegment& segment = last != nullptr && last->kind == kind ? *last : AddSegment(kind);
    segment.points.push_back(Convert(x, y));
}

CZM_FcmSegment& CZM_FcmPath::AddSegment(CZM_FcmSegment::Kind kind)
{
    return segments.emplace_back(CZM_FcmSegment {kind, {}});
}

CZM_FcmSegment* CZM_FcmPath::GetLastSegment()
{
    return segments.empty() ? nullptr : &segments.back();
}

// The radius is scaled by 100 alone, without the 25.4 applied to coordinates: 1.5 is stored as
// 150.
void CZM_FcmPath::SetMarker(double radius)
{
    markerRadius = Round(radius * 100);
    flags |= kFcmMarkerFlag;
}

CZM_FcmPath& CZM_FcmPiece::AddPath(std::uint32_t flags)
{
    auto path = std::make_unique<CZM_FcmPath>();
    path->flags = flags;
    // The path keeps a plain pointer to its piece for Convert, so the piece must stay at this
    // address while points are added.
    path->piece = this;
    paths.push_back(std::move(path));
    return *paths.back();
}

// The content takes ownership and the returned pointer is for use only. Null is turned away
// because WriteStream dereferences each entry.
CZM_FcmPiece* CZM_FcmContent::AddPiece(std::unique_ptr<CZM_FcmPiece> piece)
{
    if (!piece) {
        return nullptr;
    }
    return pieces.emplace_back(std::move(piece)).get();
}

// One letter for the hundreds and two digits for the rest: 1 gives A01, 100 gives B00, 205 gives
// C05.
std::string CZM_FcmFile::PieceName(int m)
{
    char name[8];
    const auto letter = static_cast<unsigned char>('A' + m / 100);
    std::snprintf(name, sizeof name, "%c%02d", letter, m % 100);
    return name;
}

void CZM_FcmFile::WriteHeaderBlock(CZM_BitStreamLittleEndian& out) const
{
    CZM_BitStreamLittleEndian header;
    std::string nameBytes = NameBytes(name_);
    // The field is always eight bytes, so a shorter name is padded with zeros.
    nameBytes.resize(8, '\0');
    header.WriteBlock(reinterpret_cast<const std::uint8_t*>(nameBytes.data()), 8);
    std::vector<std::uint16_t> title = CodeUnits(name_);
    if (title.size() > 255) {
        title.resize(255);  // the title length is one byte
    }
    // Counts 16-bit units, not bytes; the reader skips twice this number.
    header.WriteUInt8(static_cast<std::uint8_t>(title.size()));
    for (const std::uint16_t unit : title) {
        header.WriteUInt16(unit);
    }
    header.WriteBlock(kFixedBytes, sizeof kFixedBytes);
    header.WriteUInt32(static_cast<std::uint32_t>(preview_.size()));
    header.WriteBlock(preview_.data(), preview_.size());
    header.WriteBlock(reinterpret_cast<const std::uint8_t*>("1WEB"), 4);
    header.WriteUInt32(100);
    out.WriteUInt32(static_cast<std::uint32_t>(header.GetSize()));
    Append(out, header);
}

std::vector<std::uint8_t> CZM_FcmFile::WriteStream() const
{
    CZM_BitStreamLittleEndian out;
    out.WriteBlock(reinterpret_cast<const std::uint8_t*>("#FCM0100"), 8);
    out.WriteUInt32(400000001);
    WriteHeaderBlock(out);

    for (const std::uint32_t v : {16u, 0u, 29667u, 29880u, 700u}) {
        out.WriteUInt32(v);
    }
    const auto count = static_cast<std::uint32_t>(content_.pieces.size());
    out.WriteUInt32(count);
    out.WriteUInt32(0);
    // All records are built before the table is written, as the table stands in front of them and
    // needs their sizes.
    std::vector<CZM_BitStreamLittleEndian> records(content_.pieces.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < content_.pieces.size(); ++i) {
        WritePiece(records[i], *content_.pieces[i], static_cast<int>(i) + 1);
        total += static_cast<std::uint32_t>(records[i].GetSize());
        // The table holds running totals: records of 100 and 150 bytes give 100 and 250.
        out.WriteUInt32(total);
    }
    out.WriteUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        out.WriteUInt16(static_cast<std::uint16_t>(i));
    }
    for (const CZM_BitStreamLittleEndian& record : records) {
        Append(out, record);
    }
    return out.GetBytes(true, nullptr);
}

bool CZM_FcmFile::Save(const std::filesystem::path& path) const
{
    // The stream is complete in memory before the file is written.
    const std::vector<std::uint8_t> bytes = WriteStream();
    return CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

// Pieces reach the sink as they are read, so when this returns false the sink may already hold
// some of them.
bool CZM_FcmFile::ReadStream(std::span<const std::uint8_t> bytes, CZM_FcmSink& sink)
{
    CZM_CadCursor in(bytes);
    if (!in.Need(4) || in.U8() != '#' || in.U8() != 'F' || in.U8() != 'C' || in.U8() != 'M') {
        return false;
    }
    // The rest of the signature, the number after it, the header length and the eight name bytes.
    in.Skip(4 + 4 + 4 + 8);
    const std::uint8_t titleLength = in.U8();
    in.Skip(2u * titleLength);
    // The fixed bytes end with 0x0303 (or 0x0403) within the first nineteen 16-bit words.
    bool found = false;
    // In files from WriteHeaderBlock the fixed bytes make four words, so the search stops at the
    // fourth.
    for (int i = 0; i < 19 && in.Ok() && !found; ++i) {
        const std::uint16_t word = in.U16();
        found = word == 0x0303 || word == 0x0403;
    }
    if (!found && in.U16() == 0) {
        return false;
    }
    const std::uint32_t previewLength = in.U32();
    in.Skip(previewLength);
    // The four letters after the preview and the six integers that follow them, the last five
    // written by WriteStream.
    in.Skip(4 + 6 * 4);
    const std::uint32_t pieces = in.U32();
    in.Skip(4);
    // Each piece needs at least a table entry of 4 bytes, an id of 2 and a record of 64 or more.
    if (!in.Fits(pieces, 4 + 2 + 64)) {
        return false;
    }
    in.Skip(4u * pieces);
    const std::uint32_t ids = in.U32();
    if (!in.Fits(ids, 2)) {
        return false;
    }
    in.Skip(2u * ids);
    for (std::uint32_t p = 0; p < pieces; ++p) {
        if (!in.Ok() || !ReadPiece(in, sink)) {
            return false;
        }
    }
    return in.Ok();
}

bool CZM_FcmFile::Load(const std::filesystem::path& path, CZM_FcmSink& sink)
{
    const CZM_FileBytes file = ReadFileUpTo(path, kMaxFileBytes);
    // A file that could not be read never reaches ReadStream, so the sink stays untouched.
    return file.Ok() && ReadStream(file.bytes, sink);
}
