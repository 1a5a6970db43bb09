/*
 * Table-driven checks that SplitHttpUrl cuts an http or https address into scheme, host, port and
 * object, and gives an empty optional for anything else.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/HttpUrl.h"

using Ombrelic::SplitHttpUrl;

TEST(SplitHttpUrl, SplitsHttpAndHttpsAddresses)
{
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* object;
    };
    // Without a port, the scheme decides: 443 for https, 80 for http. The scheme comes back in
    // lower case while the host keeps its capitals, an absent path becomes "/", and "#part" is
    // dropped from the object.
    const Case cases[] = {
        {"https://update.example.com/cs/update/Vistolan/update.xml", "https", "update.example.com",
         443, "/cs/update/Vistolan/update.xml"},
        {"http://h/cs/update/Vistolan/update.xml", "http", "h", 80,
         "/cs/update/Vistolan/update.xml"},
        // The port never becomes part of the object, even where the host name is repeated.
        {"http://127.0.0.1:8080/127.0.0.1/x?a=1&b=2#part", "http", "127.0.0.1", 8080,
         "/127.0.0.1/x?a=1&b=2"},
        {"HTTPS://Pixabay.com:8443/api/?key=k&q=%EA%BD%83", "https", "Pixabay.com", 8443,
         "/api/?key=k&q=%EA%BD%83"},
        {"https://h", "https", "h", 443, "/"},
        {"http://h/a/../b", "http", "h", 80, "/a/../b"},
    };
    for (const Case& c : cases) {
        const auto parts = SplitHttpUrl(c.url);
        // Stops before an empty optional is dereferenced; the message names the address that
        // failed.
        ASSERT_TRUE(parts.has_value()) << c.url;
        EXPECT_EQ(parts->scheme, c.scheme) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->object, c.object) << c.url;
    }
}

TEST(SplitHttpUrl, RefusesWhatIsNotAnHttpAddress)
{
    // Port 99999 is above the largest TCP port, 65535. The explicit length 13 keeps the zero byte
    // and the "/b" after it, which a plain literal would lose.
    const std::string cases[] = {
        "",
        "update.example.com/cs/update.xml",
        "ftp://h/update.xml",
        "file:///etc/passwd",
        "http://",
        "http://h:99999/x",
        std::string("http://h/a\0/b", 13),
    };
    for (const std::string& url : cases)
        EXPECT_FALSE(SplitHttpUrl(url).has_value()) << url;
}
