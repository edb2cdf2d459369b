// The request bodies, the value encoder and the reply judges, from the
// service's field tables and the percent-encoding rules.
#include "online/core/requests.h"

#include <gtest/gtest.h>
#include <string>

namespace qx::online {
namespace {

TEST(UrlEncode, EncodesTheSpecialCharactersOfAValue)
{
    struct Case {
        std::string in, out;
    };
    // The cases show letters, digits, '.', '-', '_' and '@' passing unchanged. Each other byte
    // becomes '%' and two upper-case hex digits, one byte at a time, so bytes at 0x7F and above
    // stay single escapes.
    const Case cases[] = {
        {"", ""},
        {"john.doe@host-1.example_2", "john.doe@host-1.example_2"},
        {"C:\\Program Files\\dat\\QXerror.log", "C%3A%5CProgram%20Files%5Cdat%5CQXerror.log"},
        {"100%", "100%25"},
        {"a,b/c~d$e", "a%2Cb%2Fc%7Ed%24e"},
        // Separators inside a value cannot start a field of their own.
        {"x&pid=ZZ", "x%26pid%3DZZ"},
        {"a?b c", "a%3Fb%20c"},
        {"1+1#2", "1%2B1%232"},
        // Bytes outside printable ASCII: control characters, DEL, Latin-1.
        {"\r\n\t", "%0D%0A%09"},
        {std::string("\x7F\xE9\xFF", 3), "%7F%E9%FF"},
    };
    // Streaming c.in labels a failure with the input that caused it.
    for (const Case &c : cases)
        EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

// FormBody joins name=value pairs with '&' in the given order and ends the body with CRLF.
TEST(UrlEncode, AQuestionMarkLeavesLaterValuesEncoded)
{
    // Each value is encoded on its own, so a "?" early on changes nothing later.
    EXPECT_EQ(FormBody({{"a", "why?"}, {"b", "c:d e"}}), "a=why%3F&b=c%3Ad%20e\r\n");
}

TEST(Version, ThreeAndFourParts)
{
    EXPECT_EQ(VersionText(4, 3, 175), "4.3.175");
    // An empty sub-version counts as 0; a given one is appended as the fourth part.
    EXPECT_EQ(VersionWithSubVersion(4, 3, 175, ""), "4.3.175.0");
    EXPECT_EQ(VersionWithSubVersion(4, 3, 175, "7"), "4.3.175.7");
}

TEST(RequestBodies, UpdateQueryFieldsInOrder)
{
    // The '&' in "O&Neil" becomes %26, so it cannot split the ln field. The space in "Jo Ann"
    // becomes %20.
    const Profile p{"jo@example.com", "", "Jo Ann", "O&Neil"};
    // Fields in order: email, em2, pid, mt, fn, ln, rev, oid. Empty fields still appear as
    // "name=".
    EXPECT_EQ(UpdateQueryBody(p, "QX", "CU", "4.3.175.0", "b17"),
              "email=jo@example.com&em2=&pid=QX&mt=CU&fn=Jo%20Ann&ln=O%26Neil&rev=4.3.175.0&oid=b17\r\n");
}

TEST(RequestBodies, LogUploadFieldsInOrder)
{
    // The upload takes the hex of the log, and adds k=1, oid and a fixed MAX_FILE_SIZE=300000
    // after the other fields.
    const Profile p{"", "two@example.org", "", ""};
    // "A,B" is 41 2C 42 in hex.
    EXPECT_EQ(LogUploadBody(p, "QX", "EL", "/home/u/dat/QXerror.log", "4.3.175", "412C42", ""),
              "email=&em2=two@example.org&pid=QX&mt=EL&filename=%2Fhome%2Fu%2Fdat%2FQXerror.log&fn=&ln=&rev=4.3.175"
              "&userfile=412C42&k=1&oid=&MAX_FILE_SIZE=300000\r\n");
    int calls = 0;
    // The For variant takes the raw log text and a callback, and must build the same body as
    // hex-encoding the log by hand.
    EXPECT_EQ(LogUploadBodyFor(p, "QX", "EL", "/home/u/dat/QXerror.log", "4.3.175", "A,B", "", [&] { ++calls; }),
              LogUploadBody(p, "QX", "EL", "/home/u/dat/QXerror.log", "4.3.175", "412C42", ""));
}

TEST(RequestBodies, ALongLogIsHexEncodedWhole)
{
    // Over several pieces of the encoder: every byte becomes two digits, in order.
    std::string log;
    std::string hex;
    static constexpr char digits[] = "0123456789ABCDEF";
    // Because 7 is odd, (i * 7) & 0xFF runs through all 256 byte values. For example, i = 37 gives
    // 259 & 255 = 3, whose hex is "03".
    for (int i = 0; i < 200000; ++i) {
        const auto b = static_cast<unsigned char>((i * 7) & 0xFF);
        log += static_cast<char>(b);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // A default Profile and a null callback are accepted.
    const std::string body = LogUploadBodyFor({}, "QX", "EL", "l", "1.2.3", log, "", nullptr);
    const std::string head = "email=&em2=&pid=QX&mt=EL&filename=l&fn=&ln=&rev=1.2.3&userfile=";
    // ASSERT stops here if the head differs, since the later offsets would then mean nothing.
    ASSERT_EQ(body.substr(0, head.size()), head);
    EXPECT_EQ(body.substr(head.size(), hex.size()), hex);
    EXPECT_EQ(body.substr(head.size() + hex.size()), "&k=1&oid=&MAX_FILE_SIZE=300000\r\n");
}

TEST(Replies, UpdateReplyNeedsTheAcceptanceMarker)
{
    struct Case {
        std::string reply, accepted;
    };
    // The cases show html tags dropped wherever they stand, and the rest kept only when it holds
    // the lower-case "<ok><ok/>" marker. "<html><ok></html><ok/>" gives "<ok><ok/>", while
    // upper-case "<OK>" fails.
    const Case cases[] = {
        {"<html><ok><ok/><dl>dl</dl></html>", "<ok><ok/><dl>dl</dl>"},
        {"<ok><ok/>", "<ok><ok/>"},
        {"<html><dl>dl</dl></html>", ""},
        {"<OK><OK/><dl>dl</dl>", ""},
        {"<html><ok></html><ok/>", "<ok><ok/>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceptedUpdateReply(c.reply), c.accepted) << c.reply;
}

TEST(Replies, UploadIsConfirmedOnlyByABareOk)
{
    struct Case {
        std::string reply;
        bool sent;
    };
    // After the html tags are removed, the remainder must be exactly "ok". A trailing space, a
    // trailing CRLF, upper case or extra text each fail.
    const Case cases[] = {
        {"ok", true},
        {"<html>ok</html>", true},
        {"<html>OK</html>", false},
        {"<html>ok </html>", false},
        {"<html>ok</html>\r\n", false},
        {"", false},
        {"not ok", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadConfirmed(c.reply), c.sent) << c.reply;
}

TEST(LogItems, OneItemPerQuotedRecordOrCommaField)
{
    using V = std::vector<std::string>;
    // A quoted record is one item with its commas kept, and the CRLF between records separates
    // them.
    EXPECT_EQ(LogItems("\"2024-01-01, a\"\r\n\"second, b\"\r\n"), (V{"2024-01-01, a", "second, b"}));
    // Unquoted text splits on commas and newlines, with spaces trimmed from each item.
    EXPECT_EQ(LogItems("a, b ,c\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(LogItems(""), V{});
    // An unclosed quote takes the rest of the text as one item; empty text gives no items.
    EXPECT_EQ(LogItems("\"unclosed"), V{"unclosed"});
}

} // namespace
} // namespace qx::online
