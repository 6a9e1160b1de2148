/*
 * Builds encoded picture files in memory for tests that feed a decoder: ordinary PNG and JPEG data
 * comes from GdkPixbuf's encoder, while the oversized PNG and the GIF are put together byte by
 * byte. The results are binary strings that can hold zero bytes, so their size, not a terminator,
 * marks the end.
 */
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <zlib.h>

#include <cstdint>
#include <string>

// Real picture files made with GdkPixbuf, so each test states the size it needs.
namespace testpictures {

inline std::string encoded(int width, int height, const char* format, bool alpha = false) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x3366c0ff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
    // Copies by length, as encoded data may contain zero bytes; the buffer can be freed once the
    // copy exists.
    std::string bytes(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

inline std::string png(int width, int height) { return encoded(width, height, "png", true); }
inline std::string jpeg(int width, int height) { return encoded(width, height, "jpeg"); }

// A PNG whose header claims 60000 x 60000 pixels: only its first bytes are real.
inline std::string oversizedPng() {
    // PNG integers go most significant byte first: 60000 is 0xEA60 and becomes 00 00 EA 60.
    auto bigEndian = [](std::uint32_t v) {
        return std::string { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        // The checksum covers type and data, while the length counts the data alone: 13 for IHDR.
        const std::string body = type + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(static_cast<std::uint32_t>(crc));
    };
    // The explicit 5 keeps the zero bytes, at which a plain literal would end.
    const std::string header = bigEndian(60000) + bigEndian(60000) + std::string("\x08\x06\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", std::string(16, '\0')) + chunk("IEND", "");
}

// A 1x1 GIF.
inline std::string gif() {
    static const unsigned char bytes[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                           0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00,
                                           0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                           0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };
    return { reinterpret_cast<const char*>(bytes), sizeof bytes };
}

}  // namespace testpictures
