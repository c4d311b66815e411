/*
 * Reads the pen-up and pen-down moves of a plot file into one shape. ReadPlot cuts the text into
 * instructions and hands those that move the pen to RunInstruction, which keeps the pen's position
 * and state from one call to the next. Other instructions are stepped over with their parameters,
 * and a plot without a drawn line is reported as a failure.
 */
#include "exchange/cad/object_importer_plt.h"

#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The numbers of one instruction's parameter text, in order; reading stops at anything else.
std::vector<double> Numbers(std::string_view text)
{
    std::vector<double> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            ++i;
            continue;
        }
        const char* begin = text.data() + i;
        const char* stop = text.data() + text.size();
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        if (*begin == '+') {
            ++begin;
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(begin, stop, value);
        // Also ends the list at a number too large for a double.
        if (ec != std::errc() || !std::isfinite(value)) {
            break;
        }
        out.push_back(value);
        // Reading goes on right where the number ended, so no separator is needed: "10-20" gives
        // 10 and -20.
        i = static_cast<std::size_t>(end - text.data());
    }
    return out;
}

}  // namespace

// Needs at least the two letters of the instruction; whatever is not "PD" is handled as pen up.
void CZM_TalvoObjectImporterPlt::RunInstruction(std::string_view instruction, Pen& pen,
                                                CZM_TalvoPathList& paths)
{
    constexpr double f = CZM_TalvoObject::kUnitsPerInch / kPlotterUnitsPerInch;
    const bool down = instruction.starts_with("PD");
    const std::vector<double> numbers = Numbers(instruction.substr(2));
    // Numbers are taken in pairs, and an odd one left at the end is ignored.
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
        if (down) {
            if (!pen.downSinceMove) {
                // A line opens at the pen's last position, with y negated because plotter y points
                // up. "PU0,0;PD10,10,20,0;" gives one MoveTo to (0, 0) and two LineTo; a "PD"
                // straight after goes on in the same path.
                paths.MoveTo(pen.x * f, -pen.y * f, CZM_PathEnd::CloseIfEndsMeet);
                pen.downSinceMove = true;
            }
            paths.LineTo(numbers[k] * f, -numbers[k + 1] * f);
            ++pen.drawn;
        } else {
            pen.downSinceMove = false;
        }
        // A later pen-up without pairs starts the next line here.
        pen.x = numbers[k];
        pen.y = numbers[k + 1];
    }
    if (!down && numbers.empty()) {
        pen.downSinceMove = false;
    }
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPlt::ReadPlot(std::string_view text)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.BeginPath();
    Pen pen;
    std::size_t i = 0;
    while (i < text.size()) {
        // An instruction is two capital letters and its parameters, up to a ';' or the next
        // letter, so both "PU0,0;PD10,10;" and "PU0,0PD10,10" read.
        const char c = text[i];
        // Steps over separators, small letters, stray characters and a lone last letter.
        if (!(c >= 'A' && c <= 'Z') || i + 1 >= text.size()) {
            ++i;
            continue;
        }
        const char second = text[i + 1];
        std::size_t end = i + 2;
        while (end < text.size() && text[end] != ';'
               && !std::isalpha(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // Tested before anything else is run, since a label may contain "PD" as text. One without
        // its end byte takes up the rest of the file.
        if (c == 'L' && second == 'B') {
            // A label's text runs to the end-of-text byte and may hold anything.
            const std::size_t etx = text.find('\x03', i + 2);
            i = etx == std::string_view::npos ? text.size() : etx + 1;
            continue;
        }
        if (c == 'P' && (second == 'U' || second == 'D')) {
            RunInstruction(text.substr(i, end - i), pen, paths);
        } else if (!(second >= 'A' && second <= 'Z')) {
            // A capital not followed by another is no instruction, so reading resumes at the very
            // next character. In each case i moves on by at least one, which ends the loop.
            end = i + 1;
        }
        i = end;
    }
    paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    // Pen-up moves alone leave nothing to show, and the null result becomes the import's error.
    if (pen.drawn == 0) {
        return nullptr;
    }
    shape->RecomputePathBounds();
    return shape;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPlt::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    return ImportWholeFile(path, flags, kMaxFileBytes, "The plot file is too large to import.");
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPlt::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags,
                                             std::string_view name)
{
    error_.clear();
    resolution_ = kPlotterUnitsPerInch;
    // The text is a view of the caller's bytes, not a copy, and has no terminating zero; the
    // reading is bounded by its length.
    std::unique_ptr<CZM_TalvoObject> shape
        = ReadPlot(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!shape) {
        return Fail("The plot file draws nothing: it has no pen-down moves.");
    }
    shape->SetName(name);
    shape->SetLibraryName(name);
    return shape;
}
