/*
 * Checks the push inbox, where a message arrives as a JSON file in a folder. The tests drop files,
 * step frames and look at what the handlers received and where each file went: read files are
 * removed, and bad ones move to "rejected" with one error each. Nothing is read until a message
 * handler is added. Subscriptions, permission and the token also finish on the frame loop, not
 * inside the call.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/messaging/inbox_messaging.h"
#include "sdk_test_support.h"

namespace {

namespace fs = std::filesystem;

class PushInbox : public StandaloneServices {
 protected:
  sdk::InboxMessaging& Push() { return static_cast<sdk::InboxMessaging&>(Get().GetMessaging()); }
  // The stream closes at the end of the statement, so a file is complete before the next frame can
  // read it.
  void Drop(const std::string& name, const std::string& text) {
    fs::create_directories(Push().InboxPath());
    std::ofstream(Push().InboxPath() / name) << text;
  }
  std::vector<sdk::PushMessage> received;
  void Listen() {
    Push().AddMessageHandler([this](const sdk::PushMessage& m) { received.push_back(m); });
  }
};

TEST_F(PushInbox, AMessageFileIsParsedHandedToTheHandlersAndRemoved) {
  Listen();
  // "b" is written before "a", but the data is compared as a map, so order does not matter.
  Drop("001.json", R"({"notification": {"title": "New levels", "body": "Ten more spins"},
                      "from": "/topics/com.example.spin", "link": "https://example.com/x",
                      "data": {"b": "2", "a": "1"}, "messageId": "m-1"})");
  Frame();
  ASSERT_EQ(received.size(), 1u);
  const auto& m = received[0];
  ASSERT_TRUE(m.notification.has_value());
  EXPECT_EQ(m.notification->title, "New levels");
  EXPECT_EQ(m.notification->body, "Ten more spins");
  EXPECT_EQ(m.from, "/topics/com.example.spin");
  // value_or turns a missing link into a failed comparison instead of an access to an empty
  // optional.
  EXPECT_EQ(m.link.value_or(""), "https://example.com/x");
  EXPECT_EQ(m.data, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(m.messageId, "m-1");
  EXPECT_FALSE(fs::exists(Push().InboxPath() / "001.json"));
}

TEST_F(PushInbox, OptionalPartsMayBeMissing) {
  Listen();
  Drop("a.json", R"({"from": "server"})");
  Frame();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_FALSE(received[0].notification.has_value());
  EXPECT_FALSE(received[0].link.has_value());
  EXPECT_TRUE(received[0].data.empty());
}

TEST_F(PushInbox, MalformedFilesAreMovedAsideWithAnErrorAndTheRestStillArrive) {
  Listen();
  // Brackets nested 40000 deep. They are balanced, so the syntax is valid, but a reader that
  // recurses once per level could run out of stack.
  const std::string deep = R"({"from": "x", "data": )" + std::string(40000, '[') +
                           std::string(40000, ']') + "}";
  // Broken syntax, a root that is no object, then wrong types for a data value, the notification
  // and the sender. In the last one 1e400 is beyond the range of a double, about 1.8e308, and
  // spoils the file although the other fields are good.
  const std::string bad[] = {"{not json",          "[1]",
                             R"({"data": {"n": 3}})", R"({"notification": "hi"})",
                             R"({"from": 7})",       deep,
                             R"({"from": "x", "data": {"n": "1"}, "at": 1e400})"};
  int n = 0;
  // Gives bad0.json to bad6.json and leaves `n` at 7, the count the check loop uses. One frame
  // must handle these and the good file together.
  for (const std::string& text : bad) Drop("bad" + std::to_string(n++) + ".json", text);
  Drop("good.json", R"({"from": "x"})");
  Frame();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(captured.errors.size(), std::size(bad));
  for (int i = 0; i < n; ++i) {
    const std::string name = "bad" + std::to_string(i) + ".json";
    EXPECT_FALSE(fs::exists(Push().InboxPath() / name));
    EXPECT_TRUE(fs::exists(Push().InboxPath() / "rejected" / name)) << name;
  }
}

TEST_F(PushInbox, AnOversizedFileIsMovedAsideUnread) {
  Listen();
  // Correct JSON with a text sender, so its size is the only reason to refuse it.
  Drop("huge.json", R"({"from": ")" + std::string(100 * 1024, 'x') + R"("})");
  Frame();
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(captured.errors.size(), 1u);
  EXPECT_TRUE(fs::exists(Push().InboxPath() / "rejected" / "huge.json"));
}

TEST_F(PushInbox, TheInboxWaitsForAHandlerAndIsReadWithinHalfASecond) {
  Drop("early.json", R"({"from": "x"})");
  // A full second is twice the longest wait between reads, so the file is still there only because
  // nobody listens.
  RunFor(1);
  EXPECT_TRUE(fs::exists(Push().InboxPath() / "early.json"));
  Listen();
  RunFor(0.5);
  EXPECT_EQ(received.size(), 1u);

  // The inbox has been read once by now; this shows that it is looked at again within half a
  // second.
  Drop("later.json", R"({"from": "y"})");
  RunFor(0.5);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(PushInbox, TopicsPermissionAndTokenEndOnTheFrameLoop) {
  // Switched off before the first frame, so the start alone must not produce a token.
  Push().SetTokenRegistrationOnInitEnabled(false);
  std::vector<std::string> tokens;
  Push().AddTokenHandler([&](const std::string& token) { tokens.push_back(token); });
  RunFor(1);
  EXPECT_TRUE(tokens.empty()) << "no token before a subscription when registration is off";

  std::vector<std::string> ended;
  Push().SubscribeAsync("com.example.spin").ContinueWith([&](const sdk::ServiceTask<>& t) {
    ended.push_back(t.IsCompletedSuccessfully() ? "subscribed" : "failed");
  });
  Push().RequestPermissionAsync().ContinueWith([&](const sdk::ServiceTask<>& t) {
    ended.push_back(t.IsCompletedSuccessfully() ? "permitted" : "failed");
  });
  // Neither continuation may run inside the calls above. Both run on the next frame, in the order
  // they were asked for.
  EXPECT_TRUE(ended.empty());
  Frame();
  EXPECT_EQ(ended, (std::vector<std::string>{"subscribed", "permitted"}));
  EXPECT_EQ(Push().Topics(), std::vector<std::string>{"com.example.spin"});
  // The subscription needs a token and so brings one, even with registration on start switched
  // off.
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], Push().Token());
  // An empty topic fails at once, with no frame in between.
  EXPECT_TRUE(Push().SubscribeAsync("").IsFaulted());
}

}  // namespace
