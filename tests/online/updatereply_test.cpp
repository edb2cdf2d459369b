// Reading the update service's answer and the checks on what it names.
#include "online/core/updatereply.h"

#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace qx::online {
namespace {

TEST(UpdateReply, ReadsEveryValueTrimmedButTheAddress)
{
    // Each value but the address loses its outer spaces, so lfn's leading space and ec's trailing
    // space both leave "up.bin", the matching pair UpdateNamesAreSound later wants.
    const UpdateReply r = ReadUpdateReply("<ok><ok/><dl> dl </dl><url> https://h/x </url><em> Get it </em>"
                                          "<lfn> up.bin</lfn><ec>up.bin </ec><e>3</e><rs> n</rs><subver>12</subver>"
                                          "<show>Y</show><dtl> plain words </dtl><fs> 250.5 kb</fs>"
                                          "<sha256> AB </sha256>");
    EXPECT_EQ(r.action, UpdateAction::Download);
    // The address is kept exactly as sent, spaces included.
    EXPECT_EQ(r.url, " https://h/x ");
    EXPECT_EQ(r.em, "Get it");
    EXPECT_EQ(r.lfn, "up.bin");
    EXPECT_EQ(r.ec, "up.bin");
    EXPECT_EQ(r.e, "3");
    EXPECT_EQ(r.rs, "n");
    EXPECT_EQ(r.subver, "12");
    EXPECT_EQ(r.show, "Y");
    EXPECT_EQ(r.dtl, "plain words");
    EXPECT_EQ(r.sha256, "AB");
    // 250.5 rounds to the even neighbour.
    EXPECT_EQ(r.sizeKb, 250);
}

TEST(UpdateReply, ActionCodesAreExact)
{
    struct Case {
        const char *dl;
        UpdateAction action;
    };
    // Codes match only exactly as listed, so "DL" in capitals, an empty code and an unknown word
    // all fall to UpToDate, while both "ec" and "ecw" run a program.
    const Case cases[] = {
        {"dl", UpdateAction::Download},    {"sh", UpdateAction::ShowPage},         {"ec", UpdateAction::RunProgram},
        {"ecw", UpdateAction::RunProgram}, {"koem", UpdateAction::RemoveBranding}, {"DL", UpdateAction::UpToDate},
        {"", UpdateAction::UpToDate},      {"install", UpdateAction::UpToDate},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActionOf(c.dl), c.action) << c.dl;
}

TEST(UpdateReply, MissingTagsAndMarkersInOtherCase)
{
    // Tags are matched with their letter case; a missing one is empty.
    const UpdateReply r = ReadUpdateReply("<ok><ok/><DL>dl</DL><lfn>x.bin<lfn>");
    // The capitalised DL tag is not read, so no action is found; the lfn value has no closing tag
    // and so reads as empty.
    EXPECT_EQ(r.action, UpdateAction::UpToDate);
    EXPECT_EQ(r.lfn, "");
    EXPECT_EQ(r.sizeKb, 0);
    EXPECT_EQ(r.sha256, "");
}

TEST(UpdateReply, SizeInKilobytes)
{
    struct Case {
        const char *fs;
        int32_t kb;
    };
    // Halves round to the even neighbour (2.5 to 2, 3.5 to 4); text that does not parse, an empty
    // string, a negative size and one too large for int32_t all give 0.
    const Case cases[] = {{"200", 200}, {"2.5", 2},  {"3.5", 4},   {"abc", 0}, {"", 0},
                          {"-5", 0},    {"1e30", 0}, {"1D999", 0}, {"0", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(SizeInKilobytes(c.fs), c.kb) << c.fs;
}

TEST(UpdateReply, ShowValuesAreExact)
{
    struct Case {
        const char *show;
        bool before, after;
    };
    // Only exact "Y" and "N" set the flag; the start values differ per case so a lowercase or
    // empty value is seen to leave the flag as it was, whichever way it stood.
    const Case cases[] = {
        {"Y", false, true}, {"N", true, false}, {"y", false, false}, {"n", true, true}, {"", true, true}};
    for (const Case &c : cases) {
        UpdateReply r;
        r.show = c.show;
        bool flag = c.before;
        ApplyShow(r, flag);
        EXPECT_EQ(flag, c.after) << c.show;
    }
}

TEST(UpdateChecks, OnlyBareNamesStandInTmp)
{
    for (const char *good : {"setup.bin", "a b.sh", ".hidden"})
        EXPECT_TRUE(IsBareFileName(good)) << good;
    // Rejected are empty and dot-only names, either separator, a root path and a drive prefix; a
    // leading dot or a space inside a name is fine.
    for (const char *bad : {"", "..", ".", "../x", "a/b", "a\\b", "/etc/passwd", "C:x"})
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
    // Built with an explicit length so the embedded NUL stays in the string instead of ending it.
    EXPECT_FALSE(IsBareFileName(std::string("a\0b", 3)));
    // The bare name is joined under the tmp folder with backslash separators.
    EXPECT_EQ(TmpPath("up.bin"), std::optional<std::string>("\\tmp\\up.bin"));
}

TEST(UpdateChecks, DownloadsOnlyOverHttpsFromTheUpdateHost)
{
    const QUrl service(QStringLiteral("https://updates.example:8443"));
    struct Case {
        const char *url;
        bool allowed;
    };
    // Allowed only when scheme is https, host matches the service's ignoring case, port matches
    // and no user part is present; a longer host that merely starts with the service host fails.
    const Case cases[] = {
        {"https://updates.example:8443/pkg/up.bin", true},
        {"https://UPDATES.example:8443/up.bin", true},
        {"http://updates.example:8443/up.bin", false},
        {"https://updates.example/up.bin", false},
        {"https://other.example:8443/up.bin", false},
        {"https://updates.example.evil:8443/up.bin", false},
        {"https://user@updates.example:8443/up.bin", false},
        {"ftp://updates.example:8443/up.bin", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsAllowedDownload(c.url, service), c.allowed) << c.url;
    // https stays required even when the service address itself is plain http.
    EXPECT_FALSE(IsAllowedDownload("http://updates.example/x", QUrl(QStringLiteral("http://updates.example"))));
}

TEST(UpdateChecks, PagesOpenOnlyOverHttpOrHttps)
{
    for (const char *good : {"http://a.example/x", "https://a.example", "HTTP://a.example", "Https://a.example/p?q=1"})
        EXPECT_TRUE(IsWebAddress(good)) << good;
    // A scheme with no host after it, or a scheme other than http or https, is refused.
    for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "httpx://a", "http://", ""})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
    // The details count as an address by their first four letters, any case.
    EXPECT_TRUE(DetailsIsAddress("http://a.example"));
    EXPECT_TRUE(DetailsIsAddress("HTTP://a.example"));
    // Only the first four letters are checked, so plain text starting with them also counts.
    EXPECT_TRUE(DetailsIsAddress("Http words"));
    EXPECT_FALSE(DetailsIsAddress("Version 4.1 fixes the capo"));
    // Three letters are too short to count.
    EXPECT_FALSE(DetailsIsAddress("htt"));
}

TEST(UpdateChecks, DigestOfAFile)
{
    test::TempFolders t;
    // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const auto file = test::writeFile(t.user() / "abc.txt", "abc");
    EXPECT_EQ(FileSha256(file), std::optional<std::string>(abc));
    EXPECT_TRUE(DigestMatches(file, abc));
    std::string upper = abc;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The expected digest is compared without regard to letter case.
    EXPECT_TRUE(DigestMatches(file, upper));
    std::string other = abc;
    other[0] = 'c';
    EXPECT_FALSE(DigestMatches(file, other));
    EXPECT_FALSE(DigestMatches(file, ""));
    // An empty digest or one short by a character never matches, and a missing file below gives
    // false rather than an error.
    EXPECT_FALSE(DigestMatches(file, abc.substr(1)));
    EXPECT_FALSE(DigestMatches(t.user() / "missing", abc));
}

TEST(UpdateChecks, InstallNeedsTheSameNameAndADigest)
{
    // Sixty-four hex letters form a well-shaped digest; the 'g' case below has the right length
    // but is not hex and is refused.
    const std::string digest(64, 'a');
    struct Case {
        const char *lfn, *ec;
        std::string sha;
        bool sound;
    };
    // Sound needs equal lfn and ec, both bare names, and a well-formed digest.
    const Case cases[] = {
        {"up.bin", "up.bin", digest, true},
        {"up.bin", "other.bin", digest, false},
        {"up.bin", "up.bin", "", false},
        {"../up.bin", "../up.bin", digest, false},
        {"", "", digest, false},
        {"up.bin", "up.bin", std::string(64, 'g'), false},
    };
    for (const Case &c : cases) {
        UpdateReply r;
        r.lfn = c.lfn;
        r.ec = c.ec;
        r.sha256 = c.sha;
        EXPECT_EQ(UpdateNamesAreSound(r), c.sound) << c.lfn << " " << c.ec << " " << c.sha;
    }
}

} // namespace
} // namespace qx::online
