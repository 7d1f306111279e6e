#pragma once
// A stand-in for the phone's keychain: generic-password items by service and account in one store file,
// encrypted at rest with AES-256-GCM under a key kept in a separate file.
//
// The whole item table is sealed (values and attributes alike); the file carries a magic and a format
// version. A damaged, truncated or undecryptable store reads as empty and is renamed aside (".damaged")
// before the first write that replaces it, never silently overwritten. Store and key file are mode 0600
// and replaced or created atomically.

#include "platform/foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sec {

struct KeychainItem {
    std::string service;
    std::string account;
    std::string value;        // the secret: any bytes, usually UTF-8 text
    std::string label;        // plain metadata a caller may set
    std::string accessGroup;  // plain metadata; no sharing between processes is implied

    KeychainItem() = default;
    KeychainItem(std::string service, std::string account, std::string value, std::string label = {},
                 std::string accessGroup = {})
        : service(std::move(service)), account(std::move(account)), value(std::move(value)),
          label(std::move(label)), accessGroup(std::move(accessGroup)) {}
};

class Keychain {
public:
    static constexpr const char* kStoreFileName = "keychain.store";
    static constexpr std::uint8_t kFormatVersion = 1;

    // folder holds the store file (created on the first write); keyFile is the key's path, kept apart
    // from the store and made from secure random bytes on the first write when missing.
    Keychain(std::filesystem::path folder, std::filesystem::path keyFile);
    ~Keychain();
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    // The process-wide keychain, null until configured. Configuring again replaces it (tests do, with
    // a fresh folder each).
    static void configureDefault(std::filesystem::path folder, std::filesystem::path keyFile);
    static std::shared_ptr<Keychain> defaultKeychain();

    // Adds the item, or replaces the one with the same service and account.
    fnd::Status set(const KeychainItem& item);
    // A missing item, like any store that cannot be read, answers none.
    std::optional<KeychainItem> item(std::string_view service, std::string_view account) const;
    std::optional<std::string> password(std::string_view service, std::string_view account) const;
    // Deletes one item; answers whether there was one.
    fnd::Result<bool> remove(std::string_view service, std::string_view account);
    // Deletes every item of one service; answers how many there were.
    fnd::Result<std::size_t> removeService(std::string_view service);

    std::filesystem::path storePath() const { return m_folder / kStoreFileName; }
    const std::filesystem::path& keyFile() const { return m_keyFile; }

private:
    struct Table;
    Table load() const;
    fnd::Status save(const Table& previous, const std::vector<KeychainItem>& items);
    fnd::Result<std::vector<std::uint8_t>> key(bool createWhenMissing) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_keyFile;
    mutable std::mutex m_mutex;
    mutable std::vector<std::uint8_t> m_key;  // loaded once; wiped on destruction
};

}  // namespace sec
