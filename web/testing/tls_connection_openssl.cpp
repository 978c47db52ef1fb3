// OpenSSL backend of tls_connection.h, tests only: only OpenSSL's TLS server over a socket.
// Server-side TLS over OpenSSL, for tests.
#include "web/testing/tls_connection.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <csignal>

namespace {

// A context holding a fresh P-256 key and a certificate for 127.0.0.1 signed by that key;
// null when OpenSSL cannot make them.
SSL_CTX* MakeContext() {
  // A write to a client that has gone raises SIGPIPE through OpenSSL's plain socket writes.
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  bool made = context && key && certificate;
  if (made) {
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    made = X509_set_pubkey(certificate, key) == 1 &&
           X509_sign(certificate, key, EVP_sha256()) > 0 &&
           SSL_CTX_use_certificate(context, certificate) == 1 &&
           SSL_CTX_use_PrivateKey(context, key) == 1;
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (!made) {
    SSL_CTX_free(context);
    return nullptr;
  }
  return context;
}

class TlsConnection final : public ServerConnection {
 public:
  TlsConnection(SocketHandle socket, SSL* ssl) : socket_(socket), ssl_(ssl) {}
  ~TlsConnection() override {
    SSL_free(ssl_);
    if (socket_ != kNoSocket) CloseSocket(socket_);
  }
  bool ReadableWithin(int timeoutMs) override {
    return SSL_pending(ssl_) > 0 || ::ReadableWithin(socket_, timeoutMs);
  }
  int Receive(char* buffer, int size) override {
    int n = SSL_read(ssl_, buffer, size);
    return n > 0 ? n : SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
  }
  bool SendAll(std::string_view bytes) override {
    std::size_t written = 0;
    return bytes.empty() || SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written) == 1;
  }
  void Reset() override {
    ResetSocket(socket_);
    socket_ = kNoSocket;
  }

 private:
  SocketHandle socket_;
  SSL* ssl_;
};

}  // namespace

ConnectionMaker TlsConnections() {
  static SSL_CTX* const context = MakeContext();
  return [](SocketHandle socket) -> std::unique_ptr<ServerConnection> {
    SSL* ssl = context ? SSL_new(context) : nullptr;
    if (!ssl) {
      CloseSocket(socket);
      return nullptr;
    }
    // A client that never completes the handshake does not hold the server.
    timeval limit{5, 0};
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL_set_fd(ssl, static_cast<int>(socket));
    auto connection = std::make_unique<TlsConnection>(socket, ssl);
    if (SSL_accept(ssl) != 1) return nullptr;
    return connection;
  };
}
