/*
 * Gives ASCII-only case mapping, trimming, splitting, joining and whole-number parsing, plus
 * conversions between UTF-8 and Windows-1252. The UTF-8 side decodes one sequence at a time with
 * decodeUtf8, driven by forEachCharacter, which reports each malformed byte on its own. Code
 * points map to Windows-1252 bytes through kCp1252High for 0x80..0x9F and by identity elsewhere.
 * utf8ToCp1252 writes '?' for what cannot be held, while toUpperCp1252 stays in UTF-8 and copies
 * malformed bytes unchanged.
 */
#include "common/Text.h"

#include <array>
#include <charconv>

namespace zorv {

namespace {

// Only space, tab, CR and LF count as blank; vertical tab and form feed are kept.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char asciiUpper(char c)
{
    // Every byte outside a..z passes unchanged, including the bytes of UTF-8 sequences, so
    // multibyte characters are never altered.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Unicode code points of Windows-1252 bytes 0x80..0x9F; the undefined
/// bytes keep their own value (C1 controls).
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Written for any character Windows-1252 cannot hold and for each malformed UTF-8 byte.
constexpr char kUnmappable = '?';
constexpr char32_t kFirstHighByte = 0x80;
constexpr char32_t kLastHighByte = 0x9F;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

std::optional<unsigned char> cp1252Byte(char32_t cp)
{
    // Below 0x80 and from 0xA0 to 0xFF the code point equals its byte: U+00E9 gives byte 0xE9.
    bool isLatin1Shared = cp < kFirstHighByte || (cp > kLastHighByte && cp <= 0xFF);
    if (isLatin1Shared)
        return static_cast<unsigned char>(cp);
    // Linear search of the 32 entries; entry i stands for byte 0x80 + i.
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == cp)
            return static_cast<unsigned char>(kFirstHighByte + i);
    }
    // Any code point above 0xFF that is not in the table, such as U+4E00, has no byte.
    return std::nullopt;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // cp must be a valid code point. Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
    // 0x80|(0xE9&0x3F) = 0xA9.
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

struct Decoded {
    char32_t codePoint;
    size_t length; ///< bytes consumed; 0 when the sequence is malformed
};

/// Decodes one UTF-8 sequence at the start of text, rejecting overlong
/// forms, surrogates and values past U+10FFFF.
Decoded decodeUtf8(std::string_view text)
{
    // text must not be empty; forEachCharacter calls this only while input remains.
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits set the length; a continuation byte 0x80..0xBF, or 0xF8..0xFF, as
    // lead is malformed.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of text is malformed, so its bytes are then reported one by
    // one.
    if (text.size() < length)
        return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        cp = (cp << 6) | (next & 0x3F);
    }
    bool isSurrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
    if (cp < minimum || cp > kMaxCodePoint || isSurrogate)
        return {0, 0};
    return {cp, length};
}

} // namespace

std::string toUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiUpper(c);
    return out;
}

std::string toLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

std::string_view trimView(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string trim(std::string_view text)
{
    return std::string(trimView(text));
}

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // ASCII folding only, so "É" and "é" compare unequal.
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern would match at every position without advancing, so text is returned as it
    // is.
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
        out.append(text.substr(start, hit - start));
        out.append(to);
        // Searching resumes after the match, so replaced text is never rescanned:
        // replaceAll("aaa", "aa", "a") gives "aa".
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t hit = text.find(separator); hit != std::string_view::npos;
         hit = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, hit - start));
        start = hit + 1;
    }
    // The last part is always added: "" gives one empty part, and "a,,b," gives "a", "", "b", "".
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::optional<long long> parseWholeNumber(std::string_view text)
{
    text = trimView(text);
    // from_chars takes a leading '-' but not '+', so the plus is stripped here.
    bool hasPlusSign = !text.empty() && text.front() == '+';
    if (hasPlusSign)
        text.remove_prefix(1);
    // Without this check "+-5" would parse as -5.
    if (hasPlusSign && !text.empty() && text.front() == '-')
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Trailing text ("12abc") and values outside long long both give nothing.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// Runs character(code point) for each character of utf8 and
/// malformed(byte) for each byte that starts no well-formed character.
template <class Character, class Malformed>
void forEachCharacter(std::string_view utf8, Character character, Malformed malformed)
{
    // Each malformed byte is skipped alone, so decoding resumes at the very next byte.
    while (!utf8.empty()) {
        const Decoded d = decodeUtf8(utf8);
        if (d.length == 0) {
            malformed(utf8.front());
            utf8.remove_prefix(1);
            continue;
        }
        character(d.codePoint);
        utf8.remove_prefix(d.length);
    }
}

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    forEachCharacter(
        utf8,
        [&](char32_t c) {
            const auto byte = cp1252Byte(c);
            out += byte ? static_cast<char>(*byte) : kUnmappable;
        },
        [&](char) { out += kUnmappable; });
    return out;
}

std::string cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252) {
        auto byte = static_cast<unsigned char>(c);
        bool isHighRange = byte >= kFirstHighByte && byte <= kLastHighByte;
        // Every byte maps to one code point, so this never fails: 0x80 becomes U+20AC, written as
        // E2 82 AC.
        appendUtf8(out, isHighRange ? kCp1252High[byte - kFirstHighByte] : char32_t(byte));
    }
    return out;
}

namespace {

/// The capital of a letter of Windows-1252, as the database's upper() gives it.
char32_t upperCp1252Letter(char32_t c)
{
    // These letters lie exactly 0x20 above their capitals (é U+00E9 becomes É U+00C9); ÷ is
    // excluded, and ß, below U+00E0, stays as it is.
    if ((c >= U'a' && c <= U'z') || (c >= U'\u00E0' && c <= U'\u00FE' && c != U'\u00F7'))
        return c - 0x20;
    switch (c) {
    case U'\u00FF': return U'\u0178'; // ÿ
    case U'\u0161': return U'\u0160'; // š
    case U'\u0153': return U'\u0152'; // œ
    case U'\u017E': return U'\u017D'; // ž
    default: return c;
    }
}

} // namespace

std::string toUpperCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    forEachCharacter(
        utf8, [&](char32_t c) { appendUtf8(out, upperCp1252Letter(c)); }, [&](char byte) { out += byte; });
    return out;
}

bool isTrueText(std::string_view text)
{
    // Only the first non-blank character decides: "Yes", "true" and " t" are true, while "1" and
    // "" are false.
    const std::string_view t = !text.empty() && text.front() != ' ' ? text : trimView(text);
    return !t.empty() && (t.front() == 'T' || t.front() == 't' || t.front() == 'Y' || t.front() == 'y');
}

bool isExactlyTrue(std::string_view text)
{
    // ORing with 0x20 lowercases just these four letters, so " TRUE " is true and "trueish" is
    // false.
    const std::string_view t = text.size() == 4 ? text : trimView(text);
    return t.size() == 4 && (t[0] | 0x20) == 't' && (t[1] | 0x20) == 'r' && (t[2] | 0x20) == 'u' &&
           (t[3] | 0x20) == 'e';
}

} // namespace zorv
