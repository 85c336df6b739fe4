// Conversions between the archive libraries' wide strings and the UTF-8 names the viewer
// lists, sorts and compares. They never depend on the process's locale.
#pragma once

#include <optional>
#include <string>

// The longest entry name, in UTF-8 bytes, that a reader lists. Longer names are passed over,
// never cut, so that a listed name always finds its entry again.
inline constexpr size_t kMaxEntryNameBytes = 1023;

// UnRAR's names: one Unicode code point per wchar_t (a stray surrogate pair is combined).
// Empty optional for a value that is no character, or a result longer than the limit.
std::optional<std::string> code_points_to_utf8(const std::wstring &wide);

// The 7-Zip plug-in's names: UTF-16 code units, one per wchar_t; surrogate pairs are
// combined and U+EF00 + byte (a byte that was not UTF-8 in the archive) gives the raw byte
// back. Empty optional for an unpaired surrogate, a unit above 0xFFFF or an overlong result.
std::optional<std::string> utf16_units_to_utf8(const std::wstring &units);

// UTF-8 text (a typed password) as UTF-16 code units, one per wchar_t, the form the plug-in
// expects. A byte that does not start a valid sequence is taken as the character of that
// value (Latin-1), so every input gives some password.
std::wstring utf8_to_utf16_units(const std::string &text);
