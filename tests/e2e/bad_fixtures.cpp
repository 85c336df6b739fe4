// Builders of the hostile files; see bad_fixtures.h.
#include "tests/e2e/bad_fixtures.h"

#include <cstring>
#include <stdexcept>
#include <zlib.h>

#include "tests/support/test_support.h"

namespace lmqtest {
namespace {

// Most significant byte first, as PNG wants: 60000 (0xEA60) is appended as 00 00 EA 60. BMP, GIF,
// TIFF and ZIP fields go through the little-endian helpers below.
void put_be32(std::string &s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
}
void put_le16(std::string &s, uint32_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
}
void put_le32(std::string &s, uint32_t v) {
    put_le16(s, v & 0xFFFF);
    put_le16(s, v >> 16);
}

// The length field counts the body alone, while the CRC covers type and body. Exactly four
// characters of type are read. With a correct CRC, a reader gets as far as the contents instead of
// stopping at a damaged chunk.
void png_chunk(std::string &png, const char *type, const std::string &body) {
    put_be32(png, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + body;
    png += typed;
    put_be32(png, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef *>(typed.data()),
                            static_cast<uInt>(typed.size()))));
}

std::string png_start(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    png_chunk(png, "IHDR", ihdr);
    return png;
}

// Deflates `zeros` zero bytes after prefix, in pieces, into out (raw zlib or gzip framing).
std::string deflate_zeros(const std::string &prefix, uint64_t zeros, int window_bits,
                          uint32_t *crc) {
    z_stream z{};
    // window_bits picks the wrapper: 15 gives the zlib framing of a PNG, 15 + 16 gives gzip, and
    // -15 gives the bare stream a ZIP entry holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out;
    // in is zero-filled and fed again each round, so a gigabyte of zeros costs 1 MiB of input
    // memory; only the packed output grows.
    std::vector<unsigned char> in(1 << 20), buf(1 << 16);
    uLong c = crc32(0, nullptr, 0);
    auto pump = [&](const unsigned char *data, size_t n, int flush) {
        z.next_in = const_cast<unsigned char *>(data);
        z.avail_in = static_cast<uInt>(n);
        // A full output buffer may mean deflate has more to give, so it is called again until some
        // space is left over. With Z_FINISH that is also the end of the stream.
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char *>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    // The checksum runs over the unpacked bytes in the order they are fed: prefix, then zeros.
    c = crc32(c, reinterpret_cast<const Bytef *>(prefix.data()), static_cast<uInt>(prefix.size()));
    pump(reinterpret_cast<const unsigned char *>(prefix.data()), prefix.size(), Z_NO_FLUSH);
    while (zeros > 0) {
        size_t n = zeros < in.size() ? static_cast<size_t>(zeros) : in.size();
        c = crc32(c, in.data(), static_cast<uInt>(n));
        pump(in.data(), n, Z_NO_FLUSH);
        zeros -= n;
    }
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (crc) *crc = static_cast<uint32_t>(c);
    return out;
}

} // namespace

// A 20000 x 20000 picture inflates to 20000 * 20001 = 400,020,000 bytes. The product is taken in
// 64 bits so that larger sizes do not wrap.
std::string png_bomb(uint32_t width, uint32_t height) {
    std::string png = png_start(width, height);
    // Each row: filter byte 0 and width zero bytes.
    png_chunk(png, "IDAT", deflate_zeros("", uint64_t{height} * (uint64_t{width} + 1), 15, nullptr));
    png_chunk(png, "IEND", "");
    return png;
}

// The image data stops just after the start of its zlib stream, so the file stays tiny whatever
// size it claims.
std::string png_header_only(uint32_t width, uint32_t height) {
    std::string png = png_start(width, height);
    png_chunk(png, "IDAT", std::string("\x78\x9c\x01\x02", 4));
    png_chunk(png, "IEND", "");
    return png;
}

// Patches the size in place in a real 16 x 16 JPEG, so segment lengths stay right. The scan starts
// after the two-byte start marker and looks for a baseline (C0) or progressive (C2) frame header,
// where height comes before width.
std::string jpeg_claiming(uint16_t width, uint16_t height) {
    std::string jpeg = jpeg_bytes(16, 16, 100);
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header");
}

// The 64 pixel bytes are the same for every claimed size. At 40 x 40 and 24 bits a row takes 120
// bytes, so the data ends within the first row.
std::string bmp_claiming(int32_t width, int32_t height) {
    std::string bmp = "BM";
    put_le32(bmp, 54 + 64); // file size (not trusted)
    put_le32(bmp, 0);
    put_le32(bmp, 54); // pixel data offset
    put_le32(bmp, 40);
    put_le32(bmp, static_cast<uint32_t>(width));
    put_le32(bmp, static_cast<uint32_t>(height));
    put_le16(bmp, 1);
    put_le16(bmp, 24);
    for (int i = 0; i < 6; ++i) put_le32(bmp, 0);
    bmp += std::string(64, '\x7f');
    return bmp;
}

// The claimed size is written twice, for the screen and for the image, so both agree.
std::string gif_claiming(uint16_t width, uint16_t height) {
    std::string gif = "GIF89a";
    put_le16(gif, width);
    put_le16(gif, height);
    gif += std::string("\x80\x00\x00", 3);           // global map of 2 entries
    gif += std::string("\x00\x00\x00\xff\xff\xff", 6); // black, white
    gif += ",";
    put_le16(gif, 0);
    put_le16(gif, 0);
    put_le16(gif, width);
    put_le16(gif, height);
    gif.push_back(0);
    gif += std::string("\x02\x02\x4c\x01\x00;", 6); // a tiny LZW stream, end
    return gif;
}

// The directory starts at 8 and takes 2 + 9 * 12 + 4 = 114 bytes, ending at 122. Padding to 200
// puts the strip where tag 273 points; a changed tag list must still fit below that offset.
std::string tiff_claiming(uint32_t width, uint32_t height) {
    std::string t("II*\0", 4);
    put_le32(t, 8);
    struct Tag { uint16_t id, type; uint32_t value; };
    // TIFF wants the tags in ascending order. Rows per strip (278) equals the height, so a single
    // strip of 16 bytes stands for the whole picture.
    const Tag tags[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},  {259, 3, 1},
                        {262, 3, 1},     {273, 4, 200},    {277, 3, 1},  {278, 4, height},
                        {279, 4, 16}};
    put_le16(t, sizeof tags / sizeof tags[0]);
    for (const Tag &tag : tags) {
        put_le16(t, tag.id);
        put_le16(t, tag.type);
        put_le32(t, 1);
        // A 16-bit value sits in the first half of the four-byte value field; the zero half keeps
        // each entry at 12 bytes.
        if (tag.type == 3) {
            put_le16(t, tag.value);
            put_le16(t, 0);
        } else {
            put_le32(t, tag.value);
        }
    }
    put_le32(t, 0);
    t.resize(200, '\0');
    t += std::string(16, '\x80');
    return t;
}

// An entry with a link target becomes a symbolic link of size 0 and its data is ignored; any other
// is a regular file. Names are written as given, cut at 99 bytes.
std::string tar_bytes(const std::vector<TarEntry> &entries) {
    std::string out;
    for (const TarEntry &e : entries) {
        char h[512] = {};
        std::strncpy(h, e.name.c_str(), 99);
        std::snprintf(h + 100, 8, "%07o", 0644);
        std::snprintf(h + 108, 8, "%07o", 0);
        std::snprintf(h + 116, 8, "%07o", 0);
        std::snprintf(h + 124, 12, "%011o", e.link.empty() ? static_cast<unsigned>(e.data.size()) : 0u);
        std::snprintf(h + 136, 12, "%011o", 0u);
        h[156] = e.link.empty() ? '0' : '2';
        std::strncpy(h + 157, e.link.c_str(), 99);
        // The literal is split because "\000" would be read as one octal escape.
        std::memcpy(h + 257, "ustar\0" "00", 8);
        // The checksum is summed with its own field as spaces, so this must follow every other
        // field.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        std::snprintf(h + 148, 8, "%06o", sum);
        out.append(h, 512);
        if (e.link.empty()) {
            out += e.data;
            // Pads to a full block: 700 bytes get 324 more. The outer remainder adds nothing when
            // the size is already a multiple of 512.
            out.append((512 - e.data.size() % 512) % 512, '\0');
        }
    }
    out.append(1024, '\0');
    return out;
}

std::string gzip_bytes(const std::string &bytes) {
    uint64_t zeros = 0;
    return deflate_zeros(bytes, zeros, 15 + 16, nullptr);
}

// total includes the prefix and must not be smaller than it. A declared_size of 0 means the true
// size; 4000 makes both headers claim 4000 bytes while the stream still inflates to total.
void write_zip_bomb(const std::string &path, const std::string &entry_name,
                    const std::string &prefix, uint64_t total, uint32_t declared_size) {
    uint32_t crc = 0;
    const std::string data = deflate_zeros(prefix, total - prefix.size(), -15, &crc);
    const uint32_t size = declared_size ? declared_size : static_cast<uint32_t>(total);
    // Both headers share the middle fields, so one builder keeps their sizes and checksum equal.
    auto header = [&](bool central) {
        std::string h;
        put_le32(h, central ? 0x02014b50 : 0x04034b50);
        if (central) put_le16(h, 20);
        put_le16(h, 20);
        put_le16(h, 0);
        put_le16(h, 8); // deflate
        put_le32(h, 0);
        put_le32(h, crc);
        put_le32(h, static_cast<uint32_t>(data.size()));
        put_le32(h, size);
        put_le16(h, static_cast<uint32_t>(entry_name.size()));
        put_le16(h, 0);
        if (central) {
            put_le16(h, 0);
            put_le16(h, 0);
            put_le16(h, 0);
            put_le32(h, 0);
            put_le32(h, 0); // local header at offset 0
        }
        return h + entry_name;
    };
    std::string zip = header(false) + data;
    // Taken before the central directory is appended, since the end record must give the offset
    // where it begins.
    const uint32_t central_at = static_cast<uint32_t>(zip.size());
    const std::string central = header(true);
    zip += central;
    put_le32(zip, 0x06054b50);
    put_le32(zip, 0);
    put_le16(zip, 1);
    put_le16(zip, 1);
    put_le32(zip, static_cast<uint32_t>(central.size()));
    put_le32(zip, central_at);
    put_le16(zip, 0);
    write_file(path, zip);
}

} // namespace lmqtest
