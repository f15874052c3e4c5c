// Service records from the network: the name a copy is listed under, the
// host that may go into the address book, and what this copy announces.
#include "discovery/found_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The defaults make a record that is accepted, so a test changes only the part it is about. The
// parameters are ordered by how often tests vary them, not as the record's members are: host name
// and address swap places here.
ServiceRecord Record(std::vector<std::string> txt, std::string serviceName = "Service",
                     std::string address = "10.1.2.3", std::string hostName = "pc1.local",
                     int port = 6711) {
  return {std::move(serviceName), std::move(hostName), std::move(address), port, std::move(txt)};
}

// Works because PlainFoundText reads invalid bytes as Latin-1, which changes the text. The limit
// of one byte more than the text keeps the cut from interfering. Text with controls or blanks at
// its ends also fails, since those are removed.
bool IsValidUtf8Text(const std::string& text) {
  // A text is valid UTF-8 when it reads back unchanged as UTF-8.
  return PlainFoundText(text, text.size() + 1) == text || text.empty();
}

// One record and the name it must be listed under; what labels the row in a failure message.
struct NameCase {
  const char* what;
  std::vector<std::string> txt;
  std::string serviceName;
  std::string expected;
};

TEST(FoundCopy, NameComesFromTheTxtRecordAsBoundedPlainText) {
  const std::string longName(300, 'x');
  // Two rows give std::string an explicit length: 7 bytes of "MyName=" plus 5 controls make 12,
  // and plus "Bo", NUL and "b" make 11, where a plain literal would end at the NUL. Some literals
  // are split after a hexadecimal escape because the next letter, such as B or f, would otherwise
  // be read as another digit of it.
  const NameCase cases[] = {
      {"plain", {"MyName=Bob Jones"}, "Svc", "Bob Jones"},
      {"key in any case", {"myname=Ann"}, "Svc", "Ann"},
      {"first string with the key", {"MyName=Ann", "MyName=Eve"}, "Svc", "Ann"},
      {"value holding '='", {"MyName=a=b"}, "Svc", "a=b"},
      {"no key: the service name", {"other=1"}, "Bob's copy", "Bob's copy"},
      {"key without value: the service name", {"MyName"}, "Svc", "Svc"},
      {"key with an empty value", {"MyName="}, "Svc", "Svc"},
      {"only controls: the service name", {std::string("MyName=\r\n\t\x1b\x7f", 12)}, "Svc", "Svc"},
      {"similar key is not the key", {"MyNames=Eve", "My=Eve"}, "Svc", "Svc"},
      {"controls removed", {"MyName=Bo\x1b[31mb\r\nJones\x07"}, "Svc", "Bo[31mbJones"},
      {"NUL inside", {std::string("MyName=Bo\0b", 11)}, "Svc", "Bob"},
      {"C1 control and line separator",
       {"MyName=A\xc2\x85"
        "B\xe2\x80\xa8"
        "C"},
       "Svc",
       "ABC"},
      {"direction override",
       {"MyName=abc\xe2\x80\xae"
        "fdp.exe"},
       "Svc",
       "abcfdp.exe"},
      {"blanks trimmed", {"MyName=   Ann   "}, "Svc", "Ann"},
      {"markup stays text", {"MyName=<b>Ann</b>"}, "Svc", "<b>Ann</b>"},
      {"invalid UTF-8 read as Latin-1", {"MyName=Ren\xe9"}, "Svc", "Ren\xc3\xa9"},
      {"cut sequence read as Latin-1", {"MyName=ab\xc3"}, "Svc", "ab\xc3\x83"},
      {"overlong form read as Latin-1", {"MyName=\xc0\xaf"}, "Svc", "\xc3\x80\xc2\xaf"},
      {"long name cut", {"MyName=" + longName}, "Svc", std::string(FOUND_NAME_LIMIT, 'x')},
      {"service name cleaned too", {}, "Bad\x01Name", "BadName"},
  };
  for (const NameCase& c : cases) {
    const auto copy = FoundCopyOf(Record(c.txt, c.serviceName));
    // A refused record has no name to compare, so the test stops here before the optional is read.
    ASSERT_TRUE(copy.has_value()) << c.what;
    EXPECT_EQ(copy->name, c.expected) << c.what;
  }
}

TEST(FoundCopy, LongNamesAreCutAtACharacterBoundary) {
  // 63 'a' and then a two-byte character that would end past the limit.
  const std::string name = std::string(63, 'a') + "\xc3\xa9" + "tail";
  // The 63 letters and the two-byte character make 65 bytes. The character is dropped whole rather
  // than split, and "tail" does not move up into the room left.
  const std::string plain = PlainFoundText(name, FOUND_NAME_LIMIT);
  EXPECT_EQ(plain, std::string(63, 'a'));
  const std::string euros = [] {
    std::string text;
    for (int i = 0; i < 100; ++i) {
      text += "\xe2\x82\xac";
    }
    return text;
  }();
  // The 100 euro signs take three bytes each, 300 in all. The cut keeps 21 whole signs, 63 bytes;
  // a 22nd would need 66.
  const std::string cut = PlainFoundText(euros, FOUND_NAME_LIMIT);
  EXPECT_EQ(cut.size(), 63u);
  EXPECT_TRUE(IsValidUtf8Text(cut));
  // Blanks that the cut brings to the end go too.
  EXPECT_EQ(PlainFoundText(std::string(10, 'a') + std::string(10, ' ') + "b", 15),
            std::string(10, 'a'));
}

// An expected value of nullopt means that the record gives no copy at all, not a copy with an
// empty host.
struct HostCase {
  const char* what;
  std::string address;
  std::string hostName;
  std::optional<std::string> expected;
};

// The address wins when it is a full dotted IPv4 address; otherwise the host name is tried, and it
// must be valid as a whole. Bad input is refused, not repaired: "pc1;pc2" does not become "pc1".
TEST(FoundCopy, HostIsTheAddressOrAValidHostNameAndNothingElse) {
  const HostCase cases[] = {
      {"address first", "192.168.1.7", "pc1.local", "192.168.1.7"},
      {"no address: host name", "", "pc1.local", "pc1.local"},
      {"IPv6 address: host name", "fe80::1", "pc-1.local.", "pc-1.local."},
      {"short address forms are no address", "127.1", "pc1.local", "pc1.local"},
      {"address with junk", "10.1.2.3; rm", "pc1.local", "pc1.local"},
      {"host name with a separator", "", "pc1;pc2", std::nullopt},
      {"host name with a blank", "", "pc 1.local", std::nullopt},
      {"host name with a control", "", "pc1\n.local", std::nullopt},
      {"empty label", "", "pc1..local", std::nullopt},
      {"label ending in a hyphen", "", "pc1-.local", std::nullopt},
      {"label too long", "", std::string(64, 'a') + ".local", std::nullopt},
      {"name too long", "", std::string(300, 'a'), std::nullopt},
      {"non-ASCII", "", "p\xc3\xa9.local", std::nullopt},
      {"nothing at all", "", "", std::nullopt},
  };
  for (const HostCase& c : cases) {
    const auto copy = FoundCopyOf(Record({"MyName=Ann"}, "Svc", c.address, c.hostName));
    // Comparing presence first means that inside the branch below both optionals hold a value.
    ASSERT_EQ(copy.has_value(), c.expected.has_value()) << c.what;
    if (copy) {
      EXPECT_EQ(copy->host, *c.expected) << c.what;
    }
  }
  // Builds the longest valid name: three labels of 63 with their dots are 192 characters, and a
  // last label of 61 makes 253. One more letter gives a last label of 62, still a legal length, so
  // only the total can be the reason for the refusal.
  std::string longest;
  for (int i = 0; i < 4; ++i) {
    longest += std::string(i < 3 ? 63 : 61, 'a') + (i < 3 ? "." : "");
  }
  EXPECT_EQ(longest.size(), 253u);
  EXPECT_TRUE(IsValidHostName(longest));
  EXPECT_FALSE(IsValidHostName(longest + "a"));
}

TEST(FoundCopy, OnlyAUnicastHostIsOneCopysOwn) {
  const struct {
    const char* host;
    HostScope scope;
  } cases[] = {
      {"192.168.1.7", HostScope::Unicast},       {"pc1.local", HostScope::Unicast},
      {"126.255.255.255", HostScope::Unicast},   {"128.0.0.1", HostScope::Unicast},
      {"223.255.255.255", HostScope::Unicast},   {"240.0.0.1", HostScope::Unicast},
      {"255.255.255.254", HostScope::Unicast},   {"0.0.0.1", HostScope::Unicast},
      {"localhost.example", HostScope::Unicast}, {"127.0.0.1", HostScope::Loopback},
      {"127.255.255.254", HostScope::Loopback},  {"localhost", HostScope::Loopback},
      {"LocalHost.", HostScope::Loopback},       {"0.0.0.0", HostScope::Unspecified},
      {"255.255.255.255", HostScope::Broadcast}, {"224.0.0.251", HostScope::Multicast},
      {"239.255.255.250", HostScope::Multicast},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScopeOfHost(c.host), c.scope) << c.host;
    // The mark is an empty string for unicast and must hold text for every other scope.
    EXPECT_EQ(*HostScopeMark(c.scope) == '\0', c.scope == HostScope::Unicast) << c.host;
  }
}

TEST(FoundCopy, PortMustBeAPort) {
  // Zero, a negative number, the first value past 16 bits and one far beyond it. The address is
  // valid, so the port alone causes the refusal.
  for (const int port : {0, -1, 65536, 1 << 20}) {
    EXPECT_FALSE(FoundCopyOf(Record({}, "Svc", "10.0.0.1", "", port)).has_value()) << port;
  }
  // Naming std::pair in the first element settles the list's type, which lets the others be plain
  // braces. Both ends of the valid range are tried, and the port comes back as decimal text.
  for (const auto& [port, text] : {std::pair{1, "1"}, {6711, "6711"}, {65535, "65535"}}) {
    const auto copy = FoundCopyOf(Record({}, "Svc", "10.0.0.1", "", port));
    ASSERT_TRUE(copy.has_value()) << port;
    EXPECT_EQ(copy->port, text);
  }
}

// Announced names pass through the same kind of cleaning as found ones: a name of nothing but
// controls counts as empty and gets the fallback, and a lone Latin-1 byte becomes UTF-8.
TEST(FoundCopy, AnnouncementCarriesTheNameWithinTheRecordsLimits) {
  EXPECT_EQ(AnnouncedServiceName("Bob Jones"), "Bob Jones");
  EXPECT_EQ(AnnouncedServiceName(""), "Jotnet/2");
  EXPECT_EQ(AnnouncedServiceName("\r\n"), "Jotnet/2");
  EXPECT_EQ(AnnouncedServiceName(std::string(100, 'n')), std::string(SERVICE_NAME_LIMIT, 'n'));
  EXPECT_EQ(AnnouncedServiceName("Ren\xe9"), "Ren\xc3\xa9");
  EXPECT_EQ(AnnouncedTxt("Bob Jones"), std::vector<std::string>{"MyName=Bob Jones"});
  // The limit covers the whole string, key included, so "MyName=" takes 7 bytes of it and the name
  // is cut to what remains.
  const std::vector<std::string> txt = AnnouncedTxt(std::string(300, 'n'));
  ASSERT_EQ(txt.size(), 1u);
  EXPECT_EQ(txt[0].size(), TXT_STRING_LIMIT);
  // What one copy announces, another reads back as the same name.
  const auto copy =
      FoundCopyOf(Record(AnnouncedTxt("Ann Smith"), AnnouncedServiceName("Ann Smith")));
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->name, "Ann Smith");
}

}  // namespace
