/*
 * Normalises client addresses and works out the browser's address and scheme behind proxies.
 * plainClientAddress turns IPv4-mapped IPv6 text into plain IPv4. The other functions compare
 * every address in that form, including each trustedProxies entry after trimming.
 */
#include "web/ClientAddress.h"

#include "common/Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace zorv::web {

namespace {
/// The IPv4 address sits in the last four bytes of a mapped IPv6 address.
constexpr std::size_t kMappedIpv4Offset = 12;
} // namespace

std::string plainClientAddress(std::string_view address)
{
    const std::string text(address);
    in6_addr ipv6{};
    // inet_pton returns 1 only on success, so plain IPv4 text and unparsable text fail the
    // AF_INET6 parse and come back as given.
    if (inet_pton(AF_INET6, text.c_str(), &ipv6) != 1 || !IN6_IS_ADDR_V4MAPPED(&ipv6))
        return text;
    char ipv4[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, ipv6.s6_addr + kMappedIpv4Offset, ipv4, sizeof ipv4) == nullptr)
        return text;
    return ipv4;
}

} // namespace zorv::web

namespace zorv::web {

bool isTrustedProxy(std::string_view address, const std::vector<std::string>& trustedProxies)
{
    const std::string plain = plainClientAddress(address);
    for (const std::string& proxy : trustedProxies)
        if (plainClientAddress(trimView(proxy)) == plain)
            return true;
    return false;
}

bool reachedOverTls(bool tlsConnection, std::string_view peer, std::string_view forwardedProto,
                    const std::vector<std::string>& trustedProxies)
{
    if (tlsConnection)
        return true;
    // A proxy chain may list one protocol per hop: the first is the browser's.
    const std::string first = split(forwardedProto, ',').front();
    // Both conditions are needed: an "https" header from a peer that is not listed is ignored. The
    // match ignores case and surrounding spaces.
    return isTrustedProxy(peer, trustedProxies) && iequals(trimView(first), "https");
}

std::string clientAddressBehind(std::string_view peer, std::string_view forwardedFor,
                                const std::vector<std::string>& trustedProxies)
{
    std::string client = plainClientAddress(peer);
    // A peer that is not listed is the client, and its header is ignored.
    if (!isTrustedProxy(client, trustedProxies))
        return client;
    std::vector<std::string> hops;
    for (const std::string& hop : split(forwardedFor, ','))
        if (const std::string address = plainClientAddress(trimView(hop)); !address.empty())
            hops.push_back(address);
    // The walk runs from the right. With the header "a, b, p", where p is listed and b is not, it
    // passes p and stops at b; if every hop is listed, it ends at the leftmost one.
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        client = *hop;
        if (!isTrustedProxy(client, trustedProxies))
            break;
    }
    return client;
}

} // namespace zorv::web
