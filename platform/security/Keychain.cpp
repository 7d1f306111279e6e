/*
 * Keeps secret items in one table that is sealed as a whole with AES-256-GCM and stored in a
 * single file, under a key held in a second file. A read locks m_mutex, opens the store afresh and
 * searches the decoded table. A change does the same, then seals the whole table again and puts it
 * in place through a temporary file and a rename. load, save and key share the cached m_key and
 * take no lock themselves, so their caller must hold m_mutex. save also needs the Table that load
 * gave, because its state decides whether the old file is first moved aside.
 */
#include "platform/security/Keychain.h"

#include "platform/security/Cipher.h"
#include "platform/security/Errors.h"
#include "platform/security/Random.h"
#include "platform/security/Wipe.h"
#include "platform/foundation/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sec {
namespace {

// Store file: magic "ZMKC", format version, three reserved zero bytes, nonce, tag, then the sealed item
// table. The first eight bytes are authenticated with the table.
constexpr std::uint8_t kMagic[4] = {'Z', 'M', 'K', 'C'};
constexpr std::size_t kHeaderLength = 8;
// Offset at which the ciphertext starts: with a 12-byte nonce and a 16-byte tag that is 8 + 12 +
// 16 = 36.
constexpr std::size_t kPrefixLength = kHeaderLength + kGcmNonceLength + kGcmTagLength;
// Checked against the file's size before any buffer is made, so an oversized file costs no memory.
constexpr std::size_t kMaxStoreSize = 16 * 1024 * 1024;
// The names run from ".damaged" over ".damaged.1" to ".damaged.99"; once all are taken, save fails
// rather than replace one.
constexpr int kMaxDamagedCopies = 100;

fnd::Error ioError(const std::string& what) { return fnd::makeError(kKeychainErrorDomain, kErrorIo, what); }

// Closes the descriptor on every way out of a function. A negative fd means there is nothing to
// close.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Missing is kept apart from Failed because only a missing key file may lead to a new key, and
// only a missing store counts as a plain empty one.
enum class ReadOutcome { Read, Missing, Failed };

enum class Privacy { Any, OwnerOnly };

// Reads a whole regular file of at most maxSize bytes, never through a symbolic link. OwnerOnly also
// refuses a file of another user or one that others may read or write.
ReadOutcome readFile(const std::filesystem::path& path, std::size_t maxSize, Bytes& out, Privacy privacy = Privacy::Any) {
    // A symbolic link as the last part of the path makes open fail with ELOOP, which is Failed and
    // not Missing, so key never creates a key on account of it.
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (file.fd < 0)
        return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat info {};
    // The checks ask the open descriptor, not the path, so they hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > maxSize)
        return ReadOutcome::Failed;
    // The mask takes the group and other bits: 0600 leaves 0 and passes, 0640 leaves 040 and is
    // refused.
    if (privacy == Privacy::OwnerOnly && (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0))
        return ReadOutcome::Failed;
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(file.fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero here means the file became shorter after fstat; the half-filled buffer is then not
        // a valid result.
        if (n <= 0)
            return ReadOutcome::Failed;
        done += static_cast<std::size_t>(n);
    }
    return ReadOutcome::Read;
}

// write may take only part of the data, so the loop goes on from what is done. Empty data succeeds
// without a call.
bool writeAll(int fd, ByteView data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a new temporary file of a unique name beside path (mode 0600, created exclusively, so nothing
// planted there is followed or reused) and syncs it; answers its path.
fnd::Result<std::filesystem::path> writeTemporary(const std::filesystem::path& path, ByteView data) {
    // mkostemp writes the chosen name over the X characters in this string. Staying in the folder
    // of path matters because link and rename do not work across file systems.
    std::string temporary = path.string() + ".XXXXXX";
    FileCloser file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0)
        return ioError("cannot create a keychain file");
    // The sync comes before the caller gives the file its final name, so a crash cannot leave that
    // name on contents that never reached the disk.
    bool ok = ::fchmod(file.fd, 0600) == 0 && writeAll(file.fd, data) && ::fsync(file.fd) == 0;
    // close stands first in the expression so that it runs even when an earlier step failed.
    ok = ::close(file.fd) == 0 && ok;
    // Without this the destructor would close the same number again, which another thread may have
    // been given by then.
    file.fd = -1;
    if (!ok) {
        ::unlink(temporary.c_str());
        return ioError("cannot write a keychain file");
    }
    return std::filesystem::path(temporary);
}

// Makes a new or renamed directory entry last through a crash. A failure is not reported, since
// the file is already in place.
void syncFolder(const std::filesystem::path& folder) {
    FileCloser dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

fnd::Status createFolder(const std::filesystem::path& folder) {
    if (!fnd::createDirectory(folder.string()))
        return ioError("cannot create the keychain folder");
    return fnd::Status::success();
}

// Most significant byte first, as TableReader::u32 reads it: 258 becomes 00 00 01 02.
void appendU32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads the plaintext table; every length is checked against the bytes that remain.
class TableReader {
public:
    explicit TableReader(ByteView data) : m_data(data) {}

    bool u32(std::uint32_t& value) {
        if (m_data.size() - m_offset < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | m_data.data()[m_offset++];
        return true;
    }
    // The length is compared with the bytes that remain instead of being added to the offset, so a
    // huge length cannot overflow the sum.
    bool text(std::string& value) {
        std::uint32_t length = 0;
        if (!u32(length) || length > m_data.size() - m_offset)
            return false;
        value.assign(reinterpret_cast<const char*>(m_data.data()) + m_offset, length);
        m_offset += length;
        return true;
    }
    std::size_t remaining() const { return m_data.size() - m_offset; }

private:
    ByteView m_data;
    // Never exceeds the size of m_data, which keeps the unsigned subtractions above from wrapping.
    std::size_t m_offset = 0;
};

// Writes the item count, then five strings for each item, each after its own length. decodeTable
// must read them in the same order. An empty table is four zero bytes; an item with three one-byte
// strings and two empty ones takes 5 * 4 + 3 = 23.
Bytes encodeTable(const std::vector<KeychainItem>& items) {
    Bytes out;
    appendU32(out, static_cast<std::uint32_t>(items.size()));
    for (const KeychainItem& item : items) {
        for (const std::string* text : {&item.service, &item.account, &item.value, &item.label, &item.accessGroup}) {
            appendU32(out, static_cast<std::uint32_t>(text->size()));
            out.insert(out.end(), text->begin(), text->end());
        }
    }
    return out;
}

std::optional<std::vector<KeychainItem>> decodeTable(ByteView data) {
    TableReader reader(data);
    std::uint32_t count = 0;
    constexpr std::size_t kFieldsPerItem = 5;
    // An item needs at least its five lengths, 20 bytes, so 50 remaining bytes allow a count of 2
    // at most. This bounds the allocation below before the count is trusted.
    if (!reader.u32(count) || count > reader.remaining() / (4 * kFieldsPerItem))
        return std::nullopt;
    std::vector<KeychainItem> items(count);
    for (KeychainItem& item : items) {
        if (!reader.text(item.service) || !reader.text(item.account) || !reader.text(item.value) ||
            !reader.text(item.label) || !reader.text(item.accessGroup))
            return std::nullopt;
    }
    // Bytes left over mean the count and the contents disagree, so the whole table is refused.
    if (reader.remaining() != 0)
        return std::nullopt;
    return items;
}

bool sameItem(const KeychainItem& item, std::string_view service, std::string_view account) {
    return item.service == service && item.account == account;
}

std::mutex gDefaultMutex;
std::shared_ptr<Keychain> gDefault;

}  // namespace

// What load found. Missing and Damaged both carry no items, but Damaged makes save move the
// existing file aside before it writes.
struct Keychain::Table {
    enum class State { Missing, Read, Damaged };
    State state = State::Missing;
    std::vector<KeychainItem> items;
};

Keychain::Keychain(std::filesystem::path folder, std::filesystem::path keyFile)
    : m_folder(std::move(folder)), m_keyFile(std::move(keyFile)) {}

Keychain::~Keychain() { wipe(m_key); }

void Keychain::configureDefault(std::filesystem::path folder, std::filesystem::path keyFile) {
    auto keychain = std::make_shared<Keychain>(std::move(folder), std::move(keyFile));
    std::lock_guard lock(gDefaultMutex);
    gDefault = std::move(keychain);
}

// The caller shares ownership, so a keychain it still holds stays alive after configureDefault
// puts another in its place.
std::shared_ptr<Keychain> Keychain::defaultKeychain() {
    std::lock_guard lock(gDefaultMutex);
    return gDefault;
}

// Answers the cached key, else the key file's, else a new one if createWhenMissing is set. It
// fills m_key although it is const.
fnd::Result<Bytes> Keychain::key(bool createWhenMissing) const {
    if (!m_key.empty())
        return m_key;
    Bytes loaded;
    // One byte more than a key is allowed, so a file of 33 bytes is read and refused for its
    // length below; a longer one already comes back as Failed.
    ReadOutcome outcome = readFile(m_keyFile, kAes256KeyLength + 1, loaded, Privacy::OwnerOnly);
    if (outcome == ReadOutcome::Read) {
        if (loaded.size() != kAes256KeyLength) {
            wipe(loaded);
            return ioError("the keychain key file is not valid");
        }
        m_key = std::move(loaded);
        return m_key;
    }
    // A key file that exists but cannot be read is never replaced, because a new key could not
    // open the present store. Reads pass false and so create no key.
    if (outcome == ReadOutcome::Failed || !createWhenMissing)
        return ioError("the keychain key is not available");

    auto fresh = randomBytes(kAes256KeyLength);
    if (!fresh)
        return fresh.error();
    if (auto status = createFolder(m_keyFile.parent_path()); !status)
        return status.error();
    auto temporary = writeTemporary(m_keyFile, *fresh);
    if (!temporary)
        return temporary.error();
    // link() creates the key only when no other writer made one meanwhile; then that one is used.
    int linked = ::link(temporary->c_str(), m_keyFile.c_str());
    // Saved at once, since the unlink that follows may change errno.
    int linkError = errno;
    ::unlink(temporary->c_str());
    wipe(*fresh);
    if (linked != 0 && linkError != EEXIST)
        return ioError("cannot create the keychain key file");
    syncFolder(m_keyFile.parent_path());
    // Reads the key back from the file, because after EEXIST the valid key is the other writer's
    // and not the fresh one. Passing false keeps this from recursing again.
    return key(false);
}

Keychain::Table Keychain::load() const {
    Table table;
    Bytes file;
    ReadOutcome outcome = readFile(storePath(), kMaxStoreSize, file);
    if (outcome == ReadOutcome::Missing)
        return table;
    // Set ahead of the checks, so each early return below reports a file that exists but could not
    // be opened, a missing key included.
    table.state = Table::State::Damaged;
    // The size test must come first; it keeps the magic and version reads inside the buffer.
    if (outcome == ReadOutcome::Failed || file.size() < kPrefixLength ||
        !std::equal(std::begin(kMagic), std::end(kMagic), file.begin()) || file[4] != kFormatVersion)
        return table;
    auto keyBytes = key(false);
    if (!keyBytes)
        return table;
    const std::uint8_t* base = file.data();
    // The eight header bytes go in as associated data, so a change even to a reserved byte fails
    // the tag check.
    auto plain = aes256GcmOpen(*keyBytes, ByteView(base + kHeaderLength, kGcmNonceLength),
                               ByteView(base + kPrefixLength, file.size() - kPrefixLength),
                               ByteView(base + kHeaderLength + kGcmNonceLength, kGcmTagLength),
                               ByteView(base, kHeaderLength));
    if (!plain)
        return table;
    auto items = decodeTable(*plain);
    wipe(*plain);
    if (!items)
        return table;
    table.state = Table::State::Read;
    table.items = std::move(*items);
    return table;
}

// Obtains the key and seals the table before it touches the folder, so a refused key file or a
// failed cipher leaves the old store as it was.
fnd::Status Keychain::save(const Table& previous, const std::vector<KeychainItem>& items) {
    auto keyBytes = key(true);
    if (!keyBytes)
        return keyBytes.error();
    // A fresh nonce for each write: GCM loses its protection if one is used twice under the same
    // key.
    auto nonce = randomBytes(kGcmNonceLength);
    if (!nonce)
        return nonce.error();
    Bytes header(std::begin(kMagic), std::end(kMagic));
    header.push_back(kFormatVersion);
    header.resize(kHeaderLength, 0);
    Bytes plain = encodeTable(items);
    auto sealed = aes256GcmSeal(*keyBytes, *nonce, plain, header);
    wipe(plain);
    if (!sealed)
        return sealed.error();

    // The header may be moved only now, after sealing has used it. The parts follow in the order
    // load slices them: header, nonce, tag, ciphertext.
    Bytes file = std::move(header);
    file.insert(file.end(), nonce->begin(), nonce->end());
    file.insert(file.end(), sealed->tag.begin(), sealed->tag.end());
    file.insert(file.end(), sealed->ciphertext.begin(), sealed->ciphertext.end());

    if (auto status = createFolder(m_folder); !status)
        return status;
    std::filesystem::path path = storePath();
    if (previous.state == Table::State::Damaged) {
        // Keep what could not be read; a later fix (or the right key) may still recover it.
        bool keptAside = false;
        // link refuses a name that exists, where rename would replace it. If ".damaged" is taken,
        // EEXIST leads on to ".damaged.1"; any other error ends the search.
        for (int i = 0; i < kMaxDamagedCopies && !keptAside; ++i) {
            std::filesystem::path aside = path;
            aside += i == 0 ? std::string(".damaged") : ".damaged." + std::to_string(i);
            if (::link(path.c_str(), aside.c_str()) == 0)
                keptAside = ::unlink(path.c_str()) == 0;
            else if (errno != EEXIST)
                break;
        }
        if (!keptAside)
            return ioError("cannot keep the damaged keychain store aside");
    }
    auto temporary = writeTemporary(path, file);
    if (!temporary)
        return temporary.error();
    // rename swaps the file in one step, so a reader finds either the old store or the complete
    // new one.
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        ::unlink(temporary->c_str());
        return ioError("cannot replace the keychain store");
    }
    syncFolder(m_folder);
    return fnd::Status::success();
}

// Loading, changing and saving happen under one lock, so two threads using this object cannot undo
// each other's change. After a damaged store the new table holds just this item.
fnd::Status Keychain::set(const KeychainItem& item) {
    std::lock_guard lock(m_mutex);
    Table table = load();
    std::vector<KeychainItem> items = table.items;
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const KeychainItem& held) { return sameItem(held, item.service, item.account); });
    if (found != items.end())
        *found = item;
    else
        items.push_back(item);
    return save(table, items);
}

std::optional<KeychainItem> Keychain::item(std::string_view service, std::string_view account) const {
    std::lock_guard lock(m_mutex);
    Table table = load();
    // The match can be moved out because the table is a local copy that ends with the call.
    for (KeychainItem& held : table.items) {
        if (sameItem(held, service, account))
            return std::move(held);
    }
    return std::nullopt;
}

// Takes no lock of its own: item locks m_mutex, and locking a std::mutex twice in one thread is
// undefined.
std::optional<std::string> Keychain::password(std::string_view service, std::string_view account) const {
    auto found = item(service, account);
    if (!found)
        return std::nullopt;
    return std::move(found->value);
}

// Without a match nothing is written, so a damaged store stays where it is and the answer is
// false. An error comes only from save.
fnd::Result<bool> Keychain::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(m_mutex);
    Table table = load();
    std::vector<KeychainItem> items = table.items;
    auto removed = std::erase_if(items, [&](const KeychainItem& held) { return sameItem(held, service, account); });
    if (removed == 0)
        return false;
    if (auto status = save(table, items); !status)
        return status.error();
    return true;
}

// Writes once for all matches. Removing the last items leaves a store file with an empty table,
// not a missing file.
fnd::Result<std::size_t> Keychain::removeService(std::string_view service) {
    std::lock_guard lock(m_mutex);
    Table table = load();
    std::vector<KeychainItem> items = table.items;
    auto removed = std::erase_if(items, [&](const KeychainItem& held) { return held.service == service; });
    if (removed == 0)
        return std::size_t{0};
    if (auto status = save(table, items); !status)
        return status.error();
    return static_cast<std::size_t>(removed);
}

}  // namespace sec
