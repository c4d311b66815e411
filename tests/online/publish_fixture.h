// Files and objects the publishing tests build their sets from.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace marlo::test {

/// A picture of one colour (0x00BBGGRR) as a PNG file.
inline CZM_FilePath WriteColourPng(const std::filesystem::path& path, int width, int height,
                                   std::uint32_t colour)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(width, height, 24));
    image.Fill(colour);
    EXPECT_TRUE(image.SavePng(path));
    return CZM_FilePath(path);
}

/// An SVG file of one red rectangle, an inch wide.
inline CZM_FilePath WriteRectangleSvg(const std::filesystem::path& path)
{
    EXPECT_TRUE(WriteFileBytes(path,
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"0.5in\" "
                               "viewBox=\"0 0 100 50\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" "
                               "fill=\"#ff0000\"/></svg>"));
    return CZM_FilePath(path);
}

/// A copy of an installed TrueType font under the given name.
inline CZM_FilePath CopyFontFile(const std::filesystem::path& path)
{
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path,
                               std::filesystem::copy_options::overwrite_existing);
    return CZM_FilePath(path);
}

/// A closed square shape of the side, in internal units, named.
inline std::unique_ptr<CZM_TalvoObjectShape> Square(double side, std::string_view name)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    paths.LineTo(side, 0.0);
    paths.LineTo(side, side);
    paths.LineTo(0.0, side);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetName(name);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

}  // namespace marlo::test
