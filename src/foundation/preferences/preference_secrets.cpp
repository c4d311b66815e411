/*
 * Seals and opens byte blocks with a random key kept in a file. Sealing goes through
 * ReadOrMakeKey, which creates the key when none can be read, while opening uses ReadKey alone and
 * so never creates one. The key is read from disk on every call and not kept in the object, so
 * objects with the same path work with the same key. The text variants only convert and rely on
 * the byte variants.
 */
#include "foundation/preferences/preference_secrets.h"

#include "foundation/crypto/sealed_payload.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/preferences/preference_store.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kKeyFileMode = 0600;

std::optional<CZM_CryptoKey> AsCryptoKey(const std::vector<std::uint8_t>& bytes)
{
    // The copy below writes as many bytes as it is given into a fixed-size key, so the length is
    // checked first.
    if (bytes.size() != CZM_PreferenceSecrets::kKeyBytes) {
        return std::nullopt;
    }
    CZM_CryptoKey key {};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop goes
// on from what is filled: after 20 of 32 bytes it asks for the other 12.
bool FillRandom(std::span<std::uint8_t> bytes)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

CZM_PreferenceSecrets::CZM_PreferenceSecrets()
    : CZM_PreferenceSecrets(DefaultKeyFile())
{ }

CZM_PreferenceSecrets::CZM_PreferenceSecrets(std::filesystem::path keyFile)
    : keyFile_(std::move(keyFile))
{ }

std::filesystem::path CZM_PreferenceSecrets::DefaultKeyFile()
{
    return CZM_PreferenceStore::DomainFolder() / "secrets.key";
}

std::optional<std::vector<std::uint8_t>> CZM_PreferenceSecrets::ReadKey() const
{
    struct stat info { };
    // lstat does not follow a symbolic link, so a link at this path counts as no key, as a folder
    // does.
    if (::lstat(keyFile_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // A key that others could read is narrowed to the user at once.
    if ((info.st_mode & 077) != 0) {
        ::chmod(keyFile_.c_str(), kKeyFileMode);
    }
    std::ifstream file(keyFile_, std::ios::binary);
    std::vector<std::uint8_t> key((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes and is turned down here too, like one that is
    // too short or too long.
    if (key.size() != kKeyBytes) {
        return std::nullopt;
    }
    return key;
}

std::optional<std::vector<std::uint8_t>> CZM_PreferenceSecrets::ReadOrMakeKey() const
{
    if (auto key = ReadKey()) {
        return key;
    }
    std::vector<std::uint8_t> key(kKeyBytes);
    if (!FillRandom(key)) {
        return std::nullopt;
    }
    std::error_code error;
    // True only when a folder was really created, so the permissions of an existing folder stay as
    // they are.
    if (std::filesystem::create_directories(keyFile_.parent_path(), error)) {
        std::filesystem::permissions(keyFile_.parent_path(), std::filesystem::perms::owner_all, error);
    }
    // The key is written whole under a name of this process first. A missing key is then linked
    // into place: link() never replaces, so when two running copies make a key at once both use
    // the one that got there first. A damaged key opens nothing any more and is replaced.
    const std::filesystem::path draft = keyFile_.native() + ".new-" + std::to_string(::getpid());
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    if (!CZM_SafeFileWriter::WriteWholeFile(draft, bytes, FileSync::Wait, kKeyFileMode)) {
        return std::nullopt;
    }
    ::chmod(draft.c_str(), kKeyFileMode);
    struct stat info { };
    const bool damagedKeyThere = ::lstat(keyFile_.c_str(), &info) == 0;
    // rename swaps the file in one step, and replaces a symbolic link itself rather than its
    // target.
    const bool placed = damagedKeyThere ? ::rename(draft.c_str(), keyFile_.c_str()) == 0
                                        : ::link(draft.c_str(), keyFile_.c_str()) == 0;
    // Saved at once, because removing the draft can change errno.
    const int placeError = errno;
    // After link() this drops the second name and the key file stays; after a successful rename
    // the draft name is already gone and nothing happens.
    std::filesystem::remove(draft, error);
    if (placed) {
        return key;
    }
    // EEXIST means that another process placed its key first, so that key is read and the one made
    // here is dropped.
    return placeError == EEXIST ? ReadKey() : std::nullopt;
}

std::optional<std::vector<std::uint8_t>>
CZM_PreferenceSecrets::Seal(std::span<const std::uint8_t> bytes) const
{
    const auto stored = ReadOrMakeKey();
    const auto key = stored ? AsCryptoKey(*stored) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    return CryptoSeal(*key, bytes);
}

std::optional<std::vector<std::uint8_t>> CZM_PreferenceSecrets::SealText(std::string_view text) const
{
    // The length goes along with the pointer, so zero bytes inside the text are sealed too.
    return Seal(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<std::uint8_t>>
CZM_PreferenceSecrets::Open(std::span<const std::uint8_t> sealed) const
{
    const auto stored = ReadKey();
    const auto key = stored ? AsCryptoKey(*stored) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    auto opened = CryptoOpenSealed(sealed, *key, false);
    // The sizes are unsigned, so the subtraction below would wrap for a shorter block. A block of
    // exactly the overhead passes and opens as empty bytes, which callers can tell from nothing.
    if (!opened || opened->size() < kSealedPayloadOverhead) {
        return std::nullopt;
    }
    // The opener hands back the plaintext followed by as many zero bytes as the block's overhead.
    opened->resize(opened->size() - kSealedPayloadOverhead);
    return opened;
}

std::optional<std::string> CZM_PreferenceSecrets::OpenText(std::span<const std::uint8_t> sealed) const
{
    const auto bytes = Open(sealed);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}
