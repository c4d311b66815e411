/*
 * Hands PostScript fax data and its parameters to the PDF reader's decoder and returns the rows as
 * a string.
 */
#include "postscript/postscript_fax_decode.h"

#include "exchange/pdf/pdf_fax_decoder.h"
#include "foundation/images/image_limits.h"

#include <cstdint>
#include <span>

std::optional<std::string> DecodeFax(std::string_view data, const CZM_PsFaxParameters& parameters)
{
    const CZM_PdfFaxParameters fax {parameters.k,         parameters.columns,          parameters.rows,
                                    parameters.endOfLine, parameters.encodedByteAlign, parameters.blackIs1};
    // The limit is in bytes: at one bit a pixel, eight pixels fill one, hence the division.
    const auto rows = DecodeFax(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                                fax, marlo::images::kMaxImagePixels / 8);
    if (!rows)
        return std::nullopt;
    return std::string(rows->begin(), rows->end());
}
