// The push message reader: any file dropped in the inbox is read or refused with a reason.
#include "sdk/messaging/inbox_messaging.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sdk::PushMessage message;
  std::string error;
  const bool isRead = sdk::InboxMessaging::Parse(std::string(fuzz::AsText(data, size)), message, error);
  fuzz::Check(isRead == error.empty(), "a refused message says why, a read one does not");
  return 0;
}
