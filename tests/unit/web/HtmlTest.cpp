/*
 * Checks the HTML helpers and form decoding. It covers escaping by HtmlWriter and by escapeHtml,
 * attribute values built in pieces, line breaks turned into break elements, colour values from
 * configuration turned into CSS, and URL-encoded bodies decoded into a PostedForm with a field
 * limit.
 */
#include "web/Colour.h"
#include "web/Html.h"

#include <gtest/gtest.h>

namespace zorv::web {
namespace {

TEST(HtmlTest, WriterEscapesTextAndAttributes)
{
    HtmlWriter w;
    // Both the attribute value and the text are escaped; quotes become entities in text as well as
    // in the attribute.
    w.open("div").attr("title", "\"><script>").end().text("a < b & 'c'").close("div");
    EXPECT_EQ(w.str(), "<div title=\"&quot;&gt;&lt;script&gt;\">a &lt; b &amp; &#39;c&#39;</div>");

    // Special characters at every place of an eight-byte stretch and after it.
    for (size_t at = 0; at < 19; ++at) {
        // Nineteen bytes span two eight-byte stretches and a tail of three, so the single '<' is
        // tried in each.
        std::string text(19, 'x');
        text[at] = '<';
        std::string expected = text;
        expected.replace(at, 1, "&lt;");
        EXPECT_EQ(escapeHtml(text), expected) << at;
    }
    EXPECT_EQ(escapeHtml("&&\"\"''<<>>plain text with no specials"),
              "&amp;&amp;&quot;&quot;&#39;&#39;&lt;&lt;&gt;&gt;plain text with no specials");

    HtmlWriter pieces;
    // Pieces written between beginAttr and endAttr are escaped as one value, and numbers,
    // including negative ones, are written as decimal text.
    pieces.open("p").beginAttr("style").attrText("width:").attrNumber(-12).attrText("px;'\"").endAttr().attr("n", 0).end();
    EXPECT_EQ(pieces.str(), "<p style=\"width:-12px;&#39;&quot;\" n=\"0\">");
}

TEST(HtmlTest, LineBreaksBecomeBreakElementsAfterEscaping)
{
    // "\r\n" and "\n\r" each count as one break, as does a lone "\n", and '<' in the text is
    // escaped before the breaks are added.
    EXPECT_EQ(Markup::fromTextWithBreaks("a<b>\r\nb\n\rc\nd").str(), "a&lt;b&gt;<br>b<br>c<br>d");
}

TEST(HtmlTest, ColoursFromConfiguration)
{
    // Names pass through unchanged. A "cl" name maps to hex. "$00FF6666" gives "#6666ff", so the
    // last three byte pairs are reversed. Decimal "255" lands in the red byte. Anything else that
    // is not a plain colour gives "".
    const std::pair<const char*, const char*> cases[] = {
        {"white", "white"},          {"clWhite", "#ffffff"},      {"$00FF6666", "#6666ff"},
        {"255", "#ff0000"},          {"#1d2b33", "#1d2b33"},      {"red;background:url(x)", ""},
        {"expression(alert(1))", ""}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(colourToCss(in), out) << in;
}

} // namespace
} // namespace zorv::web

#include "web/FormDecoding.h"

namespace zorv::web {
namespace {

TEST(FormDecodingTest, UrlEncodedBodies)
{
    PostedForm form;
    // The empty pair between "&&" is skipped, "d" without '=' gets an empty value, the two "a"
    // values are kept in order, '+' becomes a space, %26 stays a literal '&' in the value, and
    // percent-encoded bytes in keys decode too.
    ASSERT_TRUE(decodeUrlEncoded("a=1&b=x+y%26z&&c=&d&a=2&%C3%A9=%E2%82%AC", form));
    EXPECT_EQ(form.all("a"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(form.get("b"), "x y&z");
    EXPECT_EQ(form.get("c"), "");
    EXPECT_EQ(form.get("d"), "");
    EXPECT_EQ(form.get("\xC3\xA9"), "\xE2\x82\xAC");
    // A truncated or non-hex escape fails the whole decode, whether it is in a value or a key.
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "%G1=x"}) {
        PostedForm f;
        EXPECT_FALSE(decodeUrlEncoded(bad, f)) << bad;
    }
    PostedForm many;
    // The third argument caps the number of fields, so three fields against a cap of two fail.
    EXPECT_FALSE(decodeUrlEncoded("a=1&b=2&c=3", many, 2)) << "field limit";
}

} // namespace
} // namespace zorv::web
