/*
 * Checks that RSA public keys load from their two DER encodings and that encryption with a loaded
 * key can be undone by Crypto++ with the private half. Both tests draw on one key pair, generated
 * at first use and then only read.
 */
#include "foundation/crypto/rsa_public_key.h"

#include <gtest/gtest.h>

#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Get removes what it copies, so the queue is empty afterwards.
Bytes Drain(CryptoPP::ByteQueue& queue)
{
    Bytes bytes(static_cast<std::size_t>(queue.MaxRetrievable()));
    queue.Get(bytes.data(), bytes.size());
    return bytes;
}

/// One 2048-bit key pair for all tests, with its public half in both encodings.
struct KeyPair {
    KeyPair()
    {
        CryptoPP::AutoSeededRandomPool random;
        privateKey.Initialize(random, 2048);
        CryptoPP::ByteQueue pkcs1Queue;
        privateKey.DEREncodePublicKey(pkcs1Queue);
        pkcs1 = Drain(pkcs1Queue);
        CryptoPP::ByteQueue spkiQueue;
        // The copy to RSAFunction drops the private numbers and selects the public encoding;
        // DEREncode on the private key itself would write a private key.
        CryptoPP::RSAFunction(privateKey).DEREncode(spkiQueue);
        subjectPublicKeyInfo = Drain(spkiQueue);
    }
    CryptoPP::InvertibleRSAFunction privateKey;
    Bytes pkcs1;
    Bytes subjectPublicKeyInfo;
};

// The local static is built on the first call, so the slow key generation runs once.
const KeyPair& Keys()
{
    static const KeyPair keys;
    return keys;
}

}  // namespace

TEST(RsaPublicKeyTest, LoadsEachFormOnlyAsItself)
{
    CryptoPP::RSAFunction key;
    EXPECT_TRUE(CryptoRsaLoadPublicKey(key, Keys().pkcs1, CZM_RsaKeyForm::Pkcs1));
    EXPECT_EQ(key.GetModulus(), Keys().privateKey.GetModulus());
    EXPECT_FALSE(CryptoRsaLoadPublicKey(key, Keys().subjectPublicKeyInfo, CZM_RsaKeyForm::Pkcs1));
    EXPECT_TRUE(
        CryptoRsaLoadPublicKey(key, Keys().subjectPublicKeyInfo, CZM_RsaKeyForm::SubjectPublicKeyInfo));
    EXPECT_FALSE(CryptoRsaLoadPublicKey(key, {}, CZM_RsaKeyForm::Pkcs1));
    // Half the bytes no longer fill the length that the outer DER header states.
    Bytes cut = Keys().pkcs1;
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(CryptoRsaLoadPublicKey(key, cut, CZM_RsaKeyForm::Pkcs1));
}

TEST(RsaPublicKeyTest, EncryptsWithFreshPaddingUpToTheLimit)
{
    CryptoPP::RSAFunction key;
    ASSERT_TRUE(CryptoRsaLoadPublicKey(key, Keys().pkcs1, CZM_RsaKeyForm::Pkcs1));
    // A 2048-bit modulus has 256 bytes and PKCS #1 v1.5 padding takes at least 11, which leaves
    // 245.
    const Bytes longest(245, 'k');
    const auto first = CryptoRsaEncrypt(longest, key);
    const auto second = CryptoRsaEncrypt(longest, key);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 256u);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(CryptoRsaEncrypt(Bytes(246, 'k'), key));

    CryptoPP::AutoSeededRandomPool random;
    const CryptoPP::RSAES_PKCS1v15_Decryptor decryptor(Keys().privateKey);
    // The buffer starts at the largest possible plaintext and is cut to the decoded length
    // afterwards.
    Bytes plain(decryptor.MaxPlaintextLength(first->size()));
    const auto result = decryptor.Decrypt(random, first->data(), first->size(), plain.data());
    ASSERT_TRUE(result.isValidCoding);
    plain.resize(result.messageLength);
    EXPECT_EQ(plain, longest);
}
