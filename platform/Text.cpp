/*
 * Converts between UTF-8 bytes and wide text one code point at a time: DecodeOne reads one
 * sequence and EncodeOne writes one. ToWide and ToUtf8 replace anything malformed with U+FFFD.
 * NameToWide instead keeps each stray byte as a carried code point, and NameToBytes turns those
 * back into the raw byte while refusing what no name can hold.
 */
#include "platform/Text.h"

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A byte of a name that is no part of valid UTF-8 is carried as kCarriedByte + byte (0x80 to 0xFF).
constexpr char32_t kCarriedByte = 0xDC00;

// Decodes one code point at s[i], advancing i; invalid or overlong sequences give U+FFFD, or with
// carryBytes their first byte as kCarriedByte + byte, i advanced past that byte alone.
char32_t DecodeOne(const std::string& s, size_t& i, bool carryBytes = false) {
    const size_t start = i;
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    auto invalid = [&]() -> char32_t {
        if (!carryBytes)
            return kReplacement;
        // A carried byte consumes only the lead byte, so what followed is decoded again on its
        // own: C0 80 gives U+DCC0 and then U+DC80.
        i = start + 1;
        return kCarriedByte + c;
    };
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return invalid();
    }
    for (int k = 0; k < extra; ++k) {
        // Without carrying, a bad continuation byte is left unconsumed and starts the next decode;
        // only the lead and the valid continuations read so far become the one U+FFFD.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return invalid();
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and encoded surrogates: C3 A9 builds 0x03 << 6
    // | 0x29 = 0xE9, above kMin[1] = 0x80, so U+00E9 is kept, while C0 80 builds 0 and fails.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid();
    return cp;
}

void EncodeOne(char32_t cp, std::string& out) {
    // Surrogates, carried bytes included, come out as U+FFFD, so ToUtf8 does not reproduce a
    // Latin-1 name's bytes; only NameToBytes does.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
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

}  // namespace

std::wstring ToWide(const std::string& utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        out += static_cast<wchar_t>(DecodeOne(utf8, i));
    return out;
}

std::wstring ToWide(const char* utf8) {
    return utf8 ? ToWide(std::string(utf8)) : std::wstring();
}

std::string ToUtf8(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide)
        EncodeOne(static_cast<char32_t>(c), out);
    return out;
}

std::string ToUtf8(const wchar_t* wide) {
    return wide ? ToUtf8(std::wstring(wide)) : std::string();
}

std::wstring NameToWide(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
        out += static_cast<wchar_t>(DecodeOne(bytes, i, true));
    return out;
}

std::optional<std::string> NameToBytes(const std::wstring& name) {
    std::string out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        const auto cp = static_cast<char32_t>(c);
        // Only U+DC80 to U+DCFF are carried bytes; U+DC00 to U+DC7F never come from NameToWide and
        // fall to the surrogate refusal below.
        if (cp >= kCarriedByte + 0x80 && cp <= kCarriedByte + 0xFF)
            out += static_cast<char>(cp - kCarriedByte);
        else if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        else
            EncodeOne(cp, out);
    }
    return out;
}

}  // namespace plat
