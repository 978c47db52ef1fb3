// The COM apartment a WinHTTP request object lives in (Windows only; the libcurl object lives
// in none), held for a scope: a single-threaded apartment entered on the calling thread on
// construction and left on destruction, exactly once each, on every path out. Each WinHTTP
// object holds one for its whole life (request_object_winhttp.cpp).
#pragma once

class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  // Whether the entry counted and must be undone: a thread already in a multithreaded
  // apartment refuses the entry, and leaving would then end that apartment under its owner.
  bool entered_ = false;
};
