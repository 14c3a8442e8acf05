// MailBase64: the two directions.
#include "mail/MailBase64.h"

#include <cstdint>
#include <cstring>

namespace qk {

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

String MailBase64::Encode(std::string_view bytes)
{
    String out;
    // Four characters for each started group of three bytes.
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        // Only the low unconsumed bits of acc matter, at most 13 at a time. The &63 mask discards
        // the older bits.
        while (bits >= 6) {
            bits -= 6;
            out += ALPHABET[(acc >> bits) & 63];
        }
    }
    // Leftover bits are padded with zeros on the right. For example, the one byte "M" gives "TQ",
    // which the next loop pads to "TQ==".
    if (bits > 0)
        out += ALPHABET[(acc << (6 - bits)) & 63];
    while (out.size() % 4)
        out += '=';
    return out;
}

String MailBase64::Decode(std::string_view text)
{
    String out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        // strchr would match the terminator for a NUL character, so NUL is excluded before the
        // lookup.
        const char* p = c ? std::strchr(ALPHABET, c) : nullptr;
        if (!p)
            continue;
        acc = (acc << 6) | uint32_t(p - ALPHABET);
        bits += 6;
        // '=' is outside the alphabet and is passed over. Fewer than 8 leftover bits at the end
        // produce no byte.
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace qk
