/*
 * Turns a fax-coded bit stream into packed rows of one-bit pixels. DecodeFax checks the sizes,
 * then asks a FaxDecoder for one row at a time; a row comes back as a list of change positions,
 * which PaintRow turns into bits. To read a code, the decoder peeks 13 bits, finds the code they
 * begin with in a table built on first use, and skips only that code's length. Two-dimensional
 * rows are read against the last row that was read in full, so one decoder must read the rows in
 * order. A change at an even index starts black and one at an odd index starts white; both the
 * two-dimensional reader and the painter rely on this.
 */
#include "exchange/pdf/pdf_fax_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

/// A run-length code: its bits as written, and the run it stands for.
struct RunCode {
    std::string_view bits;
    int run;
};

// Runs of white and of black: terminating codes (0-63) and make-up codes (multiples of 64).
constexpr RunCode kWhiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

constexpr RunCode kBlackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// Make-up codes past 1728, shared by both colours.
constexpr RunCode kLongCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// Pass moves on along the row without recording a change, Horizontal records two changes from two
// coded runs, and Vertical records one change placed relative to the reference row.
enum class Mode { Pass, Horizontal, Vertical };

struct ModeCode {
    std::string_view bits;
    Mode mode;
    int offset;  // vertical modes: a1 - b1
};

// The lookup built from this table stores indexes into it, not modes, so that one int can lead to
// both the mode and its offset.
constexpr ModeCode kModeCodes[] = {
    {"0001", Mode::Pass, 0},     {"001", Mode::Horizontal, 0},   {"1", Mode::Vertical, 0},
    {"011", Mode::Vertical, 1},  {"000011", Mode::Vertical, 2},  {"0000011", Mode::Vertical, 3},
    {"010", Mode::Vertical, -1}, {"000010", Mode::Vertical, -2}, {"0000010", Mode::Vertical, -3},
};

// The black make-up codes from 512 up set this width. A longer code would make the spare bit count
// in Enter negative.
constexpr int kLookupBits = 13;  // the longest code

/// A code's length in bits (0: no code) and what it stands for.
struct Entry {
    std::uint8_t length = 0;
    int value = 0;
};

/// Every 13-bit prefix, mapped to the code it begins with.
using Lookup = std::array<Entry, 1 << kLookupBits>;

// Fills each slot whose leading bits are this code. No code may be the beginning of another in the
// same table, or the later entry would overwrite the earlier one.
void Enter(Lookup& lookup, std::string_view bits, int value)
{
    unsigned code = 0;
    for (const char bit : bits)
        code = code << 1 | (bit == '1' ? 1U : 0U);
    // The bits after the code can be anything, so a short code fills many slots: "011" is 3 with
    // 10 spare bits and takes slots 3072 to 4095.
    const int spare = kLookupBits - static_cast<int>(bits.size());
    for (unsigned low = 0; low < 1U << spare; ++low)
        lookup[code << spare | low] = {static_cast<std::uint8_t>(bits.size()), value};
}

template <std::size_t N> Lookup RunLookup(const RunCode (&codes)[N])
{
    Lookup lookup {};
    for (const RunCode& code : codes)
        Enter(lookup, code.bits, code.run);
    // The long codes go into both colours' tables, so ReadRun needs just one lookup whichever kind
    // of code comes next.
    for (const RunCode& code : kLongCodes)
        Enter(lookup, code.bits, code.run);
    return lookup;
}

const Lookup& RunsOf(bool black)
{
    // Both tables are built on the first call and kept for the life of the program, so the
    // references handed out stay valid.
    static const Lookup white = RunLookup(kWhiteCodes);
    static const Lookup blackRuns = RunLookup(kBlackCodes);
    return black ? blackRuns : white;
}

const Lookup& Modes()
{
    static const Lookup modes = [] {
        Lookup lookup {};
        for (std::size_t i = 0; i < std::size(kModeCodes); ++i)
            Enter(lookup, kModeCodes[i].bits, static_cast<int>(i));
        return lookup;
    }();
    return modes;
}

/// Reads bits first to last, high bit first; past the end it reads zeros.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data)
        : data_(data)
    { }

    // Leaves the position where it is; the caller skips once it knows the code's length.
    unsigned Peek(int count) const
    {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t at = position_ + static_cast<std::size_t>(i);
            const unsigned bit = at / 8 < data_.size() ? data_[at / 8] >> (7 - at % 8) & 1U : 0U;
            value = value << 1 | bit;
        }
        return value;
    }
    void Skip(int count) { position_ += static_cast<std::size_t>(count); }
    bool AtEnd() const { return position_ >= data_.size() * 8; }
    // Rounds up and stays put on a boundary: position 9 becomes 16, while 8 remains 8.
    void AlignToByte() { position_ = (position_ + 7) / 8 * 8; }
    /// Zero bits ahead, up to `most`.
    int Zeros(int most) const
    {
        int count = 0;
        // The second test stops the count at the last real bit, since Peek would go on giving
        // zeros past it.
        while (count < most && Peek(count + 1) == 0
               && position_ + static_cast<std::size_t>(count) < data_.size() * 8)
            ++count;
        return count;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

/// Decodes the rows of one picture into change lists: each row's positions where the colour
/// changes, starting with the first change from white to black.
class FaxDecoder {
public:
    FaxDecoder(std::span<const std::uint8_t> data, const CZM_PdfFaxParameters& parameters)
        : bits_(data)
        , p_(parameters)
    { }

    /// Reads the next row into `changes`; false at the end of the data or on damage.
    bool NextRow(std::vector<int>& changes)
    {
        // Remembered before the flag is set, because a single end-of-line code ahead of the first
        // row is a lead-in and must not be taken for the end of the data.
        const bool atStart = !started_;
        started_ = true;
        // Alignment has to come before any code of the new row is read. One-dimensional and mixed
        // rows led by end-of-line codes skip it: their padding is zeros, which SkipEndsOfLine
        // passes over as fill.
        if (p_.byteAlign && (p_.k < 0 || !p_.endOfLine))
            bits_.AlignToByte();
        const int eols = SkipEndsOfLine();
        // Two end-of-line codes in a row (or one where two-dimensional coding has none) end the data.
        if (eols >= 2 || (eols >= 1 && p_.k < 0 && !p_.endOfLine && !atStart))
            return false;
        if (bits_.AtEnd())
            return false;
        bool twoDimensional = p_.k < 0;
        if (p_.k > 0) {
            // In mixed coding a tag bit follows the end-of-line code: 0 for a two-dimensional row,
            // 1 for a one-dimensional one. Closing end-of-line codes with tag bits between them
            // are not counted as a pair above; the row read after the tag then fails on the next
            // one's zeros.
            twoDimensional = bits_.Peek(1) == 0;
            bits_.Skip(1);
        }
        changes.clear();
        const bool read = twoDimensional ? ReadTwoDimensional(changes) : ReadOneDimensional(changes);
        // Only a complete row becomes the reference. It is copied, as the caller's list is cleared
        // for the next row.
        if (read)
            reference_ = changes;
        return read;
    }

private:
    /// Skips end-of-line codes and the fill bits before them; answers how many.
    int SkipEndsOfLine()
    {
        int count = 0;
        for (;;) {
            const int zeros = bits_.Zeros(64);
            // An end-of-line code is at least 11 zeros and then a 1. The peek may be wider than an
            // unsigned, but the bits shifted out are the zeros just counted.
            if (zeros < 11 || bits_.Peek(zeros + 1) != 1)
                return count;
            bits_.Skip(zeros + 1);
            ++count;
        }
    }

    /// One run of the colour: make-up codes, then a terminating code. Nothing on a bad code.
    std::optional<int> ReadRun(bool black)
    {
        const Lookup& lookup = RunsOf(black);
        int run = 0;
        for (;;) {
            const Entry& entry = lookup[bits_.Peek(kLookupBits)];
            // Thirteen zeros begin no code, so zero padding at the tail of the data ends the
            // reading here.
            if (entry.length == 0 || bits_.AtEnd())
                return std::nullopt;
            bits_.Skip(entry.length);
            run += entry.value;
            // Values under 64 are terminating codes and close the run. White 200 is "010111" (192)
            // and then "10011" (8); an exact 64 still needs the code for 0 after it.
            if (entry.value < 64)
                return run;
            // Stops a chain of make-up codes from growing the sum without bound. A terminating
            // code can still carry the run past the row's end, which AddChange cuts back.
            if (run > p_.columns)
                return std::nullopt;
        }
    }

    /// Adds a change at `at`, kept within the row and after the last one.
    void AddChange(std::vector<int>& changes, int at) const
    {
        // Equal positions are kept, not merged: dropping one would shift the indexes after it and
        // swap black and white.
        at = std::clamp(at, changes.empty() ? 0 : changes.back(), p_.columns);
        changes.push_back(at);
    }

    bool ReadOneDimensional(std::vector<int>& changes)
    {
        int at = 0;
        bool black = false;
        // Runs alternate from white, so a row that begins black starts with a white run of 0 and a
        // change at 0. With 8 columns, runs 3, 2 and 3 give the changes 3, 5, 8.
        while (at < p_.columns) {
            const auto run = ReadRun(black);
            if (!run)
                return false;
            at += *run;
            AddChange(changes, at);
            black = !black;
        }
        return true;
    }

    /// The reference row's change at `i`, the row's end past its last.
    int Reference(std::size_t i) const { return i < reference_.size() ? reference_[i] : p_.columns; }

    bool ReadTwoDimensional(std::vector<int>& changes)
    {
        // Starts left of the first pixel so that a reference change at 0 still counts as being to
        // the right of a0.
        int a0 = -1;
        bool black = false;
        std::size_t b = 0;  // index of b1 in the reference row
        while (a0 < p_.columns) {
            // b1: the first change of the reference row right of a0 to the colour opposite a0's;
            // changes to black have even indexes.
            while (b > 0 && Reference(b - 1) > a0)
                --b;
            while (b < reference_.size() && Reference(b) <= a0)
                ++b;
            // While black, b1 must be a change to white, at an odd index; while white, an even
            // one. With reference 3, 5, 8 in 8 columns, the bits "1", "011", "1" take b1 as 3, 5
            // and 8 and give 3, 6, 8.
            if ((b % 2 == 1) != black)
                ++b;
            const int b1 = Reference(b);
            const int b2 = Reference(b + 1);
            const Entry& entry = Modes()[bits_.Peek(kLookupBits)];
            // Each turn of the loop uses up at least one bit or fails here, so it ends even when
            // a0 does not advance.
            if (entry.length == 0 || bits_.AtEnd())
                return false;
            bits_.Skip(entry.length);
            const ModeCode& code = kModeCodes[static_cast<std::size_t>(entry.value)];
            switch (code.mode) {
            case Mode::Pass:
                // No change is recorded and the colour stays, so the current run carries on
                // beneath b2.
                a0 = b2;
                break;
            case Mode::Horizontal: {
                const auto first = ReadRun(black);
                const auto second = first ? ReadRun(!black) : std::nullopt;
                if (!second)
                    return false;
                // The first run is measured from pixel 0 when a0 is still -1. After both runs the
                // colour is the same as before them, so `black` is left alone.
                const int a1 = std::max(a0, 0) + *first;
                AddChange(changes, a1);
                AddChange(changes, a1 + *second);
                a0 = changes.back();
                break;
            }
            case Mode::Vertical:
                AddChange(changes, b1 + code.offset);
                a0 = changes.back();
                black = !black;
                break;
            }
        }
        return true;
    }

    BitReader bits_;
    CZM_PdfFaxParameters p_;
    // Empty before the first row, which makes Reference answer the row's end for any index: an
    // all-white row above the picture.
    std::vector<int> reference_;
    bool started_ = false;
};

/// Paints one row from its changes into `row`, which starts all white.
void PaintRow(const std::vector<int>& changes, int columns, bool blackIs1, std::uint8_t* row)
{
    for (std::size_t i = 0; i < changes.size(); i += 2) {
        const int from = changes[i];
        // A row that ends in a pass while black has no closing change, so its last run reaches the
        // row's end.
        const int to = i + 1 < changes.size() ? changes[i + 1] : columns;
        for (int x = from; x < to; ++x) {
            // The leftmost pixel is the high bit: x = 10 is mask 0x20 in byte 1. Changes never
            // exceed `columns`, which keeps x / 8 inside the row.
            const auto mask = static_cast<std::uint8_t>(0x80U >> (x % 8));
            if (blackIs1)
                row[x / 8] |= mask;
            else
                row[x / 8] &= static_cast<std::uint8_t>(~mask);
        }
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeFax(std::span<const std::uint8_t> data,
                                                   const CZM_PdfFaxParameters& parameters, std::size_t limit)
{
    if (parameters.columns < 1 || parameters.columns > 1 << 20 || parameters.rows < 0)
        return std::nullopt;
    // Rounds up to whole bytes, so 10 columns take 2. The unused low bits keep the white value.
    const std::size_t stride = static_cast<std::size_t>(parameters.columns + 7) / 8;
    const std::uint8_t white = parameters.blackIs1 ? 0x00 : 0xFF;
    FaxDecoder decoder(data, parameters);
    std::vector<std::uint8_t> out;
    std::vector<int> changes;
    std::size_t rows = 0;
    while (parameters.rows == 0 || rows < static_cast<std::size_t>(parameters.rows)) {
        // A row that fails part-way is dropped whole, since the output has not grown for it yet.
        if (!decoder.NextRow(changes))
            break;
        // Checked for each row before growing, because the input's size does not bound the output:
        // a two-dimensional all-white row can be the single bit "1".
        if (out.size() + stride > limit)
            return std::nullopt;
        out.resize(out.size() + stride, white);
        PaintRow(changes, parameters.columns, parameters.blackIs1, out.data() + rows * stride);
        ++rows;
    }
    if (rows == 0)
        return std::nullopt;
    // This is 0 when the row count is left open, so nothing is padded then. Otherwise the full
    // height must fit the limit too, even if few rows were read.
    const std::size_t wanted = static_cast<std::size_t>(parameters.rows) * stride;
    if (wanted > limit)
        return std::nullopt;
    if (out.size() < wanted)
        out.resize(wanted, white);
    return out;
}
