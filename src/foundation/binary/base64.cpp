#include "foundation/binary/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace {

std::vector<std::uint8_t> DecodeAlphabetCharacters(std::string_view text)
{
    // The library's decoder skips every character outside the alphabet and turns a trailing
    // group of two or three characters into the bytes it completes.
    std::vector<std::uint8_t> decoded;
    decoded.reserve(text.size() / 4 * 3 + 3);
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
                                  new CryptoPP::Base64Decoder(new CryptoPP::VectorSink(decoded)));
    return decoded;
}

}  // namespace

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// The two characters of every twelve bits: a group of three bytes takes two look-ups, not four.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs {};
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    return pairs;
}();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes)
{
    // Written out rather than through the library's filter chain, which took a quarter of the
    // save of a project holding a large picture.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, out += 4) {
        const std::uint32_t group
            = (std::uint32_t {bytes[i]} << 16) | (std::uint32_t {bytes[i + 1]} << 8) | bytes[i + 2];
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[group & 4095].data(), 2);
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // One or two bytes left: two or three characters, and the padding already in place.
        const std::uint32_t group
            = (std::uint32_t {bytes[i]} << 16) | (rest == 2 ? std::uint32_t {bytes[i + 1]} << 8 : 0);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 63];
        if (rest == 2)
            out[2] = kAlphabet[(group >> 6) & 63];
    }
    return text;
}

std::string Base64Encode(std::string_view bytes)
{
    return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> Base64DecodeToVector(std::string_view text)
{
    if (const auto padding = text.find('='); padding != std::string_view::npos) {
        text = text.substr(0, padding);
    }
    return DecodeAlphabetCharacters(text);
}

std::vector<std::uint8_t> Base64DecodeToBuffer(std::string_view text)
{
    return DecodeAlphabetCharacters(text);
}
