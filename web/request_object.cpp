/*
 * Forwards each RequestObject call to its shared instance when there is one. Otherwise a call does
 * nothing, or a read returns empty or 0.
 */
#include "web/request_object.h"

#include <string_view>

namespace {

// True when any byte of the text is CR or LF.
bool HasLineBreak(const Text& t) {
  return t.view().find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

void RequestObject::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) const {
  if (instance_) instance_->SetTimeouts(resolveMs, connectMs, sendMs, receiveMs);
}

void RequestObject::SetProxy(int setting, const Text& proxyServer) const {
  if (instance_) instance_->SetProxy(setting, proxyServer);
}

void RequestObject::Open(const Text& method, const Text& url, bool async) const {
  if (instance_) instance_->Open(method, url, async);
}

void RequestObject::SetOption(int index, int value) const {
  if (instance_) instance_->SetOption(index, value);
}

void RequestObject::SetRequestHeader(const Text& name, const Text& value) const {
  // A header with a line break in its name or value is dropped here, so no instance's
  // SetRequestHeader is ever passed one, whatever the backend.
  if (instance_ && !HasLineBreak(name) && !HasLineBreak(value)) {
    instance_->SetRequestHeader(name, value);
  }
}

void RequestObject::Send(const Text& body) const {
  if (instance_) instance_->Send(body);
}

void RequestObject::Send(const Bytes& body) const {
  if (instance_) instance_->Send(body);
}

Bytes RequestObject::ResponseBody() const {
  return instance_ ? instance_->ResponseBody() : Bytes();
}

Text RequestObject::GetAllResponseHeaders() const {
  return instance_ ? instance_->GetAllResponseHeaders() : Text();
}

// An empty reference reads 0, the same status a request with no response gives, so a caller
// reading only the status cannot tell the two apart.
double RequestObject::Status() const {
  return instance_ ? instance_->Status() : 0;
}
