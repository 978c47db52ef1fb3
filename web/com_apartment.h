// The COM apartment a request object lives in, held for a scope: a single-threaded apartment
// entered on the calling thread on construction and left on destruction, so that each use of
// the object is bracketed by exactly one entry and one exit, on every path out. On Windows it
// sits on COM (com_apartment_win.cpp); the libcurl request object lives in no apartment, so
// its backend (request_object_curl.cpp) defines an apartment that enters nothing.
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
  // The libcurl backend has nothing to enter.
  [[maybe_unused]] bool entered_ = false;
};
