/*
 * Decodes RSA public keys and encrypts one short block with them, turning Crypto++ exceptions into
 * false or an empty optional. CryptoRsaEncrypt does not validate its key, so load the key with
 * CryptoRsaLoadPublicKey first and go on only when that gives true.
 */
#include "foundation/crypto/rsa_public_key.h"

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

bool CryptoRsaLoadPublicKey(CryptoPP::RSAFunction& key, std::span<const std::uint8_t> der,
                            CZM_RsaKeyForm form)
{
    if (der.empty()) {
        return false;
    }
    try {
        CryptoPP::ByteQueue queue;
        queue.Put(der.data(), der.size());
        queue.MessageEnd();
        if (form == CZM_RsaKeyForm::Pkcs1) {
            // The bare form has no algorithm parameters, hence false, and the decoder is told how
            // many bytes the key takes up.
            key.BERDecodePublicKey(queue, false, static_cast<std::size_t>(queue.MaxRetrievable()));
        } else {
            key.BERDecode(queue);
        }
        CryptoPP::AutoSeededRandomPool random;
        // The key has already been overwritten here, so after false its contents must not be used.
        return key.Validate(random, 3);
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> CryptoRsaEncrypt(std::span<const std::uint8_t> bytes,
                                                          const CryptoPP::RSAFunction& key)
{
    try {
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::RSAES_PKCS1v15_Encryptor encryptor(key);
        // A 2048-bit key has a 256-byte modulus, so it takes at most 245 bytes and gives a
        // 256-byte block.
        if (bytes.size() > encryptor.FixedMaxPlaintextLength()) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> block(encryptor.CiphertextLength(bytes.size()));
        encryptor.Encrypt(random, bytes.data(), bytes.size(), block.data());
        return block;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}
