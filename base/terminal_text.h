// Texts of the program (GBK) as the user's terminal can show them.
#pragma once

#include <string>

#include "base/text.h"

// gbk in the code set of the environment's locale (LC_ALL, LC_CTYPE, LANG). Where that code
// set cannot show Chinese (plain ASCII, the C and POSIX locales) the text is written as
// UTF-8, as most terminals are; a character the code set lacks becomes a look-alike or '?',
// and so does a byte that is not GBK.
std::string TerminalText(const Text& gbk);
