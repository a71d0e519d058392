// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers on short strings (replies, tag values, keys, file names: at most
// 255 characters, positions counted from 1) and on texts (whole games,
// offsets counted from 0). Blank is code 32, tab code 9; letters and case
// changes are ASCII only. Nothing here allocates beyond the strings given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/internal_error.h"

namespace quillon {

constexpr std::size_t kShortStringLength = 255;

// --- Short strings -------------------------------------------------------

// Position of the first c at or after start; -1 when start < 1, s is empty,
// start > length of s, or there is none.
int FindCharFrom(char c, int start, const std::string& s);
// Position of the last c; 0 when none.
int LastCharPos(char c, const std::string& s);
// Position of the n-th c; 0 when fewer or n <= 0.
int NthCharPos(char c, const std::string& s, int n);
// Number of c in s.
int CountChar(char c, const std::string& s);
// Removes leading (trailing) blanks; tabs stay.
void TrimLeft(std::string& s);
void TrimRight(std::string& s);
// True when s is empty, or has no tab, no blank at either end and no two
// blanks in a row.
bool IsSqueezed(std::string_view s);
// Tabs to blanks, blanks trimmed at both ends, runs of blanks made single.
void Squeeze(std::string& s);
// Runs of two or more blanks become one; single blanks at the ends stay.
void CollapseBlanks(std::string& s);
// The standard clean-up of a typed reply: tabs to blanks, trimmed, runs
// collapsed, upper case.
void CleanReply(std::string& s);
void UpperAscii(std::string& s);
void LowerAscii(std::string& s);
bool IsDigit(char c);
// Not empty and all digits.
bool IsAllDigits(const std::string& s);
// Optional sign and one or more digits (only the first 31 characters count).
bool IsSignedNumber(const std::string& s);
// Position of t in s ignoring case; 0 when absent or t is empty.
int PosNoCase(const std::string& t, const std::string& s);
// -1, 0 or 1 comparing upper-case forms; a proper prefix is smaller.
int CompareNoCase(const std::string& a, const std::string& b);
// s begins with prefix (its first 31 characters), case-sensitive; false for
// an empty prefix or one longer than s.
bool StartsWith(const std::string& prefix, const std::string& s);
// The n-th word (from 1) of s as squeezed; empty when none. s is unchanged.
std::string WordAt(const std::string& s, int n);
// The n-th word (from 1) of a text squeezed already, in place; empty when
// none.
std::string_view WordOfSqueezed(std::string_view words, int n);
// Number of words of s as squeezed.
int WordCount(const std::string& s);
// Sets the length to n (at most 255), filling with blanks (or `fill`).
void PadBlanks(std::string& s, int n);
void PadWith(std::string& s, int n, char fill);
// Replaces the first old by new in s (cut at 255). False when old is absent
// or empty; false with s := "***programmer error***" when s already holds
// 255 characters and new is a growing form of old.
bool ReplaceFirst(const std::string& new_text, const std::string& old_text, std::string& s);
// When c is the i-th character of `from`, it becomes the i-th of `to`
// (lists cut to 31; nothing happens when they are empty or differ in length).
void TranslateChar(const std::string& to, const std::string& from, char& c);
// True when s fits the mask ("n" digit, "e" the example's character, "a"
// lower, "A" upper, "x" letter or digit, "?" anything). An unknown mask
// character makes it false and sets `error` to "Logic 2337 bad mask".
bool MatchMask(const std::string& example, const std::string& mask, const std::string& s,
               InternalError& error);

// --- Numbers -------------------------------------------------------------

// Decimal (or "$" hexadecimal) value with optional sign after leading
// blanks; 0 for anything else, trailing blanks included, or out of 32 bits.
std::int32_t TextToInt(const std::string& s);
// value right-aligned in width characters with leading zeros ("-005"),
// width stars when it does not fit, empty for width 0.
std::string IntToZeroPadded(std::int16_t value, int width);

// --- Texts ---------------------------------------------------------------

// Squeeze applied to a whole text in place.
void SqueezeText(std::string& text);
// Replaces the first old by new in text. A longer replacement needs a work
// area (any non-null string); without one text stays unchanged, the result
// is false and `error` is set to "pgmr err 2846; 2nd nil". False when old is
// absent or empty.
bool ReplaceFirstInText(const std::string& new_text, const std::string& old_text, std::string& text,
                        std::string* work, InternalError& error);
// Characters from..to (offsets, inclusive), at most 255; empty when to < from.
std::string TextSlice(const std::string& text, int from, int to);
// The first n characters, at most 255.
std::string TextPrefix(const std::string& text, int n);
// A text holding s. An absent text is the empty string, so an empty s gives
// an absent text.
inline std::string NewTextFromString(const std::string& s) { return s; }

}  // namespace quillon
