#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/service_task.h"

namespace sdk {

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::optional<PushNotification> notification;
  std::string from;
  std::optional<std::string> link;
  std::map<std::string, std::string> data;
  std::string messageId;
};

// Push messaging. Handlers run on the main thread from the frame loop. The registration
// token is secret: it is never written to the log.
class Messaging {
 public:
  using MessageHandler = std::function<void(const PushMessage& message)>;
  using TokenHandler = std::function<void(const std::string& token)>;

  virtual ~Messaging() = default;

  // With it on (the default) a token is issued at start; with it off, at the first
  // subscription.
  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
  // Ids for the Remove calls.
  virtual int AddMessageHandler(MessageHandler handler) = 0;
  virtual void RemoveMessageHandler(int id) = 0;
  virtual int AddTokenHandler(TokenHandler handler) = 0;
  virtual void RemoveTokenHandler(int id) = 0;

  virtual ServiceTask<> SubscribeAsync(const std::string& topic) = 0;
  virtual ServiceTask<> RequestPermissionAsync() = 0;
  [[nodiscard]] virtual std::vector<std::string> Topics() const = 0;
};

}  // namespace sdk
