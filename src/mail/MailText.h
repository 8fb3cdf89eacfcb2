#pragma once

#include <string>
#include <string_view>

namespace zorv::mail {

/// The longest subject the outbox column ASUBJECT holds, in characters.
inline constexpr std::size_t kOutboxSubjectLength = 100;
/// The longest address the outbox column AEMAIL holds, in characters.
inline constexpr std::size_t kOutboxAddressLength = 250;

/// text without CR, LF and NUL: what may go into a mail header line (a
/// subject, an address) without starting a header of its own.
std::string headerSafe(std::string_view text);

/// A basic syntax check of one address "local@domain": no blanks, control
/// characters or the delimiters <>()[],;:"\ ; one '@' with text on both
/// sides; a domain of labels joined by single dots. Not a full RFC 5322 parse.
bool isPlausibleAddress(std::string_view address);

/// The first count characters of UTF-8 text (never cuts a character in two).
std::string firstCharacters(std::string_view utf8, std::size_t count);

/// True when a body is HTML: its first non-blank character is '<'. Used for
/// templates (the author's choice) and for outbox rows, which carry no
/// content type: whoever delivers a row decides by its body.
bool looksLikeHtml(std::string_view body);

/// The body as an outbox row must hold it. A plain-text body that begins
/// with '<' (a value filled in first, say) would be delivered as HTML, so it
/// is stored HTML-escaped: it then goes out as plain text showing the
/// escapes, never as markup. Any other body is stored as it is.
std::string outboxBody(std::string_view body, bool html);

} // namespace zorv::mail
