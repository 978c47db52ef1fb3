// The fastest exact byte search at hand: the C library's memmem where it has one
// (byte_search_memmem.cpp), the C++ library's search where it has none, as in the Windows C
// runtime (byte_search_std.cpp).
#pragma once

#include <cstddef>
#include <string_view>

// Index of the first occurrence of needle (not empty) in haystack at or after from, or npos.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from);
