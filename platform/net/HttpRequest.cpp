#include "platform/net/HttpRequest.h"

#include "platform/foundation/PercentEscaping.h"

namespace net {

std::string HttpRequest::method() const {
    if (!m_method.empty())
        return m_method;
    return (hasForm() || m_body) ? "POST" : "GET";
}

void HttpRequest::addField(std::string name, std::string value) {
    m_form.emplace_back(FormField{std::move(name), std::move(value)});
}

void HttpRequest::addData(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                          std::string contentType) {
    if (fileName.empty())
        fileName = name;
    if (contentType.empty())
        contentType = kDefaultFileContentType;
    m_form.emplace_back(
        FilePart{std::move(name), std::move(fileName), std::move(contentType), std::move(data)});
}

bool HttpRequest::isMultipart() const {
    for (const auto& entry : m_form)
        if (std::holds_alternative<FilePart>(entry))
            return true;
    return false;
}

std::string HttpRequest::urlEncodedForm() const {
    std::string encoded;
    for (const auto& entry : m_form) {
        const auto* field = std::get_if<FormField>(&entry);
        if (!field)
            continue;
        if (!encoded.empty())
            encoded += '&';
        encoded += fnd::percentEscapeQuery(field->name);
        encoded += '=';
        encoded += fnd::percentEscapeQuery(field->value);
    }
    return encoded;
}

void HttpRequest::setBody(std::string bytes, std::string contentType) {
    m_body = std::move(bytes);
    m_bodyContentType = std::move(contentType);
}

void HttpRequest::setDownloadCache(std::shared_ptr<DownloadCache> cache, CachePolicy policy) {
    m_cache = std::move(cache);
    m_cachePolicy = policy;
}

} // namespace net
