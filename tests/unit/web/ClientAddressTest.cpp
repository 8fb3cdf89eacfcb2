// The address a client is counted under, whatever the listener's family.

#include "web/ClientAddress.h"

#include <gtest/gtest.h>

namespace zorv::web {
namespace {

// Only the IPv4-mapped prefix, in any letter case, written out or with its tail in hex groups,
// becomes dotted IPv4; any other prefix, a bad IPv4 part, a zone suffix, empty text or a
// non-address comes back unchanged.
TEST(ClientAddressTest, MappedIpv4AddressesBecomePlainAndOthersStayAsTheyAre)
{
    const struct {
        const char* name;
        const char* address;
        const char* expected;
    } cases[] = {
        {"plain IPv4", "192.0.2.7", "192.0.2.7"},
        {"mapped, as the listener reports it", "::ffff:192.0.2.7", "192.0.2.7"},
        {"mapped, upper case", "::FFFF:10.1.2.3", "10.1.2.3"},
        {"mapped, written out", "0:0:0:0:0:ffff:192.0.2.7", "192.0.2.7"},
        {"mapped, in hex groups", "::ffff:c000:207", "192.0.2.7"},
        {"mapped loopback", "::ffff:127.0.0.1", "127.0.0.1"},
        {"IPv6 loopback", "::1", "::1"},
        {"ordinary IPv6", "2001:db8::1", "2001:db8::1"},
        {"IPv4 tail under another prefix", "2001:db8::ffff:192.0.2.7", "2001:db8::ffff:192.0.2.7"},
        {"IPv4-compatible is not mapped", "::192.0.2.7", "::192.0.2.7"},
        {"translated prefix is not mapped", "::ffff:0:192.0.2.7", "::ffff:0:192.0.2.7"},
        {"mapped with a bad IPv4 part", "::ffff:300.0.2.7", "::ffff:300.0.2.7"},
        {"mapped with a zone", "::ffff:192.0.2.7%eth0", "::ffff:192.0.2.7%eth0"},
        {"empty", "", ""},
        {"not an address", "localhost", "localhost"},
    };
    // SCOPED_TRACE names the failing case in the message of each expectation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainClientAddress(c.address), c.expected);
    }
}

// The forwarded-for list is read from the right, skipping trusted proxies, and its first untrusted
// address is taken; when every address is trusted, the leftmost one is taken; a peer that is not
// trusted has its header ignored.
TEST(ClientAddressTest, OnlyATrustedProxyIsBelievedAboutTheBrowsersAddress)
{
    // The second entry has surrounding spaces, yet it matches in the header, so the list entries
    // are trimmed before comparing.
    const std::vector<std::string> proxies = {"10.0.0.1", " 10.0.0.2 "};
    const struct {
        const char* peer;
        const char* forwardedFor;
        const char* expected;
    } cases[] = {
        {"203.0.113.9", "198.51.100.1", "203.0.113.9"},         // not a proxy: its header means nothing
        {"10.0.0.1", "198.51.100.1", "198.51.100.1"},           // the proxy's word
        {"::ffff:10.0.0.1", "198.51.100.1", "198.51.100.1"},    // in any spelling
        {"10.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1"},  // the client may make up the left part
        {"10.0.0.1", "198.51.100.1, 10.0.0.2", "198.51.100.1"}, // two proxies in a row
        {"10.0.0.1", "10.0.0.2", "10.0.0.2"},                   // all trusted: the first
        {"10.0.0.1", "", "10.0.0.1"},                           // no header
    };
    for (const auto& c : cases)
        EXPECT_EQ(clientAddressBehind(c.peer, c.forwardedFor, proxies), c.expected)
            << c.peer << " / " << c.forwardedFor;
}

// TLS counts when the connection itself is encrypted, or when a trusted peer's forwarded-protocol
// header starts with https in any letter case; a plain value, an empty header or an untrusted
// sender gives false.
TEST(ClientAddressTest, TlsIsTakenFromTheConnectionOrATrustedProxy)
{
    const std::vector<std::string> proxies = {"10.0.0.1"};
    EXPECT_TRUE(reachedOverTls(true, "203.0.113.9", "", proxies));
    EXPECT_TRUE(reachedOverTls(false, "10.0.0.1", "HTTPS", proxies));
    EXPECT_TRUE(reachedOverTls(false, "10.0.0.1", "https, http", proxies));
    EXPECT_FALSE(reachedOverTls(false, "10.0.0.1", "http", proxies));
    EXPECT_FALSE(reachedOverTls(false, "203.0.113.9", "https", proxies)) << "anyone may send the header";
    EXPECT_FALSE(reachedOverTls(false, "10.0.0.1", "", proxies));
}

} // namespace
} // namespace zorv::web
