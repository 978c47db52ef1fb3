// The null apartment: without COM the request object needs none, so nothing is entered.
#include "web/com_apartment.h"

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;
