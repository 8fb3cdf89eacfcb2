/*
 * Escapes text for HTML and for JavaScript strings, keeps CSS values only in a narrow shape, turns
 * plain text with line breaks into Markup, and implements HtmlWriter, which appends to a single
 * string. escapeHtml, attrText and text all escape through appendEscaped. It tests eight bytes at
 * a time with anySpecial and checks byte by byte against the kSpecial table only in words that
 * contain a special character. HtmlWriter keeps no record of open tags: callers must pair open
 * with end or selfClose, and beginAttr with endAttr, and must close each element themselves.
 */
#include "web/Html.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace zorv::web {

namespace {
/// The characters that HTML text and attribute values must not hold as they are.
constexpr std::array<bool, 256> kSpecial = [] {
    // Built at compile time and indexed by the unsigned byte value, it tests in one step for the
    // five characters that replacementOf maps.
    std::array<bool, 256> special{};
    for (unsigned char c : {'&', '<', '>', '"', '\''})
        special[c] = true;
    return special;
}();

const char* replacementOf(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    // Only the apostrophe reaches the default, because appendEscaped calls this only for bytes
    // marked in kSpecial.
    default: return "&#39;";
    }
}

/// Whether any of the eight bytes of word is one of the special characters.
bool anySpecial(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    // This is the well-known bit test for a zero byte. XOR with a character repeated in every byte
    // turns exactly the bytes equal to that character into zero, and hasZeroByte is non-zero when
    // any byte of its argument is zero.
    auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    return hasZeroByte(word ^ ('&' * kOnes)) | hasZeroByte(word ^ ('<' * kOnes)) |
           hasZeroByte(word ^ ('>' * kOnes)) | hasZeroByte(word ^ ('"' * kOnes)) | hasZeroByte(word ^ ('\'' * kOnes));
}

/// Appends text to out with the five HTML special characters escaped,
/// copying runs of plain characters at once; plain stretches are skipped
/// eight bytes at a time.
void appendEscaped(std::string& out, std::string_view text)
{
    const char* run = text.data();
    const char* const end = run + text.size();
    const char* p = run;
    while (p != end) {
        // A whole word free of special characters is skipped without copying; run still points at
        // the first byte not yet copied, so a plain stretch is later appended in one call.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (!anySpecial(word)) {
                p += 8;
                continue;
            }
        }
        // A word that holds a special character, or a tail shorter than eight bytes, is scanned
        // byte by byte. Each special character flushes the plain run before it and then appends
        // its entity. Example: "a<b" appends "a", then "&lt;", and leaves run at "b".
        const char* const stop = end - p >= 8 ? p + 8 : end;
        for (; p != stop; ++p) {
            if (!kSpecial[static_cast<unsigned char>(*p)])
                continue;
            out.append(run, p);
            out += replacementOf(*p);
            run = p + 1;
        }
    }
    // Flushes the plain bytes after the last special character, which is all of the text when
    // there was none.
    out.append(run, end);
}
} // namespace

std::string escapeHtml(std::string_view text)
{
    std::string out;
    // Reserves an eighth extra for entities; text with more special characters simply makes the
    // string grow.
    out.reserve(text.size() + text.size() / 8);
    appendEscaped(out, text);
    return out;
}

std::string escapeJs(std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Keeps letters, digits, blank, a few punctuation marks and every byte from 0x80 up, so
        // UTF-8 sequences pass unchanged. Everything else, including quotes, backslash, '<' and
        // '&', becomes \xHH; an apostrophe, for example, becomes \x27.
        if (std::isalnum(c) || c == ' ' || c == '.' || c == ',' || c == '_' || c == '-' || c >= 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string safeCssValue(std::string_view v)
{
    // Anything longer than 32 characters is dropped before any character is looked at.
    if (v.empty() || v.size() > 32)
        return {};
    if (v[0] == '#') {
        // Only '#' followed by three or six hex digits passes, such as "#fff" or "#1a2b3c";
        // "#ffff" fails on its length.
        bool hexDigits = v.size() == 4 || v.size() == 7;
        for (size_t i = 1; hexDigits && i < v.size(); ++i)
            hexDigits = std::isxdigit(static_cast<unsigned char>(v[i]));
        return hexDigits ? std::string(v) : std::string();
    }
    bool alpha = true, numeric = true;
    for (size_t i = 0; i < v.size(); ++i) {
        auto c = static_cast<unsigned char>(v[i]);
        alpha = alpha && std::isalpha(c);
        // A letter counts as part of a unit only after the first character, and a numeric value
        // must start with a digit. So "12px", "1.5em" and "50%" pass, while "px12" and ".5em" do
        // not; a value made only of letters passes as a colour name.
        bool unitTail = std::isalpha(c) && i > 0;
        numeric = numeric && (std::isdigit(c) || c == '.' || c == '%' || unitTail);
    }
    if (alpha || (numeric && std::isdigit(static_cast<unsigned char>(v[0]))))
        return std::string(v);
    return {};
}

Markup Markup::fromTextWithBreaks(std::string_view text)
{
    std::string html;
    size_t start = 0;
    // After a final break, start equals text.size(); substr then gives an empty piece, find
    // returns npos and the loop ends.
    while (start <= text.size()) {
        size_t nl = text.find_first_of("\r\n", start);
        html += escapeHtml(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos)
            break;
        html += "<br>";
        // "\r\n" and "\n\r" count as one break.
        size_t next = nl + 1;
        // Two equal characters stay two breaks: "a\n\nb" gives "a<br><br>b".
        if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != text[nl])
            ++next;
        start = next;
    }
    return Markup(std::move(html));
}

HtmlWriter& HtmlWriter::open(std::string_view tag)
{
    out_ += '<';
    out_ += tag;
    return *this;
}

HtmlWriter& HtmlWriter::attr(std::string_view name, std::string_view value)
{
    // Written through the three-step form, so every attribute value goes through appendEscaped.
    return beginAttr(name).attrText(value).endAttr();
}

HtmlWriter& HtmlWriter::attr(std::string_view name, long long value)
{
    return beginAttr(name).attrNumber(value).endAttr();
}

HtmlWriter& HtmlWriter::beginAttr(std::string_view name)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    return *this;
}

HtmlWriter& HtmlWriter::attrText(std::string_view value)
{
    appendEscaped(out_, value);
    return *this;
}

HtmlWriter& HtmlWriter::attrNumber(long long value)
{
    char digits[24];
    // 24 characters hold any long long with its sign, so to_chars cannot run out of room.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
    return *this;
}

HtmlWriter& HtmlWriter::endAttr()
{
    out_ += '"';
    return *this;
}

HtmlWriter& HtmlWriter::flag(std::string_view name, bool on)
{
    if (on) {
        out_ += ' ';
        out_ += name;
    }
    return *this;
}

HtmlWriter& HtmlWriter::cls(std::string_view classes)
{
    return classes.empty() ? *this : attr("class", classes);
}

HtmlWriter& HtmlWriter::end()
{
    out_ += '>';
    return *this;
}

HtmlWriter& HtmlWriter::close(std::string_view tag)
{
    out_ += "</";
    out_ += tag;
    out_ += '>';
    return *this;
}

HtmlWriter& HtmlWriter::text(std::string_view t)
{
    appendEscaped(out_, t);
    return *this;
}

HtmlWriter& HtmlWriter::markup(const Markup& m)
{
    // Markup is appended as it is, without escaping; the way a Markup is built decides what it may
    // hold.
    out_ += m.str();
    return *this;
}

HtmlWriter& HtmlWriter::element(std::string_view tag, std::string_view classes, std::string_view t)
{
    open(tag).cls(classes).end().text(t).close(tag);
    return *this;
}

} // namespace zorv::web
