#pragma once
// Trusted link domains: the list of the kit's configuration ("SafeLinks", LocalDataTool::getSafeLinks), the
// domain document the save-link command fetches ("SaveLink": any XML whose "SafeDomain" elements hold
// "domain" elements, each naming one domain) and the check of a link against a list.
//
// The document is parsed with libxml2 without network access and without loading or substituting
// entities, and refused above kMaxSafeDomainDocumentBytes. A host matches an entry only when it equals
// the entry or ends with "." and the entry (case-insensitive), so "evilzumaro.com" never passes for
// "zumaro.com".

#include "platform/foundation/Value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

// User-defaults key of the list the command stores.
inline constexpr const char* kSaveLinksKey = "saveLinks";
inline constexpr std::size_t kMaxSafeDomainDocumentBytes = 256 * 1024;

// The text of every "domain" element inside a "SafeDomain" element, in document order (blanks trimmed,
// empty ones and texts longer than a host name left out); empty for bytes that are no XML.
std::vector<std::string> safeDomainsFromXml(std::string_view bytes);
// Whether an "http" or "https" link's host matches an entry of the list (an empty list trusts nothing).
bool isSafeLink(std::string_view url, const std::vector<std::string>& entries);
// The same against the configuration's "SafeLinks".
bool isSafeLink(std::string_view url);

// Fetches the domain document and stores its list under kSaveLinksKey. One command exists at a time.
class SaveLinkCommand : public std::enable_shared_from_this<SaveLinkCommand> {
public:
    // The running command, or a new one that starts the download of "SaveLink" (a command without an
    // address, or with one that is not http(s), fetches nothing).
    static std::shared_ptr<SaveLinkCommand> create();
    // Forgets the process-wide command (a running download is cancelled).
    static void destory();
    // The stored list, none before any was stored.
    static std::optional<std::vector<std::string>> getLinks();

    ~SaveLinkCommand();
    // The list of the last document parsed.
    const std::vector<std::string>& links() const { return m_links; }
    bool isDownloading() const { return m_token != 0; }

private:
    void start(const std::string& url);
    void finished(std::string_view bytes);

    std::uint64_t m_token = 0;
    std::vector<std::string> m_links;
};

}  // namespace zm::msg
