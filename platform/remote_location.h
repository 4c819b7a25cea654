// Remote locations as texts: sftp://user@host/path and its kin.
//
// The program keeps a remote folder or file as a *location text*: the
// scheme and host folded to lower case (mtp device names keep their case),
// the user as given, the port only when it is not the scheme's default, and
// then the path decoded into text the way local names are (runtime/text.h).
// So a folder's text ends in "/" and "folder + name" names its child exactly
// as for a local folder, and the text is also what the path field shows.
//
// A URI (percent-encoded, ASCII) is the form for GIO, the clipboard, drops
// and the settings file: pf_remote_uri and pf_remote_parse_uri convert.
//
// A password typed into a location ("sftp://anna:geheim@host/") is taken out
// by the parsers into PfRemoteLocation::password, for the first login
// question of a mount; no text or URI these functions make ever holds one.
//
// Pure functions, safe from any thread.
#pragma once
#include <string>
#include <string_view>

// One remote location taken apart.
struct PfRemoteLocation {
    std::wstring scheme;   // "sftp", "smb", "dav", "davs", "ftp" or "mtp"
    std::wstring user;     // "" when none; for smb possibly "domain;user"
    std::wstring password; // only from a typed text; never put into any text
    std::wstring host;     // lower case (not for mtp); an IPv6 address in brackets
    int port = 0;          // 0 for the scheme's default port
    std::wstring path;     // from "/", "." ".." and "//" folded; a folder's ends in "/"
};

// Takes a location text apart (no percent-decoding: "%" is a character of
// the name). 1 on success; 0 when text is no location of a supported scheme
// (or has no host, or a bad port), leaving out untouched.
int pf_remote_parse(std::wstring_view text, PfRemoteLocation* out);

// The same for a percent-encoded URI, as GIO and drops give them.
int pf_remote_parse_uri(std::string_view uri, PfRemoteLocation* out);

// The location text of a location; never holds the password.
std::wstring pf_remote_text(const PfRemoteLocation& location);

// The percent-encoded URI of a location; never holds the password.
std::string pf_remote_uri(const PfRemoteLocation& location);

// 1 when text starts with a supported scheme and "://" (any letter case).
int pf_remote_is_location(std::wstring_view text);

// The location text of a typed or kept text (password dropped); "" when it
// is none.
std::wstring pf_remote_normalise(std::wstring_view text);

// The folder holding text's entry, ending in "/"; "" at the top ("/") of a
// server.
std::wstring pf_remote_parent(std::wstring_view text);

// The top folder of text's server, "scheme://user@host:port/".
std::wstring pf_remote_root(std::wstring_view text);

// The last name of text's path ("" at the top), without a final "/".
std::wstring pf_remote_name(std::wstring_view text);

// The entry name inside folder (a "/" is put between them when missing).
std::wstring pf_remote_child(std::wstring_view folder, std::wstring_view name);

// A text that is equal for two texts naming the same location: the location
// text without its final "/". "" for a text that is no location.
std::wstring pf_remote_key(std::wstring_view text);
