// RSA public keys for the account upload: loading a key from DER bytes and encrypting a short
// block with it (PKCS #1 v1.5 padding).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace CryptoPP {
class RSAFunction;
}

enum class CZM_RsaKeyForm : int {
    SubjectPublicKeyInfo = 0,  // X.509: the key wrapped with the RSA algorithm identifier
    Pkcs1 = 1,  // RSAPublicKey: the SEQUENCE of modulus and public exponent
};

/// Decodes DER bytes of the given form into key and validates it thoroughly. A caller holding a
/// key of unknown form tries Pkcs1 first, then SubjectPublicKeyInfo.
[[nodiscard]] bool CryptoRsaLoadPublicKey(CryptoPP::RSAFunction& key, std::span<const std::uint8_t> der,
                                          CZM_RsaKeyForm form);

/// The encrypted block, as long as the key's modulus, with fresh random padding; nothing when
/// the bytes are longer than the key allows (modulus length minus 11).
std::optional<std::vector<std::uint8_t>> CryptoRsaEncrypt(std::span<const std::uint8_t> bytes,
                                                          const CryptoPP::RSAFunction& key);
