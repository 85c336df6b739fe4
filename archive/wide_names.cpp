// Locale-independent wide-name conversions for the RAR and 7z readers. Names from an archive
// are hostile input: every code point is range-checked and the output is bounded.
#include "archive/wide_names.h"

#include <cstdint>

namespace {

// Picks one to four bytes by the size of cp and does no checking itself: callers must pass at most
// 0x10FFFF and no surrogates, since the last branch takes whatever is left.
void append_utf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_high_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Shared walk: raw_bytes selects the plug-in's U+EF00 + byte escape.
std::optional<std::string> to_utf8(const std::wstring &wide, uint32_t max_unit, bool raw_bytes) {
    std::string out;
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t u = static_cast<uint32_t>(wide[i]);
        // The cast makes a negative wchar_t a huge number, so this one upper bound catches it too.
        // Zero is refused because it would end the name early for code that reads it as a C
        // string.
        if (u == 0 || u > max_unit) return std::nullopt;
        if (is_high_surrogate(u)) {
            if (i + 1 >= wide.size()) return std::nullopt;
            uint32_t low = static_cast<uint32_t>(wide[i + 1]);
            if (!is_low_surrogate(low)) return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra increment below skips the low half, which would otherwise be refused as
            // unpaired.
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (is_low_surrogate(u)) {
            return std::nullopt;
        } else if (raw_bytes && u >= 0xEF80 && u <= 0xEFFF) {
            // 0xEFE9 gives the single byte E9, so the result need not be valid UTF-8.
            out += static_cast<char>(u - 0xEF00);
        } else {
            append_utf8(out, u);
        }
        // Checked per character, so out never grows more than four bytes past the limit.
        if (out.size() > kMaxEntryNameBytes) return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::string> code_points_to_utf8(const std::wstring &wide) {
    // With the escape off, U+EF80 to U+EFFF are encoded as ordinary three-byte characters.
    return to_utf8(wide, 0x10FFFF, false);
}

std::optional<std::string> utf16_units_to_utf8(const std::wstring &units) {
    return to_utf8(units, 0xFFFF, true);
}

std::wstring utf8_to_utf16_units(const std::string &text) {
    std::wstring out;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        uint32_t cp = b;
        size_t len = 1;
        // Bytes 80 to C1 and F5 to FF start no valid sequence and keep length 1.
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) len = 3;
        else if (b >= 0xF0 && b <= 0xF4) len = 4;
        if (len > 1) {
            // A sequence cut off by the end of the text clears ok first, so the loop never reads
            // past it.
            bool ok = i + len <= n;
            // The mask keeps the lead byte's payload: E2 82 AC starts as 2, then becomes 0x82 and
            // 0x20AC.
            uint32_t v = b & (0x3F >> (len - 1));
            for (size_t k = 1; ok && k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) ok = false;
                else v = (v << 6) | (s[i + k] & 0x3F);
            }
            // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Only the lead byte is consumed, and cp still holds its value; the bytes after it
                // are examined afresh.
                len = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<wchar_t>(cp);
        }
        i += len;
    }
    return out;
}
