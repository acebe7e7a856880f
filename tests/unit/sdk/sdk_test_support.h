/*
 * Gives the sdk tests their fixtures: an engine world with its own data folder and captured log,
 * and on top of it a set of services built on first use. A frame is a clock tick, an HTTP poll and
 * a services update, in that order, so an answer picked up by the poll can be handled in the same
 * frame. Settings and files that services read while being built must be in place before the first
 * Get.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/http_client.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk/services.h"
#include "unit/platform/test_folder.h"

// The engine services the sdk reads, on the simulated clock, with a fresh data folder and a
// log that keeps every line.
class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    world.GetLog().AddSink(
        [this](engine::Log::Level level, std::string_view line) { captured.log.Write(level, line); });
  }
  // The controls are static and would otherwise carry over into the next test.
  ~SdkTest() override { sdk::TestAdNetwork::ResetControls(); }

  // Every line written so far, ordinary and error.
  [[nodiscard]] std::vector<std::string> AllLines() const {
    std::vector<std::string> all = captured.infos;
    all.insert(all.end(), captured.errors.begin(), captured.errors.end());
    return all;
  }
  [[nodiscard]] bool LogContains(const std::string& text) const {
    for (const auto& line : AllLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // The order matters: the log sink writes to captured and the data folder lies in folder, so both
  // are declared before world and outlive it. The references below point into world.
  TestFolder folder;
  CapturedLog captured;
  engine::World world;
  engine::Clock& clock = world.GetClock();
  engine::Settings& settings = world.GetSettings();
  engine::DataFolder& dataFolder =
      world.Install(std::make_unique<engine::DataFolder>(folder.Path(), &world.GetLog()));
  engine::ResourceLoader& resources =
      world.Install(std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &world.GetLog()));
  engine::HttpClient& http = world.GetHttp();
  engine::EngineContext& context = world.Context();
};

// Services without a scene, stepped frame by frame.
class StandaloneServices : public SdkTest {
 protected:
  sdk::Services& Get() {
    if (!services) services = std::make_unique<sdk::Services>(context);
    return *services;
  }
  void Frame() {
    clock.Tick();
    http.Poll();
    Get().Update();
  }
  void RunFor(double seconds) {
    // Whole frames are run, so time may pass the end by part of a frame. The small allowance in
    // the loop keeps rounding from adding an extra one.
    const double end = clock.TimeExact() + seconds;
    while (clock.TimeExact() + 1e-9 < end) Frame();
  }
  // Destroyed before the base class's world, whose context it was built with.
  std::unique_ptr<sdk::Services> services;
};
