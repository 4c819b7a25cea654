// Location texts: what is kept and shown is normalised, names survive the
// URI form byte for byte, and a password never reaches a text.
#include <gtest/gtest.h>

#include "platform/remote_location.h"

TEST(LocationText, NormalisesWhatIsTypedAndRefusesWhatIsNoLocation) {
    const struct {
        const wchar_t* typed;
        const wchar_t* kept;
    } cases[] = {
        {L"SFTP://Anna@Server.Example:22/home/anna", L"sftp://Anna@server.example/home/anna"},
        {L"sftp://host", L"sftp://host/"},
        {L"sftp://host:2222//a/./b/../c/", L"sftp://host:2222/a/c/"},
        {L"sftp://host/a/..", L"sftp://host/"},
        {L"sftp://host/../../x", L"sftp://host/x"},
        {L"smb://WORKGROUP;bert:geheim@NAS/Share/Fotos/", L"smb://WORKGROUP;bert@nas/Share/Fotos/"},
        {L"davs://h:443/dav/", L"davs://h/dav/"},
        {L"dav://h:8080/", L"dav://h:8080/"},
        {L"ftp://[::1]:21/pub", L"ftp://[::1]/pub"},
        {L"mtp://Galaxy_S9/Interner Speicher/", L"mtp://Galaxy_S9/Interner Speicher/"},
        {L"sftp://h/100%/", L"sftp://h/100%/"}, // typed text: "%" is part of the name
    };
    for (const auto& c : cases) EXPECT_EQ(c.kept, pf_remote_normalise(c.typed)) << c.typed;
    for (const wchar_t* bad :
         {L"http://h/", L"sftp:/h/", L"sftp://", L"sftp:///x", L"/home/anna/", L"sftp://h:0/",
          L"sftp://h:65536/", L"sftp://h:2x/", L"sftp://[::1/"}) {
        EXPECT_EQ(L"", pf_remote_normalise(bad)) << bad;
        EXPECT_EQ(L"", pf_remote_key(bad)) << bad;
    }
    EXPECT_TRUE(pf_remote_is_location(L"SMB://x"));
    EXPECT_FALSE(pf_remote_is_location(L"file:///tmp"));
}

TEST(LocationText, UriKeepsEveryByteAndNoPassword) {
    PfRemoteLocation l;
    // A blank, a percent sign, an umlaut, a "#" and a byte that is no UTF-8.
    const std::wstring name = L"a b%c\u00e4#\xdcff";
    ASSERT_TRUE(pf_remote_parse(L"sftp://anna:s3cr3t@host/dir/" + name, &l));
    EXPECT_EQ(L"s3cr3t", l.password);
    const std::string uri = pf_remote_uri(l);
    EXPECT_EQ("sftp://anna@host/dir/a%20b%25c%C3%A4%23%FF", uri);
    EXPECT_EQ(std::wstring::npos, pf_remote_text(l).find(L"s3cr3t"));
    PfRemoteLocation back;
    ASSERT_TRUE(pf_remote_parse_uri(uri, &back));
    EXPECT_EQ(L"/dir/" + name, back.path);
    EXPECT_EQ(L"", back.password);
    ASSERT_TRUE(pf_remote_parse_uri("sftp://anna:geheim@host/x%2Fy", &back));
    EXPECT_EQ(L"/x/y", back.path); // an escaped "/" is a separator like any other
    EXPECT_EQ(std::string::npos, pf_remote_uri(back).find("geheim"));
}

TEST(LocationText, ParentChildNameAndKey) {
    EXPECT_EQ(L"sftp://h/a/", pf_remote_parent(L"sftp://h/a/b/"));
    EXPECT_EQ(L"sftp://h/a/", pf_remote_parent(L"sftp://h/a/b.txt"));
    EXPECT_EQ(L"sftp://h/", pf_remote_parent(L"sftp://h/a/"));
    EXPECT_EQ(L"", pf_remote_parent(L"sftp://h/"));
    EXPECT_EQ(L"smb://nas/", pf_remote_parent(L"smb://nas/share/"));
    EXPECT_EQ(L"sftp://u@h:2222/", pf_remote_root(L"sftp://u:pw@h:2222/a/b"));
    EXPECT_EQ(L"b", pf_remote_name(L"sftp://h/a/b/"));
    EXPECT_EQ(L"", pf_remote_name(L"sftp://h/"));
    EXPECT_EQ(L"sftp://h/a/x", pf_remote_child(L"sftp://h/a/", L"x"));
    EXPECT_EQ(L"sftp://h/a/x", pf_remote_child(L"sftp://h/a", L"x"));
    EXPECT_EQ(pf_remote_key(L"sftp://H:22/a/"), pf_remote_key(L"sftp://h/a"));
    EXPECT_NE(pf_remote_key(L"sftp://h/a"), pf_remote_key(L"sftp://h/A"));
    EXPECT_NE(pf_remote_key(L"sftp://u@h/a"), pf_remote_key(L"sftp://h/a"));
}
