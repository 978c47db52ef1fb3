// libcurl backend of request_object.h: libcurl alone; nothing portable.
// The request object over libcurl. The settings are kept until Send, which makes the whole
// exchange on a fresh easy handle, so that no header, cookie, proxy or time-out of one request
// reaches the next. What the handles share is the process's one DNS cache and connection pool,
// as Windows' own DNS cache and WinHTTP's kept connections serve the Windows object. Only
// http and https are spoken, for the URL and for redirects, as WinHTTP does.
//
// Results read as the Windows object gives them: the final response's header lines without
// its status line, each as "Name: value" ended by CR LF; after a failed exchange the body and
// headers are empty and the status is 0.
#include "web/request_object.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "base/text_ops.h"

namespace {

// The Windows object's own time-outs when none are set: resolve unlimited, connect 60 s,
// send and receive 30 s each.
constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultTransferMs = 30000;
constexpr char kWebProtocols[] = "http,https";
const Text kProxyAuthorization = "Proxy-Authorization";

bool SameLetters(const Text& a, const Text& b) {
  return ToLower(a) == ToLower(b);
}

// The DNS cache and the connection pool of the process, in libcurl's share object. libcurl
// does not support one pool in use by several threads at once, so exchanges take turns (the
// program makes them from one thread anyway).
class ProcessShare {
 public:
  ProcessShare() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &ProcessShare::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &ProcessShare::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~ProcessShare() {
    if (share_) curl_share_cleanup(share_);
  }
  ProcessShare(const ProcessShare&) = delete;
  ProcessShare& operator=(const ProcessShare&) = delete;

  CURLSH* Get() const { return share_; }
  std::mutex& Turn() { return turn_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<ProcessShare*>(self)->locks_[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<ProcessShare*>(self)->locks_[data].unlock();
  }

  CURLSH* share_ = nullptr;
  std::mutex locks_[CURL_LOCK_DATA_LAST];
  std::mutex turn_;
};

ProcessShare& Shared() {
  static ProcessShare share;
  return share;
}

// Owns a list of header lines for libcurl.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList() { curl_slist_free_all(list_); }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  void Append(const std::string& line) { list_ = curl_slist_append(list_, line.c_str()); }
  curl_slist* Get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

class CurlRequest final : public RequestObjectInstance {
 public:
  void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) override {
    if (resolveMs < -1 || connectMs < -1 || sendMs < -1 || receiveMs < -1) return;
    resolveMs_ = resolveMs;
    connectMs_ = connectMs;
    sendMs_ = sendMs;
    receiveMs_ = receiveMs;
  }
  void SetProxy(int setting, const Text& proxyServer) override {
    if (setting < kProxySettingDefault || setting > kProxySettingNamed) return;
    proxySetting_ = setting;
    proxy_ = setting == kProxySettingNamed ? proxyServer.str() : std::string();
  }
  void Open(const Text& method, const Text& url, bool async) override {
    // A new request abandons the last one, also when it cannot be opened itself. Only
    // synchronous use is offered.
    opened_ = false;
    headers_.clear();
    proxyHeaders_.clear();
    ClearResponse();
    if (async || method.empty() || url.empty()) return;
    method_ = method.str();
    url_ = url.str();
    opened_ = true;
  }
  void SetOption(int index, int value) override {
    if (index == kOptionCertificateErrorsToIgnore) {
      ignoreCertificateErrors_ = (value & kIgnoreAllCertificateErrors) != 0;
    } else if (index == kOptionEnableRedirects) {
      followRedirects_ = value != kRedirectsOff;
    }
  }
  void SetRequestHeader(const Text& name, const Text& value) override {
    // A name-less header sets nothing.
    if (!opened_ || name.empty()) return;
    // curl takes "Name:" as taking its own header away; "Name;" sends it with no value.
    std::string line = value.empty() ? name.str() + ";" : name.str() + ": " + value.str();
    // The proxy's credentials go to the proxy alone, every other header to the web site.
    (SameLetters(name, kProxyAuthorization) ? proxyHeaders_ : headers_).push_back(std::move(line));
  }
  void Send(const Text& body) override { Exchange(body.str()); }
  void Send(const Bytes& body) override { Exchange(body.str()); }
  Bytes ResponseBody() override { return Bytes(body_); }
  Text GetAllResponseHeaders() override { return Text(headerText_); }
  double Status() override { return status_; }

 private:
  void ClearResponse() {
    body_.clear();
    headerText_.clear();
    status_ = 0;
  }

  bool HasHeader(std::string_view name) const {
    return std::any_of(headers_.begin(), headers_.end(), [name](const std::string& h) {
      return h.size() > name.size() && (h[name.size()] == ':' || h[name.size()] == ';') &&
             SameLetters(Text(std::string_view(h).substr(0, name.size())), Text(name));
    });
  }

  // One whole exchange on a fresh easy handle: its settings, the header lists, the callbacks
  // that fill the response, then the perform and the status.
  void Exchange(const std::string& body);
  void Configure(CURL* curl, const std::string& body) const;
  void SetHeaders(CURL* curl, HeaderList& headers, HeaderList& proxyHeaders) const;
  void SetCallbacks(CURL* curl);
  // The status of the final response, or of a proxy's refusal; a failure clears the response.
  void Perform(CURL* curl);

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    static_cast<CurlRequest*>(self)->body_.append(data, size * count);
    return size * count;
  }

  // Each response (a redirect's or a proxy's CONNECT answer too) begins with its status line;
  // only the last one stays.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      request->headerText_.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
      request->headerText_.append(line.substr(0, colon)).append(": ").append(value).append("\r\n");
    }
    return size * count;
  }

  // Ends the exchange when the send or receive time-out passes without progress.
  static int OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t toSend,
                        curl_off_t sent) {
    auto* request = static_cast<CurlRequest*>(self);
    auto now = std::chrono::steady_clock::now();
    if (received != request->lastReceived_ || sent != request->lastSent_) {
      request->lastReceived_ = received;
      request->lastSent_ = sent;
      request->lastProgress_ = now;
      return 0;
    }
    int limitMs = sent < toSend ? request->sendMs_ : request->receiveMs_;
    if (limitMs <= 0) return 0;
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - request->lastProgress_);
    return idle.count() > limitMs ? 1 : 0;
  }

  int resolveMs_ = 0, connectMs_ = kDefaultConnectMs;
  int sendMs_ = kDefaultTransferMs, receiveMs_ = kDefaultTransferMs;
  int proxySetting_ = kProxySettingDefault;
  std::string proxy_;
  bool ignoreCertificateErrors_ = false;
  bool followRedirects_ = true;

  bool opened_ = false;
  std::string method_, url_;
  std::vector<std::string> headers_, proxyHeaders_;

  std::string body_, headerText_;
  double status_ = 0;

  curl_off_t lastReceived_ = 0, lastSent_ = 0;
  std::chrono::steady_clock::time_point lastProgress_;
};

void CurlRequest::Configure(CURL* curl, const std::string& body) const {
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (method_ == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method_ == "GET" && body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    if (method_ != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  if (ignoreCertificateErrors_) {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  // Resolve and connect together bound the connection; 0 means no limit, as on Windows.
  long connectMs = resolveMs_ > 0 && connectMs_ > 0 ? long{resolveMs_} + connectMs_ : connectMs_;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs > 0 ? connectMs : 0L);
  // With the default setting libcurl takes the proxy from http_proxy, https_proxy and
  // no_proxy, the Linux counterpart of WinHTTP's machine-wide default; direct ignores them.
  if (proxySetting_ == kProxySettingNamed) curl_easy_setopt(curl, CURLOPT_PROXY, proxy_.c_str());
  if (proxySetting_ == kProxySettingDirect) curl_easy_setopt(curl, CURLOPT_PROXY, "");
}

void CurlRequest::Exchange(const std::string& body) {
  ClearResponse();
  if (!opened_) return;
  ProcessShare& shared = Shared();
  std::lock_guard turn(shared.Turn());
  CURL* curl = curl_easy_init();
  if (!curl) return;
  if (shared.Get()) curl_easy_setopt(curl, CURLOPT_SHARE, shared.Get());
  Configure(curl, body);
  // libcurl reads the lists during the perform: they live until the handle is done.
  HeaderList headers, proxyHeaders;
  SetHeaders(curl, headers, proxyHeaders);
  SetCallbacks(curl);
  Perform(curl);
  curl_easy_cleanup(curl);
}

void CurlRequest::SetHeaders(CURL* curl, HeaderList& headers, HeaderList& proxyHeaders) const {
  for (const std::string& h : headers_)
    headers.Append(h);
  // No headers of curl's own beyond those of the protocol: no Expect, and no form Content-Type
  // or Accept unless the caller set one.
  headers.Append("Expect:");
  if (!HasHeader("Content-Type")) headers.Append("Content-Type:");
  if (!HasHeader("Accept")) headers.Append("Accept:");
  for (const std::string& h : proxyHeaders_)
    proxyHeaders.Append(h);
  // The site's headers go to the site only; the proxy's go to the proxy only: on the CONNECT
  // of an https:// request, on the request itself for an http:// one (where the proxy is
  // the one that receives it). Given as a header rather than as curl's proxy credentials, the
  // value goes out exactly as the caller made it, at once, with no challenge round first.
  curl_easy_setopt(curl, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.Get());
  curl_easy_setopt(curl, CURLOPT_PROXYHEADER, proxyHeaders.Get());
  if (!proxyHeaders_.empty()) {
    // A tunnel that a proxy opened for these credentials is never handed to another request
    // (libcurl would reuse it whatever that request's credentials), nor does this request
    // ride on someone else's.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }
}

void CurlRequest::SetCallbacks(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  lastReceived_ = lastSent_ = 0;
  lastProgress_ = std::chrono::steady_clock::now();
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlRequest::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

void CurlRequest::Perform(CURL* curl) {
  long status = 0, proxyStatus = 0;
  if (curl_easy_perform(curl) == CURLE_OK &&
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) {
    status_ = static_cast<double>(status);
  } else if (curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &proxyStatus) == CURLE_OK &&
             proxyStatus >= 300) {
    // The proxy refused the tunnel (407 asks for credentials): its answer is the response,
    // as the Windows object gives it, the header lines kept and no body.
    body_.clear();
    status_ = static_cast<double>(proxyStatus);
  } else {
    ClearResponse();
  }
}

}  // namespace

RequestObject CreateRequestObject() {
  return RequestObject(std::make_shared<CurlRequest>());
}
