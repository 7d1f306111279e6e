/*
 * Serves picture searches, book data and pictures from fixtures. An upload is read part by part in
 * arrival order, checked for form and signature, decoded, and answered by the width of the
 * picture. Book queries look up one book or its sellers, and chosen ids fail on purpose. Searches
 * marked as held wait on one process-wide hold, which a test sets and releases.
 */
#include "sandbox/PictureSearchService.h"

#include "sandbox/AnswerHold.h"
#include "sandbox/ServiceConfig.h"

#include "core/AESCrypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Wipe.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {
namespace {

using fnd::Value;

// Never deleted on purpose: destroying it at exit would pull it away from threads still waiting on
// it.
AnswerHold& pictureSearchHold() {
    static auto* hold = new AnswerHold(30);  // waited on by server threads until the process ends
    return *hold;
}

// One multipart part. Parts are kept in a vector because their order is itself checked.
struct UploadPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// The upper-case MD5 of t, the picture and the deciphered signing text; empty without a signing text.
std::string expectedPictureSignature(const std::string& timestamp, const std::string& picture) {
    // The setting holds the signing text enciphered and written in hex, so it is decoded and then
    // deciphered. If either step fails the result is empty, and the caller treats that as a
    // refusal.
    auto enciphered = sec::hexDecode(fnd::Settings::shared().stringValue("pictureSearch.signingText"));
    if (!enciphered)
        return {};
    auto signingText = AESCrypto::decryptText(*enciphered);
    if (!signingText)
        return {};
    // The order is part of the signature: time, then the picture's raw bytes, then the signing
    // text.
    std::string signedText = timestamp + picture + *signingText;
    std::string signature = sec::hexUpper(sec::md5(signedText));
    // Both strings contain the deciphered text, so both are wiped before their memory is given
    // back.
    sec::wipe(*signingText);
    sec::wipe(signedText);
    return signature;
}

// A missing document and one that is not a dictionary both give nullopt, which the callers answer
// with 500.
std::optional<Value> pictureSearchFixture(const ServiceConfig& config, const char* name) {
    auto value = config.document(std::string("picturesearch/") + name, fnd::kDefaultMaxFileRead);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value;
}

// Wraps the entries as resultset, docset, docele, the nesting used for books and sellers alike.
Value bookCoverEnvelope(Value entries) {
    return Value::dictionary({{"resultset", Value::dictionary({{"docset", Value::dictionary({{"docele", std::move(entries)}})}})}});
}

// Compares as strings, as the id comes from the query; a list without entries matches nothing.
bool idListed(const Value& list, const std::string& id) {
    for (const Value& entry : list.arrayValue())
        if (entry.stringValue() == id)
            return true;
    return false;
}

// The checks run from cheap to costly: form, then signature, then decoding. The fixture is
// consulted only for a picture that passed them all.
void answerPictureSearch(const ServiceConfig& config, const std::optional<std::vector<UploadPart>>& parts,
                         httplib::Response& response) {
    const std::vector<std::string> order = {"t", "s", "platform", "appVersion", "p"};
    // The count is compared first, so the loop and the fixed indexes below stay within the parts.
    // An upload that was not multipart has no parts at all and fails here too.
    bool wellFormed = parts && parts->size() == order.size();
    for (std::size_t i = 0; wellFormed && i < order.size(); ++i)
        wellFormed = (*parts)[i].name == order[i];
    if (!wellFormed) {
        response.status = 400;
        response.set_content("the upload needs t, s, platform, appVersion and p in this order", "text/plain");
        return;
    }
    const UploadPart& picture = (*parts)[4];
    const std::string signature = expectedPictureSignature((*parts)[0].content, picture.content);
    // The test for an empty signature is needed: without a signing text, an upload with an empty
    // "s" would otherwise match.
    if (picture.fileName != "test" || picture.contentType != "image/jpg" || (*parts)[2].content != "zezevo" ||
        signature.empty() || (*parts)[1].content != signature) {
        response.status = 400;
        response.set_content("the picture or its signature is not accepted", "text/plain");
        return;
    }
    const auto decoded = gfx::Image::decode(std::vector<std::uint8_t>(picture.content.begin(), picture.content.end()));
    if (!decoded) {
        response.status = 400;
        response.set_content("the picture cannot be read", "text/plain");
        return;
    }
    const auto search = pictureSearchFixture(config, "search.json");
    if (!search) {
        response.status = 500;
        return;
    }
    // The width chooses the answer, so a test picks a case by the size of its picture: one 320
    // pixels wide uses the entry "320".
    const Value& kind = (*search)["byWidth"][std::to_string((*decoded)->pixelWidth())];
    // Blocks this server thread before any answer is chosen, so a held entry can still end in a
    // status, a text or a normal answer.
    if (kind["held"].boolValue())
        pictureSearchHold().waitWhileHeld();
    // A status wins over the text and the answer, and is sent without a body.
    if (kind["status"].asInt()) {
        response.status = static_cast<int>(kind["status"].intValue());
        return;
    }
    // Sends the fixture's text as an HTML page, in place of the JSON a search normally gives.
    if (!kind["text"].isNull()) {
        response.set_content(kind["text"].stringValue(), "text/html; charset=utf-8");
        return;
    }
    // An entry that names no answer uses the one called "books".
    const std::string answer = kind["answer"].isNull() ? std::string("books") : kind["answer"].stringValue();
    response.set_content(fnd::Json::write((*search)["answers"][answer]), "application/json; charset=utf-8");
}

void answerBookCover(const ServiceConfig& config, const httplib::Request& request, httplib::Response& response) {
    const auto books = pictureSearchFixture(config, "books.json");
    if (!books) {
        response.status = 500;
        return;
    }
    // Both parameters are needed for a seller query; if either is missing the request is taken as
    // one for a single book.
    if (request.has_param("spu_id") && request.get_param_value("is_auction") == "yes") {
        const std::string spuId = request.get_param_value("spu_id");
        // Listed ids give 503, so a client's handling of failed requests can be tried for chosen
        // books.
        if (idListed((*books)["failingSellers"], spuId)) {
            response.status = 503;
            return;
        }
        // A book without a seller list gets an empty "docele" and not an error.
        const Value& sellers = (*books)["sellers"][spuId];
        response.set_content(fnd::Json::write(bookCoverEnvelope(sellers.isArray() ? sellers : Value::array({}))),
                             "application/json; charset=utf-8");
        return;
    }
    const std::string id = request.get_param_value("id");
    if (idListed((*books)["failing"], id)) {
        response.status = 503;
        return;
    }
    // A found book is wrapped in an array of one, so "docele" is an array whether or not there is
    // a match.
    const Value& book = (*books)["books"][id];
    response.set_content(fnd::Json::write(bookCoverEnvelope(book.isDictionary() ? Value::array({book}) : Value::array({}))),
                         "application/json; charset=utf-8");
}

}  // namespace

void holdPictureSearches(bool held) { pictureSearchHold().set(held); }

// Each handler holds its own copy of the config and reads the fixtures anew for each request.
void addPictureSearchServices(httplib::Server& server, const ServiceConfig& config) {
    server.Post("/picture", [config](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        // The parts in the order they came.
        std::optional<std::vector<UploadPart>> parts;
        // Left empty for any other kind of body, which answerPictureSearch then refuses with 400.
        if (request.is_multipart_form_data()) {
            parts.emplace();
            // The first callback runs at the start of each part, the second for each piece of its
            // content. A large picture may come in several pieces, so these are appended to the
            // newest part. Returning true keeps the reading going.
            reader(
                [&](const httplib::MultipartFormData& part) {
                    parts->push_back({part.name, part.filename, part.content_type, {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    if (!parts->empty())
                        parts->back().content.append(data, length);
                    return true;
                });
        }
        answerPictureSearch(config, parts, response);
    });
    server.Get("/book_cover/search.json", [config](const httplib::Request& request, httplib::Response& response) {
        answerBookCover(config, request, response);
    });
    server.Get(R"(/tps/.*)", [config](const httplib::Request& request, httplib::Response& response) {
        // Only the last part of the path counts: "/tps/i1/a.png" and "/tps/a.png" both give
        // "a.png". The pattern guarantees a slash, so rfind finds one.
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        // The name holds no slash after the cut, and refusing a leading dot rules out ".." and
        // hidden files; an empty name would point at the folder itself.
        const auto picture = name.empty() || name.front() == '.' ? fnd::Result<std::string>(fnd::makeError("sandbox", 1, "no name"))
                                                                 : fnd::readFile(config.fixturesFolder + "/pictures/" + name);
        if (!picture) {
            response.status = 404;
            return;
        }
        // Any ending other than ".png" is sent as JPEG, without looking at the bytes.
        response.set_content(*picture, name.ends_with(".png") ? "image/png" : "image/jpeg");
    });
}

}  // namespace zm::sandbox
