// The fixture of the DXF import tests that read drawings written by the test: each import must
// succeed, and the drawing's units are millimetres.
#pragma once

#include "exchange/cad/object_importer_dxf.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace marlo::test {

class DxfDrawingImport : public ::testing::Test {
public:
    /// Internal units per millimetre of the drawing.
    static constexpr double kMm = 96.0 / 25.4;

protected:
    std::unique_ptr<CZM_TalvoObject> Import(const std::string& text)
    {
        const auto path = dir / "drawing.dxf";
        EXPECT_TRUE(WriteFileBytes(path, text));
        auto object = importer.Import(path, CZM_ImportFlags::None);
        EXPECT_TRUE(object) << importer.GetLastError();
        return object;
    }

    static std::uint32_t FillOf(const CZM_TalvoObject& object)
    {
        std::uint32_t colour = 0;
        (void)object.GetFillColor(colour);
        return colour;
    }

    TempDir dir;
    CZM_TalvoObjectImporterDxf importer;
};

}  // namespace marlo::test
