#pragma once
// Header fields of an HTTP request or answer: kept in the order they came, looked up without regard to
// case, as HTTP names are.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    // Appends a field; an earlier field of the same name stays.
    void add(std::string name, std::string value);
    // Replaces every field of that name by one field, at the place of the first.
    void set(std::string name, std::string value);
    void remove(std::string_view name);

    // The first field of that name.
    std::optional<std::string> value(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }

    const std::vector<Field>& fields() const { return m_fields; }
    std::size_t size() const { return m_fields.size(); }
    bool empty() const { return m_fields.empty(); }
    void clear() { m_fields.clear(); }

  private:
    std::vector<Field> m_fields;
};

// ASCII case-insensitive equality, the rule for header names and charset names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace net
