// Runs shapely_oracle.py on polygons, outlines and points, for tests that check our containment
// and hit tests against Shapely.
#pragma once

#include "geometry/math/point.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marlo::test {

/// The checking tools' Python, with Shapely.
inline constexpr const char* kCheckingPython = "/usr/bin/python3";

// Filled in the order the script prints its numbers; a list stays empty if the output has nothing
// for it.
struct ShapelyAnswers {
    std::vector<int> inner;  // per polygon
    std::vector<int> parity;  // per point
    std::vector<double> distance;  // per point
};

// One record is a line holding the kind letter and then x y pairs, so kind Q with the point (1, 2)
// writes "Q 1 2".
inline void WriteRecord(std::ostream& out, char kind, const std::vector<CZM_PointD>& points)
{
    out << kind;
    for (const CZM_PointD& p : points) {
        out << ' ' << p.x << ' ' << p.y;
    }
    out << '\n';
}

/// Null when the oracle could not run.
inline std::optional<ShapelyAnswers> AskShapely(const std::vector<std::vector<CZM_PointD>>& polygons,
                                                const std::vector<std::vector<CZM_PointD>>& outlines,
                                                const std::vector<CZM_PointD>& points)
{
    std::ostringstream input;
    // Seventeen significant digits carry a double through text unchanged; the default six would
    // move the points.
    input.precision(17);
    for (const auto& polygon : polygons) {
        WriteRecord(input, 'P', polygon);
    }
    for (const auto& outline : outlines) {
        WriteRecord(input, 'B', outline);
    }
    for (const CZM_PointD& point : points) {
        // Points go one to a record, unlike the rings above, which keep all their points on one
        // line.
        WriteRecord(input, 'Q', {point});
    }
    TempDir dir;
    if (!WriteFileBytes(dir / "shapes.txt", input.str())) {
        return std::nullopt;
    }
    std::string output;
    if (RunProgram({kCheckingPython, SourcePath("tests/geometry/paths/shapely_oracle.py").string(),
                    (dir / "shapes.txt").string()},
                   &output)
        != 0) {
        return std::nullopt;
    }
    ShapelyAnswers answers;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The first word names the list and the numbers after it are appended, so "inner 1 0" adds
        // two answers; reading a line ends at the first field that is no number.
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        double value = 0.0;
        while (fields >> value) {
            if (name == "inner") {
                answers.inner.push_back(static_cast<int>(value));
            } else if (name == "parity") {
                answers.parity.push_back(static_cast<int>(value));
            } else {
                // Reached for whatever name is neither inner nor parity.
                answers.distance.push_back(value);
            }
        }
    }
    return answers;
}

inline bool HasCheckingPython()
{
    return std::filesystem::exists(kCheckingPython);
}

}  // namespace marlo::test
