#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorv::web {

/// The address a client is known by: an IPv4-mapped IPv6 address
/// (::ffff:a.b.c.d, in any IPv6 spelling) becomes the plain IPv4 address
/// a.b.c.d, so that a client reaching a dual-stack listener is counted under
/// one address. Any other text, valid or not, comes back unchanged.
std::string plainClientAddress(std::string_view address);

/// Whether address (in any spelling) is one of the trusted proxies.
bool isTrustedProxy(std::string_view address, const std::vector<std::string>& trustedProxies);

/// The browser's address for a request that reached us from peer with the
/// X-Forwarded-For header forwardedFor: the peer itself unless it is one of
/// the trusted proxies; then the last address of the header that is not a
/// trusted proxy (each proxy appends the address it was reached from, so
/// anything further left may be made up by the client), or the first one
/// when all are trusted. Addresses compare in their plain form.
std::string clientAddressBehind(std::string_view peer, std::string_view forwardedFor,
                                const std::vector<std::string>& trustedProxies);

/// Whether the browser reached us over TLS: the connection itself is
/// encrypted, or it comes from a trusted proxy that says
/// "X-Forwarded-Proto: https". Cookies are then marked Secure and
/// Strict-Transport-Security is sent.
bool reachedOverTls(bool tlsConnection, std::string_view peer, std::string_view forwardedProto,
                    const std::vector<std::string>& trustedProxies);

} // namespace zorv::web
