/*
 * Reads bits, bytes, blocks and prefixed texts from view_, which shows either the caller's memory
 * or the reader's own buffer_. Opening or setting a source first resets everything; position_ and
 * bitOffset_ then mark the next bit. When a read runs past the loaded bytes, RefillBytes appends
 * more from the file, and loaded bytes are kept, so positions stay valid. Missing data is not
 * reported by the value reads: they give zeros or shorter results.
 */
#include "foundation/binary/bit_reader.h"

#include <algorithm>

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"

CZM_BitReader::~CZM_BitReader() = default;

// Runs before the new source is checked, so a failed open leaves an empty reader and not the old
// data.
void CZM_BitReader::ResetForLoad()
{
    CloseFile();
    buffer_.clear();
    view_ = {};
    position_ = 0;
    bitOffset_ = 0;
    fileSize_ = 0;
}

bool CZM_BitReader::OpenFile(const std::filesystem::path& path, CZM_BitReaderFlags flags)
{
    ResetForLoad();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    CZM_UniqueFile file = CZM_FilePath(path).OpenFile("rb");
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    const auto fileSize = static_cast<std::size_t>(size);
    if (HasFlag(flags, CZM_BitReaderFlags::WholeFile)) {
        buffer_.resize(fileSize);
        // The second resize trims the buffer to the bytes actually read. The file closes on
        // return, since nothing more is needed from it.
        buffer_.resize(std::fread(buffer_.data(), 1, fileSize, file.get()));
        view_ = buffer_;
        return true;
    }
    ownedFile_ = std::move(file);
    fileSize_ = fileSize;
    RefillBytes(std::min(kChunkSize, fileSize));
    return true;
}

// Reading starts wherever the stream stands now. The stream stays the caller's: CloseFile only
// forgets the pointer, and it must stay open while refills may happen.
bool CZM_BitReader::OpenStream(std::FILE* stream, std::size_t length, CZM_BitReaderFlags flags)
{
    ResetForLoad();
    if (stream == nullptr) {
        return false;
    }
    borrowedFile_ = stream;
    fileSize_ = length;
    RefillBytes(HasFlag(flags, CZM_BitReaderFlags::WholeFile) ? length : std::min(kChunkSize, length));
    return true;
}

bool CZM_BitReader::SetBuffer(std::span<const std::uint8_t> data, CZM_BitReaderFlags flags)
{
    ResetForLoad();
    if (HasFlag(flags, CZM_BitReaderFlags::CopyBuffer)) {
        buffer_.assign(data.begin(), data.end());
        view_ = buffer_;
    } else {
        // No copy is made, so the caller's bytes must outlive their use here, or until MakeOwned
        // copies them.
        view_ = data;
    }
    return true;
}

bool CZM_BitReader::SetBuffer(std::vector<std::uint8_t> data)
{
    ResetForLoad();
    buffer_ = std::move(data);
    view_ = buffer_;
    return true;
}

// Needed before buffer_ grows, since view_ may show borrowed memory whose bytes have to come
// first. Does nothing when the view already covers the whole buffer.
void CZM_BitReader::MakeOwned()
{
    if (view_.data() != buffer_.data() || view_.size() != buffer_.size()) {
        buffer_.assign(view_.begin(), view_.end());
        view_ = buffer_;
    }
}

bool CZM_BitReader::AppendBuffer(std::span<const std::uint8_t> data)
{
    MakeOwned();
    buffer_.insert(buffer_.end(), data.begin(), data.end());
    // The insert may have moved the storage, which would leave the old view dangling.
    view_ = buffer_;
    return true;
}

std::size_t CZM_BitReader::RefillBytes(std::size_t count)
{
    std::FILE* file = File();
    if (file == nullptr || count == 0) {
        return 0;
    }
    // A stream never yields more than the length it was opened with.
    if (fileSize_ != 0) {
        // With a length of 100 and 64 bytes loaded, a request for 50 is cut to 36.
        count = std::min(count, fileSize_ > view_.size() ? fileSize_ - view_.size() : 0);
    }
    if (count == 0) {
        return 0;
    }
    MakeOwned();
    const std::size_t loaded = buffer_.size();
    buffer_.resize(loaded + count);  // the vector's own growth: amortised, no copy per chunk
    const std::size_t read = std::fread(buffer_.data() + loaded, 1, count, file);
    buffer_.resize(loaded + read);
    view_ = buffer_;
    return read;
}

void CZM_BitReader::CloseFile()
{
    ownedFile_.reset();
    borrowedFile_ = nullptr;
}

// Hands over all loaded bytes, those already read included, and leaves the reader empty and
// without a file.
std::vector<std::uint8_t> CZM_BitReader::DetachData()
{
    MakeOwned();
    std::vector<std::uint8_t> data = std::move(buffer_);
    buffer_.clear();
    view_ = {};
    position_ = 0;
    bitOffset_ = 0;
    CloseFile();
    return data;
}

// Skips the unread bits of a begun byte. It also handles offset 8, which ReadBits leaves after a
// byte's last bit; the next byte follows in both cases.
void CZM_BitReader::AlignToByte()
{
    if (bitOffset_ != 0) {
        position_ = std::min(position_ + 1, view_.size());
        bitOffset_ = 0;
    }
}

// Makes one attempt to load a further chunk, so it suits small values. The alignment stays even
// when the answer is false.
bool CZM_BitReader::Require(std::size_t count)
{
    AlignToByte();
    if (position_ + count <= view_.size()) {
        return true;
    }
    if (!CanRefill()) {
        return false;
    }
    RefillChunk();
    return position_ + count <= view_.size();
}

std::uint8_t CZM_BitReader::ReadUInt8()
{
    if (!Require(1)) {
        return 0;
    }
    return view_[position_++];
}

std::uint8_t CZM_BitReader::PeekUInt8()
{
    // A begun byte is passed over, as ReadUInt8 would do, but without moving the position.
    const std::size_t index = position_ + (bitOffset_ != 0 ? 1 : 0);
    if (index >= view_.size() && (!CanRefill() || RefillChunk() == 0 || index >= view_.size())) {
        return 0;
    }
    return view_[index];
}

// Takes the highest bit of each byte first. From 0xB4 (10110100) three bits give 101, which is 5,
// or 5 - 8 = -3 when signed. Counts above 32 are treated as 32.
std::int64_t CZM_BitReader::ReadBits(unsigned count, bool isSigned)
{
    count = std::min(count, 32u);
    if (count == 0) {
        return 0;
    }
    std::uint64_t value = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (bitOffset_ >= 8) {
            AlignToByte();
        }
        if (position_ >= view_.size() && CanRefill()) {
            RefillChunk();
        }
        // A bit beyond the data stays 0 but keeps its place: asking for four bits when only 11 is
        // left gives 1100, or 12.
        unsigned bit = 0;
        if (position_ < view_.size()) {
            bit = (view_[position_] >> (7 - bitOffset_)) & 1u;
            ++bitOffset_;
        }
        value |= std::uint64_t {bit} << (count - 1 - k);
    }
    if (isSigned && ((value >> (count - 1)) & 1u) != 0) {
        return static_cast<std::int64_t>(value) - (std::int64_t {1} << count);
    }
    return static_cast<std::int64_t>(value);
}

std::vector<std::uint8_t> CZM_BitReader::ReadBlock(std::size_t length)
{
    if (length == 0) {
        return {};
    }
    AlignToByte();
    if (position_ + length > view_.size() && CanRefill()) {
        // Asks for just the shortfall: at position 10 with 16 bytes loaded, a block of 20 needs 14
        // more.
        RefillBytes(position_ + length - view_.size());
    }
    // Relies on position_ not lying past the loaded bytes; otherwise the subtraction would wrap.
    const std::size_t count = std::min(length, view_.size() - position_);
    std::vector<std::uint8_t> block(Cursor(), Cursor() + count);
    position_ += count;
    return block;
}

namespace {

/// A length-prefixed text; what the data does not hold ends the text, as does a zero byte.
void ReadPrefixedText(CZM_BitReader& reader, std::size_t length, CZM_String& out)
{
    // The whole length is consumed even when a zero byte ends the text early, so the next read
    // starts behind the field.
    const std::vector<std::uint8_t> bytes = reader.ReadBlock(length);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t {0});
    out = CZM_String(std::string(bytes.begin(), end));
}

}  // namespace

// Returns the length the prefix states, which can exceed that of the text.
std::uint16_t CZM_BitReader::ReadString16(CZM_String& out)
{
    const std::uint16_t length = ReadUInt16();
    ReadPrefixedText(*this, length, out);
    return length;
}

std::uint8_t CZM_BitReader::ReadString8(CZM_String& out)
{
    const std::uint8_t length = ReadUInt8();
    ReadPrefixedText(*this, length, out);
    return length;
}

bool CZM_BitReader::Seek(std::size_t target)
{
    // Going back needs no file access, because loaded bytes are kept. Going forward loads
    // everything up to the target; if that falls short, position_ is unchanged.
    if (target > view_.size()) {
        const std::size_t missing = target - view_.size();
        if (fileSize_ == 0 || missing > fileSize_) {
            return false;
        }
        RefillBytes(missing);
        if (view_.size() < target) {
            return false;
        }
    }
    position_ = target;
    return true;
}
