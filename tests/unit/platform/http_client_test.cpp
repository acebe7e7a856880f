/*
 * Runs the HTTP client against servers on this machine and checks how requests end: answered,
 * refused, timed out, too large, cut off or cancelled. SetUp registers the routes and then starts
 * the server; Fetch starts a request, polls the client until it is done and returns the response.
 * Handlers are expected to run from Poll, so nothing arrives unless a test keeps polling. Two
 * tests do without the fixture: one uses a raw socket to break off an answer, the other only reads
 * a header value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/platform/http_client.h"
#include "http_test_server.h"
#include "test_folder.h"

namespace {

using engine::HttpClient;
using engine::HttpError;

class HttpGet : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.Routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Retry-After", "7");
      res.set_content("hello there", "text/plain");
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Well beyond the 0.3 second limit that the timeout case sets.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.set_content("late", "text/plain");
    });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // The length is known up front and declared in the headers, and is twice the 100 KiB cap
      // used below.
      res.set_content(std::string(200 * 1024, 'x'), "application/octet-stream");
    });
    r.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      // No length is declared here, so going over the cap can only be noticed while data arrives.
      // The full body is 32 × 16 KiB = 512 KiB, and the seventh block, at 112 KiB, passes the 100
      // KiB cap.
      res.set_chunked_content_provider("application/octet-stream",
                                       [sent = 0](size_t, httplib::DataSink& sink) mutable {
                                         if (sent >= 32) {
                                           sink.done();
                                           return true;
                                         }
                                         ++sent;
                                         const std::string block(16 * 1024, 'y');
                                         return sink.write(block.data(), block.size());
                                       });
    });
    // /hop/N redirects to /hop/N-1; /hop/0 answers.
    r.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // The pattern admits digits only, so stoi has a number to read.
      const int n = std::stoi(req.matches[1]);
      if (n == 0)
        res.set_content("arrived", "text/plain");
      else
        res.set_redirect("/hop/" + std::to_string(n - 1));
    });
    r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      // Shows that the scheme has to be checked on a redirect too, not just on the address given
      // to Get.
      res.set_redirect("file:///etc/hostname");
    });
    server.Start();
  }

  // Runs one request to its end and checks that the handler ran once, from Poll().
  engine::HttpResponse Fetch(const std::string& url, engine::HttpOptions options = {}) {
    int calls = 0;
    // The handler captures a local by reference, which holds because Fetch polls the request to
    // its end before returning.
    auto request = client.Get(url, [&](const engine::HttpResponse&) { ++calls; }, options);
    EXPECT_EQ(calls, 0) << "the handler ran inside Get()";
    EXPECT_TRUE(PollUntilDone(client, request));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.ActiveCount(), 0u);
    return request.Response();
  }

  LoopbackServer server;
  CapturedLog captured;
  // Declared last so that it is destroyed first, while the log it points to still exists.
  HttpClient client{&captured.log};
};

TEST_F(HttpGet, ReturnsStatusHeadersAndBody) {
  const auto r = Fetch(server.Url("/hello"));
  EXPECT_EQ(r.error, HttpError::None);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello there");
  EXPECT_EQ(r.Header("retry-AFTER").value_or(""), "7");
  // A plain number of seconds does not depend on the current time, so passing 0 as the time is
  // fine.
  EXPECT_EQ(r.RetryAfterSeconds(0).value_or(-1), 7);
}

// One row of the failure table. A status of 0 means the status is not compared.
struct FailureCase {
  const char* label;
  std::string path;  // under the server; empty: `url` as it is
  std::string url;
  engine::HttpOptions options;
  HttpError error;
  long status;
};

TEST_F(HttpGet, EachFailureEndsWithItsKind) {
  engine::HttpOptions quick;
  quick.totalTimeoutSeconds = 0.3;
  engine::HttpOptions small;
  small.maxBytes = 100 * 1024;
  const FailureCase cases[] = {
      {"not found", "/missing", "", {}, HttpError::HttpStatus, 404},
      {"nobody listens", "", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", {},
       HttpError::Refused, 0},
      {"too slow", "/slow", "", quick, HttpError::Timeout, 0},
      {"declared body over the cap", "/big", "", small, HttpError::TooLarge, 200},
      {"chunked body over the cap", "/chunked", "", small, HttpError::TooLarge, 200},
      {"six redirects", "/hop/6", "", {}, HttpError::TooManyRedirects, 0},
      {"redirect to a file", "/to-file", "", {}, HttpError::BadUrl, 0},
      {"ftp scheme", "", "ftp://127.0.0.1/file", {}, HttpError::BadUrl, 0},
      {"file scheme", "", "file:///etc/hostname", {}, HttpError::BadUrl, 0},
      {"no host", "", "http:///x", {}, HttpError::BadUrl, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case goes through Fetch, so even an address refused at once must report through the
    // handler from Poll and not inside Get.
    const auto r = Fetch(c.path.empty() ? c.url : server.Url(c.path), c.options);
    EXPECT_EQ(r.error, c.error) << engine::HttpErrorName(r.error) << ": " << r.errorText;
    if (c.status) {
      EXPECT_EQ(r.status, c.status);
    }
    if (c.error == HttpError::TooLarge) {
      // The part received before the cap was passed is dropped, not handed over as if it were
      // complete.
      EXPECT_TRUE(r.body.empty());
    }
    EXPECT_FALSE(r.errorText.empty());
  }
}

// Five is the last count that works; /hop/6 in the table above needs one more and fails. The
// response carries the final address, not the one asked for.
TEST_F(HttpGet, FollowsUpToFiveRedirects) {
  const auto r = Fetch(server.Url("/hop/5"));
  EXPECT_EQ(r.error, HttpError::None) << r.errorText;
  EXPECT_EQ(r.body, "arrived");
  EXPECT_EQ(r.url, server.Url("/hop/0"));
}

TEST_F(HttpGet, ARefusedSchemeIsLoggedWithoutTheAddress) {
  // The scheme may appear in the log to explain the refusal, but the rest may not, since an
  // address can carry secrets.
  const auto r = Fetch("javascript://secret-token-123");
  EXPECT_EQ(r.error, HttpError::BadUrl);
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("javascript"), std::string::npos);
  EXPECT_EQ(captured.errors[0].find("secret-token-123"), std::string::npos);
}

TEST_F(HttpGet, ACancelledRequestNeverCallsItsHandler) {
  bool isCalled = false;
  auto request = client.Get(server.Url("/slow"), [&](const engine::HttpResponse&) { isCalled = true; });
  client.Poll();
  client.Cancel(request);
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(client.ActiveCount(), 0u);
  // Polling again after the cancel shows that no late call is waiting to be delivered.
  client.Poll();
  EXPECT_FALSE(isCalled);
}

// A server that promises more bytes than it sends and hangs up.
TEST(HttpCutOff, AnAnswerEndingEarlyIsCutOff) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at zero, so the system picks a free one, and getsockname below reads back
  // which.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t length = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
  // Listening starts before the request is made, so the connection can queue even if the thread
  // has not reached accept yet.
  listen(listener, 1);
  std::thread serve([listener] {
    const int fd = accept(listener, nullptr, nullptr);
    char buffer[2048];
    // The request is read first because closing a socket with unread data can reset the
    // connection, and the client could then see a different error.
    [[maybe_unused]] const auto got = read(fd, buffer, sizeof buffer);
    // Promises 1000 bytes but sends only nine.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this";
    [[maybe_unused]] const auto put = write(fd, answer.data(), answer.size());
    close(fd);
  });
  HttpClient client;
  auto request = client.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
  EXPECT_TRUE(PollUntilDone(client, request));
  // The thread still uses the listener until it ends, so it is joined before the socket is closed.
  serve.join();
  close(listener);
  EXPECT_EQ(request.Response().error, HttpError::CutOff) << request.Response().errorText;
}

TEST(HttpRetryAfter, ReadsSecondsAndDates) {
  struct Case {
    const char* header;
    std::optional<double> seconds;
  };
  // 1 Jan 2030 00:00:00 UTC is 1893456000.
  const Case cases[] = {{"120", 120.0},
                        {" 5 ", 5.0},
                        {"Tue, 01 Jan 2030 00:01:00 GMT", 60.0},
                        {"Mon, 31 Dec 2029 00:00:00 GMT", 0.0},
                        {"soon", std::nullopt}};
  for (const auto& c : cases) {
    engine::HttpResponse r;
    r.listHeader.emplace_back("retry-after", c.header);
    EXPECT_EQ(r.RetryAfterSeconds(1893456000), c.seconds) << c.header;
  }
  EXPECT_EQ(engine::HttpResponse{}.RetryAfterSeconds(0), std::nullopt);
}

}  // namespace
