/*
 * Checks the life of a UI particle burst: release, timed emission, motion, stopping and random
 * spread. A fixture puts one burst on a canvas, the tests set its fields before Play, and stepping
 * the world frame by frame then ages and moves the particles. The expected counts rest on a step
 * of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "engine/platform/random.h"
#include "engine/ui/particle_burst.h"
#include "ui_world.h"

namespace {

// The raw pointers refer to objects living in the world, so they are usable just as long as the
// fixture is.
struct BurstFixture {
  BurstFixture() {
    canvas = world.AddCanvas();
    node = ui_test::AddRect(canvas->GetNode(), "Fx", {});
    burst = node->AddComponent<engine::ParticleBurst>();
    burst->burstCount = 10;
    // After 30 frames a particle is 0.5 s old and still alive; after 31 it is 0.517 s old, past
    // the limit.
    burst->lifetime = 0.51f;  // dies on its 31st frame
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }
  ui_test::UiWorld world;
  engine::Canvas* canvas = nullptr;
  engine::Node* node = nullptr;
  engine::ParticleBurst* burst = nullptr;
};

TEST(ParticleBurst, ABurstReleasesItsCountAndDiesWithItsParticles) {
  BurstFixture f;
  EXPECT_FALSE(f.burst->IsAlive());
  f.burst->Play();
  EXPECT_EQ(f.burst->ParticleCount(), 10u);
  EXPECT_FALSE(f.burst->IsEmitting());
  EXPECT_TRUE(f.burst->IsAlive());
  f.RunFrames(30);
  EXPECT_EQ(f.burst->ParticleCount(), 10u);
  f.RunFrames(1);
  EXPECT_EQ(f.burst->ParticleCount(), 0u);
  EXPECT_FALSE(f.burst->IsAlive());
}

// Particles are born on frames 1 to 20 and last 31 frames beyond their birth. The first therefore
// goes on frame 32 (20 + 11 + 1) and the last on frame 51, which is where the final 19 frames
// lead.
TEST(ParticleBurst, StopEndsTheEmissionWhileLiveParticlesFinish) {
  BurstFixture f;
  f.burst->burstCount = 0;
  f.burst->rate = 60;  // one a frame
  f.burst->looping = true;
  f.burst->Play();
  f.RunFrames(20);
  EXPECT_EQ(f.burst->ParticleCount(), 20u);
  f.burst->Stop();
  EXPECT_FALSE(f.burst->IsEmitting());
  EXPECT_TRUE(f.burst->IsAlive());
  f.RunFrames(11);
  EXPECT_EQ(f.burst->ParticleCount(), 20u);  // none added, none old enough to go
  f.RunFrames(1);
  EXPECT_EQ(f.burst->ParticleCount(), 19u);  // the eldest finished
  f.RunFrames(19);
  EXPECT_EQ(f.burst->ParticleCount(), 0u);
  EXPECT_FALSE(f.burst->IsAlive());
}

// 5 at once plus 30 a second for 1 s makes 35. The 90 frames run half a second past the duration
// to show that emission has ended, and the long lifetime keeps early particles in the count.
TEST(ParticleBurst, RateEmitsForItsDuration) {
  BurstFixture f;
  f.burst->burstCount = 5;
  f.burst->rate = 30;
  f.burst->duration = 1;
  f.burst->lifetime = 10;
  f.burst->Play();
  f.RunFrames(90);
  EXPECT_EQ(f.burst->ParticleCount(), 35u);
  EXPECT_FALSE(f.burst->IsEmitting());
}

TEST(ParticleBurst, ParticlesFlyWithinTheSpreadAndFall) {
  BurstFixture f;
  f.burst->direction = 90;
  f.burst->angleSpread = 0;
  f.burst->startSpeedMin = f.burst->startSpeedMax = 120;
  f.burst->gravity = {0, -240};
  f.burst->lifetime = 5;
  f.burst->burstCount = 3;
  f.burst->Play();
  f.RunFrames(30);  // half a second: 120 up, slowed by 240 a second to a stop
  // The height is 120 × 0.5 - 240 × 0.5² / 2 = 30. Summing frame by frame strays from this by
  // about 1 unit, and by about 2 after a full second, hence the loose tolerances.
  for (const auto& p : f.burst->Particles()) {
    EXPECT_NEAR(p.position.x, 0, 1e-3);
    EXPECT_NEAR(p.velocity.y, 0, 1e-2);
    EXPECT_NEAR(p.position.y, 30, 1.5);
  }
  f.RunFrames(30);
  for (const auto& p : f.burst->Particles()) {
    EXPECT_LT(p.velocity.y, -100);
    EXPECT_NEAR(p.position.y, 0, 2.5);
  }
}

TEST(ParticleBurst, PlayAndStopReachChildBursts) {
  BurstFixture f;
  engine::Node* childNode = ui_test::AddRect(f.node, "Sparks", {});
  auto* child = childNode->AddComponent<engine::ParticleBurst>();
  child->burstCount = 4;
  child->rate = 60;
  child->looping = true;
  f.burst->Play();
  EXPECT_EQ(child->ParticleCount(), 4u);
  EXPECT_TRUE(child->IsEmitting());
  f.burst->Stop();
  EXPECT_FALSE(child->IsEmitting());
  EXPECT_TRUE(f.burst->IsAlive());  // the child's particles still count
  // Passing false keeps Play to this burst, so the child stays stopped.
  f.burst->Play(false);
  EXPECT_FALSE(child->IsEmitting());
}

TEST(ParticleBurst, DrawsFromTheSharedGeneratorWhenThereIsOne) {
  // The generator is set before Play because the burst releases its particles inside that call.
  auto spawn = [](engine::Random* random) {
    BurstFixture f;
    f.world.context.random = random;
    f.burst->Play();
    return f.burst->Particles().front().velocity;
  };
  // Two generators with one seed are needed, since a single one would have moved on after the
  // first burst.
  engine::Random a(7), b(7);
  EXPECT_EQ(spawn(&a), spawn(&b));
  EXPECT_EQ(spawn(nullptr), spawn(nullptr));  // the fixed-seed fallback
}

}  // namespace
