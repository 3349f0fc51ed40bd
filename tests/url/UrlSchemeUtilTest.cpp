#include "velm/UrlSchemeUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "velm/core/Thread.h"
#include "velm/core/ThreadConfig.h"

namespace velm {
namespace {

const std::string kTail = "?title=TITLE-1_&ticket=a.b~c=_-9";

TEST(UrlSchemeUtil, LinkFormsAreReadIntoAddressTitleAndTicket) {
    const struct {
        std::string link, url, address, title, ticket;
    } cases[] = {
        {"velm://connect/play.velm.example/a?title=T&ticket=K", "https", "https://play.velm.example/a", "T",
         "K"},
        {"velm://connect/play.velm.example" + kTail, "https://old/x", "https://play.velm.example", "TITLE-1_",
         "a.b~c=_-9"},
        {"velm://connect/localhost:8080/p" + kTail, "http://old/x", "http://localhost:8080/p", "TITLE-1_",
         "a.b~c=_-9"},
        {"velm:eu-west-1.edge.velm.example:443/%2f&x=1;T;K",
         "https:", "https://eu-west-1.edge.velm.example:443/%2f&x=1", "T", "K"},
        {"velm:127.0.0.1/;T;=", "http:", "http://127.0.0.1/", "T", "="},
        {"velm://resume?title=T&ticket=K", "https://a--b.stage.velm.example:99999/",
         "https://a--b.stage.velm.example:99999/", "T", "K"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.link);
        std::string url = expected.url;
        std::string title = "old";
        std::string ticket = "old";
        EXPECT_EQ(UrlSchemeUtil::read(expected.link, url, title, ticket), 0U);
        EXPECT_EQ(url, expected.address);
        EXPECT_EQ(title, expected.title);
        EXPECT_EQ(ticket, expected.ticket);
    }
}

TEST(UrlSchemeUtil, RefusedLinksLeaveTheOutputs) {
    const std::string good = "velm://connect/play.velm.example/" + kTail;
    const struct {
        std::string link, url;
    } cases[] = {
        {good, "HTTPS://x"},
        {good, "http"},
        {good, ""},
        {good, "ftp://x"},
        {good, std::string("http\0", 5)},
        {"", "https"},
        {good + '\n', "https"},
        {good + '\0', "https"},
        {' ' + good, "https"},
        {'x' + good, "https"},
        {"VELM" + good.substr(4), "https"},
        {good + "&more=1", "https"},
        {good + "#f", "https"},
        {"velm://connect/play.velm.example/?title=&ticket=K", "https"},
        {"velm://connect/play.velm.example/?title=T&ticket=", "https"},
        {"velm://connect/play.velm.example/?title=a%41&ticket=K", "https"},
        {"velm://connect/play.velm.example/?title=T", "https"},
        {"velm://connect/play.velm.example/?ticket=K&title=T", "https"},
        {"velm://connect/play.velm.example/velm:x" + kTail, "https"},
        {"velm:velm:play.velm.example;T;K", "https"},
        {"velm:velm://connect/play.velm.example" + kTail, "https"},
        {"velm:play.velm.example/a;b;T;K", "https"},
        {"velm:play.velm.example;T;K;", "https"},
        {"velm:play.velm.example;;K", "https"},
        {"velm:;T;K", "https"},
        {"velm://resume/?title=T&ticket=K", "https://play.velm.example"},
        {"velm://resume?title=T&ticket=K\r\n", "https://play.velm.example"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.link);
        std::string url = refused.url;
        std::string title = "old 1";
        std::string ticket = "old 2";
        EXPECT_EQ(UrlSchemeUtil::read(refused.link, url, title, ticket), VELM_ERROR_UTIL_INVALID_PARAM);
        EXPECT_EQ(url, refused.url);
        EXPECT_EQ(title, "old 1");
        EXPECT_EQ(ticket, "old 2");
    }
}

TEST(UrlSchemeUtil, ALinkToARefusedAddressIsReadButRefused) {
    std::string url = "https";
    std::string title;
    std::string ticket;
    EXPECT_EQ(UrlSchemeUtil::read("velm:evil.test;T;K", url, title, ticket), VELM_ERROR_UTIL_INVALID_PARAM);
    EXPECT_EQ(url + ' ' + title + ' ' + ticket, "https://evil.test T K");
}

TEST(UrlSchemeUtil, OutputsMayShareTheLinksString) {
    std::string link = "velm:play.velm.example;LONGER-THAN-THE-BODY-BEFORE-IT;K";
    std::string url = "https";
    std::string other;
    EXPECT_EQ(UrlSchemeUtil::read(link, url, link, other), 0U);
    EXPECT_EQ(url + ' ' + link + ' ' + other, "https://play.velm.example LONGER-THAN-THE-BODY-BEFORE-IT K");
}

TEST(UrlSchemeUtil, ServiceAddressesAreAccepted) {
    const char* const accepted[] = {
        "https://play.velm.example",
        "https://play.velm.example/",
        "https://play.velm.example:443/a/b-c_d.e~f",
        "https://eu.west.play.velm.example/!$&'()*+,=%7E%aF",
        "https://stage.velm.example:1/",
        "https://x.stage.velm.example:65535",
        "https://eu-west-1.edge.velm.example",
        "https://us-e-007.edge.velm.example:443/x",
        "http://localhost",
        "http://localhost:8080//",
        "http://127.0.0.1:1",
    };
    for (const char* const url : accepted) {
        EXPECT_EQ(UrlSchemeUtil::checkPavix(url), 0U) << url;
    }
}

TEST(UrlSchemeUtil, OtherAddressesAreRefused) {
    const std::string play = "https://play.velm.example";
    const std::string refused[] = {
        "",
        play + "@evil.test/",
        play + ".evil.test/",
        "https://evilplay.velm.example/",
        "https://evil-play.velm.example/",
        "http://play.velm.example/",
        "https://Play.velm.example/",
        "HTTPS://play.velm.example/",
        "https://play.velm.EXAMPLE",
        play + "./",
        play + ".",
        play + ":443443/",
        play + ":/",
        play + ":0443",
        play + ":444",
        "http://localhost:123456",
        play + "/ ",
        ' ' + play,
        play + "/a\tb",
        play + '\n',
        play + "/\n",
        play + "/\r",
        play + '\0',
        play + "/a" + '\0' + 'b',
        std::string("https://play\0.velm.example", 26),
        play + "/a\\b",
        "https:\\\\play.velm.example",
        play + "/%",
        play + "/%4",
        play + "/%4g",
        play + "/%%41",
        play + "/;x",
        play + "/a:b",
        play + "/velm:x",
        play + "?q=1",
        play + "/?q=1",
        play + "/#f",
        play + "/\xC3\xA4",
        "https://user@play.velm.example/",
        "https://user:pass@play.velm.example/",
        "https://.play.velm.example",
        "https://a..play.velm.example",
        "https://-a.play.velm.example",
        "https://a-.play.velm.example",
        "https://a_b.play.velm.example",
        "https://playxvelm.example",
        "https://velm.example",
        "https://evil.test/https://play.velm.example",
        "https://evil.test/.play.velm.example",
        "https://play.velm.example https://play.velm.example",
        "https://stage.velm.example:123456",
        "http://stage.velm.example",
        "https://eu-west-1.edge.velm.example:8443",
        "https://x.eu-west-1.edge.velm.example",
        "https://eur-west-1.edge.velm.example",
        "https://eu-west-.edge.velm.example",
        "https://eu-west1.edge.velm.example",
        "https://eu-1.edge.velm.example",
        "https://edge.velm.example",
        "https://localhost",
        "https://127.0.0.1",
        "http://127.0.0.2",
        "http://127.0.0.1.evil.test",
        "http://a.localhost",
        "ftp://play.velm.example",
        "//play.velm.example",
    };
    for (const std::string& url : refused) {
        EXPECT_EQ(UrlSchemeUtil::checkPavix(url), VELM_ERROR_UTIL_INVALID_PARAM) << url;
    }
}

// Other programs run too: a text may be tried again when it took too long.
constexpr int kMostTries = 20;
constexpr auto kMostTime = std::chrono::milliseconds(VELM_TEST_MILLISECONDS);

std::string EveryByte() {
    std::string bytes(1U << 20, '\0');
    std::generate(bytes.begin(), bytes.end(), [next = 0]() mutable { return static_cast<char>(++next); });
    return bytes;
}

int ReadLongTexts(void*) {
    const std::string path(1U << 20, 'a');
    std::string labels;
    while (labels.size() < path.size()) {
        labels += "a-a.";
    }
    const struct {
        std::string link, url;
        bool accepted;
    } cases[] = {
        {EveryByte(), "https", false},
        {"velm://resume?title=T&ticket=K", "https" + EveryByte(), false},
        {"velm:" + EveryByte() + ";T;K", "https", false},
        {"velm://connect/play.velm.example/" + path + "?title=T&ticket=K", "https", true},
        {"velm://connect/play.velm.example/" + path + "?title=T&ticket=K!", "https", false},
        {"velm:" + labels + "play.velm.example;T;K", "https", true},
        {"velm:" + labels + "play.velm.test;T;K", "https", false},
        {"velm:" + labels + ";T;K", "https", false},
        {"velm:play.velm.example;" + path + ";K", "https", true},
        {"velm:play.velm.example;T;" + path, "https", true},
        {"velm://resume?title=T&ticket=K", "https://play.velm.example/" + path, true},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.link.substr(0, 40) + " for " + expected.url.substr(0, 40));
        auto elapsed = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < kMostTries && elapsed > kMostTime; ++i) {
            std::string url = expected.url;
            std::string title;
            std::string ticket;
            const auto begin = std::chrono::steady_clock::now();
            const bool accepted = UrlSchemeUtil::read(expected.link, url, title, ticket) == 0U;
            elapsed = std::min(elapsed, std::chrono::steady_clock::now() - begin);
            EXPECT_EQ(accepted, expected.accepted);
        }
        EXPECT_LE(elapsed, kMostTime);
    }
    return 0;
}

TEST(UrlSchemeUtil, LongLinksAreAnsweredSoonOnASmallStack) {
    ThreadConfig config;
    config.SetStackSize(1U << 20);
    Thread thread;
    ASSERT_EQ(thread.Initialize(config, ReadLongTexts, nullptr), 0U);
    ASSERT_EQ(thread.Start(nullptr), 0U);
    EXPECT_EQ(thread.Join(nullptr), 0U);
}

TEST(UrlSchemeUtil, NoPlainPatternIsInTheLibrary) {
    std::ifstream file(VELM_TEST_LIBRARY, std::ios::binary);
    const std::string library{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_NE(library.find("VELM_ERROR_UTIL_INVALID_PARAM"), library.npos) << "no library to search";
    for (const char* const plain :
         {"velm://", "velm:(", "connect/", "title=", "ticket=", "play\\.", "stage\\.", "edge\\.",
          "velm\\.example", "localhost", "127\\.", "a-z0-9"}) {
        EXPECT_EQ(library.find(plain), library.npos) << plain;
    }
}

}  // namespace
}  // namespace velm
