// Reads arbitrary bytes as a PDF file and imports its first pages, then feeds the same bytes to
// the content-stream parser and the stream filters on their own, as a damaged or hostile file
// would reach them.
// links: marlo_exchange
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/pdf/pdf_content_parser.h"
#include "exchange/pdf/pdf_filters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CZM_TalvoObjectImporterPdf importer;
    for (int page = 0; page < 2; ++page) {
        auto root = importer.ImportPageFromMemory(bytes, page, CZM_ImportFlags::None, "fuzz.pdf");
        if (root) {
            (void)root->GetPathCount(true);
        }
    }

    CZM_PdfContentParser parser(bytes);
    CZM_PdfValue operand;
    std::string keyword;
    for (int steps = 0; steps < 100'000; ++steps) {
        const auto step = parser.Next(operand, keyword);
        if (step == CZM_PdfContentParser::Step::End) {
            break;
        }
        if (step == CZM_PdfContentParser::Step::Operator && keyword == "BI") {
            (void)parser.ReadInlineImage();
        }
    }

    for (const char* filter :
         {"FlateDecode", "LZWDecode", "ASCII85Decode", "ASCIIHexDecode", "RunLengthDecode"}) {
        CZM_PdfFilterStep step;
        step.name = filter;
        step.predictor = size > 0 && data[0] % 2 == 0 ? 12 : 1;
        step.columns = size > 1 ? data[1] + 1 : 1;
        (void)DecodePdfStream(bytes, std::vector {step}, 1 << 22);
    }
    return 0;
}
