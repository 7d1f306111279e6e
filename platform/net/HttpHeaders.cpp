/*
 * Edits and searches an ordered list of header fields, comparing names by one case-blind rule;
 * lookups scan from the front, so order decides which duplicate is found first.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace net {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folds A to Z only, independent of the locale; other bytes must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal would otherwise read past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void HttpHeaders::add(std::string name, std::string value) {
    m_fields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::set(std::string name, std::string value) {
    auto first = std::find_if(m_fields.begin(), m_fields.end(),
                              [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
    if (first == m_fields.end()) {
        add(std::move(name), std::move(value));
        return;
    }
    // The first field keeps its spelling and place, and the later ones go: with A:1, B:2, a:3,
    // setting "a" to 9 leaves A:9, B:2.
    first->second = std::move(value);
    auto next = std::next(first);
    m_fields.erase(std::remove_if(next, m_fields.end(),
                                  [&](const Field& f) { return equalsIgnoringCase(f.first, name); }),
                   m_fields.end());
}

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(m_fields, [&](const Field& f) { return equalsIgnoringCase(f.first, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    for (const auto& [n, v] : m_fields)
        if (equalsIgnoringCase(n, name))
            return v;
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
    std::vector<std::string> result;
    for (const auto& [n, v] : m_fields)
        if (equalsIgnoringCase(n, name))
            result.push_back(v);
    return result;
}

} // namespace net
