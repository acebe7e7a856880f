// Push messaging is set up once the services' dependencies are available: one topic, the
// permission request, and a log of every arrived message.
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/messaging/inbox_messaging.h"
#include "sdk/messaging/messaging.h"
#include "services/service_control.h"
#include "services_world.h"

namespace services_test {
namespace {

using spinsight::ServiceControl;

TEST(PushMessaging, SubscribesToTheTopicAndLogsEachMessage) {
  ServicesWorld world;
  auto* control = world.Add<ServiceControl>("ServiceControl");
  // ServiceControl does its setup through tasks that complete on later frames, so the checks need
  // a few frames after Add.
  world.Frames(5);
  EXPECT_EQ(control->dependencyStatus, sdk::DependencyStatus::Available);
  EXPECT_EQ(world.Services().GetMessaging().Topics(),
            std::vector<std::string>{world.settings.GetString("ServiceControl.topic")});
  EXPECT_TRUE(world.HasLine("SubscribeAsync completed"));
  EXPECT_TRUE(world.HasLine("RequestPermissionAsync completed"));

  // InboxPath belongs to InboxMessaging and not to the base interface. A failed cast gives null,
  // and the ASSERT ends the test before the pointer is used.
  auto* inbox = dynamic_cast<sdk::InboxMessaging*>(&world.Services().GetMessaging());
  ASSERT_NE(inbox, nullptr);
  // ofstream creates no folders: without this the open would fail silently and no message would
  // arrive.
  std::filesystem::create_directories(inbox->InboxPath());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next frame can look for it. The data keys are written b before a, while the expected lines
  // list a first.
  std::ofstream(inbox->InboxPath() / "001.json")
      << R"({"notification": {"title": "New levels", "body": "Ten more"}, "from": "/topics/x",)"
         R"( "link": "https://www.example.com/news", "data": {"b": "2", "a": "1"}})";
  world.RunFor(1.0);

  const std::vector<std::string> expected = {
      "Received a new message", "title: New levels", "body: Ten more", "from: /topics/x",
      "link: https://www.example.com/news", "data:", "  a: 1", "  b: 2"};
  // The eight lines must follow one another in the log, starting at this index. IndexOf gives -1
  // when there is no match, and the ASSERT keeps that from being cast to a huge unsigned index.
  const int first = world.IndexOf("Received a new message");
  ASSERT_GE(first, 0);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(world.lines[static_cast<std::size_t>(first) + i].text, expected[i]);
}

TEST(PushMessaging, UnavailableDependenciesLeaveMessagingAlone) {
  ServicesWorld world(Overrides{{"services.dependency_status", "UnavailableMissing"}});
  auto* control = world.Add<ServiceControl>("ServiceControl");
  world.Frames(5);
  EXPECT_EQ(control->dependencyStatus, sdk::DependencyStatus::UnavailableMissing);
  // An ASSERT, because the next line indexes the first error.
  ASSERT_EQ(world.Errors().size(), 1u);
  EXPECT_NE(world.Errors()[0].find("UnavailableMissing"), std::string::npos);
  EXPECT_TRUE(world.Services().GetMessaging().Topics().empty());
  EXPECT_TRUE(world.HasLine("Fetching data..."));  // the fetch goes on
}

TEST(PushMessaging, AFaultedTaskLogsEachOfItsErrors) {
  ServicesWorld world;
  auto* control = world.Add<ServiceControl>("ServiceControl");
  auto dispatcher = std::make_shared<sdk::Dispatcher>();
  auto task = sdk::ServiceTask<>::Start(dispatcher);
  // An error with a code is logged as "Error.", the code and the message; the second one has an
  // empty code and is logged as its message alone.
  task.SetFaulted({{"topic refused", "InvalidArgument", true}, {"socket closed", "", false}});
  EXPECT_FALSE(control->LogTaskCompletion(task, "SubscribeAsync"));
  EXPECT_TRUE(world.HasLine("SubscribeAsync encounted an error."));
  EXPECT_TRUE(world.HasLine("Error.InvalidArgument: topic refused"));
  EXPECT_TRUE(world.HasLine("socket closed"));

  // A canceled task also returns false but logs a line of its own, so the log tells it from a
  // fault.
  auto canceled = sdk::ServiceTask<>::Start(dispatcher);
  canceled.SetCanceled();
  EXPECT_FALSE(control->LogTaskCompletion(canceled, "RequestPermissionAsync"));
  EXPECT_TRUE(world.HasLine("RequestPermissionAsync canceled."));
}

}  // namespace
}  // namespace services_test
