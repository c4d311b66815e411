// CCITT fax data (Group 3 and Group 4, as the CCITTFaxDecode filter takes it) decoded to rows of
// one bit a pixel, through the fax decoder the PDF reader uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CZM_PsFaxParameters {
    int k = 0;  // below 0: Group 4; 0: Group 3 one-dimensional; above 0: Group 3 mixed
    int columns = 1728;
    int rows = 0;  // 0: as many as the data holds
    bool blackIs1 = false;
    bool encodedByteAlign = false;
    bool endOfLine = false;
};

/// The rows, each padded to a whole byte, 0 for black unless `blackIs1`; rows the data does not
/// reach are white. Nothing when no row can be decoded or the picture would pass the picture limit.
std::optional<std::string> DecodeFax(std::string_view data, const CZM_PsFaxParameters& parameters);
