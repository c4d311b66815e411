#include "exchange/cad/dxf_text.h"

#include "exchange/cad/dxf_colour.h"
#include "exchange/svg/svg_text.h"
#include "foundation/strings/ascii_case.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kDefaultHeight = 2.5;  // drawing units, when neither the text nor its style gives one
constexpr double kMaxHeight = 1e6;  // drawing units: beyond, no mat could hold one letter
constexpr std::size_t kMaxTabStops = 64;  // of a paragraph; a stop past these is not kept

/// The hexadecimal number of `count` digits at `at`, or nullopt.
std::optional<char32_t> Hex(std::u32string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size()) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char32_t c = text[i];
        const int digit = c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0')
            : c >= U'a' && c <= U'f'             ? static_cast<int>(c - U'a' + 10)
            : c >= U'A' && c <= U'F'             ? static_cast<int>(c - U'A' + 10)
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

/// Works out a %% code or a \U+XXXX at `i`, appending its character (if any) and moving `i` past
/// it; false, leaving both alone, when there is none.
bool SpecialCode(std::u32string_view text, std::size_t& i, std::u32string& out)
{
    if (text[i] == U'%' && i + 2 < text.size() && text[i + 1] == U'%') {
        const char32_t c = text[i + 2];
        switch (c) {
        case U'd':
        case U'D':
            out += U'\u00B0';
            break;
        case U'p':
        case U'P':
            out += U'\u00B1';
            break;
        case U'c':
        case U'C':
            out += U'\u2300';
            break;
        case U'%':
            out += U'%';
            break;
        case U'u':
        case U'U':
        case U'o':
        case U'O':
        case U'k':
        case U'K':
            break;
        default: {
            std::size_t end = i + 2;
            char32_t code = 0;
            while (end < text.size() && end < i + 5 && text[end] >= U'0' && text[end] <= U'9') {
                code = code * 10 + (text[end] - U'0');
                ++end;
            }
            if (end == i + 2) {
                return false;
            }
            out += code;
            i = end;
            return true;
        }
        }
        i += 3;
        return true;
    }
    if (text[i] == U'\\' && i + 6 < text.size() && (text[i + 1] == U'U' || text[i + 1] == U'u')
        && text[i + 2] == U'+') {
        if (const std::optional<char32_t> code = Hex(text, i + 3, 4)) {
            out += *code;
            i += 7;
            return true;
        }
    }
    return false;
}

/// A number as the formatting codes write it, or nullopt.
std::optional<double> Number(std::u32string_view text)
{
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    return CZM_DxfGroups::ToNumber(ascii);
}

bool SameFormat(const CZM_DxfTextRun& a, const CZM_DxfTextRun& b)
{
    return a.font == b.font && a.bold == b.bold && a.italic == b.italic && a.height == b.height
        && a.widthFactor == b.widthFactor && a.oblique == b.oblique && a.tracking == b.tracking
        && a.colour == b.colour && a.underline == b.underline && a.overline == b.overline
        && a.strikeThrough == b.strikeThrough;
}

/// The flag of the line a code's letter draws: L under, O over, K through the glyphs.
bool& LineOf(CZM_DxfTextRun& run, char32_t letter)
{
    return letter == U'L' || letter == U'l' ? run.underline
        : letter == U'O' || letter == U'o'  ? run.overline
                                            : run.strikeThrough;
}

/// Builds the paragraphs of MTEXT content one character or code at a time.
class MTextParser {
public:
    MTextParser(std::u32string_view text, const CZM_DxfTextRun& base)
        : text_(text)
        , states_ {base}
        , unit_(base.height)
    {
        states_.back().characters.clear();
        // Tabs stop every four heights where the paragraph sets no stops of its own.
        format_.tabSpacing = 4.0 * unit_;
        paragraphs_.push_back(format_);
    }

    std::vector<CZM_DxfParagraph> Parse()
    {
        while (i_ < text_.size()) {
            const char32_t c = text_[i_];
            if (c == U'\\' && i_ + 1 < text_.size()) {
                Escape();
            } else if (c == U'{') {
                states_.push_back(states_.back());
                ++i_;
            } else if (c == U'}') {
                if (states_.size() > 1) {
                    states_.pop_back();
                }
                ++i_;
            } else if (c == U'^' && i_ + 1 < text_.size()) {
                // A caret and a letter stand for a control character: ^I a tab, ^J a new line.
                const char32_t next = text_[i_ + 1];
                if (next == U'J') {
                    NewParagraph();
                } else if (next == U'I' || next == U' ') {
                    Emit(next == U' ' ? U'^' : U'\t');
                }
                i_ += 2;
            } else if (c == U'\n') {
                NewParagraph();
                ++i_;
            } else if (std::u32string special; SpecialCode(text_, i_, special)) {
                for (const char32_t s : special) {
                    Emit(s);
                }
            } else {
                Emit(c);
                ++i_;
            }
        }
        return std::move(paragraphs_);
    }

private:
    /// A paragraph begins in the indents and stops of the one before.
    void NewParagraph() { paragraphs_.push_back(format_); }

    void Emit(char32_t c)
    {
        if (c < 0x20 && c != U'\t') {
            return;
        }
        std::vector<CZM_DxfTextRun>& runs = paragraphs_.back().runs;
        if (runs.empty() || !SameFormat(runs.back(), states_.back())) {
            runs.push_back(states_.back());
        }
        runs.back().characters += c;
    }

    /// The argument of a code, up to its semicolon (which is passed), or to the end.
    std::u32string_view Argument()
    {
        const std::size_t end = text_.find(U';', i_);
        const std::u32string_view argument
            = text_.substr(i_, end == std::u32string_view::npos ? std::u32string_view::npos : end - i_);
        i_ = end == std::u32string_view::npos ? text_.size() : end + 1;
        return argument;
    }

    /// A height or width argument: a plain value, or a factor of the current one ending in x.
    std::optional<double> Scaled(std::u32string_view argument, double current)
    {
        const bool relative = !argument.empty() && (argument.back() == U'x' || argument.back() == U'X');
        const std::optional<double> value
            = Number(relative ? argument.substr(0, argument.size() - 1) : argument);
        const double scaled = value ? (relative ? *value * current : *value) : 0.0;
        if (!(scaled > 0.0) || !(scaled < kMaxHeight)) {
            return std::nullopt;
        }
        return scaled;
    }

    void Font(std::u32string_view argument)
    {
        CZM_DxfTextRun& state = states_.back();
        std::size_t bar = argument.find(U'|');
        const std::u32string_view name = argument.substr(0, bar);
        // Families are named in their own scripts too ("IPAゴシック"): the name is kept whole.
        state.font.clear();
        utf8::utf32to8(name.begin(), name.end(), std::back_inserter(state.font));
        state.bold = state.italic = false;
        while (bar != std::u32string_view::npos) {
            const std::size_t next = argument.find(U'|', bar + 1);
            const std::u32string_view option
                = argument.substr(bar + 1, next == std::u32string_view::npos ? next : next - bar - 1);
            if (option.size() >= 2 && option[0] == U'b') {
                state.bold = option[1] == U'1';
            } else if (option.size() >= 2 && option[0] == U'i') {
                state.italic = option[1] == U'1';
            }
            bar = next;
        }
    }

    void Stack(std::u32string_view argument)
    {
        // The parts of a stacked fraction stand side by side: 1/2, 1#2 and 1^2 as "1/2".
        std::u32string plain;
        for (std::size_t k = 0; k < argument.size(); ++k) {
            const char32_t c = argument[k];
            if (c == U'\\' && k + 1 < argument.size()) {
                plain += argument[++k];
            } else if (c == U'#' || c == U'^') {
                plain += U'/';
            } else {
                plain += c;
            }
        }
        while (!plain.empty() && plain.back() == U'/') {
            plain.pop_back();
        }
        for (const char32_t c : plain) {
            Emit(c);
        }
    }

    void Escape()
    {
        if (std::u32string special; SpecialCode(text_, i_, special)) {
            for (const char32_t s : special) {
                Emit(s);
            }
            return;
        }
        const char32_t code = text_[i_ + 1];
        i_ += 2;
        CZM_DxfTextRun& state = states_.back();
        switch (code) {
        case U'P':
        case U'X':
        case U'N':
            NewParagraph();
            break;
        case U'~':
            Emit(U'\u00A0');
            break;
        case U'\\':
        case U'{':
        case U'}':
            Emit(code);
            break;
        case U'f':
        case U'F':
            Font(Argument());
            break;
        case U'H':
            state.height = Scaled(Argument(), state.height).value_or(state.height);
            break;
        case U'W':
            state.widthFactor = Scaled(Argument(), state.widthFactor).value_or(state.widthFactor);
            break;
        case U'Q': {
            const std::optional<double> angle = Number(Argument());
            if (angle && std::abs(*angle) < 85.0) {
                state.oblique = *angle;
            }
            break;
        }
        case U'C': {
            const std::optional<double> index = Number(Argument());
            if (index && *index >= 1.0 && *index <= 255.0) {
                state.colour = DxfIndexedColour(static_cast<int>(*index));
            } else if (index) {
                state.colour.reset();  // by layer or by block: the text's own colour
            }
            break;
        }
        case U'c': {
            if (const std::optional<double> value = Number(Argument()); value && *value >= 0.0) {
                // The true colour of the code, blue in its high byte.
                const auto bgr = static_cast<std::uint32_t>(*value) & 0xFFFFFFu;
                state.colour = DxfTrueColour((bgr & 0xFF) << 16 | (bgr & 0xFF00) | bgr >> 16);
            }
            break;
        }
        case U'S':
            Stack(Argument());
            break;
        case U'L':
        case U'l':
        case U'O':
        case U'o':
        case U'K':
        case U'k':
            // The capital letter starts the line, the small one ends it.
            LineOf(state, code) = code == U'L' || code == U'O' || code == U'K';
            break;
        case U'T':
            state.tracking = Scaled(Argument(), state.tracking).value_or(state.tracking);
            break;
        case U'p':
            ParagraphFormat(Argument());
            break;
        case U'A':
            (void)Argument();  // the vertical alignment of the characters in their line
            break;
        case U'M':
            i_ = std::min(text_.size(), i_ + 6);  // a double-byte code page character
            break;
        default:
            break;  // the rest changes nothing a cutter or printer shows
        }
    }

    /// \p settings, in heights: i the first line's indent, l the left and r the right indent, t
    /// the tab stops (all the numbers that follow; a stop that centres or right-aligns, marked c
    /// or r, stops as a left one), x and q (the alignment) changing nothing here. They hold for
    /// this paragraph and the ones after.
    void ParagraphFormat(std::u32string_view argument)
    {
        std::size_t k = 0;
        const auto number = [&]() -> std::optional<double> {
            const std::size_t start = k;
            while (k < argument.size()
                   && ((argument[k] >= U'0' && argument[k] <= U'9') || argument[k] == U'.'
                       || argument[k] == U'-' || argument[k] == U'+')) {
                ++k;
            }
            const std::optional<double> value = Number(argument.substr(start, k - start));
            while (k < argument.size() && argument[k] == U',') {
                ++k;
            }
            return value && std::abs(*value) < 1000.0 ? std::optional(*value * unit_) : std::nullopt;
        };
        while (k < argument.size()) {
            const char32_t item = argument[k++];
            if (item == U'i') {
                format_.firstIndent = number().value_or(0.0);
            } else if (item == U'l') {
                format_.leftIndent = number().value_or(0.0);
            } else if (item == U'r') {
                format_.rightIndent = number().value_or(0.0);
            } else if (item == U'q' && k < argument.size()) {
                ++k;
            } else if (item == U't') {
                format_.tabStops.clear();
                while (k < argument.size()) {
                    if (argument[k] == U'c' || argument[k] == U'r') {
                        ++k;
                    }
                    const std::optional<double> stop = number();
                    if (stop && *stop > 0.0 && format_.tabStops.size() < kMaxTabStops) {
                        format_.tabStops.push_back(*stop);
                    } else if (!stop && k < argument.size()) {
                        ++k;
                    }
                }
                std::sort(format_.tabStops.begin(), format_.tabStops.end());
            }
        }
        CZM_DxfParagraph& paragraph = paragraphs_.back();
        paragraph.firstIndent = format_.firstIndent;
        paragraph.leftIndent = format_.leftIndent;
        paragraph.rightIndent = format_.rightIndent;
        paragraph.tabStops = format_.tabStops;
    }

    std::u32string_view text_;
    std::size_t i_ = 0;
    std::vector<CZM_DxfTextRun> states_;
    double unit_;  // the height that indents and tab stops are counted in
    CZM_DxfParagraph format_;  // the indents and stops of new paragraphs, with no runs
    std::vector<CZM_DxfParagraph> paragraphs_;
};

const CZM_DxfTextStyle& StyleOf(const CZM_DxfGroups& groups, const CZM_DxfTextStyles& styles)
{
    static const CZM_DxfTextStyle kStandard;
    const auto it = styles.find(groups.Text(7, "Standard"));
    if (it != styles.end()) {
        return it->second;
    }
    // Style names compare without regard to case.
    const std::string wanted = groups.Text(7, "Standard");
    for (const auto& [name, style] : styles) {
        if (name.size() == wanted.size()
            && std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
                   return AsciiToLower(static_cast<unsigned char>(a))
                       == AsciiToLower(static_cast<unsigned char>(b));
               })) {
            return style;
        }
    }
    return kStandard;
}

}  // namespace

CZM_DxfTextRun DxfStyleRun(const CZM_DxfTextStyle& style, double height)
{
    CZM_DxfTextRun run;
    run.font = style.family.empty() ? style.font : style.family;
    run.bold = style.bold;
    run.italic = style.italic;
    run.height = height;
    run.widthFactor = style.widthFactor > 0.0 ? style.widthFactor : 1.0;
    run.oblique = style.oblique;
    return run;
}

namespace {

/// MTEXT's background fill (group 90: 1 a colour of its own, 2 the drawing's background, which
/// is the white of the page, 16 a frame around it) in the colour of groups 421 or 63, its box grown past the
/// column by the fill scale (45) less one, in text heights; a transparency (441) given by value, 0x02 in its
/// high byte, holds the opacity in its low byte.
void ReadBackground(const CZM_DxfGroups& groups, double height, CZM_DxfText& text)
{
    const long long flags = groups.Integer(90, 0);
    text.frame = (flags & 16) != 0;
    const double scale = groups.Number(45, 1.5);
    text.backgroundMargin = scale >= 1.0 && scale <= 5.0 ? height * (scale - 1.0) : 0.0;
    if ((flags & 3) == 0) {
        return;
    }
    text.background = DxfTrueColour(0xFFFFFFu);
    if ((flags & 3) == 1) {
        const std::optional<long long> rgb
            = groups.Find(421) ? CZM_DxfGroups::ToInteger(*groups.Find(421)) : std::nullopt;
        const long long index = groups.Integer(63, 0);
        if (rgb) {
            text.background = DxfTrueColour(static_cast<std::uint32_t>(*rgb) & 0xFFFFFFu);
        } else if (index >= 1 && index <= 255) {
            text.background = DxfIndexedColour(static_cast<int>(index));
        }
    }
    const long long transparency = groups.Integer(441, 0);
    if ((transparency >> 24) == 2) {
        text.backgroundAlpha = static_cast<double>(transparency & 0xFF) / 255.0;
    }
}

}  // namespace

std::pair<std::string, CZM_DxfTextStyle> ReadDxfTextStyle(const CZM_DxfGroups& groups)
{
    CZM_DxfTextStyle style;
    style.font = groups.Text(3, "txt");
    style.height = std::max(0.0, groups.Number(40, 0.0));
    style.widthFactor = groups.Number(41, 1.0);
    style.oblique = groups.Number(50, 0.0);
    style.generation = static_cast<int>(groups.Integer(71, 0));
    // Extended data may name the TrueType family and its style bits.
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        if (groups[i].code == 1000 && style.family.empty()) {
            style.family = groups[i].value;
        } else if (groups[i].code == 1071) {
            const long long flags = CZM_DxfGroups::ToInteger(groups[i].value).value_or(0);
            style.italic = (flags & 0x1000000) != 0;
            style.bold = (flags & 0x2000000) != 0;
        }
    }
    return {groups.Text(2), style};
}

std::u32string DecodeDxfText(std::string_view text)
{
    std::u32string out;
    for (const CZM_DxfTextRun& run : DecodeDxfLineRuns(text, {})) {
        out += run.characters;
    }
    return out;
}

std::vector<CZM_DxfTextRun> DecodeDxfLineRuns(std::string_view text, const CZM_DxfTextRun& base)
{
    const std::u32string characters = svg::DecodeUtf8(text);
    std::vector<CZM_DxfTextRun> runs {base};
    runs.back().characters.clear();
    for (std::size_t i = 0; i < characters.size();) {
        const char32_t code = i + 2 < characters.size() && characters[i] == U'%' && characters[i + 1] == U'%'
            ? characters[i + 2]
            : 0;
        if (code == U'u' || code == U'U' || code == U'o' || code == U'O' || code == U'k' || code == U'K') {
            CZM_DxfTextRun next = runs.back();
            next.characters.clear();
            bool& line = LineOf(next, code == U'u' || code == U'U' ? U'L' : code);
            line = !line;
            if (runs.back().characters.empty()) {
                runs.back() = std::move(next);
            } else {
                runs.push_back(std::move(next));
            }
            i += 3;
        } else if (!SpecialCode(characters, i, runs.back().characters)) {
            runs.back().characters += characters[i++];
        }
    }
    if (runs.back().characters.empty()) {
        runs.pop_back();
    }
    return runs;
}

std::vector<CZM_DxfParagraph> ParseDxfMText(std::string_view content, const CZM_DxfTextRun& base)
{
    const std::u32string characters = svg::DecodeUtf8(content);
    return MTextParser(characters, base).Parse();
}

std::optional<CZM_DxfText> ReadDxfLineText(const CZM_DxfGroups& groups, const CZM_DxfTextStyles& styles,
                                           CZM_DxfLineContent content)
{
    const bool attribute = groups.Type() != "TEXT";
    if (attribute && (groups.Integer(70, 0) & 1) != 0) {
        return std::nullopt;  // an invisible attribute
    }
    const CZM_DxfTextStyle& style = StyleOf(groups, styles);
    double height = groups.Number(40, style.height);
    height = height > 0.0 ? height : style.height > 0.0 ? style.height : kDefaultHeight;
    if (!(height < kMaxHeight)) {
        return std::nullopt;
    }
    CZM_DxfTextRun run = DxfStyleRun(style, height);
    run.widthFactor = groups.Number(41, run.widthFactor);
    run.oblique = groups.Number(51, run.oblique);
    if (!(run.widthFactor > 0.0) || !(std::abs(run.oblique) < 85.0)) {
        run.widthFactor = std::max(run.widthFactor, 0.01);
        run.oblique = 0.0;
    }
    std::vector<CZM_DxfTextRun> runs
        = DecodeDxfLineRuns(groups.Text(content == CZM_DxfLineContent::Tag ? 2 : 1), run);
    if (runs.empty()) {
        return std::nullopt;
    }

    CZM_DxfText text;
    text.kind = CZM_DxfText::Kind::Line;
    const long long horizontal = groups.Integer(72, 0);
    const long long vertical = groups.Integer(attribute ? 74 : 73, 0);
    text.horizontal = horizontal >= 0 && horizontal <= 5 ? static_cast<CZM_DxfText::Horizontal>(horizontal)
                                                         : CZM_DxfText::Horizontal::Left;
    text.vertical = vertical >= 0 && vertical <= 3 ? static_cast<CZM_DxfText::Vertical>(vertical)
                                                   : CZM_DxfText::Vertical::Baseline;
    const CZM_PointD first {groups.Number(10), groups.Number(20)};
    const bool hasSecond = groups.Find(11) != nullptr;
    const CZM_PointD second {groups.Number(11, first.x), groups.Number(21, first.y)};
    double rotation = groups.Number(50, 0.0);
    CZM_PointD origin = first;
    if (text.horizontal == CZM_DxfText::Horizontal::Aligned
        || text.horizontal == CZM_DxfText::Horizontal::Fit) {
        const double length = std::hypot(second.x - first.x, second.y - first.y);
        if (hasSecond && length > 1e-9) {
            text.baselineLength = length;
            rotation = std::atan2(second.y - first.y, second.x - first.x) / kDegree;
            text.vertical = CZM_DxfText::Vertical::Baseline;
        } else {
            text.horizontal = CZM_DxfText::Horizontal::Left;
        }
    } else if (hasSecond
               && (text.horizontal != CZM_DxfText::Horizontal::Left
                   || text.vertical != CZM_DxfText::Vertical::Baseline)) {
        origin = second;
    }
    const int generation = static_cast<int>(groups.Integer(71, style.generation));
    const CZM_Matrix mirror
        = CZM_Matrix::Scaling((generation & 2) ? -1.0 : 1.0, (generation & 4) ? -1.0 : 1.0);
    text.placement = DxfThen(
        DxfThen(DxfThen(mirror, CZM_Matrix::Rotation(rotation)), CZM_Matrix::Translation(origin.x, origin.y)),
        groups.Plane());
    text.paragraphs.push_back({std::move(runs)});
    return text;
}

std::optional<CZM_DxfText> ReadDxfMText(const CZM_DxfGroups& groups, const CZM_DxfTextStyles& styles)
{
    const CZM_DxfTextStyle& style = StyleOf(groups, styles);
    double height = groups.Number(40, style.height);
    height = height > 0.0 ? height : style.height > 0.0 ? style.height : kDefaultHeight;
    if (!(height < kMaxHeight)) {
        return std::nullopt;
    }
    // The content comes in pieces of at most 250 characters: the 3 groups, then the 1 group.
    std::string content;
    for (const CZM_DxfGroup& group : groups.All()) {
        if (group.code == 3) {
            content += group.value;
        }
    }
    content += groups.Text(1);

    CZM_DxfText text;
    text.kind = CZM_DxfText::Kind::Block;
    text.paragraphs = ParseDxfMText(content, DxfStyleRun(style, height));
    bool any = false;
    for (const CZM_DxfParagraph& paragraph : text.paragraphs) {
        any = any || !paragraph.runs.empty();
    }
    if (!any) {
        return std::nullopt;
    }
    text.wrapWidth = std::max(0.0, groups.Number(41, 0.0));
    const long long attachment = groups.Integer(71, 1);
    text.attachment = attachment >= 1 && attachment <= 9 ? static_cast<int>(attachment) : 1;
    const double spacing = groups.Number(44, 1.0);
    text.lineSpacing = spacing >= 0.25 && spacing <= 4.0 ? spacing : 1.0;
    // The direction of the x axis, when given, sets the turn; else the rotation in degrees.
    double rotation = groups.Number(50, 0.0);
    const double dx = groups.Number(11, 0.0), dy = groups.Number(21, 0.0);
    if (groups.Find(11) && std::hypot(dx, dy) > 1e-12) {
        rotation = std::atan2(dy, dx) / kDegree;
    }
    text.placement = DxfThen(CZM_Matrix::Rotation(rotation),
                             CZM_Matrix::Translation(groups.Number(10), groups.Number(20)));
    ReadBackground(groups, height, text);
    return text;
}
