/*
 * Paints a 420 by 100 RGBA picture in memory and encodes it as a PNG without an image library.
 * logoPng calls draw, where the badge and the letters are set pixel by pixel through put, and then
 * wraps the result in layers: rows with a filter byte, a zlib stream around them, and chunks with
 * length and checksum around that. The checksum table is the sole state kept between calls, so
 * each call repeats the work and gives the same bytes.
 */
#include "logo_png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 100;
constexpr int kBadge = 100;
constexpr int kRadius = 22;
constexpr int kScale = 7; // glyph pixels per font cell

struct Glyph
{
    char letter;
    std::array<std::uint8_t, 7> rows; // five bits each, leftmost column highest
};

constexpr std::array<Glyph, 6> kFont = { {
    { 'H', { 0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001 } },
    { 'A', { 0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001 } },
    { 'L', { 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111 } },
    { 'V', { 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100 } },
    { 'N', { 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001, 0b10001 } },
    { 'E', { 0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111 } },
} };

using Image = std::vector<std::uint8_t>; // RGBA rows

// Writes one opaque pixel from a 0xRRGGBB value. Nothing checks the range, so callers must keep x
// below 420 and y below 100; x 10, y 2 lands at byte (2 * 420 + 10) * 4 = 3400.
void put(Image &image, int x, int y, std::uint32_t rgb)
{
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    image[at] = static_cast<std::uint8_t>(rgb >> 16);
    image[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
    image[at + 2] = static_cast<std::uint8_t>(rgb);
    image[at + 3] = 0xff;
}

// Clamps the point to the inner square from 22 to 77 and measures the distance to it, so only the
// corners get rounded. Pixel (0, 0) is 968 away squared, above 484, and stays out; (7, 7) gives
// 450 and is in. On a straight edge, such as (50, 0), the result is exactly 484, which is why the
// test is <=.
bool insideRoundedSquare(int x, int y)
{
    const int cx = x < kRadius ? kRadius : (x >= kBadge - kRadius ? kBadge - kRadius - 1 : x);
    const int cy = y < kRadius ? kRadius : (y >= kBadge - kRadius ? kBadge - kRadius - 1 : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kRadius * kRadius;
}

// The accent gradient, #6011ee at the top left to #7c3aed at the bottom right.
std::uint32_t gradient(int x, int y)
{
    // x + y runs from 0 to 198 over the badge, so t runs from 0 to 1. At x + y = 99 the red part
    // is 96 + 28 * 0.5 = 110.
    const double t = static_cast<double>(x + y) / (2.0 * (kBadge - 1));
    const auto mix = [t](int from, int to) { return static_cast<std::uint32_t>(from + (to - from) * t); };
    return (mix(0x60, 0x7c) << 16) | (mix(0x11, 0x3a) << 8) | mix(0xee, 0xed);
}

// Draws each set bit as a square of scale by scale pixels. A letter that kFont lacks draws
// nothing, so new text needs its glyphs added there first.
void drawGlyph(Image &image, char letter, int left, int top, int scale, std::uint32_t rgb)
{
    for (const Glyph &glyph : kFont) {
        if (glyph.letter != letter) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                // Column 0 is bit 4, hence the shift by 4 - column.
                if ((glyph.rows[static_cast<std::size_t>(row)] >> (4 - column) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        put(image, left + column * scale + dx, top + row * scale + dy, rgb);
                    }
                }
            }
        }
    }
}

Image draw()
{
    // All zero means fully transparent, which is what remains outside the badge and the letters.
    Image image(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kBadge; ++y) {
        for (int x = 0; x < kBadge; ++x) {
            if (insideRoundedSquare(x, y)) {
                put(image, x, y, gradient(x, y));
            }
        }
    }
    // Must follow the gradient, because put overwrites what is there.
    drawGlyph(image, 'H', 25, 22, 10, 0xffffff);
    constexpr std::string_view kName = "HALVANE";
    for (std::size_t i = 0; i < kName.size(); ++i) {
        // Each letter advances 5 * 7 + 8 = 43 pixels. The seventh starts at 116 + 6 * 43 = 374 and
        // ends before 409, inside the width of 420; a longer name or larger scale must keep to
        // that limit.
        drawGlyph(image, kName[i], 116 + static_cast<int>(i) * (5 * kScale + 8), 26, kScale, 0xffffff);
    }
    return image;
}

// The CRC that PNG chunks use, taken a byte at a time through a table that is built on the first
// call. For the bytes "IEND" it gives 0xae426082.
std::uint32_t crc32(std::string_view bytes)
{
    static const auto kTable = [] {
        std::array<std::uint32_t, 256> table {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xffffffffU;
    for (const unsigned char byte : bytes) {
        crc = kTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
    }
    return crc ^ 0xffffffffU;
}

void appendBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

// The length counts the data alone, while the checksum covers type and data together.
void appendChunk(std::string &png, std::string_view type, const std::string &data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    png += body;
    appendBigEndian(png, crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks: small code, and the
// logo is served rarely.
std::string zlibStored(const std::string &raw)
{
    std::string out("\x78\x01", 2);
    // A stored block holds its length in 16 bits, so longer input is split. The logo's 168100 raw
    // bytes become blocks of 65535, 65535 and 37030.
    constexpr std::size_t kBlock = 65535;
    for (std::size_t at = 0; at < raw.size(); at += kBlock) {
        const std::size_t length = std::min(kBlock, raw.size() - at);
        out += static_cast<char>(at + length == raw.size() ? 1 : 0); // final block flag, type "stored"
        // The length goes low byte first, followed by its complement, as deflate requires of
        // stored blocks.
        out += static_cast<char>(length & 0xff);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xff);
        out += static_cast<char>((~length >> 8) & 0xff);
        out.append(raw, at, length);
    }
    // Adler-32 of the uncompressed bytes, which ends a zlib stream. Reducing at every step keeps
    // both sums within 16 bits, and reading bytes as unsigned keeps values from 0x80 up from being
    // subtracted.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

std::string logoPng()
{
    const Image image = draw();
    std::string raw;
    for (int y = 0; y < kHeight; ++y) {
        raw += '\0'; // filter type: none
        raw.append(reinterpret_cast<const char *>(image.data()) + static_cast<std::size_t>(y) * kWidth * 4,
            static_cast<std::size_t>(kWidth) * 4);
    }
    std::string header;
    appendBigEndian(header, kWidth);
    appendBigEndian(header, kHeight);
    // The explicit length is needed because the text holds zero bytes, at which a plain conversion
    // would stop.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlibStored(raw));
    appendChunk(png, "IEND", {});
    return png;
}
