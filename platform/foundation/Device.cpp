/*
 * Keeps one process-wide record of device facts behind a mutex, filled at first use from the
 * running system and from fixed defaults. Setters and applySettings then overwrite fields of that
 * record, while reset swaps in a freshly built one. Getters lock and return copies, so a result
 * stays valid when another thread changes the field afterwards. The hardware address is not filled
 * up front: it is read on demand and remembered beside the interface name it was read for.
 * applySettings also reaches beyond the record, to the current locale and the default time zone.
 */
#include "platform/foundation/Device.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"

#include <cctype>
#include <sys/utsname.h>

namespace fnd {
namespace {

constexpr const char* kNetworkFolder = "/sys/class/net";

// Gives "" when the file cannot be read, so callers need only check the shape of the text. Without
// a newline find gives npos and substr keeps the whole text.
std::string firstLine(const std::string& path) {
    // Sysfs attribute files report a whole page as their size, 4096 bytes with 4 KiB pages, and
    // readFile refuses a file whose reported size is above the limit; a smaller limit would lose
    // the hardware address.
    auto bytes = readFile(path, 4096);
    if (!bytes) return {};
    std::string text = *bytes;
    text = text.substr(0, text.find('\n'));
    return text;
}

// What the device reports until the settings say otherwise: layouts branch on the phone's system
// version, never on the build machine's kernel release.
constexpr const char* kDefaultSystemVersion = "6.0";
constexpr const char* kDefaultModel = "Phone";
// The phone the screens were made for is set to Chinese (simplified) in China: dates, week days and month
// names read as there.
constexpr const char* kDefaultLocale = "zh_CN";

// The 32 hexadecimal digits of the machine id, or "" when there is none.
std::string machineId() {
    std::string id = firstLine("/etc/machine-id");
    if (id.size() != 32) return {};
    for (char c : id) {
        // The cast matters: isxdigit is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    return id;
}

// Groups 32 digits as 8-4-4-4-12 in upper case, 36 characters with the dashes; a text of another
// length, such as the "" of a missing machine id, gives "".
std::string uuidForm(const std::string& hex) {
    if (hex.size() != 32) return {};
    std::string out;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
    }
    return out;
}

// contentsOfDirectory sorts the names, so the choice is the same on each run: of "eth0", "lo" and
// "wlan0" it is "eth0". Gives "" when the folder cannot be listed or holds just the loopback.
std::string defaultInterface() {
    auto names = contentsOfDirectory(kNetworkFolder);
    if (!names) return {};
    for (const std::string& name : *names) {
        if (name != "lo") return name;
    }
    return {};
}

// "02:42:ac:11:00:02" -> six bytes; none for anything else.
std::optional<Bytes> parseHardwareAddress(const std::string& text) {
    // Six pairs of digits and five colons make 17 characters, which also keeps the indexes below
    // in range.
    if (text.size() != 17) return std::nullopt;
    Bytes bytes;
    for (std::size_t i = 0; i < 6; ++i) {
        const int high = hexDigitValue(text[i * 3]);
        const int low = hexDigitValue(text[i * 3 + 1]);
        // Pair i starts at i * 3 with its colon two further on; the last pair, at 15 and 16, has
        // no colon after it.
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':')) return std::nullopt;
        // "ac" gives 10 * 16 + 12 = 172.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace

Device::Device() : m_info(systemInfo()) {}

// The static local is built once, on the first call, even when several threads make that call
// together.
Device& Device::current() {
    static Device device;
    return device;
}

// Builds a complete record without touching m_info or the lock, so both the constructor and reset
// can use it. Fields not assigned here keep the defaults of Info: phone idiom, no carrier, no
// pinned or remembered address.
Device::Info Device::systemInfo() {
    Info info;
    struct utsname names {};
    // When uname fails, the system name and machine stay empty.
    if (::uname(&names) == 0) {
        info.systemName = names.sysname;
        info.machine = names.machine;
    }
    info.systemVersion = kDefaultSystemVersion;
    info.model = kDefaultModel;
    // In points; with the scale of 2 below this is a screen of 640 x 960 pixels.
    info.screen = {320, 480};
    info.scale = 2;
    const std::string id = machineId();
    info.identifierForVendor = uuidForm(id);
    // The same machine id as identifierForVendor, but kept as the plain digits without dashes or a
    // change of case.
    info.uniqueIdentifier = id;
    info.networkInterface = defaultInterface();
    return info;
}

std::string Device::systemName() const {
    std::lock_guard lock(m_mutex);
    return m_info.systemName;
}

void Device::setSystemName(std::string name) {
    std::lock_guard lock(m_mutex);
    m_info.systemName = std::move(name);
}

std::string Device::systemVersion() const {
    std::lock_guard lock(m_mutex);
    return m_info.systemVersion;
}

void Device::setSystemVersion(std::string version) {
    std::lock_guard lock(m_mutex);
    m_info.systemVersion = std::move(version);
}

int Device::compareSystemVersion(std::string_view version) const {
    // systemVersion() takes the lock itself and the mutex is not recursive, so this method must
    // not hold it. The returned copy lives until the comparison is done, which keeps the view of
    // it valid.
    return compareVersions(systemVersion(), version);
}

std::string Device::model() const {
    std::lock_guard lock(m_mutex);
    return m_info.model;
}

void Device::setModel(std::string model) {
    std::lock_guard lock(m_mutex);
    m_info.model = std::move(model);
}

std::string Device::machine() const {
    std::lock_guard lock(m_mutex);
    return m_info.machine;
}

void Device::setMachine(std::string machine) {
    std::lock_guard lock(m_mutex);
    m_info.machine = std::move(machine);
}

Device::Idiom Device::userInterfaceIdiom() const {
    std::lock_guard lock(m_mutex);
    return m_info.idiom;
}

void Device::setUserInterfaceIdiom(Idiom idiom) {
    std::lock_guard lock(m_mutex);
    m_info.idiom = idiom;
}

Device::ScreenSize Device::screenSize() const {
    std::lock_guard lock(m_mutex);
    return m_info.screen;
}

double Device::screenScale() const {
    std::lock_guard lock(m_mutex);
    return m_info.scale;
}

void Device::setScreen(ScreenSize size, double scale) {
    std::lock_guard lock(m_mutex);
    m_info.screen = size;
    m_info.scale = scale;
}

std::string Device::identifierForVendor() const {
    std::lock_guard lock(m_mutex);
    return m_info.identifierForVendor;
}

void Device::setIdentifierForVendor(std::string identifier) {
    std::lock_guard lock(m_mutex);
    m_info.identifierForVendor = std::move(identifier);
}

std::string Device::uniqueIdentifier() const {
    std::lock_guard lock(m_mutex);
    return m_info.uniqueIdentifier;
}

void Device::setUniqueIdentifier(std::string identifier) {
    std::lock_guard lock(m_mutex);
    m_info.uniqueIdentifier = std::move(identifier);
}

std::string Device::networkInterface() const {
    std::lock_guard lock(m_mutex);
    return m_info.networkInterface;
}

void Device::setNetworkInterface(std::string name) {
    std::lock_guard lock(m_mutex);
    m_info.networkInterface = std::move(name);
}

// Answers from the pinned value first, then from the remembered read if it was for the current
// interface, and otherwise reads the system.
std::optional<Bytes> Device::hardwareAddress() const {
    std::string interface;
    {
        std::lock_guard lock(m_mutex);
        if (m_info.hardwareAddressPinned) return m_info.hardwareAddress;
        interface = m_info.networkInterface;
        // A failed read is remembered too, as none, and is not tried again for that name until
        // clearHardwareAddress or reset. Comparing names is what lets setNetworkInterface leave
        // the remembered entry alone.
        if (m_info.readAddress && m_info.readAddress->first == interface) return m_info.readAddress->second;
    }
    // An interface name is one path component.
    if (interface.empty() || interface.find('/') != std::string::npos || interface.starts_with('.')) {
        return std::nullopt;
    }
    // The file is read without the lock, using the copied name, so other callers do not wait for
    // it.
    auto address = parseHardwareAddress(firstLine(std::string(kNetworkFolder) + "/" + interface + "/address"));
    std::lock_guard lock(m_mutex);
    // Replaces the earlier entry: one interface is remembered at a time.
    m_info.readAddress.emplace(interface, address);
    return address;
}

void Device::setHardwareAddress(std::optional<Bytes> address) {
    std::lock_guard lock(m_mutex);
    // A flag of its own is needed because none is a valid pinned answer, meaning there is no
    // address.
    m_info.hardwareAddressPinned = true;
    m_info.hardwareAddress = std::move(address);
}

void Device::clearHardwareAddress() {
    std::lock_guard lock(m_mutex);
    m_info.hardwareAddressPinned = false;
    m_info.hardwareAddress.reset();
    m_info.readAddress.reset();
}

std::optional<std::string> Device::carrierName() const {
    std::lock_guard lock(m_mutex);
    return m_info.carrierName;
}

std::optional<std::string> Device::carrierCountryCode() const {
    std::lock_guard lock(m_mutex);
    return m_info.carrierCountryCode;
}

// Replaces both values together; passing none for either clears it.
void Device::setCarrier(std::optional<std::string> name, std::optional<std::string> isoCountryCode) {
    std::lock_guard lock(m_mutex);
    m_info.carrierName = std::move(name);
    m_info.carrierCountryCode = std::move(isoCountryCode);
}

// The "device" group also gives the current locale ("locale", zh_CN unless set) and the default time zone
// ("timeZone", the machine's unless named): the device's settings, like its system version.
void Device::applySettings(const Settings& settings) {
    const std::string version = settings.stringValue("device.systemVersion", kDefaultSystemVersion);
    const std::string model = settings.stringValue("device.model", kDefaultModel);
    const std::string idiom = settings.stringValue("device.idiom", "phone");
    std::lock_guard lock(m_mutex);
    // A setting that is present but empty counts as missing.
    m_info.systemVersion = version.empty() ? kDefaultSystemVersion : version;
    m_info.model = model.empty() ? kDefaultModel : model;
    // The match is exact: "pad" gives Pad, and other texts, "Pad" included, give Phone.
    m_info.idiom = idiom == "pad" ? Idiom::Pad : Idiom::Phone;
    const std::string locale = settings.stringValue("device.locale", kDefaultLocale);
    Locale::setCurrentLocale(Locale(locale.empty() ? kDefaultLocale : locale));
    // The machine's zone unless one is named; a name the zone database does not know keeps the zone there is.
    if (const std::string zone = settings.stringValue("device.timeZone", ""); !zone.empty()) {
        if (auto named = TimeZone::timeZoneWithName(zone))
            TimeZone::setDefaultTimeZone(*named);
        else
            logFormat(LogLevel::Warning, "fnd.device", "unknown time zone \"%s\" in the settings: the zone stays", zone);
    }
}

// The new record is built before locking, so the system reads do not hold up other threads.
// Replacing it whole also drops the pinned address, the remembered read and the carrier. The
// locale and time zone live outside the record and stay as applySettings left them.
void Device::reset() {
    Info info = systemInfo();
    std::lock_guard lock(m_mutex);
    m_info = std::move(info);
}

int Device::compareVersions(std::string_view a, std::string_view b) {
    // Runs until both texts are used up, so the shorter one goes on with empty components that
    // count as 0. For "4" and "4.0.0" the first round compares 4 with 4 and the next two compare 0
    // with 0, giving 0; "10.0" and "9.3" end at once with 10 against 9, giving 1.
    while (!a.empty() || !b.empty()) {
        const auto dotA = a.find('.');
        const auto dotB = b.find('.');
        const std::int64_t partA = prefixInteger(a.substr(0, dotA));
        const std::int64_t partB = prefixInteger(b.substr(0, dotB));
        if (partA != partB) return partA < partB ? -1 : 1;
        a = dotA == std::string_view::npos ? std::string_view() : a.substr(dotA + 1);
        b = dotB == std::string_view::npos ? std::string_view() : b.substr(dotB + 1);
    }
    return 0;
}

}  // namespace fnd
