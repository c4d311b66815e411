// CCITT fax data (Group 3 and Group 4, as the CCITTFaxDecode filter takes it) decoded to rows of
// one bit a pixel, through libtiff's fax decoder: the data is framed as a one-strip TIFF picture
// in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CZM_PsFaxParameters {
    int k = 0;  // below 0: Group 4; 0: Group 3 one-dimensional; above 0: Group 3 mixed
    int columns = 1728;
    int rows = 0;  // 0: not given
    bool blackIs1 = false;
    bool encodedByteAlign = false;
};

/// The rows, each padded to a whole byte, 0 for black unless `blackIs1`; nothing when the data
/// cannot be decoded. Without a row count, rows the data does not reach follow, white.
std::optional<std::string> DecodeFax(std::string_view data, const CZM_PsFaxParameters& parameters);
