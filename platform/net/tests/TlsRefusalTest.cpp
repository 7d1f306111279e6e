// A server on the loopback whose certificate no one vouches for: the exchange fails as a refused
// certificate, not as a lost connection.
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

#include "NetTest.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Accepts TLS connections on 127.0.0.1 with a certificate made for the run and signed by itself, until
// it is destroyed.
class SelfSignedTlsServer {
  public:
    // Any setup step that fails returns early with m_port still 0 and no thread started, which is
    // how the test learns that the server is not up. The destructor copes with such a half-built
    // object.
    SelfSignedTlsServer() {
        m_context.reset(SSL_CTX_new(TLS_server_method()));
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
        if (!m_context || !key || !certificate)
            return;
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
        // Offsets are in seconds from now, so the certificate is valid from an hour ago to an hour
        // ahead and its dates give no ground for refusal.
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are one name, and the signing key below is the certificate's own, so
        // no authority stands behind it.
        X509_set_issuer_name(certificate.get(), name);
        X509_set_pubkey(certificate.get(), key.get());
        // Signing follows the last field change because the signature covers those fields. The
        // context takes its own references, so the local owners may release theirs on return.
        if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0 ||
            SSL_CTX_use_certificate(m_context.get(), certificate.get()) != 1 ||
            SSL_CTX_use_PrivateKey(m_context.get(), key.get()) != 1)
            return;
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // sin_port stays 0, so the system picks a free port; getsockname then reads back which
        // one.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 4) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SelfSignedTlsServer() {
        // The flag is set before shutdown wakes a blocked accept, and the descriptor is closed
        // only after the join, so serve never uses a closed or reused number.
        m_stopping = true;
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }

  private:
    // Handles one connection at a time. A handshake that the client breaks off only closes that
    // connection, and the loop goes on to the next.
    void serve() {
        while (!m_stopping) {
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                return;
            std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(m_context.get()), SSL_free);
            if (tls && SSL_set_fd(tls.get(), connection) == 1 && SSL_accept(tls.get()) == 1) {
                static constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(tls.get(), kAnswer, sizeof kAnswer - 1);
                SSL_shutdown(tls.get());
            }
            ::close(connection);
        }
    }

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_context{nullptr, SSL_CTX_free};
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

class TlsRefusalTest : public nettest::NetTest {};

// A client that accepted the certificate would get the 200 answer and no error, so the test would
// fail at the check of reports.error.
TEST_F(TlsRefusalTest, AnUntrustedCertificateFailsAsACertificateError) {
    SelfSignedTlsServer tls;
    ASSERT_NE(tls.port(), 0);
    const auto reports = exchange(net::HttpRequest("https://127.0.0.1:" + std::to_string(tls.port()) + "/"));
    ASSERT_TRUE(reports.error);
    EXPECT_EQ(net::httpErrorKind(*reports.error), net::HttpErrorKind::Certificate) << reports.error->describe();
}

} // namespace
