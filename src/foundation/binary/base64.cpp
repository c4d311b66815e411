#include "foundation/binary/base64.h"

#include <algorithm>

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

std::string Base64Encode(std::span<const std::uint8_t> bytes)
{
    std::string text;
    if (bytes.empty()) {
        return text;
    }
    text.reserve((bytes.size() + 2) / 3 * 4);
    CryptoPP::StringSource source(bytes.data(), bytes.size(), true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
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
