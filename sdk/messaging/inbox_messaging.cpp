/*
 * Turns JSON files dropped in a folder into push messages and hands out a random registration
 * token made here. Poll drives both: its first call may issue the token, a due token goes to the
 * token handlers, and at most twice a second ReadInbox parses the waiting files and calls the
 * message handlers. Subscribing only records the topic and issues a token if there is none, and
 * the token reaches handlers from Poll alone.
 */
#include "sdk/messaging/inbox_messaging.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/context.h"
#include "engine/core/json_text.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace sdk {

namespace fs = std::filesystem;

namespace {

constexpr double kReadInterval = 0.5;
constexpr const char* kRejected = "rejected";
// A push message is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kMaxMessageBytes = 64 * 1024;

// A missing or null key counts as success and leaves `out` as it was, which is what makes the
// fields optional. Only a value of another type, such as "title": 5, fails and sets `error`.
bool ReadText(const nlohmann::json& doc, const char* key, std::string& out, std::string& error) {
  const auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

InboxMessaging::InboxMessaging(engine::EngineContext& context,
                               std::weak_ptr<Dispatcher> dispatcher)
    : context_(context), dispatcher_(std::move(dispatcher)) {}

InboxMessaging::~InboxMessaging() = default;

fs::path InboxMessaging::InboxPath() const {
  if (!context_.dataFolder) return {};
  const std::string folder =
      context_.settings ? context_.settings->GetString("push.inbox", "inbox") : "inbox";
  return context_.dataFolder->Path(folder);
}

void InboxMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
  isAutoRegistration_ = enabled;
  if (enabled && isStarted_ && token_.empty()) IssueToken();
}

int InboxMessaging::AddMessageHandler(MessageHandler handler) {
  // Message and token handlers draw on the same counter, so an id is never shared between the two
  // lists.
  listMessageHandler_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void InboxMessaging::RemoveMessageHandler(int id) {
  std::erase_if(listMessageHandler_, [id](const auto& entry) { return entry.first == id; });
}

int InboxMessaging::AddTokenHandler(TokenHandler handler) {
  listTokenHandler_.emplace_back(nextId_, std::move(handler));
  // A handler added after the token was issued still hears of it.
  if (!token_.empty()) isTokenDue_ = true;
  return nextId_++;
}

void InboxMessaging::RemoveTokenHandler(int id) {
  std::erase_if(listTokenHandler_, [id](const auto& entry) { return entry.first == id; });
}

ServiceTask<> InboxMessaging::SubscribeAsync(const std::string& topic) {
  auto task = ServiceTask<>::Start(dispatcher_);
  if (topic.empty()) {
    task.SetFaulted({{"the topic is empty", "InvalidArgument", true}});
    return task;
  }
  if (std::find(listTopic_.begin(), listTopic_.end(), topic) == listTopic_.end())
    listTopic_.push_back(topic);
  // Covers automatic registration being off, and also a subscription made before the first Poll,
  // which then finds a token and issues no second one.
  if (token_.empty()) IssueToken();
  if (context_.log) context_.log->Info("Messaging: subscribed to topic " + topic);
  task.SetResult();
  return task;
}

ServiceTask<> InboxMessaging::RequestPermissionAsync() {
  auto task = ServiceTask<>::Start(dispatcher_);
  if (context_.log) context_.log->Info("Messaging: notification permission granted");
  task.SetResult();
  return task;
}

void InboxMessaging::IssueToken() {
  static constexpr char kDigits[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
  std::random_device device;
  // Both bounds are inclusive and must match the 64 characters of kDigits; index 64 would pick the
  // string's closing zero.
  std::uniform_int_distribution<int> pick(0, 63);
  token_.clear();
  for (int i = 0; i < 152; ++i) token_ += kDigits[pick(device)];
  isTokenDue_ = true;
}

void InboxMessaging::DeliverToken() {
  // Cleared before the handlers run: one that adds a token handler sets it again, and the next
  // Poll then delivers to the whole list, so handlers must accept hearing the same token twice.
  isTokenDue_ = false;
  if (context_.log) context_.log->Info("Messaging: registration token issued");
  // A copy, because a handler may add or remove handlers, which would invalidate the loop's
  // iterators.
  const auto handlers = listTokenHandler_;
  for (const auto& [id, handler] : handlers)
    if (handler) handler(token_);
}

void InboxMessaging::Poll(double now) {
  if (!isStarted_) {
    isStarted_ = true;
    if (isAutoRegistration_ && token_.empty()) IssueToken();
  }
  if (isTokenDue_ && !listTokenHandler_.empty()) DeliverToken();
  // The small tolerance lets a time that rounding left just under the mark still count. The next
  // read is set from `now`: after a read at 10.0 a call at 10.4 returns and one at 10.5 reads, and
  // a long pause brings one read, not several to catch up.
  if (now + 1e-9 < nextRead_) return;
  nextRead_ = now + kReadInterval;
  ReadInbox();
}

// Unknown keys are ignored. A failure part way leaves `message` partly filled, so callers must use
// it only when the result is true.
bool InboxMessaging::Parse(const std::string& text, PushMessage& message, std::string& error) {
  engine::JsonReadError failure;
  const auto parsed = engine::ReadJson(text, &failure);
  if (!parsed) {
    error = failure.Reason();
    return false;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  message = {};
  if (const auto it = doc.find("notification"); it != doc.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"notification\" is not an object";
      return false;
    }
    PushNotification notification;
    if (!ReadText(*it, "title", notification.title, error) ||
        !ReadText(*it, "body", notification.body, error))
      return false;
    message.notification = std::move(notification);
  }
  if (!ReadText(doc, "from", message.from, error) ||
      !ReadText(doc, "messageId", message.messageId, error))
    return false;
  // Presence is tested here because ReadText cannot tell a missing link from an empty one; "link":
  // "" yields a set but empty link.
  if (const auto it = doc.find("link"); it != doc.end() && !it->is_null()) {
    std::string link;
    if (!ReadText(doc, "link", link, error)) return false;
    message.link = std::move(link);
  }
  if (const auto it = doc.find("data"); it != doc.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"data\" is not an object";
      return false;
    }
    for (const auto& [key, value] : it->items()) {
      if (!value.is_string()) {
        error = "data \"" + key + "\" is not a text";
        return false;
      }
      message.data[key] = value.get<std::string>();
    }
  }
  return true;
}

int InboxMessaging::ReadInbox() {
  // Without a handler the files stay where they are and wait for one.
  if (listMessageHandler_.empty()) return 0;
  const fs::path inbox = InboxPath();
  std::error_code ec;
  if (inbox.empty() || !fs::is_directory(inbox, ec)) return 0;
  // Paths are gathered first since the loop below moves and deletes files, and sorted because
  // directory order is unspecified. The scan does not descend, so files under rejected/ are not
  // read again.
  std::vector<fs::path> files;
  // Stepped with an error code: a folder that changes under us must not throw.
  for (fs::directory_iterator it(inbox, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (it->is_regular_file(entryError) && it->path().extension() == ".json")
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());

  const auto reject = [&](const fs::path& file, const std::string& error) {
    const fs::path rejected = inbox / kRejected;
    fs::create_directories(rejected, ec);
    fs::rename(file, rejected / file.filename(), ec);
    // If the move fails the file is deleted; left in place it would be rejected and logged again
    // at every read.
    if (ec) fs::remove(file, ec);
    if (context_.log)
      context_.log->Error("Messaging: malformed message file " + file.filename().string() + " (" +
                          error + ") moved to " + kRejected + "/");
  };
  int delivered = 0;
  for (const fs::path& file : files) {
    // On error file_size returns the largest possible value, so `ec` must be checked first or a
    // vanished file would count as too large. Exactly 65536 bytes is still accepted.
    if (const auto size = fs::file_size(file, ec); !ec && size > kMaxMessageBytes) {
      reject(file, "larger than " + std::to_string(kMaxMessageBytes) + " bytes");
      continue;
    }
    const auto text = engine::ReadWholeFile(file, context_.log);
    // An unreadable file is not rejected; it stays and is tried again at the next read.
    if (!text) continue;
    PushMessage message;
    std::string error;
    if (!Parse(*text, message, error)) {
      reject(file, error);
      continue;
    }
    // Removed before the handlers run, so one that calls ReadInbox itself does not get the same
    // message again.
    fs::remove(file, ec);
    ++delivered;
    const auto handlers = listMessageHandler_;
    for (const auto& [id, handler] : handlers)
      if (handler) handler(message);
  }
  return delivered;
}

}  // namespace sdk
