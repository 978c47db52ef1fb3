// The cookie merge exactly as its rules state it, step by step with the list walks of
// HasCookieName and FindInList: quadratic, and kept as the reference that MergeCookies must
// match (in the tests) and beat (in the benchmark).
#pragma once

#include "base/text.h"

Text StepByStepMergeCookies(Text& submittedCookies, Text& receivedCookies);
