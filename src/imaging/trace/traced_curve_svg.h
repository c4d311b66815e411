// CZM_TracedCurveSvg: writes a traced curve tree as a small SVG file, one black path in relative
// coordinates with three decimals. Maps whose line 0 is the picture's bottom row are written with
// a vertical flip in the group transform; maps with line 0 at the top need none.
#pragma once

#include <potracelib.h>

#include <filesystem>
#include <string>

class CZM_TracedCurveSvg {
public:
    /// scale multiplies the path coordinates; width and height are the map's pixel size and give
    /// the document size and view box (0 written as 1). The file is written aside and put in
    /// place whole; false when it cannot be written (an old file then stays).
    [[nodiscard]] static bool Write(const std::filesystem::path& path, const potrace_path_t* tree,
                                    double width, double height, double scale, bool flipVertically);

    /// The whole document as text.
    static std::string Format(const potrace_path_t* tree, double width, double height, double scale,
                              bool flipVertically);

private:
    explicit CZM_TracedCurveSvg(double scale)
        : scale_(scale)
    { }
    void WriteSvgPathTree(const potrace_path_t* tree);
    void WriteSvgCurve(const potrace_curve_t& curve, bool absolute);
    void WritePoint(char letter, const potrace_dpoint_t& point);

    std::string out_;
    double scale_;
    double x_ = 0.0;  // the current point, already scaled
    double y_ = 0.0;
    char last_ = 0;  // the letter of the last path command
};
