#pragma once
// The picture-search and book-cover services of the picture search, from fixtures/picturesearch:
//   POST "/picture"                 a multipart upload of "t", "s", "platform", "appVersion" and the file
//                                   "p" (named "test", of type "image/jpg"), in that order; "s" must be the
//                                   upper-case MD5 of t, the file and the signing text (the deciphered
//                                   setting "pictureSearch.signingText"). The answer follows the picture's
//                                   width (search.json), one marked "held" while the searches are held; a
//                                   bad upload is refused with 400.
//   GET "/book_cover/search.json"   "id=<n>": the book; "is_auction=yes&spu_id=<n>": its sellers (books.json).
//   GET "/tps/<path>"               the picture of fixtures/pictures named by the path's last part.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

void addPictureSearchServices(httplib::Server& server, const ServiceConfig& config);

// Every sandbox of the process: while held, uploads whose answer is marked "held" wait (at most 30 s) until
// released, so that a test sees the client waiting.
void holdPictureSearches(bool held);

}  // namespace zm::sandbox
