/*
 * Text helpers for outbox mail: they strip the characters that would break a header line, give
 * addresses a basic syntax check, cut UTF-8 text to a number of characters for the outbox columns,
 * and decide whether a body counts as HTML, escaping a plain one that would be taken for HTML.
 */
#include "mail/MailText.h"

#include "web/Html.h"

#include <algorithm>

namespace zorv::mail {

namespace {

constexpr std::string_view kAddressDelimiters = "<>()[],;:\"\\";

bool isControlOrBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // This covers space, tab and the other controls, plus DEL; bytes from 0x80 up pass, so
    // non-ASCII addresses are allowed.
    return byte <= 0x20 || byte == 0x7F;
}

bool isBadAddressCharacter(char c)
{
    return isControlOrBlank(c) || kAddressDelimiters.find(c) != std::string_view::npos;
}

bool isPlausibleDomain(std::string_view domain)
{
    // This rejects "a@.com", "a@com.", "a@-x.com" and "a@x..com"; a dot is not required, so
    // "a@localhost" passes.
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' || domain.front() == '-')
        return false;
    return domain.find("..") == std::string_view::npos;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string headerSafe(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0')
            safe += c;
    }
    return safe;
}

bool isPlausibleAddress(std::string_view address)
{
    // The limit is compared with the byte length.
    if (address.size() > kOutboxAddressLength)
        return false;
    if (std::any_of(address.begin(), address.end(), isBadAddressCharacter))
        return false;
    const std::size_t at = address.find('@');
    // There must be exactly one '@', and it must not come first.
    if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos)
        return false;
    return isPlausibleDomain(address.substr(at + 1));
}

std::string firstCharacters(std::string_view utf8, std::size_t count)
{
    std::size_t characters = 0;
    // Only lead bytes are counted, and the text is cut just before the lead byte of character
    // count+1. With "aé b" and count 2, the space at byte 3 is the third lead byte, so the result
    // is "aé"; count 0 gives an empty string.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (isContinuationByte(utf8[i]))
            continue;
        if (characters == count)
            return std::string(utf8.substr(0, i));
        ++characters;
    }
    return std::string(utf8);
}

bool looksLikeHtml(std::string_view body)
{
    // A body that is empty or all blank is not HTML.
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && body[first] == '<';
}

std::string outboxBody(std::string_view body, bool html)
{
    // Only a plain body that starts with '<' is escaped; an HTML body and any other plain body are
    // kept as they are.
    if (html || !looksLikeHtml(body))
        return std::string(body);
    return web::escapeHtml(body);
}

} // namespace zorv::mail
