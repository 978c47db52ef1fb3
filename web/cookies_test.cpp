/*
 * Tests the cookie routines through their public calls. MergeCookies is checked against fixed
 * tables and against StepByStepMergeCookies on random texts from a fixed seed. CookieName,
 * HasCookieName, JoinUnique, SplitCharacters and FindInList are checked on hand-picked edge cases.
 * Each row runs under a SCOPED_TRACE naming its input, so a failure points at its row.
 */
#include "web/cookies.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "web/testing/step_by_step_cookies.h"
#include "web/testing/test_printers.h"

namespace {

// MergeCookies takes both texts by reference. It returns the merge, leaves that same merge in
// submitted, and leaves received with its spaces removed, so each row checks three values.
TEST(Cookies, MergeCookiesWritesBothVariables) {
  struct Case {
    const char *submitted, *received, *merged, *receivedAfter;
  };
  // First row traced: received gives b=3 and c=deleted, and c=deleted goes because it ends in
  // "=deleted". Submitted a=1 stays, while b=2 goes because b was received, giving "b=3; a=1".
  // Received pairs sharing a name all stay ("a=2; a=3"), but identical whole pairs collapse in the
  // closing JoinUnique ("x=1; x=1"). The "=deleted" match is case-sensitive, so c=DELETED stays.
  const Case kCases[] = {
      {"a=1; b=2", "b=3; c=deleted", "b=3; a=1", "b=3;c=deleted"},
      {"sid=abc; lang=en", "sid=deleted", "lang=en", "sid=deleted"},
      {"", "x=1; x=1; y=2", "x=1; y=2", "x=1;x=1;y=2"},
      {"a=1", "a=2; a=3", "a=2; a=3", "a=2;a=3"},
      {"k=v w", "", "k=vw", ""},
      {"a=1;;b=2", "c=3", "c=3; a=1; ; b=2", "c=3"},
      {"a=1", "b=2; ", "b=2; a=1", "b=2;"},
      {"a=1", "b=2", "b=2; a=1", "b=2"},
      {"c=1", "c=DELETED", "c=DELETED", "c=DELETED"},
      {"", "", "", ""},
      {"a=1; a=2", "", "a=1", ""},
      {"a=deleted; b=1", "", "b=1", ""},
      {"\xA1\xA1s = 1\xA1\xA1", "t=\xA1\xA1 2", "t=2; s=1", "t=2"},  // full-width spaces
      {"a=1;;", ";b=2", "; b=2; a=1", ";b=2"},  // the received empty pair is kept
      {"noequals; a=1", "noequals=5", "noequals=5; a=1", "noequals=5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.submitted << " | " << c.received);
    Text submitted = c.submitted, received = c.received;
    EXPECT_EQ(MergeCookies(submitted, received), Text(c.merged));
    EXPECT_EQ(submitted, Text(c.merged));
    EXPECT_EQ(received, Text(c.receivedAfter));
  }
}

// The name is the trimmed text before the first "=", or the whole trimmed pair when there is none.
// So "=x" has the empty name, which HasCookieName finds in the list but never in an empty one.
TEST(Cookies, CookieNameAndHasCookieName) {
  EXPECT_EQ(CookieName(" sid = abc"), Text("sid"));
  EXPECT_EQ(CookieName("a=b=c"), Text("a"));
  EXPECT_EQ(CookieName(" flag "), Text("flag"));
  EXPECT_EQ(CookieName("=v"), Text(""));
  EXPECT_EQ(CookieName(""), Text(""));

  const TextList list = {"a=1", " b =2", "=x"};
  EXPECT_TRUE(HasCookieName(list, "b"));
  EXPECT_TRUE(HasCookieName(list, ""));
  EXPECT_FALSE(HasCookieName(list, "c"));
  EXPECT_FALSE(HasCookieName({}, ""));
}

// Any nonzero splitMode splits on the delimiter, so 5 acts as 1. Zero splits into characters, and
// only the first of each equal piece is kept. With "a;;b;;a" the pieces a, "", b, "", a become
// "a;;b". A trailing delimiter yields no empty last piece, and an empty delimiter leaves the text
// as one piece.
TEST(Cookies, JoinUnique) {
  struct Case {
    const char *text, *delimiter;
    int splitMode;
    const char* expected;
  };
  const Case kCases[] = {
      {"b; a; b", "; ", 1, "b; a"},
      {"hello", ",", 0, "h,e,l,o"},
      {"", "; ", 1, ""},
      {"", ",", 0, ""},
      {"a;b;a", "", 1, "a;b;a"},
      {"a;;b;;a", ";", 5, "a;;b"},  // the first empty piece stays, later ones go
      {"a;b;", ";", 1, "a;b"},
      {"\xB0\xA1x\xB0\xA1\r\n\r\n", "|", 0, "\xB0\xA1|x|\r\n"},
      {"aab", "", 0, "ab"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << " | " << c.delimiter << " | " << c.splitMode);
    EXPECT_EQ(JoinUnique(c.text, c.delimiter, c.splitMode), Text(c.expected));
  }
}

// A byte of 0x81 or above takes the next byte with it, and CR followed by LF is one piece. The
// last byte always stands alone. In "\xFF\r\n" the lead byte takes the CR, leaving the LF alone.
TEST(Cookies, SplitCharacters) {
  struct Case {
    const char* text;
    TextList expected;
  };
  const Case kCases[] = {
      {"ab\r\nc", {"a", "b", "\r\n", "c"}},
      {"ab\r", {"a", "b", "\r"}},
      {"\r\r\n", {"\r", "\r\n"}},
      {"\n\r", {"\n", "\r"}},
      {"\xB0\xA1z", {"\xB0\xA1", "z"}},
      {"z\xB0", {"z", "\xB0"}},                // a lead byte at the end stands alone
      {"\x80z\x81z", {"\x80", "z", "\x81z"}},  // 0x80 leads no pair here
      {"\xFF\r\n", {"\xFF\r", "\n"}},
      {"", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    TextList list = {"old", "contents"};
    // The list's old contents are replaced rather than appended to, and the count returned equals
    // the new size.
    EXPECT_EQ(SplitCharacters(c.text, list), c.expected.Count());
    EXPECT_EQ(list, c.expected);
  }
}

// The position is 1-based and is that of the first exact, case-sensitive match; no match gives -1.
TEST(Cookies, FindInList) {
  const TextList list = {"a", "", "b", "a"};
  EXPECT_EQ(FindInList(list, "a"), 1);
  EXPECT_EQ(FindInList(list, ""), 2);
  EXPECT_EQ(FindInList(list, "b"), 3);
  EXPECT_EQ(FindInList(list, "A"), -1);
  EXPECT_EQ(FindInList({}, ""), -1);
  EXPECT_EQ(FindInList({}, "a"), -1);
}

// Cookie text from a small alphabet so that names collide, with deleted pairs, empty
// pairs, pairs without "=", ASCII and full-width spaces and the odd double-byte character.
Text RandomCookieText(std::mt19937& random) {
  // "=" and ";" appear twice so they are drawn twice as often, giving more pairs and more empty
  // names.
  const char* const kPieces[] = {"a",  "b", "c",        "ab",       "=",       "=",
                                 "1",  "2", "deleted",  "=deleted", ";",       ";",
                                 "; ", " ", "\xA1\xA1", "\xB0\xA1", "DELETED", "\t"};
  // Zero pieces can be drawn, so empty texts come up too.
  std::uniform_int_distribution<int> length(0, 24), piece(0, std::size(kPieces) - 1);
  std::string text;
  for (int n = length(random); n > 0; --n)
    text += kPieces[piece(random)];
  return Text(text);
}

TEST(Cookies, MergeCookiesMatchesTheStepByStepMergeOnRandomTexts) {
  // The fixed seed makes every run draw the same texts, so a failing pair can be reproduced.
  std::mt19937 random(4242);
  for (int round = 0; round < 20000; ++round) {
    const Text submitted = RandomCookieText(random), received = RandomCookieText(random);
    SCOPED_TRACE(testing::Message() << testing::PrintToString(submitted.str()) << " | "
                                    << testing::PrintToString(received.str()));
    Text s1 = submitted, r1 = received, s2 = submitted, r2 = received;
    const Text got = MergeCookies(s1, r1);
    const Text expected = StepByStepMergeCookies(s2, r2);
    // ASSERT stops at the first mismatch under its trace. Both reference arguments must end equal
    // too, not only the result.
    ASSERT_EQ(got, expected);
    ASSERT_EQ(s1, s2);
    ASSERT_EQ(r1, r2);
  }
}

}  // namespace
