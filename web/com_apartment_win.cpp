// Windows backend of com_apartment.h: only CoInitialize and CoUninitialize.
// The apartment over CoInitialize and CoUninitialize. S_OK and S_FALSE (already in a
// single-threaded apartment) both count the thread in once more and are balanced on leaving;
// RPC_E_CHANGED_MODE (a multithreaded apartment) counts nothing and is left alone.
#include "web/com_apartment.h"

#include <objbase.h>

ComApartment::ComApartment() : entered_(SUCCEEDED(CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
  if (entered_) CoUninitialize();
}
