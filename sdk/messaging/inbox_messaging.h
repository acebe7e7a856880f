#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sdk/messaging/messaging.h"
#include "sdk/pollable.h"

namespace engine {
struct EngineContext;
}

namespace sdk {

// Push messages fed from JSON files dropped in the data folder's inbox/ (setting
// `push.inbox`), read in name order twice a second while a message handler is registered:
//   {"notification": {"title": "...", "body": "..."}, "from": "...", "link": "https://...",
//    "data": {"key": "text", ...}, "messageId": "..."}
// every field optional. A read file is removed; a malformed one is moved to inbox/rejected/
// with an error line.
class InboxMessaging final : public Messaging, public Pollable {
 public:
  InboxMessaging(engine::EngineContext& context, std::weak_ptr<Dispatcher> dispatcher);
  ~InboxMessaging() override;

  void SetTokenRegistrationOnInitEnabled(bool enabled) override;
  int AddMessageHandler(MessageHandler handler) override;
  void RemoveMessageHandler(int id) override;
  int AddTokenHandler(TokenHandler handler) override;
  void RemoveTokenHandler(int id) override;
  ServiceTask<> SubscribeAsync(const std::string& topic) override;
  ServiceTask<> RequestPermissionAsync() override;
  [[nodiscard]] std::vector<std::string> Topics() const override { return listTopic_; }

  void Poll(double now) override;
  // Reads the inbox now (tests); returns how many messages were delivered.
  int ReadInbox();
  // The issued token, empty before; for tests that check it stays out of the log.
  [[nodiscard]] const std::string& Token() const noexcept { return token_; }
  [[nodiscard]] std::filesystem::path InboxPath() const;

  // Parses one message file's text; false with `error` set when it is malformed.
  static bool Parse(const std::string& text, PushMessage& message, std::string& error);

 private:
  void IssueToken();
  void DeliverToken();

  engine::EngineContext& context_;
  std::weak_ptr<Dispatcher> dispatcher_;
  std::vector<std::pair<int, MessageHandler>> listMessageHandler_;
  std::vector<std::pair<int, TokenHandler>> listTokenHandler_;
  std::vector<std::string> listTopic_;
  std::string token_;
  int nextId_ = 1;
  bool isAutoRegistration_ = true;
  bool isStarted_ = false;
  bool isTokenDue_ = false;
  double nextRead_ = 0;
};

}  // namespace sdk
