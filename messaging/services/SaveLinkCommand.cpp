/*
 * Downloads an XML list of domains, stores it in user defaults, and checks links against a list of
 * domains. SaveLinkCommand::create() fills the single shared slot and starts the request. A
 * successful answer reaches finished(), which parses it with safeDomainsFromXml() and replaces the
 * stored array that getLinks() reads back. The one-argument isSafeLink() does not use that array;
 * its entries come from LocalDataTool::getSafeLinks().
 */
#include "messaging/services/SaveLinkCommand.h"

#include "messaging/services/LocalDataTool.h"
#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>

namespace zm::msg {

namespace {

constexpr fnd::Logger kSafeLinkLog("msg.safelinks");
constexpr std::size_t kMaxHostLength = 253;
constexpr const char* kSaveLinkQueue = "messaging.savelink";

std::string lowercase(std::string text) {
    // The parameter is unsigned char because tolower() is undefined for negative values, which
    // bytes above 0x7F become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The XML library is loaded with the first list of safe domains read.
#define ZM_XML_FUNCTIONS(X) X(xmlDocGetRootElement) X(xmlFreeDoc) X(xmlNodeGetContent) \
    X(xmlReadMemory) X(xmlStrcmp) X(xmlFree)
ZM_LAZY_LIBRARY(Xml, "libxml2.so.2", ZM_XML_FUNCTIONS)

// Only called while a document is read, which found the library.
const Xml& xmlApi() { return **loadXml(); }

// Memory the library handed out goes back to its own allocator (a variable of the library).
void freeXml(void* memory) { (*xmlApi().xmlFree)(memory); }

bool isElementNamed(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlApi().xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// Siblings are walked by the loop and children by recursion, which yields document order; the
// stack depth follows the nesting of the document. A null node, such as a missing root or an empty
// element, ends the walk at once.
void collectDomains(const xmlNode* node, std::vector<std::string>& out) {
    for (; node; node = node->next) {
        if (isElementNamed(node, "domain") && isElementNamed(node->parent, "SafeDomain")) {
            // xmlNodeGetContent() returns an allocated copy that the caller must free; the trimmed
            // text is its own string by the time that copy is released.
            if (xmlChar* content = xmlApi().xmlNodeGetContent(node)) {
                std::string text = fnd::trimWhitespaceAndNewlines(reinterpret_cast<const char*>(content));
                freeXml(content);
                if (!text.empty() && text.size() <= kMaxHostLength)
                    out.push_back(std::move(text));
            }
        }
        collectDomains(node->children, out);
    }
}

// Hands out a reference to the slot itself, so create() can fill it and destory() can empty it.
std::shared_ptr<SaveLinkCommand>& sharedCommand() {
    static std::shared_ptr<SaveLinkCommand> command;
    return command;
}

}  // namespace

std::vector<std::string> safeDomainsFromXml(std::string_view bytes) {
    std::vector<std::string> domains;
    // Besides refusing large input, this bound keeps the size (at most 262144) within the int that
    // xmlReadMemory() takes.
    if (bytes.empty() || bytes.size() > kMaxSafeDomainDocumentBytes)
        return domains;
    // Has to come before the first xmlApi() call, which dereferences the loaded library without a
    // check.
    if (!findXml())
        return domains;
    // No network, no DTD loading, no entity substitution: nothing outside the bytes is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;
    xmlDocPtr document = xmlApi().xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (!document)
        return domains;
    collectDomains(xmlApi().xmlDocGetRootElement(document), domains);
    // The collected domains are copies, so they outlive the tree; no node pointer may be used
    // after this.
    xmlApi().xmlFreeDoc(document);
    return domains;
}

bool isSafeLink(std::string_view url, const std::vector<std::string>& entries) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host() || parsed->host()->empty())
        return false;
    const std::string scheme = lowercase(parsed->scheme());
    if (scheme != "http" && scheme != "https")
        return false;
    const std::string host = lowercase(*parsed->host());
    for (const std::string& raw : entries) {
        const std::string entry = lowercase(fnd::trimCharacters(raw, "."));
        // An entry of nothing but dots is empty by now; without this skip its suffix would be "."
        // and match a host ending in a dot.
        if (entry.empty())
            continue;
        if (host == entry || fnd::hasSuffix(host, "." + entry))
            return true;
    }
    return false;
}

bool isSafeLink(std::string_view url) { return isSafeLink(url, LocalDataTool::getSafeLinks().value_or(std::vector<std::string>{})); }

std::shared_ptr<SaveLinkCommand> SaveLinkCommand::create() {
    auto& command = sharedCommand();
    if (command)
        return command;
    // The command must be owned by a shared_ptr before start() runs, because start() calls
    // weak_from_this(). The slot stays filled after the download ends, so later calls return this
    // same command and fetch nothing until destory().
    command = std::shared_ptr<SaveLinkCommand>(new SaveLinkCommand());
    const auto url = LocalDataTool::readSaveLinkWithPlist();
    const auto parsed = url ? fnd::Url::urlWithString(*url) : std::nullopt;
    if (parsed && (lowercase(parsed->scheme()) == "http" || lowercase(parsed->scheme()) == "https"))
        command->start(*url);
    else
        kSafeLinkLog.warning("no safe-domain document address to fetch");
    return command;
}

// Drops only the shared reference: the destructor, and with it the cancel, runs once no caller
// still holds the command.
void SaveLinkCommand::destory() { sharedCommand().reset(); }

// An empty stored array gives an empty list, which differs from the nullopt returned when nothing
// is stored.
std::optional<std::vector<std::string>> SaveLinkCommand::getLinks() {
    const auto stored = fnd::UserDefaults::standardUserDefaults().arrayForKey(kSaveLinksKey);
    if (!stored)
        return std::nullopt;
    std::vector<std::string> links;
    for (const fnd::Value& link : *stored)
        links.push_back(link.stringValue());
    return links;
}

// A token of 0 means that no request is in flight; both handlers reset it, so only an unanswered
// request is cancelled.
SaveLinkCommand::~SaveLinkCommand() {
    if (m_token != 0)
        net::HttpQueue::named(kSaveLinkQueue)->cancel(m_token);
}

void SaveLinkCommand::start(const std::string& url) {
    auto queue = net::HttpQueue::named(kSaveLinkQueue);
    // The limit is 262145, one above the largest document the parser accepts, so a document of
    // exactly 262144 bytes stays below it.
    queue->setMaxContentLength(kMaxSafeDomainDocumentBytes + 1);
    // The handlers hold the command weakly; a strong reference in them would keep it alive during
    // the download, and destory() could not lead to the cancel in the destructor.
    std::weak_ptr<SaveLinkCommand> weak = weak_from_this();
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) {
            self->m_token = 0;
            if (response.succeeded())
                self->finished(response.bodyBytes());
            else
                kSafeLinkLog.warning("the safe-domain document answered %d; the stored list stays", response.statusCode);
        }
    };
    handlers.failed = [weak](const fnd::Error& error) {
        if (auto self = weak.lock()) {
            self->m_token = 0;
            kSafeLinkLog.warning("the safe-domain document failed (%s); the stored list stays", error.describe());
        }
    };
    m_token = queue->send(net::HttpRequest(url), std::move(handlers));
}

void SaveLinkCommand::finished(std::string_view bytes) {
    m_links = safeDomainsFromXml(bytes);
    fnd::Array stored;
    for (const std::string& link : m_links)
        stored.push_back(link);
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObjectForKey(std::move(stored), kSaveLinksKey);
    (void)defaults.synchronize();
}

}  // namespace zm::msg
