// Reads arbitrary bytes as an SVG or SVGZ file, then its path data on its own, as a damaged or
// hostile file would reach the reader.
// links: marlo_exchange
#include "exchange/svg/object_importer_svg.h"
#include "exchange/svg/svg_path_data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NullSink : public CZM_SvgPathSink {
public:
    void MoveTo(CZM_PointD) override { }
    void LineTo(CZM_PointD) override { }
    void CurveTo(CZM_PointD, CZM_PointD, CZM_PointD) override { }
    void Close() override { }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = importer.ImportFromMemory(std::span(data, size), CZM_ImportFlags::None, "fuzz.svg");
    if (root) {
        (void)root->GetPathCount(true);
    }
    NullSink sink;
    (void)ParseSvgPathData(std::string_view(reinterpret_cast<const char*>(data), size), sink);
    return 0;
}
