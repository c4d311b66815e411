/*
 * Seals and opens authenticated blocks and stretches texts into keys, with DeriveInto doing the
 * PBKDF2 work for both tags and keys. Sealing enciphers first and then tags the vector and
 * ciphertext; opening checks the tag first and then deciphers. One 32-byte key serves both the
 * cipher and the tag. Blocks are held in memory whole, and CryptoSealFile leaves the writing to
 * CZM_SafeFileWriter.
 */
#include "foundation/crypto/sealed_payload.h"

#include <cryptopp/aes.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include "foundation/binary/base64.h"
#include "foundation/crypto/key_recipe.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"

namespace {

// This and kTagSize must add up to kSealedPayloadOverhead (16 + 32 = 48), which sizes the sealed
// block.
constexpr std::size_t kVectorSize = 16;
constexpr std::size_t kTagSize = 32;

// The length of out decides how many bytes are derived. PBKDF2 is defined for one iteration or
// more, so 0 is refused before the library sees it.
bool DeriveInto(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                std::uint32_t iterations, std::span<std::uint8_t> out)
{
    if (iterations == 0) {
        return false;
    }
    try {
        // The library keys the HMAC once for all iterations; the bytes are those of RFC 2898.
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf2;
        // The 0 is the library's purpose byte, which PBKDF2 does not use.
        pbkdf2.DeriveKey(out.data(), out.size(), 0, password.data(), password.size(), salt.data(),
                         salt.size(), iterations);
        return true;
    } catch (const CryptoPP::Exception&) {
        return false;
    }
}

// Sealing and opening must pass the same span, from the first vector byte to the last ciphertext
// byte, or the tags will not agree.
std::array<std::uint8_t, kTagSize> ComputeTag(std::span<const std::uint8_t> vectorAndCiphertext,
                                              const CZM_CryptoKey& key)
{
    std::array<std::uint8_t, kTagSize> tag {};
    (void)DeriveInto(vectorAndCiphertext, key, kSealTagIterations, tag);
    return tag;
}

/// AES-256 in counter mode: the same operation enciphers and deciphers.
void ApplyCounterMode(const CZM_CryptoKey& key, const std::uint8_t* vector, const std::uint8_t* in,
                      std::uint8_t* out, std::size_t length)
{
    // An empty plaintext has nothing to encipher; its block is just the vector and the tag.
    if (length == 0) {
        return;
    }
    CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption cipher;
    // The same key and vector give the same key stream. That is what lets one operation undo
    // itself, and also why a vector must not be used again for another plaintext under the same
    // key.
    cipher.SetKeyWithIV(key.data(), key.size(), vector, kVectorSize);
    cipher.ProcessData(out, in, length);
}

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    // The span only borrows the text's memory, so it must not outlive the text.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> CryptoSeal(const CZM_CryptoKey& key, std::span<const std::uint8_t> plaintext)
{
    // For 10 bytes of plaintext the block has 58: the vector at 0 to 15, the ciphertext at 16 to
    // 25 and the tag at 26 to 57.
    std::vector<std::uint8_t> sealed(plaintext.size() + kSealedPayloadOverhead);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(sealed.data(), kVectorSize);
    ApplyCounterMode(key, sealed.data(), plaintext.data(), sealed.data() + kVectorSize, plaintext.size());
    const std::size_t tagAt = kVectorSize + plaintext.size();
    // The tag covers the ciphertext, so it can only be computed once the cipher has run.
    const auto tag = ComputeTag(std::span(sealed.data(), tagAt), key);
    std::copy(tag.begin(), tag.end(), sealed.begin() + static_cast<std::ptrdiff_t>(tagAt));
    return sealed;
}

std::optional<std::vector<std::uint8_t>> CryptoOpenSealed(std::span<const std::uint8_t> sealed,
                                                          const CZM_CryptoKey& key, bool base64)
{
    std::vector<std::uint8_t> decoded;
    if (base64) {
        decoded = Base64DecodeToVector(
            std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
        // From here on sealed points into decoded, which is declared outside the branch so that it
        // lives until the function returns.
        sealed = decoded;
    }
    // This also keeps the subtractions below from wrapping: at exactly 48 bytes tagAt is 16 and
    // the plaintext length 0.
    if (sealed.size() < kSealedPayloadOverhead) {
        return std::nullopt;
    }
    const std::size_t tagAt = sealed.size() - kTagSize;
    const auto expected = ComputeTag(sealed.first(tagAt), key);
    if (!CryptoPP::VerifyBufsEqual(expected.data(), sealed.data() + tagAt, kTagSize)) {
        return std::nullopt;
    }
    // Only the first tagAt − 16 bytes are overwritten, so a 58-byte block gives 10 plaintext bytes
    // and 48 zeros. Callers take kSealedPayloadOverhead off the size to find the real length.
    std::vector<std::uint8_t> opened(sealed.size(), 0);
    ApplyCounterMode(key, sealed.data(), sealed.data() + kVectorSize, opened.data(), tagAt - kVectorSize);
    return opened;
}

std::optional<std::vector<std::uint8_t>> CryptoPbkdf2(std::span<const std::uint8_t> password,
                                                      std::span<const std::uint8_t> salt,
                                                      std::uint32_t iterations, std::size_t length)
{
    std::vector<std::uint8_t> derived(length);
    if (!DeriveInto(password, salt, iterations, derived)) {
        return std::nullopt;
    }
    return derived;
}

std::optional<std::vector<std::uint8_t>> CryptoPbkdf2Text(std::string_view password, std::string_view salt,
                                                          std::uint32_t iterations, std::size_t length)
{
    return CryptoPbkdf2(AsBytes(password), AsBytes(salt), iterations, length);
}

std::optional<CZM_CryptoKey> CryptoDeriveKey(std::string_view passPhrase, std::string_view salt,
                                             std::uint32_t iterations)
{
    // The array's fixed size makes DeriveInto produce exactly 32 bytes.
    CZM_CryptoKey key {};
    if (!DeriveInto(AsBytes(passPhrase), AsBytes(salt), iterations, key)) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::vector<std::uint8_t>> CryptoSealFileToBuffer(const CZM_CryptoKey& key,
                                                                const std::filesystem::path& source)
{
    auto plain = CZM_FilePath(source).ReadWholeFile();
    if (!plain) {
        return std::nullopt;
    }
    auto sealed = CryptoSeal(key, *plain);
    // Freeing a vector leaves its bytes in memory, so the plaintext is wiped first, and only after
    // CryptoSeal has read it.
    CryptoPP::SecureWipeBuffer(plain->data(), plain->size());
    return sealed;
}

bool CryptoSealFile(const CZM_CryptoKey& key, const std::filesystem::path& source,
                    const std::filesystem::path& destination)
{
    // Sealing finishes before the destination is touched, so an unreadable source leaves the
    // destination as it was.
    const auto sealed = CryptoSealFileToBuffer(key, source);
    if (!sealed) {
        return false;
    }
    return CZM_SafeFileWriter::WriteWholeFile(destination, *sealed);
}
