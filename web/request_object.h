// RequestObject: a shared reference to one HTTP request object, or to nothing. Copies share
// the instance and the last reference ends it. Every operation on an empty reference, and
// every operation the instance cannot carry out, fails quietly: a setting has no effect, a
// read gives empty or 0. A header name or value holding CR or LF is refused here, for every
// instance: it would smuggle a header line of its own into the request.
#pragma once

#include <memory>

#include "base/bytes.h"
#include "base/text.h"

// SetProxy's settings: the platform's default proxy configuration, no proxy at all, or the
// named proxy server.
constexpr int kProxySettingDefault = 0;
constexpr int kProxySettingDirect = 1;
constexpr int kProxySettingNamed = 2;

// Option indices. Certificate errors to ignore takes the sum of the kIgnore* flags;
// automatic redirects are turned off by kRedirectsOff.
constexpr int kOptionCertificateErrorsToIgnore = 4;
constexpr int kOptionEnableRedirects = 6;
constexpr int kRedirectsOff = 0;
constexpr int kIgnoreUnknownIssuer = 0x0100;
constexpr int kIgnoreWrongUsage = 0x0200;
constexpr int kIgnoreNameMismatch = 0x1000;
constexpr int kIgnoreExpiredOrNotYetValid = 0x2000;
constexpr int kIgnoreAllCertificateErrors =
    kIgnoreUnknownIssuer | kIgnoreWrongUsage | kIgnoreNameMismatch | kIgnoreExpiredOrNotYetValid;

// The operations of the platform's request object, by its own names.
class RequestObjectInstance {
 public:
  virtual ~RequestObjectInstance() = default;
  virtual void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
  virtual void SetProxy(int setting, const Text& proxyServer) = 0;
  virtual void Open(const Text& method, const Text& url, bool async) = 0;
  virtual void SetOption(int index, int value) = 0;
  virtual void SetRequestHeader(const Text& name, const Text& value) = 0;
  // Blocks until the exchange has ended by a response, a failure or a time-out.
  virtual void Send(const Text& body) = 0;
  virtual void Send(const Bytes& body) = 0;
  virtual Bytes ResponseBody() = 0;
  // "Name: value" lines, each ended by CR LF.
  virtual Text GetAllResponseHeaders() = 0;
  virtual double Status() = 0;
};

class RequestObject {
 public:
  RequestObject() = default;
  explicit RequestObject(std::shared_ptr<RequestObjectInstance> instance)
      : instance_(std::move(instance)) {}

  bool HasInstance() const { return instance_ != nullptr; }
  void Clear() { instance_.reset(); }

  void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) const;
  void SetProxy(int setting, const Text& proxyServer) const;
  void Open(const Text& method, const Text& url, bool async) const;
  void SetOption(int index, int value) const;
  void SetRequestHeader(const Text& name, const Text& value) const;
  void Send(const Text& body) const;
  void Send(const Bytes& body) const;
  Bytes ResponseBody() const;
  Text GetAllResponseHeaders() const;
  double Status() const;

 private:
  std::shared_ptr<RequestObjectInstance> instance_;
};

// A new instance of the platform's request object ("WinHttp.WinHttpRequest.5.1" on Windows,
// libcurl elsewhere); empty when it cannot be created. It may be made anywhere on a thread and
// kept there from one request to the next: on Windows it holds its COM apartment for its whole
// life, and the connections its requests leave open serve its later requests (libcurl's
// instances share the process's connections). It is used and ended on the thread that made it.
RequestObject CreateRequestObject();
