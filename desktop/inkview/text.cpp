// FreeType text drawing with a glyph cache; fonts found by their Debian paths or by a search.
#include "desktop/inkview/text.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lmqdesk {

namespace {

// Where Debian puts the fonts, then the folders searched when they are elsewhere.
constexpr const char *kPrimaryFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char *kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char *kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

// left and top place the bitmap relative to the pen and the baseline, top counting upwards. mask
// holds w x h coverage bytes without row padding. An all-zero Glyph stands for one that could not
// be loaded.
struct Glyph {
    int w = 0, h = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> mask;
};

struct Fonts {
    bool tried = false;
    FT_Library lib = nullptr;
    std::vector<FT_Face> faces; // in fallback order
    std::map<uint64_t, Glyph> cache;
};

Fonts g_fonts;

// stat follows symbolic links, so a link to a font file counts, while a folder of that name does
// not.
bool file_ok(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string search(const std::string &dir, const char *name, int depth) {
    // Links to folders are followed too, so the depth limit is what ends a loop of links.
    if (depth > 6) return {};
    DIR *d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    std::vector<std::string> subdirs;
    while (dirent *e = readdir(d)) {
        // Besides hidden entries this skips "." and "..", which would send the search back into
        // the same folders.
        if (e->d_name[0] == '.') continue;
        std::string p = dir + "/" + e->d_name;
        if (std::strcmp(e->d_name, name) == 0 && file_ok(p)) {
            found = p;
            break;
        }
        struct stat st;
        if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) subdirs.push_back(p);
    }
    // Subfolders are searched only after this one is closed, so one directory handle is open at a
    // time, and a match in this folder wins over deeper ones.
    closedir(d);
    for (size_t i = 0; found.empty() && i < subdirs.size(); ++i)
        found = search(subdirs[i], name, depth + 1);
    return found;
}

std::string locate(const char *primary) {
    if (file_ok(primary)) return primary;
    // Needs a '/' in primary, which both font constants have.
    const char *name = std::strrchr(primary, '/') + 1;
    for (const char *dir : kFontFolders) {
        std::string p = search(dir, name, 0);
        if (!p.empty()) return p;
    }
    if (const char *home = std::getenv("HOME")) {
        std::string p = search(std::string(home) + "/.local/share/fonts", name, 0);
        if (!p.empty()) return p;
    }
    return {};
}

Fonts &fonts() {
    if (g_fonts.tried) return g_fonts;
    // Set before anything can fail, so a missing library or font is not searched for again at
    // every glyph.
    g_fonts.tried = true;
    if (FT_Init_FreeType(&g_fonts.lib) != 0) {
        g_fonts.lib = nullptr;
        return g_fonts;
    }
    for (const char *f : {kPrimaryFont, kCjkFont}) {
        std::string path = locate(f);
        FT_Face face = nullptr;
        if (!path.empty() && FT_New_Face(g_fonts.lib, path.c_str(), 0, &face) == 0)
            g_fonts.faces.push_back(face);
    }
    return g_fonts;
}

// Next code point of UTF-8 text; malformed bytes give U+FFFD and advance by one.
uint32_t next_code_point(const std::string &s, size_t &i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
    // follow. A stray continuation byte gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Catches a sequence cut off by the end of the string; the extra 1 lets a plain ASCII byte in
    // last place through. The caller must pass i < s.size().
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xfffd;
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC this is 2, then 0x82, then 0x20AC.
    uint32_t cp = extra == 0 ? c : (c & (0x3f >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((n & 0xc0) != 0x80) {
            ++i;
            return 0xfffd;
        }
        cp = (cp << 6) | (n & 0x3f);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Null only when no font was loaded. The pointer stays valid as the cache grows, since std::map
// does not move its entries.
const Glyph *glyph(uint32_t cp, int size) {
    Fonts &f = fonts();
    if (f.faces.empty()) return nullptr;
    uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(size & 0xffff);
    auto it = f.cache.find(key);
    if (it != f.cache.end()) return &it->second;
    Glyph g;
    for (FT_Face face : f.faces) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // The last face is used even without the character, so its missing-glyph shape is drawn
        // instead of nothing.
        if (index == 0 && face != f.faces.back()) continue;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        g.w = static_cast<int>(slot->bitmap.width);
        g.h = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // FreeType gives the advance in 1/64 pixel: 640 becomes 10.
        g.advance = static_cast<int>(slot->advance.x >> 6);
        g.mask.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
        // Copied row by row because a bitmap row may be padded to pitch bytes, while draw_text
        // passes w as the stride of the mask.
        for (int y = 0; y < g.h; ++y)
            std::memcpy(g.mask.data() + static_cast<size_t>(y) * g.w,
                        slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch,
                        static_cast<size_t>(g.w));
        break;
    }
    // A glyph that failed to load is cached as well, with zero size and advance, so it is not
    // tried again.
    return &f.cache.emplace(key, std::move(g)).first->second;
}

// Four fifths of the size, rounded to nearest: 24 gives 98 / 5 = 19.
int ascent(int size) { return (size * 4 + 2) / 5; }

} // namespace

bool fonts_available() { return !fonts().faces.empty(); }

int text_line_height(int size_px) { return size_px + size_px / 4; }

int text_width(const std::string &utf8, int size_px) {
    int w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph *g = glyph(next_code_point(utf8, i), size_px);
        if (g) w += g->advance;
    }
    return w;
}

int draw_text(const icanvas &c, int x, int y, const std::string &utf8, int size_px, Rgb colour) {
    int pen = x;
    // y is the top of the line, not the baseline.
    int base = y + ascent(size_px);
    for (size_t i = 0; i < utf8.size();) {
        const Glyph *g = glyph(next_code_point(utf8, i), size_px);
        if (!g) continue;
        // A blank has no bitmap but still moves the pen below.
        if (g->w > 0)
            blend_mask(c, pen + g->left, base - g->top, g->mask.data(), g->w, g->h, g->w, colour);
        pen += g->advance;
    }
    return pen - x;
}

std::vector<std::string> wrap_text(const std::string &utf8, int size_px, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // start may equal the size after a final newline, so "a\n" gives "a" and an empty line, and an
    // empty text gives one empty line.
    while (start <= utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than width gets a line of its own, uncut. With advances of 10 and width
            // 50, "aa bb cc" becomes "aa bb" (exactly 50) and "cc".
            if (!line.empty() && text_width(candidate, size_px) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::string fit_text(const std::string &utf8, int size_px, int width) {
    if (text_width(utf8, size_px) <= width) return utf8;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        size_t before = i;
        // Steps over a whole code point, so the cut never splits a character.
        next_code_point(utf8, i);
        std::string next = utf8.substr(0, i);
        // With advances of 10 and width 60, "abcdefgh" stops at "abcd..." (70) and returns
        // "abc...". If not even one character fits, the dots alone are returned.
        if (text_width(next + "...", size_px) > width) break;
        out = next;
        (void)before;
    }
    return out + "...";
}

} // namespace lmqdesk
