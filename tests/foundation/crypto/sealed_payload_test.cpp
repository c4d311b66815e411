/*
 * Checks sealing of bytes, files and texts. A sealed block is a 16-byte initialisation vector, the
 * AES-256-CTR ciphertext and a 32-byte tag computed over both; opening checks the tag and returns
 * the plaintext followed by zero bytes in place of those 48. Python and openssl scripts repeat the
 * format independently, in both directions. The text tests add recipes, from which the key for a
 * text is derived, and one of those recipes is a process-wide setting.
 */
#include "foundation/crypto/sealed_payload.h"

#include "foundation/binary/base64.h"
#include "foundation/crypto/key_recipe.h"
#include "foundation/crypto/sealed_text.h"
#include "foundation/strings/string.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

const CZM_CryptoKey kKey = [] {
    CZM_CryptoKey key {};
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The cast keeps the low byte: i = 7 gives 270, stored as 14. As 37 is odd, no two of the
        // key's bytes are equal.
        key[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return key;
}();

Bytes AsBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The scripts take the key in this form on their command line.
std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

/// The plaintext of an opened block, without the zero bytes that follow it.
std::string Plain(const std::optional<Bytes>& opened)
{
    if (!opened) {
        // The marker makes a comparison with the expected text fail readably where reading an
        // empty optional would not.
        return "(did not open)";
    }
    EXPECT_GE(opened->size(), kSealedPayloadOverhead);
    // An opened block keeps its sealed length: a 26-byte text comes back as 74 bytes, and the
    // plaintext ends 48 before the end.
    const auto end = opened->end() - static_cast<std::ptrdiff_t>(kSealedPayloadOverhead);
    EXPECT_TRUE(std::all_of(end, opened->end(), [](std::uint8_t b) { return b == 0; }));
    return std::string(opened->begin(), end);
}

bool CanCheckWithOtherTools()
{
    return HasProgram("python3") && HasProgram("openssl");
}

// Checks a sealed file with other tools: the tag with hashlib, then deciphers with openssl.
constexpr const char* kOpenWithOtherTools = R"(
import hashlib, subprocess, sys
data = open(sys.argv[1], 'rb').read()
key = bytes.fromhex(sys.argv[2])
iv, body, tag = data[:16], data[16:-32], data[-32:]
if hashlib.pbkdf2_hmac('sha256', iv + body, key, int(sys.argv[3]), 32) != tag:
    sys.exit(3)
plain = subprocess.run(['openssl', 'enc', '-d', '-aes-256-ctr', '-K', key.hex(), '-iv', iv.hex()],
                       input=body, capture_output=True, check=True).stdout
sys.stdout.buffer.write(plain)
)";

// Seals a text with other tools, with a counter block whose low 64 bits are about to carry.
constexpr const char* kSealWithOtherTools = R"(
import hashlib, subprocess, sys
key = bytes.fromhex(sys.argv[2])
iv = bytes.fromhex('0123456789abcdef' + 'ff' * 8)
body = subprocess.run(['openssl', 'enc', '-e', '-aes-256-ctr', '-K', key.hex(), '-iv', iv.hex()],
                      input=sys.argv[4].encode(), capture_output=True, check=True).stdout
tag = hashlib.pbkdf2_hmac('sha256', iv + body, key, int(sys.argv[3]), 32)
open(sys.argv[1], 'wb').write(iv + body + tag)
)";

}  // namespace

TEST(SealedPayloadTest, SealsToAFreshBlockThatOpensAgain)
{
    const Bytes plain = AsBytes("the local-network password");
    const Bytes first = CryptoSeal(kKey, plain);
    const Bytes second = CryptoSeal(kKey, plain);
    // Counter mode needs no padding, so the ciphertext is as long as the plaintext and only vector
    // and tag are added.
    EXPECT_EQ(first.size(), plain.size() + 48);
    EXPECT_NE(first, second);  // a new initialisation vector each time
    EXPECT_EQ(Plain(CryptoOpenSealed(first, kKey, false)), "the local-network password");
    EXPECT_EQ(Plain(CryptoOpenSealed(second, kKey, false)), "the local-network password");

    const Bytes empty = CryptoSeal(kKey, {});
    EXPECT_EQ(empty.size(), 48u);
    // With no plaintext the opened block is nothing but the 48 zero bytes, which still differs
    // from a failure to open.
    EXPECT_EQ(CryptoOpenSealed(empty, kKey, false), Bytes(48, 0));
}

TEST(SealedPayloadTest, AnyChangedBitOrAnotherKeyIsRejected)
{
    const Bytes sealed = CryptoSeal(kKey, AsBytes("token"));
    // Five bytes of text seal to 53, so the loop flips 424 bits one at a time and reaches vector,
    // ciphertext and tag alike. Bit 10, for example, is mask 4 in byte 1.
    for (std::size_t bit = 0; bit < sealed.size() * 8; ++bit) {
        Bytes damaged = sealed;
        damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(CryptoOpenSealed(damaged, kKey, false)) << "bit " << bit;
    }
    CZM_CryptoKey other = kKey;
    other[31] ^= 1;
    EXPECT_FALSE(CryptoOpenSealed(sealed, other, false));
    EXPECT_FALSE(CryptoOpenSealed(Bytes(sealed.begin(), sealed.end() - 1), kKey, false));
    // 47 bytes cannot hold a vector and a tag. 48 can, as the sealed empty text shows, so the next
    // block is refused for its tag.
    EXPECT_FALSE(CryptoOpenSealed(Bytes(47, 0), kKey, false));
    EXPECT_FALSE(CryptoOpenSealed(Bytes(48, 0), kKey, false));
}

TEST(SealedPayloadTest, Base64BlocksOpenOnlyWhenAskedFor)
{
    const std::string text = Base64Encode(CryptoSeal(kKey, AsBytes("order data")));
    const Bytes textBytes = AsBytes(text);
    EXPECT_EQ(Plain(CryptoOpenSealed(textBytes, kKey, true)), "order data");
    // Without the flag the characters themselves are taken as a sealed block, and their last 32 do
    // not form a matching tag.
    EXPECT_FALSE(CryptoOpenSealed(textBytes, kKey, false));
    EXPECT_FALSE(CryptoOpenSealed(AsBytes("not base64 at all!"), kKey, true));
}

TEST(SealedPayloadTest, OtherToolsOpenOurBlocksAndWeOpenTheirs)
{
    if (!CanCheckWithOtherTools()) {
        GTEST_SKIP() << "python3 or openssl missing";
    }
    TempDir dir;
    // 100 bytes take seven blocks of 16, the last one partly filled, so the counter has to advance
    // the same way in both implementations.
    const std::string plain(100, 'p');  // several counter blocks
    const Bytes sealed = CryptoSeal(kKey, AsBytes(plain));
    ASSERT_TRUE(WriteFileBytes(dir / "ours.bin", std::string(sealed.begin(), sealed.end())));
    std::string opened;
    // With -c, Python's argv[0] is the switch itself, so the file, key and iteration count arrive
    // as arguments 1 to 3.
    EXPECT_EQ(RunProgram({"python3", "-c", kOpenWithOtherTools, (dir / "ours.bin").string(), Hex(kKey),
                          std::to_string(kSealTagIterations)},
                         &opened),
              0);
    EXPECT_EQ(opened, plain);

    Bytes damaged = sealed;
    // Byte 20 is the fifth of the ciphertext, after the 16-byte vector. The script exits with 3
    // when its tag differs, which tells this case from a failed decryption.
    damaged[20] ^= 4;
    ASSERT_TRUE(WriteFileBytes(dir / "damaged.bin", std::string(damaged.begin(), damaged.end())));
    EXPECT_EQ(RunProgram({"python3", "-c", kOpenWithOtherTools, (dir / "damaged.bin").string(), Hex(kKey),
                          std::to_string(kSealTagIterations)}),
              3);

    // The script's counter starts with its low 64 bits all ones, so the second block needs a carry
    // into the upper half. Without that carry the text would be wrong from byte 16 on, and the tag
    // would not reveal it because it covers the ciphertext.
    const std::string theirs = "sealed elsewhere, across a carry of the counter: " + std::string(60, 'c');
    ASSERT_EQ(RunProgram({"python3", "-c", kSealWithOtherTools, (dir / "theirs.bin").string(), Hex(kKey),
                          std::to_string(kSealTagIterations), theirs}),
              0);
    EXPECT_EQ(Plain(CryptoOpenSealed(AsBytes(ReadFileBytes(dir / "theirs.bin")), kKey, false)), theirs);
}

TEST(SealedPayloadTest, KeyStretchingIsPbkdf2WithHmacSha256)
{
    // RFC 7914, section 11.
    const auto derived = CryptoPbkdf2Text("passwd", "salt", 1, 64);
    ASSERT_TRUE(derived);
    EXPECT_EQ(Hex(*derived),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    const auto key = CryptoDeriveKey("passwd", "salt", 1);
    ASSERT_TRUE(key);
    // A derived key is the first 32 bytes of the same stream; a request for 5 bytes below gives
    // its first 5.
    EXPECT_EQ(Bytes(key->begin(), key->end()), Bytes(derived->begin(), derived->begin() + 32));
    const auto bytes = CryptoPbkdf2(AsBytes("passwd"), AsBytes("salt"), 1, 5);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Hex(*bytes), "55ac046e56");
    // PBKDF2 needs at least one iteration, so a count of zero gives no key.
    EXPECT_FALSE(CryptoDeriveKey("passwd", "salt", 0));
}

TEST(SealedPayloadTest, SealsWholeFiles)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "design.bin", "design bytes"));
    // The target has content beforehand to show that a missing source leaves it alone and that a
    // successful seal replaces it.
    ASSERT_TRUE(WriteFileBytes(dir / "out.bin", "previous"));
    EXPECT_FALSE(CryptoSealFileToBuffer(kKey, dir / "missing.bin"));
    EXPECT_FALSE(CryptoSealFile(kKey, dir / "missing.bin", dir / "out.bin"));
    EXPECT_EQ(ReadFileBytes(dir / "out.bin"), "previous");

    ASSERT_TRUE(CryptoSealFile(kKey, dir / "design.bin", dir / "out.bin"));
    EXPECT_EQ(Plain(CryptoOpenSealed(AsBytes(ReadFileBytes(dir / "out.bin")), kKey, false)), "design bytes");
    // The target's folder is not created on the way; sealing fails instead.
    EXPECT_FALSE(CryptoSealFile(kKey, dir / "design.bin", dir / "no" / "folder.bin"));
}

TEST(SealedTextTest, TextsOpenWithTheirRecipeOnly)
{
    const CZM_KeyRecipe recipe = LocalNetworkPasswordRecipe();
    EXPECT_EQ(recipe.passPhrase.size(), 13u);
    EXPECT_EQ(recipe.salt.size(), 8u);
    EXPECT_EQ(recipe.iterations, 100u);
    const auto sealed = SealTextWithPassword("s3cret \xC3\xA9", recipe);
    ASSERT_TRUE(sealed);
    // The old content shows that a failed opening does not write to the output text.
    CZM_String text("unchanged");
    EXPECT_FALSE(OpenTextWithPassword(*sealed, text, ShareTokenRecipe("ann")));
    EXPECT_EQ(text.str(), "unchanged");
    ASSERT_TRUE(OpenTextWithPassword(*sealed, text, recipe));
    EXPECT_EQ(text.str(), "s3cret \xC3\xA9");
    EXPECT_FALSE(SealTextWithPassword("x", CZM_KeyRecipe {"p", "s", 0}));
}

TEST(SealedTextTest, RecipesAreSettingsWithFixedDefaults)
{
    EXPECT_EQ(ShareTokenRecipe("ann"), ShareTokenRecipe("ann"));
    EXPECT_NE(ShareTokenRecipe("ann").passPhrase, ShareTokenRecipe("bob").passPhrase);
    // The user name enters the salt as well as the pass phrase, and a longer name with the same
    // beginning gives another salt.
    EXPECT_NE(ShareTokenRecipe("ann").salt, ShareTokenRecipe("anna").salt);
    EXPECT_EQ(ShareTokenRecipe("ann").iterations, 550u);
    // The byte FF is not valid UTF-8 and is replaced by U+FFFD, three bytes long; with the "a"
    // before it that makes the four compared.
    EXPECT_EQ(ShareTokenRecipe("a\xFF").passPhrase.substr(0, 4), "a\xEF\xBF\xBD");

    EXPECT_EQ(LocalNetworkPasswordRecipe(), DefaultLocalNetworkPasswordRecipe());
    const CZM_KeyRecipe configured {"configured phrase", "salt", 100};
    SetLocalNetworkPasswordRecipe(configured);
    EXPECT_EQ(LocalNetworkPasswordRecipe(), configured);
    // The setting outlasts this test, and other tests expect the default recipe, so it is put
    // back.
    SetLocalNetworkPasswordRecipe(DefaultLocalNetworkPasswordRecipe());
}
